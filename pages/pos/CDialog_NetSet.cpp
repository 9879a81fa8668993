/*
 * Builds the network sub-page's widgets on demand and runs its three button actions as HTTP
 * requests to the printer's web page. Create makes the window once and records every control in
 * m_controls under its numeric id. EditCtrl, IpCtrl and ButtonCtrl look controls up there and cast
 * them to the wanted kind, so before Create every lookup gives null. Each handler then falls back:
 * the MAC fill is skipped, addresses are sent as zeros, or the MAC is the format-error text. Get
 * reads the MAC and the three addresses out of the returned HTML, and Set posts them as a form
 * body. Both report through ShowResult.
 */
#include "pages/pos/CDialog_NetSet.h"

#include "core/CKestrixApp.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/MacEdits.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sub-page has no address control: every request goes to an empty address.
const QString kNoAddress;

constexpr int kGetButton = 1229;
constexpr int kSetButton = 1230;
constexpr int kPrintTestButton = 1231;

} // namespace

CDialog_NetSet::CDialog_NetSet() = default;

// The window (when one was made) goes first; the port object then finds no open port.
CDialog_NetSet::~CDialog_NetSet() = default;

void CDialog_NetSet::Create()
{
    // A repeat call returns at once, so controls are never built twice and m_controls keeps the
    // first set.
    if (m_wnd)
        return;
    m_wnd = std::make_unique<QWidget>();
    QWidget* w = m_wnd.get();
    // The window and every control carry their numeric id as their object name.
    w->setObjectName(QString::number(kTemplateId));
    auto* group = new QGroupBox(QStringLiteral("网口参数(单独设置)"), w);
    group->setObjectName(QStringLiteral("1199"));
    auto* grid = new QGridLayout(group);

    // The object name and accessible description get the id as text, and the accessible name gets
    // the row caption. All six MAC edits share the "MAC地址:" caption.
    auto name = [](QWidget* control, int id, const QString& label) {
        control->setObjectName(QString::number(id));
        control->setAccessibleName(label);
        control->setAccessibleDescription(QString::number(id));
    };

    // Labels pair with kAddresses by index, and grid row i holds address i. Rows 0-2 are the
    // addresses, row 3 the MAC and row 4 the buttons.
    const char* const addressLabels[] = {"IP地址:", "子网掩码:", "网关:"};
    for (size_t i = 0; i < kAddresses.size(); ++i) {
        const QString label = QString::fromUtf8(addressLabels[i]);
        auto* ip = new CIpAddressCtrl(group);
        name(ip, kAddresses[i], label);
        grid->addWidget(new QLabel(label, group), static_cast<int>(i), 0);
        grid->addWidget(ip, static_cast<int>(i), 1, Qt::AlignLeft);
        m_controls[kAddresses[i]] = ip;
    }

    const QString macLabel = QStringLiteral("MAC地址:");
    auto* macRow = new QHBoxLayout;
    // Each edit but the first gets a "－" label before it, which gives five separators between six
    // octets.
    for (size_t i = 0; i < kMacEdits.size(); ++i) {
        const int id = kMacEdits[i];
        if (i > 0)
            macRow->addWidget(new QLabel(QStringLiteral("－"), group));
        auto* edit = new QLineEdit(group);
        frame::KeepUpperCase(edit);
        frame::CenterOctetText(edit);
        name(edit, id, macLabel);
        // The last octet ends the chain: it has no handler.
        if (i + 1 < kMacEdits.size())
            QObject::connect(edit, &QLineEdit::textEdited, w, [this, id] { OnMacEditChange(id); });
        macRow->addWidget(edit);
        m_controls[id] = edit;
    }
    macRow->addStretch();
    grid->addWidget(new QLabel(macLabel, group), 3, 0);
    grid->addLayout(macRow, 3, 1);

    // Disabled as they are in the layout the sub-page comes with.
    auto* buttons = new QHBoxLayout;
    // The row order is get, 1231, set. All three are created disabled, with autoDefault off.
    const std::pair<int, const char*> captions[] = {
        {kGetButton, "获取网口参数"}, {kPrintTestButton, "生成随机MAC"}, {kSetButton, "设置"}};
    for (const auto& [id, caption] : captions) {
        auto* button = new QPushButton(QString::fromUtf8(caption), group);
        name(button, id, button->text());
        button->setAutoDefault(false);
        button->setEnabled(false);
        m_controls[id] = button;
        buttons->addWidget(button);
    }
    // The lambdas use w as their context object, so the connections are dropped when the window is
    // destroyed.
    QObject::connect(ButtonCtrl(kGetButton), &QAbstractButton::clicked, w, [this] { OnGetNetParams(); });
    QObject::connect(ButtonCtrl(kSetButton), &QAbstractButton::clicked, w, [this] { OnSetNetParams(); });
    QObject::connect(ButtonCtrl(kPrintTestButton), &QAbstractButton::clicked, w, [this] { OnPostPrintTest(); });
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 2);

    auto* layout = new QVBoxLayout(w);
    layout->addWidget(group);
    layout->addStretch();
}

// A missing id and a control of another class both give null, because qobject_cast returns null on
// a mismatch. For example, EditCtrl(1218) is null since 1218 is an IP control.
QLineEdit* CDialog_NetSet::EditCtrl(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QLineEdit*>(it->second);
}

CIpAddressCtrl* CDialog_NetSet::IpCtrl(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<CIpAddressCtrl*>(it->second);
}

QAbstractButton* CDialog_NetSet::ButtonCtrl(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QAbstractButton*>(it->second);
}

// Slots follow the order of kMacEdits. Any slot can be null before Create, and callers check all
// six before using them.
std::array<QLineEdit*, 6> CDialog_NetSet::MacEdits() const
{
    std::array<QLineEdit*, 6> edits{};
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i] = EditCtrl(kMacEdits[i]);
    return edits;
}

void CDialog_NetSet::OnMacEditChange(int id)
{
    // The edit is passed along with the next one in the list. For example, 1052 pairs with 1054,
    // because 1053 is not in kMacEdits. The last id, 1056, and unknown ids do nothing.
    const auto at = std::find(kMacEdits.begin(), kMacEdits.end(), id);
    if (at != kMacEdits.end() && at + 1 != kMacEdits.end())
        frame::OnMacEditChange(EditCtrl(id), EditCtrl(*(at + 1)));
}

void CDialog_NetSet::OnGetNetParams()
{
    QString page = CommonUtils::HttpGet(QStringLiteral("http://%1").arg(kNoAddress));
    // Only ' ' characters are removed, and the search keys contain none, so they still match.
    page.remove(QLatin1Char(' '));
    // A reply that is empty, or held only spaces, reports failure and leaves every field as it
    // was.
    if (page.isEmpty()) {
        ShowResult(sid::GetNetParamsFailed);
        return;
    }
    // Octets already typed stay: the edits are not emptied first.
    const QString mac = CommonUtils::GetHtmlFieldValue(page, QStringLiteral("name=\"MacAddress\">"));
    const std::array<QLineEdit*, 6> edits = MacEdits();
    if (std::find(edits.begin(), edits.end(), nullptr) == edits.end())
        CommonUtils::FillMacEdits(mac, edits[0], edits[1], edits[2], edits[3], edits[4], edits[5]);
    // keys[i] pairs with kAddresses[i]: IP address, subnet mask, gateway.
    const char* const keys[] = {"name=\"IpAddress\">", "name=\"SubnetMask\">", "name=\"Gateway\">"};
    for (size_t i = 0; i < kAddresses.size(); ++i) {
        const QString value = CommonUtils::GetHtmlFieldValue(page, QString::fromUtf8(keys[i]));
        if (CIpAddressCtrl* ip = IpCtrl(kAddresses[i]))
            ip->SetText(value);
    }
    // Success is reported whenever the page was non-empty, even if no field was found in it.
    ShowResult(sid::GetNetParamsSuccess);
}

void CDialog_NetSet::OnSetNetParams()
{
    // No MAC mode and no random octets here; a MAC that is not six octets goes into the body as the
    // format error's text.
    const std::array<QLineEdit*, 6> edits = MacEdits();
    // The MAC text is built only when all six edits exist.
    const QString mac = std::find(edits.begin(), edits.end(), nullptr) == edits.end()
        ? m_port.GetMacAddressText(edits[0], edits[1], edits[2], edits[3], edits[4], edits[5])
        : m_port.m_strMacFormatError;
    QStringList addresses;
    for (int id : kAddresses) {
        const CIpAddressCtrl* ip = IpCtrl(id);
        addresses << (ip ? CommonUtils::GetIpAddressText(*ip) : CommonUtils::GetIpAddressText(0, 0, 0, 0));
    }
    const QString body = QStringLiteral("MacAddress=%1&IpAddress=%2&SubnetMask=%3&Gateway=%4&setup=setup")
                             .arg(mac, addresses[0], addresses[1], addresses[2]);
    // The reported result rests only on what HttpPost returns.
    const bool ok = CommonUtils::HttpPost(body, QStringLiteral("http://%1/setnetwork.htm").arg(kNoAddress));
    ShowResult(ok ? sid::SetNetParamsSuccess : sid::SetNetParamsFailed);
}

void CDialog_NetSet::OnPostPrintTest()
{
    // The printer's web page prints its test page; nothing is reported.
    CommonUtils::HttpPost(QStringLiteral("Zaz-PrintTest=Print"),
                          QStringLiteral("http://%1/setnetwork.htm").arg(kNoAddress));
}

void CDialog_NetSet::ShowResult(int stringId)
{
    // The text is kept in m_strMessage before the box opens. The box's parent is the window, which
    // is null before Create.
    m_strMessage = platform::LoadStringId(stringId);
    platform::XMessageBox(m_wnd.get(), m_strMessage, platform::LoadStringId(sid::Prompt), platform::MB_OK,
                          &theApp.m_msgBoxParams);
}
