// The port panel: listing the ports, the parameter groups of the chosen kind, opening the port.
#include "pages/frame/CModelPage.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLineEdit>

namespace {
// The TCP port number OpenTargetNetPort passes to OpenNetPort along with the panel's target
// address.
constexpr int kNetPort = 9100;
} // namespace

// The counters are reset first because SelectedPortKind maps a combo index to a kind from these
// counts alone. That makes the order of the names from ListPortNames decide which index gets which
// kind. A refresh of 1 asks ListPortNames for a fresh listing.
void CModelPage::InitPortCombo(int refresh)
{
    m_nComCount = 0;
    m_nLptCount = 0;
    m_nUsbCount = 0;
    CPageCombo* combo = ComboCtrl(Ids().portCombo);
    if (!combo)
        return;
    combo->clear();
    m_portEntries.clear();

    const QStringList names = ListPortNames(refresh == 1);
    for (const QString& name : names) {
        PortEntry entry;
        entry.text = name;
        if (name.startsWith(QLatin1String("COM"))) {
            entry.kind = PORT_COM;
            // "COM3" gives mid(3) = "3", so comNumber is 3.
            entry.comNumber = DecimalValue(name.mid(3));
            ++m_nComCount;
        } else if (name.startsWith(QLatin1String("LPT"))) {
            entry.kind = PORT_LPT;
            entry.device = name;
            ++m_nLptCount;
        } else if (name == QLatin1String("NET")) {
            entry.kind = PORT_NET;
        } else {
            // A USB device path: the entry shows its number.
            entry.kind = PORT_USB;
            entry.device = name;
            // Pre-increment numbers the shown texts from USB1 in listing order, while device keeps
            // the path that OpenUsbPort receives.
            entry.text = QStringLiteral("USB%1").arg(++m_nUsbCount);
        }
        m_portEntries.push_back(entry);
    }
    // With no names the combo still gets one PORT_NONE entry carrying the no-ports text, which
    // OpenSelectedPort recognises and reports.
    if (names.isEmpty())
        m_portEntries.push_back({PORT_NONE, platform::LoadStringId(sid::NoPorts), {}, 0});
    for (const PortEntry& entry : m_portEntries)
        combo->addItem(entry.text);
    combo->setCurrentIndex(0);
}

// Runs as the list drops down: it re-lists with a refresh, then reselects the previous entry by
// its exact text. If that text is gone, the index 0 set by InitPortCombo stays.
void CModelPage::OnDropdownPortType()
{
    CPageCombo* combo = ComboCtrl(Ids().portCombo);
    if (!combo)
        return;
    const QString selected = combo->currentText();
    InitPortCombo(1);
    const int again = combo->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (again >= 0)
        combo->setCurrentIndex(again);
}

void CModelPage::OnSelchangePortType()
{
    const int kind = SelectedPortKind();
    const bool isCom = kind == PORT_COM;
    const bool isNet = kind == PORT_NET;
    // COM shows and enables only the PC serial group, NET only the network group, and any other
    // kind hides both.
    ShowPortParams(isCom, isCom, isNet, isNet);
}

// With 2 COM, 1 LPT and 1 USB entries, indices 0–1 give COM, 2 gives LPT, 3 gives USB, 4 gives
// NET, and anything higher gives PORT_NONE.
int CModelPage::SelectedPortKind() const
{
    const int i = IndexOf(Ids().portCombo);
    if (i < 0)
        return PORT_NONE;
    if (i < m_nComCount)
        return PORT_COM;
    if (i < m_nComCount + m_nLptCount)
        return PORT_LPT;
    if (i < m_nComCount + m_nLptCount + m_nUsbCount)
        return PORT_USB;
    if (i == m_nComCount + m_nLptCount + m_nUsbCount)
        return PORT_NET;
    return PORT_NONE;
}

const CModelPage::PortEntry* CModelPage::SelectedPortEntry() const
{
    const int i = IndexOf(Ids().portCombo);
    // Returns nullptr when nothing is selected or the index lies past m_portEntries.
    return i >= 0 && i < static_cast<int>(m_portEntries.size()) ? &m_portEntries[static_cast<size_t>(i)] : nullptr;
}

bool CModelPage::IsSelectedCom() const
{
    return SelectedPortKind() == PORT_COM;
}

void CModelPage::ShowPortParams(bool showSerial, bool enableSerial, bool showNet, bool enableNet)
{
    const frame::FrameIds& ids = Ids();
    for (int id : {ids.pcBaud, ids.pcParity, ids.pcDataBits, ids.pcFlow})
        EnableControl(id, enableSerial);
    EnableControl(ids.targetIp, enableNet);
    EnableControl(ids.printerBaud, showSerial);
    // Index 0 of the printer baud combo keeps the printer serial details disabled even while the
    // serial group shows.
    const bool serialDetails = showSerial && IndexOf(ids.printerBaud) != 0;
    for (int id : ids.printerSerial)
        EnableControl(id, serialDetails);

    // When a MAC mode control exists and the network is enabled, the mode is reset to index 0 and
    // the MAC edits are cleared and disabled. When the network is disabled, they are left as they
    // are.
    if (ids.macMode == 0) {
        // Without a MAC mode the MAC edits belong to the panel and keep what they hold.
        for (int id : ids.macEdits)
            EnableControl(id, enableNet);
    } else if (enableNet) {
        SetIndex(ids.macMode, 0);
        for (int id : ids.macEdits) {
            if (QLineEdit* edit = EditCtrl(id))
                edit->clear();
            EnableControl(id, false);
        }
    }
    for (int id : ids.netAddresses)
        EnableControl(id, enableNet);
    for (int id : ids.netButtons)
        EnableControl(id, enableNet);

    // The PC serial group and the network-parameters group take the same place.
    ShowGroup(ids.pcSerialGroup, showSerial);
    ShowGroup(ids.netGroup, showNet);
}

// A group id of 0 stands for no group. Otherwise the first child whose object name is that number,
// other than the dialog item with that id, is shown or hidden.
void CModelPage::ShowGroup(int groupId, bool show)
{
    if (groupId == 0)
        return;
    // A control may carry the same number as a group: the group is the box that is no control.
    QWidget* control = GetDlgItem(groupId);
    for (QWidget* w : findChildren<QWidget*>(QString::number(groupId))) {
        if (w != control) {
            w->setVisible(show);
            return;
        }
    }
}

// This changes enabling only, never visibility, and it includes the printer baud combo.
void CModelPage::EnableSerialParamsForCom()
{
    const frame::FrameIds& ids = Ids();
    const bool isCom = SelectedPortKind() == PORT_COM;
    for (int id : {ids.pcBaud, ids.pcParity, ids.pcDataBits, ids.pcFlow, ids.printerBaud})
        EnableControl(id, isCom);
    for (int id : ids.printerSerial)
        EnableControl(id, isCom && IndexOf(ids.printerBaud) != 0);
}

// Unlike ShowPortParams, the MAC edits simply follow the NET choice, with no MAC-mode reset or
// clearing.
void CModelPage::EnableNetParamsForNet()
{
    const frame::FrameIds& ids = Ids();
    const bool net = SelectedPortKind() == PORT_NET;
    EnableControl(ids.targetIp, net);
    for (const std::vector<int>* group : {&ids.macEdits, &ids.netAddresses, &ids.netButtons})
        for (int id : *group)
            EnableControl(id, net);
}

void CModelPage::OnDropdownSetWidth(int id)
{
    const frame::ControlRow* row = RowOf(id);
    if (CPageCombo* combo = ComboCtrl(id); combo && row && row->dropWidth > 0)
        combo->SetDroppedWidth(row->dropWidth);
}

bool CModelPage::OpenSelectedPort()
{
    return OpenSelectedPort(m_port);
}

bool CModelPage::OpenComWithPanelParams(CommonUtils& port, int number)
{
    const frame::FrameIds& ids = Ids();
    const CPageCombo* baud = ComboCtrl(ids.pcBaud);
    const CPageCombo* dataBits = ComboCtrl(ids.pcDataBits);
    // The baud rate and data bits are parsed from the combo texts as decimal ("9600" gives 9600),
    // and the last stored value is kept when a combo is missing. Parity and flow are passed as
    // combo indices.
    m_nPcBaud = baud ? DecimalValue(baud->currentText()) : m_nPcBaud;
    m_nPcDataBits = dataBits ? DecimalValue(dataBits->currentText()) : m_nPcDataBits;
    return port.OpenComPort(this, number, static_cast<uint32_t>(m_nPcBaud), IndexOf(ids.pcParity), m_nPcDataBits,
                            IndexOf(ids.pcFlow));
}

bool CModelPage::OpenTargetNetPort(CommonUtils& port)
{
    // Without a target address control there is no printer to reach: an empty address would
    // connect to this machine.
    const CIpAddressCtrl* ip = IpCtrl(Ids().targetIp);
    if (!ip)
        return false;
    uint8_t f[4] = {};
    ip->GetAddress(f[0], f[1], f[2], f[3]);
    return port.OpenNetPort(this, CommonUtils::GetIpAddressText(f[0], f[1], f[2], f[3]), kNetPort);
}

bool CModelPage::OpenSelectedPort(CommonUtils& port)
{
    // The one gate of the page's own port operations: the run owns the port while it lasts.
    if (RefusedDuringRun() || RefusedWhileJobHoldsPort())
        return false;
    const PortEntry* entry = SelectedPortEntry();
    m_strText = platform::LoadStringId(sid::NoPorts);
    // The message starts as the no-ports text, which is shown only for a PORT_NONE entry. A null
    // entry still enters this block, reaches the default case with opened false, and so reports
    // OpenPortFailed, as any open that fails does.
    if (!entry || entry->kind != PORT_NONE) {
        bool opened = false;
        switch (entry ? entry->kind : PORT_NONE) {
        case PORT_COM:
            opened = OpenComWithPanelParams(port, entry->comNumber);
            break;
        case PORT_LPT:
            opened = port.OpenLptPort(this, entry->device, false);
            break;
        case PORT_USB:
            opened = port.OpenUsbPort(this, entry->device, false);
            break;
        case PORT_NET:
            opened = OpenTargetNetPort(port);
            break;
        default:
            break;
        }
        if (opened)
            return true;
        m_strText = platform::LoadStringId(sid::OpenPortFailed);
    }
    ShowPageMessage(m_strText);
    return false;
}
