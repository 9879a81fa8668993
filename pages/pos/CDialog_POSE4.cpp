#include "pages/pos/CDialog_POSE4.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <QRegularExpression>

using namespace frame;

namespace {

// Controls the page's operations name.
constexpr int kLanguage = 1010;
constexpr int kSpeed = 1037;
constexpr int kLptBase = 1040;
constexpr int kDelay = 1072;
constexpr int kCloudAddress = 1221;
constexpr int kCloudPort = 2150;
constexpr int kHeartbeat = 2149;
constexpr int kHeartbeatSwitch = 1049;

// The cloud server's port when its edit is empty.
constexpr int kDefaultCloudPort = 9108;

// The item lists of the language and speed combos in the texts of the system locale.
struct LocaleTexts {
    const char* notSet;
    const char* languages[4]; // English, Simplified Chinese, Traditional Chinese, Korean
};
constexpr LocaleTexts kEnglishTexts{"Not Set", {"English", "Simplified Chinese", "Traditional Chinese", "Korean"}};
constexpr LocaleTexts kTraditionalTexts{"不設置", {"英文", "簡體中文", "繁體中文", "韓語"}};
constexpr LocaleTexts kSimplifiedTexts{"不设置", {"英文", "简体中文", "繁体中文", "韩语"}};

const LocaleTexts& TextsOfLocale(int lcid)
{
    if (lcid == 1033)
        return kEnglishTexts;
    if (lcid == 1028)
        return kTraditionalTexts;
    return kSimplifiedTexts;
}

} // namespace

PageTable CDialog_POSE4::Pose4Table(int templateId, const Variant& v)
{
    const std::vector<const char*> switches = Items(kSwitchItems);
    const std::vector<const char*> offOn{"不设置", "关", "开"};
    // The cloud-print group as the template has it: hidden and disabled unless the variant shows it.
    const unsigned cloud = v.cloudGroup ? 0u : unsigned(Hidden | Disabled);

    // The automation panel of the POS pages, with the delay and the download box of the bitmap
    // download that the automation runs on this page; the parallel box has no handler.
    AutomationPanelOptions panel;
    panel.lptKind = Check(1293, "并口");
    // The delay takes any text: the run reads the number it begins with.
    panel.moreRows = {{Edit(kDelay, "延时(s)"), Check(1324, "下载位图")}};

    FrameIds ids = AutomationIds(panel);
    // 1049 is the heartbeat switch here: no hex or file send; 1040 is the LPT base address.
    ids.WithoutHexAndFileSend();
    ids.macMode = 1024;
    ids.btName = 1035;
    ids.btPin = 1038;
    ids.btClass = 1039;
    ids.countEdit = 1076;

    std::vector<GroupRow> settings{
        {0,
         nullptr,
         nullptr,
         1,
         {
             // Kept on its item for the page's life (InitOrDefault).
             {Combo(kModelCombo, "机型:", {"POSF3US/POSF5US", "POSF3E/POSF5E", "POSF3USd/POSF5USd", "POSF3UEd/POSF5UEd"},
                    On::Model)
                  .With(Hidden | Disabled)},
             // Language and speed items are rebuilt by the model (LoadModelLists); the language
             // default follows the system locale (ModelDefaults).
             {Setting(kLanguage, "语言:", WithNotSet(kNotSet, kSimplifiedTexts.languages), 2, 0, On::Language)},
             {frame::PosSetting(1011)},
             {frame::PosSetting(1012)},
             {frame::PosSetting(1013)},
             {frame::PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
             {frame::PosSetting(1015)},
             {frame::PosSetting(1016)},
             {Setting(1017, "打印宽度:", {"不设置", "72mm/576Dot", "64mm/512Dot"}, 0, 0).LabelId(1314)},
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许"}, 0, 0)},
             {frame::PosSetting(1019).Defaults(1, 0)}, // "关"
             {Setting(1020, "DHCP设置:", offOn, 0, 0).LabelId(1318)},
             {frame::PosSetting(1036)},
             // The template's items, the last as it spells it.
             {Setting(kSpeed, "打印速度:", {"不设置", "150mm/s", "200mm/s", "220mm/s", "250mm/"}, 2, 0)},
             {Setting(1214, "缺纸重打:", {"不设置", "禁止", "允许"}, 1, 0)},
             {Setting(1029, "切刀使能:", offOn, 2, 0)},
             {Setting(1025, "纸将尽:", offOn, 0, 0).LabelId(1316)},
             {Setting(1026, "语音:", offOn, 0, 0).LabelId(1317)},
             {Setting(1062, "取纸检测:", {"不设置", "关", "开,不再打印", "开,继续打印"}, 0, 0)},
             {Setting(1063, "取纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0)},
             {Setting(1021, "单据检测:", {"不设置", "关", "来单检测开"}, 2, 0)},
             {Setting(1023, "打印纸宽:", {"不设置", "80票据纸", "58票据纸"}, 0, 0).LabelId(1315)},
         },
         {}},
    };
    if (!v.takePaper)
        settings = WithoutControls(std::move(settings), {1062, 1063});

    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0, {.macModeCombo = 1024}),
        PrinterSerialGroup(0),
    };
    groups.insert(groups.end(), settings.begin(), settings.end());
    const std::vector<GroupRow> rest{
        frame::BluetoothGroup(2, {1046, 1047, 1048}, {1035, 1038, 1039}),
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, v.manufacturer)},
             {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, v.model)},
             // The self-test speed (mm/s) is not a marked text.
             {Switch(1061, "自检页打印速度:", 1060, 0, 0), Edit(1060).With(Digits)},
             // A default load always switches the factory date on.
             {Switch(1045, "出厂日期:", 1275, 1, 1), Date(1275)},
         },
         {}},
        DefaultsAndSetGroup(2),
        {0,
         nullptr,
         nullptr,
         2,
         {
             {Button(1208, "打印测试", On::PrintTest), Edit(1076, "次数:").With(Digits), Check(1182, "接口测试")},
             {Button(1202, "清走纸距离与切刀次数", On::ClearCounters).With(ProductionOnly)},
             // The LPT base address (hexadecimal) of the signal-line check.
             {Edit(kLptBase, "并口基地址:").With(Hidden | Disabled)},
         },
         {}},
        GroupRow{0,
                 "WIFI设置",
                 nullptr,
                 2,
                 {
                     {Setting(1057, "网络连接参数:", switches, 0, 0, On::EnableGroup)},
                     {Setting(1264, "协议类型:", {"TCP", "UDP"}, 0, 0, On::None),
                      Setting(1265, "CS类型:", {"Client", "Server"}, 0, 0, On::None)},
                     {IpAddress(1222, "IP地址:"), Edit(1066, "端口:").With(Digits)},
                     {Setting(1215, "AP参数:", switches, 0, 0, On::EnableGroup)},
                     {Edit(1068, "AP名称:"), Edit(1070, "密码:")},
                 },
                 {}}.Wide(3),
        GroupRow{0,
                 "3G设置",
                 nullptr,
                 2,
                 {
                     // The heartbeat's text is marked against its default but not loaded by the
                     // defaults.
                     {Switch(kHeartbeatSwitch, "心跳间隔:", kHeartbeat, 0, 0).With(cloud),
                      TextSetting(kHeartbeat, kHeartbeatSwitch).As(Role::None).With(cloud | Digits)},
                     {Setting(1053, "云打印IP地址端口：", switches, 0, 0, On::EnableGroup).With(cloud)},
                     {IpAddress(kCloudAddress).With(cloud),
                      Edit(kCloudPort).With(cloud | Digits).Named("云打印端口")},
                     {Switch(1022, "设备ID:", 1058, 0, 0).With(cloud), Edit(1058).With(cloud)},
                 },
                 {}}.Wide(3),
        BitmapGroup(0).Wide(3),
    };
    groups.insert(groups.end(), rest.begin(), rest.end());

    using R = PrintTestRecipe;
    return {
        .automationForm = &automation::PosE4Form,
        .templateId = templateId,
        .modelType = 6,
        .ports = PortsAll,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .enterKey = EnterKey::Flag,
        .btName = v.btName,
        .bitmapMaxWidth = 576,
        .ids = std::move(ids),
        // The interface test with its box (a USB printer that does not open is not reported), else
        // the signal lines checked on COM or LPT and the test pages alone: no lines, no logo.
        .printTest = {.countCheck = true,
                      .interfaceTestBox = 1182,
                      .reportUsbFailure = false,
                      .signalCheck = R::LongWithBase,
                      .lptBaseEdit = kLptBase,
                      .lines = 0,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = WithAutomationPanel(std::move(groups), WithRunButtons(panel)),
        // The edits keep their texts when their switch goes back to "不设置".
        .enableGroups = {{.switchId = 1057, .controls = {1264, 1265, 1066, 1222}},
                         {.switchId = 1053, .controls = {kCloudAddress, kCloudPort}},
                         {.switchId = 1215, .controls = {1068, 1070}}},
    };
}

const PageTable CDialog_POSE4::kTable = Pose4Table(IDD, {});

CDialog_POSE4::CDialog_POSE4()
    : CDialog_POSE4(kTable)
{
}

CDialog_POSE4::CDialog_POSE4(const PageTable& table)
    : CDialog_PosA8(table)
{
}

// --- Defaults and the model ---

bool CDialog_POSE4::OnInitDialog()
{
    SetWindowText(kDelay, QStringLiteral("15")); // seconds
    SetWindowText(kLptBase, QStringLiteral("0"));
    // The cloud-print frame is shown only with its controls.
    if (QWidget* heartbeat = GetDlgItem(kHeartbeatSwitch); heartbeat && heartbeat->parentWidget())
        heartbeat->parentWidget()->setVisible(!(RowOf(kHeartbeatSwitch)->flags & Hidden));
    return CDialog_PosA8::OnInitDialog();
}

void CDialog_POSE4::InitOrDefault(int init)
{
    if (init == 1) {
        SetWindowText(kCloudAddress, QStringLiteral("192.168.1.114"));
        SetIndex(kModelCombo, FirstModelIndex());
    }
    CDialog_PosA8::InitOrDefault(init);
    LimitMacEdits();
    SetWindowText(kCloudPort, QStringLiteral("10"));
}

void CDialog_POSE4::ModelDefaults(bool withDefaults)
{
    CDialog_PosA8::ModelDefaults(withDefaults);
    m_defaultTexts[kHeartbeat] = withDefaults ? QStringLiteral("10") : QString();
    LoadModelLists();
}

void CDialog_POSE4::OnSelchangeModel()
{
    LoadModelLists();
}

void CDialog_POSE4::FillModelLists(bool korean, const std::vector<const char*>& speeds)
{
    const LocaleTexts& texts = TextsOfLocale(platform::SystemLcid());
    CPageCombo* language = ComboCtrl(kLanguage);
    CPageCombo* speed = ComboCtrl(kSpeed);
    if (!language || !speed)
        return;
    language->clear();
    speed->clear();
    language->addItem(Text(texts.notSet));
    speed->addItem(Text(texts.notSet));
    for (int i = 0; i < (korean ? 4 : 3); ++i)
        language->addItem(Text(texts.languages[i]));
    for (const char* s : speeds)
        speed->addItem(Text(s));
}

void CDialog_POSE4::LoadModelLists()
{
    // Only the model the combo stays on has Korean and speeds here.
    const bool model = IndexOf(kModelCombo) == kModelIndex;
    FillModelLists(model, model ? Items(kModelSpeeds) : std::vector<const char*>{});

    for (int id : {1023, 1017, 1025})
        ShowControl(id, false);
    for (int id : {1026, 1020})
        ShowControl(id, true);
    m_defaults[1017] = 0;
    m_defaults[1023] = 0;

    const bool c = IsChecked(Ids().defaultSettings);
    m_defaultTexts[1028] = c ? Text(RowOf(1028)->defText) : QString();
    SetWindowText(1028, DefaultText(1028));

    for (int id : {kSpeed, kLanguage, 1017, 1023, 1020})
        SetIndex(id, DefaultIndex(id));
}

QString CDialog_POSE4::DefaultBtName() const
{
    return Text(Table().btName);
}

void CDialog_POSE4::OnSelchangeBtSwitch()
{
    const FrameIds& ids = Ids();
    if (IndexOf(ids.btSwitch) != 0) { // "关闭"
        CDialog_PosA8::OnSelchangeBtSwitch();
        return;
    }
    // The PIN use, name and PIN switches keep the indexes that the last UpdateData(true) made their
    // defaults: a default load fills the texts but leaves the switches where the operator had them.
    const bool c = IsChecked(ids.defaultSettings);
    m_defaultTexts[ids.btPin] = c ? DefaultBtPin() : QString();
    m_defaults[ids.btClassSwitch] = 0;
    m_defaultTexts[ids.btClass] = c ? Text(Table().btClass) : QString();
    for (int id : {ids.btAuth, ids.btNameSwitch, ids.btPinSwitch})
        SetIndex(id, DefaultIndex(id));
    m_defaultTexts[ids.btName] = c ? DefaultBtName() : QString();
    for (const auto& [edit, onSwitch] : {std::pair{ids.btName, ids.btNameSwitch}, std::pair{ids.btPin, ids.btPinSwitch}}) {
        SetWindowText(edit, DefaultText(edit));
        EnableControl(edit, IndexOf(onSwitch) != 0);
    }
    SetIndex(ids.btClassSwitch, 0);
    SetWindowText(ids.btClass, DefaultText(ids.btClass));
    EnableControl(ids.btClass, false);
    for (int id : {ids.btAuth, ids.btNameSwitch, ids.btPinSwitch, ids.btClassSwitch})
        EnableControl(id, true);
}

void CDialog_POSE4::OnSelchangePortType()
{
    CDialog_PosA8::OnSelchangePortType();
    EnableControl(kLptBase, SelectedPortKind() == PORT_LPT);
}

// --- Checks and the batch ---

CModelPage::InputCheck CDialog_POSE4::ValidateSettingInputs(const PageState& s) const
{
    // Every check of this page stops the Set, bypass flag or not: they are collected first, then
    // handed over as checks that always hold.
    InputCheck check;
    QString& m = check.collected;
    const auto on = [&s](int id) { return s.index(id) > 0; };
    const FrameIds& ids = Ids();

    frame::CheckManufacturerAndModel(s, check);
    if (on(1061) && s.text(1060).isEmpty())
        m += platform::LoadStringId(sid::SelfTestSpeedEmpty);
    if (on(ids.btNameSwitch) && frame::LengthOutside(s.text(ids.btName), 20))
        m += platform::LoadStringId(sid::BtNameLength);
    if (on(ids.btPinSwitch) && frame::LengthOutside(s.text(ids.btPin), 4))
        m += platform::LoadStringId(sid::BtPinOneToFour);
    if (on(ids.btClassSwitch) && AnsiLength(s.text(ids.btClass)) != 6)
        m += platform::LoadStringId(sid::BtDeviceTypeLength);
    if (on(kHeartbeatSwitch) && (s.text(kHeartbeat).isEmpty() || DecimalValue(s.text(kHeartbeat)) > 255))
        m += platform::LoadStringId(sid::HeartbeatOutOfRange);
    if (on(1053) && s.text(kCloudPort).isEmpty())
        m += platform::LoadStringId(sid::CloudServerFailed);
    static const QRegularExpression deviceId(QStringLiteral("^[0-9]{1,9}$"));
    if (on(1022) && !deviceId.match(s.text(1058)).hasMatch())
        m += platform::LoadStringId(sid::DeviceIdDigits);
    if (on(1057) && (s.text(1066).isEmpty() || DecimalValue(s.text(1066)) == 0))
        m += platform::LoadStringId(sid::WifiPortEmpty);
    if (on(1215)) {
        const QString name = s.text(1068);
        if (!frame::IsPlainApName(name))
            m += platform::LoadStringId(sid::ApNameCharacters);
        if (frame::LengthOutside(name, 20))
            m += platform::LoadStringId(sid::ApNameLength);
        if (frame::LengthOutside(s.text(1070), 20))
            m += platform::LoadStringId(sid::ApPasswordLength);
    }
    check.always = std::move(check.collected);
    check.collected.clear();
    return check;
}

void CDialog_POSE4::AppendTakePaper(const PageState& s, SettingBatch& b) const
{
    if (const int v = s.index(1062); v > 0)
        b.Raw({0x1B, 0x55, static_cast<uint8_t>(v - 1)});
    if (const int v = s.index(1063); v > 0)
        b.AddSettingTakePaperSensitivity(v - 1);
}

bool CDialog_POSE4::BuildSettings(const PageState& s, SettingBatch& b, QString& message) const
{
    frame::AppendUpToBlackMark(s, b, m_modelType, 4); // "韩语" is language 4
    AppendIndexItems(s, b, {
        {1020, &SettingBatch::AddSettingDhcp},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {kSpeed, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    if (const int v = s.index(1025); v > 0)
        b.AddSettingPaperNearEnd(v - 1);
    if (const int v = s.index(1026); v > 0)
        b.AddSettingVoice(v - 1);
    AppendTakePaper(s, b);
    frame::AppendBluetooth(s, b, m_modelType, Ids());
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1061) > 0)
        b.AddSettingSelfTestSpeed(DecimalValue(s.text(1060)));
    if (s.index(1045) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (const int v = s.index(1021); v > 0)
        b.AddSettingReceiptDetect(v - 1);
    if (const int v = s.index(1023); v > 0)
        b.AddSettingPaperWidthMode(v == 1 ? 0 : 2); // "80票据纸" 0, "58票据纸" 2
    if (s.index(kHeartbeatSwitch) > 0)
        b.AddSettingKeepAlive(DecimalValue(s.text(kHeartbeat)));
    if (s.index(1053) > 0) {
        const std::array<int, 4> f = frame::IpFields(s.text(kCloudAddress));
        if (f[0] == 0) {
            message = platform::LoadStringId(sid::CloudIpNotSet);
            return false;
        }
        const QString port = s.text(kCloudPort);
        b.AddSettingCloudServer(f[0], f[1], f[2], f[3], port.isEmpty() ? kDefaultCloudPort : DecimalValue(port));
    }
    if (s.index(1022) > 0)
        b.AddSettingDeviceId(static_cast<uint32_t>(DecimalValue(s.text(1058))));
    if (s.index(1057) > 0) {
        const bool udp = s.index(1264) == 1;
        const bool server = s.index(1265) == 1;
        const std::array<int, 4> f = server ? std::array<int, 4>{} : frame::IpFields(s.text(1222));
        if (!server && f[0] == 0) {
            message = platform::LoadStringId(sid::WifiIpNotSet);
            return false;
        }
        const QString port = s.text(1066);
        if (port.isEmpty() || DecimalValue(port) == 0) {
            message = platform::LoadStringId(sid::WifiPortEmpty);
            return false;
        }
        b.AddSettingNetworkParamsCr(udp ? 1 : 0, server ? 1 : 0, f[0], f[1], f[2], f[3], DecimalValue(port));
    }
    if (s.index(1215) > 0)
        b.AddSettingApParams(s.text(1068) + QLatin1Char(',') + s.text(1070));
    b.Raw({0x1B, 0x15});
    return b.ok();
}
