// The network-parameters panel: the printer's addresses and MAC through its configuration web page.
#include "pages/frame/CModelPage.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/MacEdits.h"
#include "platform/GuiThread.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLineEdit>

#include <algorithm>
#include <array>

namespace {
constexpr int kMacModeTyped = 4; // "自定义": every octet as typed

using MacEdits = std::array<QLineEdit*, 6>;

// The page's six MAC edits (GUI thread); false when the page lacks one of them.
bool FindMacEdits(const CModelPage& page, MacEdits& edits)
{
    const std::vector<int>& ids = page.Ids().macEdits;
    edits.fill(nullptr);
    for (size_t i = 0; i < edits.size() && i < ids.size(); ++i)
        edits[i] = page.EditCtrl(ids[i]);
    return std::find(edits.begin(), edits.end(), nullptr) == edits.end();
}
} // namespace

// The widgets are read and written on the GUI thread; the HTTP exchange runs on the calling thread
// (the GUI thread for the buttons, which it blocks as long as the exchange takes).

QString CModelPage::GetNetParams()
{
    const frame::FrameIds& ids = Ids();
    MacEdits edits{};
    bool haveEdits = false;
    QString address;
    RunForAutomation([&] {
        haveEdits = FindMacEdits(*this, edits);
        // The MAC mode writes the edits anew; without one, what the operator typed stays.
        if (ids.macMode != 0)
            for (QLineEdit* edit : edits)
                if (edit)
                    edit->clear();
        if (const CIpAddressCtrl* ip = IpCtrl(ids.targetIp))
            address = CommonUtils::GetIpAddressText(*ip);
    });
    if (address.isEmpty())
        return platform::LoadStringId(sid::GetNetParamsFailed);

    QString page = CommonUtils::HttpGet(QStringLiteral("http://%1").arg(address));
    page.remove(QLatin1Char(' '));
    if (page.isEmpty())
        return platform::LoadStringId(sid::GetNetParamsFailed);

    const QString mac = CommonUtils::GetHtmlFieldValue(page, QStringLiteral("name=\"MacAddress\">"));
    const QString values[] = {
        CommonUtils::GetHtmlFieldValue(page, QStringLiteral("name=\"IpAddress\">")),
        CommonUtils::GetHtmlFieldValue(page, QStringLiteral("name=\"SubnetMask\">")),
        CommonUtils::GetHtmlFieldValue(page, QStringLiteral("name=\"Gateway\">")),
    };
    RunForAutomation([&] {
        if (haveEdits)
            CommonUtils::FillMacEdits(mac, edits[0], edits[1], edits[2], edits[3], edits[4], edits[5]);
        for (size_t i = 0; i < ids.netAddresses.size() && i < std::size(values); ++i)
            SetWindowText(ids.netAddresses[i], values[i]);
    });
    return platform::LoadStringId(sid::GetNetParamsSuccess);
}

void CModelPage::OnGetNetParams()
{
    m_strText = GetNetParams();
    ReportNetResult();
}

QString CModelPage::SetNetParams()
{
    const frame::FrameIds& ids = Ids();
    bool ready = false;
    bool refused = false;
    QString body;
    QString url;
    RunForAutomation([&] {
        MacEdits edits{};
        const CIpAddressCtrl* target = IpCtrl(ids.targetIp);
        if (!target || !FindMacEdits(*this, edits))
            return;

        // Mode 0 writes the page's prefix and draws the rest; modes 1-3 keep that many octets as
        // typed; mode 4 keeps every octet that is typed. Every empty edit then takes a random octet.
        // A page without a MAC mode posts the edits as they stand (its Random MAC button fills them).
        if (ids.macMode != 0) {
            const int mode = std::max(0, IndexOf(ids.macMode));
            if (mode == 0) {
                for (size_t i = 0; i < m_table.macPrefix.size(); ++i)
                    edits[i]->setText(frame::Text(m_table.macPrefix[i]));
            }
            const int kept =
                mode == 0 ? static_cast<int>(m_table.macPrefix.size()) : mode == kMacModeTyped ? 6 : mode;
            for (int i = kept; i < 6; ++i)
                edits[static_cast<size_t>(i)]->clear();
            CommonUtils::FillMacEdits(m_port.MakeRandomMac(), edits[0], edits[1], edits[2], edits[3], edits[4],
                                      edits[5]);
        }

        const QString mac = m_port.GetMacAddressText(edits[0], edits[1], edits[2], edits[3], edits[4], edits[5]);
        if (mac == m_port.m_strMacFormatError) {
            refused = true;
            return;
        }
        QStringList addresses;
        for (int id : ids.netAddresses) {
            const CIpAddressCtrl* ip = IpCtrl(id);
            addresses << (ip ? CommonUtils::GetIpAddressText(*ip) : CommonUtils::GetIpAddressText(0, 0, 0, 0));
        }
        while (addresses.size() < 3)
            addresses << CommonUtils::GetIpAddressText(0, 0, 0, 0);
        body = QStringLiteral("MacAddress=%1&IpAddress=%2&SubnetMask=%3&Gateway=%4&setup=setup")
                   .arg(mac, addresses[0], addresses[1], addresses[2]);
        url = QStringLiteral("http://%1/setnetwork.htm").arg(CommonUtils::GetIpAddressText(*target));
        ready = true;
    });
    if (refused) {
        ShowPlainMessage(m_port.m_strMacFormatError);
        return {};
    }
    if (!ready)
        return platform::LoadStringId(sid::SetNetParamsFailed);
    return platform::LoadStringId(CommonUtils::HttpPost(body, url) ? sid::SetNetParamsSuccess : sid::SetNetParamsFailed);
}

void CModelPage::OnSetNetParams()
{
    m_strText = SetNetParams();
    if (!m_strText.isEmpty())
        ReportNetResult();
}

void CModelPage::OnRandomMac()
{
    MacEdits edits{};
    if (!FindMacEdits(*this, edits))
        return;
    CommonUtils::FillMacEdits(m_port.MakeRandomMac(), edits[0], edits[1], edits[2], edits[3], edits[4], edits[5]);
}

void CModelPage::ReportNetResult()
{
    if (m_table.netResultsToList)
        AddAutomationLine(m_strText, false);
    else
        ShowPageMessage(m_strText);
}

void CModelPage::OnMacEditChange(int id)
{
    const std::vector<int>& order = Ids().macEdits;
    const auto at = std::find(order.begin(), order.end(), id);
    if (at != order.end() && at + 1 != order.end())
        frame::OnMacEditChange(EditCtrl(id), EditCtrl(*(at + 1)));
}
