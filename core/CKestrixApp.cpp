/*
 * Resets the port-name caches under their lock, so no listing sees a cleared list that is still
 * flagged as listed.
 */
#include "core/CKestrixApp.h"

CKestrixApp::CKestrixApp() = default;

void CKestrixApp::ForgetPortNames()
{
    std::lock_guard<std::recursive_mutex> lock(m_portCacheLock);
    m_arrComPorts.clear();
    m_arrLptPorts.clear();
    m_arrUsbPorts.clear();
    m_bComPortsListed = false;
    m_bLptPortsListed = false;
    m_bUsbPortsListed = false;
}
