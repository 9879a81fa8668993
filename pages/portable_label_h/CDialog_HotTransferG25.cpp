#include "pages/portable_label_h/CDialog_HotTransferG25.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <array>

using namespace frame;

namespace {

using Page = CDialog_HotTransferG25;

// "不设置", then the densities 0-15.
constexpr const char* kDensities[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                      "8", "9", "10", "11", "12", "13", "14", "15"};

FrameIds G25Ids()
{
    FrameIds ids;
    // 1040 shows the exchange's reply, 1049 and 1050 are the network connection's, 1217 its
    // server address: none of them is the frame's. No automation panel.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.countEdit = Page::kCount;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    // No Bluetooth class: 1048 is the factory date.
    ids.btClassSwitch = 0;
    ids.btClass = 0;
    return ids;
}

std::vector<GroupRow> G25Groups()
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    const SerialGroupOptions serial{.english = true};

    std::vector<GroupRow> groups = WithEnglish(
        WithPosEnglish({
            PortTypeGroup(0),
            PcSerialGroup(0, serial),
            PrinterSerialGroup(0, serial),
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {PosSetting(1010)},
                 {PosSetting(1011)},
                 {PosSetting(1012).With(Disabled)},
                 {PosSetting(1036)},
                 {Setting(1013, "打印浓度:", WithNotSet(kNotSet, kDensities), 2, 0)},
                 {PosSetting(1014).Defaults(1, 0).With(Disabled)}, // "ESC/POS指令集"
                 {PosSetting(1015).DropWidth(200)},
                 {Setting(Page::kAutoShutdown, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)
                      .With(Disabled)},
                 {PosSetting(1019).Defaults(1, 0).With(Disabled)}, // "关"
                 {Setting(Page::kBlackMarkPosition, "黑标位置:", {"不设置", "右边", "左边"}, 0, 0).With(Disabled)},
             },
             {}},
            // The network connection: the template has it in Chinese only.
            {0,
             nullptr,
             nullptr,
             1,
             {
                 {Setting(Page::kNetSwitch, "网络连接参数:", Items(kSwitchItems), 1, 0, On::EnableGroup)},
                 {Setting(Page::kNetProtocol, "协议类型:", {"TCP", "UDP"}, 1, 0, On::None)},
                 {Setting(Page::kNetMode, "CS类型:", {"Client", "Server"}, 1, 0, On::None)},
                 {IpAddress(Page::kNetAddress, "IP地址")},
                 {Edit(Page::kNetPort, "端口").With(Disabled)},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano").With(Disabled)},
                 {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, "F31").With(Disabled)},
                 {Switch(Page::kDateSwitch, "出厂日期:", 1275, 0, 0), Date(1275)},
             },
             {}},
            BluetoothGroup(2, {1045, 1046, 0}, {1029, 1035, 0}, 1042, {.defaultExchange = false, .classRow = false}),
            {0, nullptr, nullptr, 2, {DefaultsAndSetRow()}, {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Button(1208, "打印测试", On::PrintTest), Edit(Page::kCount, "次数:").With(Digits)},
                 {Button(1287, "清除走纸距离与切刀次数", On::ClearPaperDistance)},
                 {Button(Page::kAuthButton, "获取MAC地址", On::Page), Edit(Page::kReplyEdit), Edit(Page::kResultEdit)},
             },
             {}},
            BitmapGroup(2),
        }),
        {
            {1013, "Print Density:", WithNotSet(kNotSetEn, kDensities)},
            {Page::kAutoShutdown, "Auto Shutdown:", {"not set", "never", "10mins", "20mins", "30mins"}},
            {Page::kBlackMarkPosition, "Black Mark Position:", {"Not Set", "Right", "Left"}},
            {1042, "Bluetooth Open:"},
            {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
            {1045, "Bluetooth Name:", switchEn},
            {1046, "Bluetooth Password:", switchEn},
            {1043, "Manufacturer:", switchEn},
            {1044, "Printer Type:", switchEn},
            {Page::kDateSwitch, "Factory Date:", switchEn},
            {1208, "Print Test"},
            {1287, "Clear paper walk And Cut"},
        });
    // The serial group boxes exist in the Chinese template only: their captions stay Chinese.
    for (GroupRow& g : groups) {
        if (g.id == 1197 || g.id == 1198)
            g.captionEn = nullptr;
    }
    // Hidden and unchecked: the page starts with every setting on "不设置".
    groups = WithControlChanged(std::move(groups), 1181, [](ControlRow& c) { c.flags |= Hidden; });
    for (int edit : {1029, 1035})
        groups = WithControlChanged(std::move(groups), edit, [](ControlRow& c) { c.flags |= Disabled; });
    return groups;
}

PageTable G25Table()
{
    return {
        .templateId = Page::IDD,
        .modelType = 10,
        .ports = PortsCom | PortsUsb,
        .englishTemplate = true,
        .enterKey = EnterKey::Forward,
        .btName = "F31 BT Printer",
        .btStartsOn = true,
        .waitBoxProgress = false,
        .firstRunSerialPreset = true,
        .ids = G25Ids(),
        // Five lines of 32 columns, no logo, the numbered pages without cut, feed or drawer.
        .printTest = {.countCheck = true, .widthType = 1, .lines = 5, .pages = PrintTestRecipe::TestPages},
        .groups = G25Groups(),
        .enableGroups = {{.switchId = Page::kNetSwitch,
                          .controls = {Page::kNetProtocol, Page::kNetMode, Page::kNetPort, Page::kNetAddress}}},
    };
}

} // namespace

const PageTable CDialog_HotTransferG25::kTable = G25Table();

CDialog_HotTransferG25::CDialog_HotTransferG25()
    : CDialog_HotTransferG25(kTable)
{
}

CDialog_HotTransferG25::CDialog_HotTransferG25(const PageTable& table)
    : CModelPage(table)
{
    m_exchangeCloseTimer.setSingleShot(true);
    m_exchangeCloseTimer.setTimerType(Qt::PreciseTimer); // never before its time
    connect(&m_exchangeCloseTimer, &QTimer::timeout, this, &CDialog_HotTransferG25::CloseExchange);
    connect(&m_exchange, &AsyncPortBase::PortDataSent, this, &CDialog_HotTransferG25::OnExchangeWritten,
            Qt::QueuedConnection);
}

CDialog_HotTransferG25::~CDialog_HotTransferG25()
{
    m_exchange.Close();
}

void CDialog_HotTransferG25::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_HotTransferG25::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

void CDialog_HotTransferG25::OnPageCommand(int id)
{
    if (id == kAuthButton)
        OnSetAuthCode();
}

CModelPage::InputCheck CDialog_HotTransferG25::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check, 16);
    CheckBluetoothTexts(s, Ids(), check); // no class switch: 171 and 176 only
    if (s.index(kNetSwitch) > 0 && s.text(kNetPort).isEmpty())
        check.collected += platform::LoadStringId(sid::BtNetPortEmpty);
    return check;
}

bool CDialog_HotTransferG25::AppendNetworkItem(const PageState& s, SettingBatch& b, QString& message)
{
    if (s.index(kNetSwitch) <= 0)
        return true;
    const bool udp = s.index(kNetProtocol) == 1;
    const bool server = s.index(kNetMode) == 1;
    // A server listens on every address: the item's blank-address form.
    const std::array<int, 4> f = server ? std::array<int, 4>{} : IpFields(s.text(kNetAddress));
    if (!server && f[0] == 0) {
        message = QStringLiteral("请设置IP地址！");
        return false;
    }
    const QString port = s.text(kNetPort);
    if (port.isEmpty() || DecimalValue(port) == 0) {
        message = QStringLiteral("请设置端口！");
        return false;
    }
    return b.AddSettingNetworkParams(udp ? 1 : 0, server ? 1 : 0, f[0], f[1], f[2], f[3], DecimalValue(port));
}

bool CDialog_HotTransferG25::BuildSettings(const PageState& s, SettingBatch& b, QString& message) const
{
    AppendHead(s, b, m_modelType);
    AppendSensorToMarkPosition(s, b);
    AppendBtAuthMakerModelBt(s, b, m_modelType, Ids());
    if (!AppendNetworkItem(s, b, message))
        return false;
    if (s.index(kDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

int CDialog_HotTransferG25::OpenSelectedPortReceiving()
{
    const PortEntry* entry = SelectedPortEntry();
    if (!entry || entry->kind == PORT_NONE) {
        ShowPageMessage(platform::LoadStringId(sid::NoPorts));
        return 0;
    }
    // The exchange port object reaches USB printers only: no other entry is opened for it.
    if (entry->kind != PORT_USB || !m_exchange.OpenUsbPort(this, entry->device)) {
        ShowPageMessage(platform::LoadStringId(sid::OpenPortFailed));
        return 0;
    }
    return 1;
}

void CDialog_HotTransferG25::OnSetAuthCode()
{
    // A request still waiting for its report is ended first: the open replaces the device.
    CloseExchange();
    if (!OpenSelectedPortReceiving())
        return;
    SendAndCloseExchange(QByteArray::fromHex("1B091B291B15"));
}

void CDialog_HotTransferG25::SendAndCloseExchange(const QByteArray& bytes)
{
    m_bCloseWhenWritten = true;
    m_exchange.Send(bytes);
    m_exchangeCloseTimer.start(static_cast<int>(platform::Clock::ScaledMs(kExchangeWriteMs)));
}

void CDialog_HotTransferG25::OnExchangeWritten(int, AsyncPortBase*, quint64 session)
{
    // The writer has ended the hand-over: nothing more is to go out on this opening.
    if (m_bCloseWhenWritten && m_exchange.IsCurrentSession(session))
        CloseExchange();
}

void CDialog_HotTransferG25::CloseExchange()
{
    m_exchangeCloseTimer.stop();
    m_bCloseWhenWritten = false;
    m_exchange.Close();
}
