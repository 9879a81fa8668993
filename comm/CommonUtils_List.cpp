// The port lists that fill the pages' port drop-downs and let the automation find a new printer.
#include "comm/CommonUtils.h"

#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "parsers/DecimalText.h"
#include "platform/DeviceTree.h"
#include "platform/ModemLines.h"
#include "platform/ParallelLines.h"
#include "platform/ParallelPort.h"
#include "platform/SerialPort.h"

#include <algorithm>

void CommonUtils::ListAllPort(QStringList& out, bool refresh, bool com, bool lpt, bool usb, bool net, int ctsMode)
{
    // The caches are shared by every page and the automation threads.
    std::lock_guard<std::recursive_mutex> lock(theApp.m_portCacheLock);

    if (com) {
        if (refresh || !theApp.m_bComPortsListed)
            ListComPorts();
        if (ctsMode == 1) {
            const QStringList names = theApp.m_arrComPorts;
            for (const QString& name : names) {
                if (m_hPort)
                    ClosePort();
                theDayLog.WriteLog(name);
                if (!name.startsWith(QLatin1String("COM")))
                    continue;
                auto probe = platform::SerialPort::Open(platform::DeviceTree::ResolveSerial(name));
                if (!probe)
                    continue;
                const auto status = probe->ModemStatus();
                if (status && (*status & platform::ModemLines::MS_CTS_ON)) {
                    theDayLog.WriteLog(QStringLiteral("======检查CTS状态:") + name);
                    out.append(name);
                    break;
                }
            }
        } else {
            out += theApp.m_arrComPorts;
        }
    }

    if (lpt) {
        if (refresh || !theApp.m_bLptPortsListed)
            ListLptPorts();
        out += theApp.m_arrLptPorts;
    }

    if (usb) {
        if (refresh || !theApp.m_bUsbPortsListed) {
            theApp.m_arrUsbPorts.clear();
            for (const platform::PortEntry& e : platform::DeviceTree::UsbPrinters())
                if (e.name.contains(QLatin1String("usb")))
                    theApp.m_arrUsbPorts.append(e.name);
            theApp.m_bUsbPortsListed = true;
        }
        out += theApp.m_arrUsbPorts;
    }

    if (net)
        out.append(QStringLiteral("NET"));
}

void CommonUtils::ListComPorts()
{
    std::lock_guard<std::recursive_mutex> lock(theApp.m_portCacheLock);
    QStringList& cache = theApp.m_arrComPorts;
    cache.clear();
    theApp.m_bComPortsListed = true;
    for (const platform::PortEntry& e : platform::DeviceTree::SerialPorts())
        cache.append(e.name);
    // By port number; equal numbers keep the order in which the ports were found.
    std::stable_sort(cache.begin(), cache.end(),
                     [](const QString& a, const QString& b) {
                         return parsers::LeadingDecimal(a.mid(3).toStdString()) <
                                parsers::LeadingDecimal(b.mid(3).toStdString());
                     });
}

void CommonUtils::ListLptPorts()
{
    std::lock_guard<std::recursive_mutex> lock(theApp.m_portCacheLock);
    theApp.m_arrLptPorts.clear();
    theApp.m_bLptPortsListed = true;

    // Our own connection goes first: a parallel port this object holds would keep the lines busy.
    ClosePort();
    const QString first = platform::DeviceTree::ResolveParallel(QStringLiteral("LPT1"));
    if (!first.isEmpty()) {
        // Raise the output lines of the first port, as far as the port allows (see ParallelLines).
        auto lines = platform::ParallelLines::Create(first);
        if (lines->Open())
            lines->SetAllPinsHigh();
        lines->Close();
    }

    for (int n = 1; n <= platform::DeviceTree::kMaxLpt; ++n) {
        ClosePort();
        const QString name = QStringLiteral("LPT%1").arg(n);
        if (platform::ParallelPort::Open(platform::DeviceTree::ResolveParallel(name), nullptr, false))
            theApp.m_arrLptPorts.append(name);
    }
}
