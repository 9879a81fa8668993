#include "pages/portable_receipt/CDialog_PortableF70.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "core/IMainWindowServices.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"

#include <algorithm>
#include <iterator>

using namespace frame;

namespace {

using F70 = CDialog_PortableF70;

// The models of the list in its order; the English template lists the first two.
constexpr const char* kModels[] = {"F70", "F48", "F53", "F57", "F59"};
constexpr int kEnglishModels = 2;
constexpr int kSelfTestModel = 3; // "F57": the only model with a self-test page of its own

// Board revisions (g_nBoardVersion).
constexpr int kN517 = 0;

const std::vector<const char*> kSwitchEn{"Not Set", "Set"};

// The revision that holds for a build: the one chosen when the snapshot was taken.
int BoardVersion(const PageState& s)
{
    return s.boardVersion;
}

FrameIds PortableF70Ids(const AutomationPanelOptions& automation)
{
    FrameIds ids = AutomationIds(automation);
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    // No network entry: the PC serial group stays in place for every entry.
    ids.pcSerialGroup = 0;
    ids.btNameSwitch = 1045, ids.btPinSwitch = 1046, ids.btClassSwitch = 1047;
    ids.countEdit = F70::kCount;
    return ids;
}

std::vector<GroupRow> PortableF70Groups(const AutomationPanelOptions& automation)
{
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const std::vector<const char*> lowMidHighEn = WithNotSet(kNotSetEn, kLowMidHighEn);

    // The languages and fonts of each revision; the N-517 lists stand right under their C-926
    // twins and take turns with them. Their handlers are the page's (OnSelchangeRevisionList),
    // connected by the page itself: they mark by the revision, which the frame's marking after an
    // On::Page handler would not.
    const ControlRow language =
        Setting(F70::kLanguage, "语言:", {"不设置", "英文", "简体中文", "BIG5繁体中文", "国标繁体中文", "日文Shift_JIS码"}, 2,
                0, On::None)
            .En("Language:", {"Not Set", "English", "Simplified Chinese", "BIG5", "GBT 12345", "Shift_JIS"});
    const ControlRow languageN517 =
        Setting(F70::kLanguageN517, "语言:", {"不设置", "英文", "简体中文", "BIG5繁体中文"}, 2, 0, On::None)
            .En("Language:", {"Not Set", "English", "Simplified Chinese", "BIG5"})
            .With(Hidden);
    const ControlRow font = Setting(F70::kFont, "字体:", {"不设置", "12×24", "9×17", "8×16", "9×24"}, 1, 0, On::None)
                                .En("Font:", {"Not Set", "12×24", "9×17", "8×16", "9×24"});
    const ControlRow fontN517 = Setting(F70::kFontN517, "字体:", {"不设置", "12×24", "9×24"}, 1, 0, On::None)
                                    .En("Font:", {"Not Set", "12×24", "9×24"})
                                    .With(Hidden);

    std::vector<GroupRow> groups{
        {0,
         "机型选择",
         "Choose Model",
         0,
         {{Combo(F70::kModel, "机型:", Items(kModels), On::Model)
               .En("Model:", std::vector<const char*>(std::begin(kModels), std::begin(kModels) + kEnglishModels))}},
         {}},
        PortTypeGroup(0),
        PcSerialGroup(0, MicroSerial()),
        PrinterSerialGroup(0, MicroSerial()),
        {0,
         nullptr,
         nullptr,
         1,
         {
             {language},
             {languageN517},
             {font},
             {fontN517},
             {Setting(1013, "打印浓度:", lowMidHigh, 2, 0).En("Print Density:", lowMidHighEn)},
             {Setting(F70::kCodePage, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0)
                  .En("Code Page:", WithNotSet(kNotSetEn, kCodePageNames))
                  .DropWidth(200)},
             {Setting(1016, "指令集:", {"不设置", "ESC/POS指令集", "KXMP指令集", "其他指令集"}, 2, 0)
                  .En("Instruction Set:", {"Not Set", "ESC/POS", "KXMP", "Others"})},
             {Setting(1019, "黑标检测:", {"不设置", "关", "开"}, 1, 0).En("Black Mark Check:", {"Not Set", "OFF", "ON"})},
             // Disabled in both templates and never enabled: it stays on "不设置".
             {Setting(F70::kBlackMarkSensor, "黑标灵敏度:", lowMidHigh, 0, 0)
                  .En("BlackSensor:", {"NoSet", "low", "mid", "hig"})
                  .With(Disabled)},
             {Setting(F70::kAutoShutdown, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)
                  .En("Auto Shutdown:", {"not set", "never", "10mins", "20mins", "30mins"})},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", kSwitchEn), TextSetting(1027, 1043, "Verano")},
             // The model text follows the model list (ModelDefaults).
             {Switch(1044, "打印机型号:", 1028, 1, 0).En("Printer Type:", kSwitchEn), TextSetting(1028, 1044)},
             {Switch(F70::kFactoryDateSwitch, "出厂日期:", F70::kFactoryDate, 1, 1)
                  .En("Factory Date:", Items(kSwitchItemsEn)),
              Date(F70::kFactoryDate)},
             {Switch(F70::kSerialSwitch, "设置序列号:", F70::kSerialNumber, 0, 0).En("Set Serial Num:", {"NoSet", "Set"}),
              Edit(F70::kSerialNumber)},
             // The English template has the Chinese items here too.
             {Switch(F70::kCreateDateSwitch, "生产日期-特殊:", F70::kCreateDate, 0, 0).En("Create Date:"),
              Date(F70::kCreateDate)},
         },
         {}},
        frame::BluetoothGroup(2, {1045, 1046, 1047}, {1029, 1035, 1038}, 1042, {.defaultExchange = false}),
        DefaultsAndSetGroup(2),
        {0,
         nullptr,
         nullptr,
         2,
         {
             // The count and the self-test exist only in the Chinese template: under English they
             // keep their Chinese captions.
             {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(F70::kCount, "次数:").With(Digits),
              Button(F70::kSelfTest, "打印自检", On::PrintSelfTest)},
             {Button(1202, "清走纸距离与切刀次数", On::ClearPaperDistance)
                  .En("Clear Walk Paper Distance")
                  .With(ProductionOnly)},
         },
         {}},
        BitmapGroup(2),
    };
    // The Bluetooth rows as this page's templates have them; their defaults stay the model's.
    groups = WithEnglish(std::move(groups),
                         {
                             {1042, "Bluetooth Open:"},
                             {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
                             {1045, "Bluetooth Name:", kSwitchEn},
                             {1046, "Bluetooth Password:", kSwitchEn},
                             {1047, "Bluetooth Type:", kSwitchEn},
                         });
    return WithAutomationPanel(std::move(groups), automation);
}

PageTable PortableF70Table()
{
    const AutomationPanelOptions automation = WithRunButtons(PortableAutomationPanel("清走纸切刀"));
    return {
        .automationForm = &automation::F70Form,
        .templateId = F70::IDD,
        .modelType = 12, // until the first build, which takes the revision's
        .ports = PortsCom | PortsUsb,
        .testBitmap = R"(C:\Temp\Test58.bmp)",
        .englishTemplate = true,
        .enterKey = EnterKey::Forward,
        .btStartsOn = true,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 384,
        .firstRunSerialPreset = true,
        .ids = PortableF70Ids(automation),
        // Five glyph and five letter lines of 32 columns (the logo not over COM), then the numbered
        // "Print Test OK" pages without cut, feed or drawer.
        .printTest = {.widthType = 1, .lines = 5, .pages = PrintTestRecipe::TestPages},
        .groups = PortableF70Groups(automation),
    };
}

} // namespace

const PageTable CDialog_PortableF70::kTable = PortableF70Table();

CDialog_PortableF70::CDialog_PortableF70()
    : CModelPage(kTable)
{
}

bool CDialog_PortableF70::OnInitDialog()
{
    for (int id : {kLanguage, kLanguageN517, kFont, kFontN517})
        if (CPageCombo* combo = ComboCtrl(id))
            connect(combo, &QComboBox::activated, this, [this, id] { OnSelchangeRevisionList(id); });
    CModelPage::OnInitDialog();
    // Built while N-517 holds: its lists are the shown ones.
    if (g_nBoardVersion.load() == kN517)
        OnHardwareVersionChanged();
    return true;
}

void CDialog_PortableF70::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

QString CDialog_PortableF70::ModelText() const
{
    const CPageCombo* combo = ComboCtrl(kModel);
    return combo ? combo->currentText() : QString();
}

void CDialog_PortableF70::ModelDefaults(bool withDefaults)
{
    frame::LocaleAndEditionDefaults(*this, withDefaults);
    // One language default for both lists: the locale's item has the same place in each.
    m_defaults[kLanguageN517] = m_defaults[kLanguage];
    m_defaultTexts[1028] = withDefaults ? QStringLiteral("KX-") + ModelText() : QString();
}

void CDialog_PortableF70::InitOrDefault(int init)
{
    if (init == 1)
        SetIndex(kModel, 0);
    CModelPage::InitOrDefault(init);
    if (IndexOf(kModel) < kSelfTestModel)
        EnableControl(kSelfTest, false);
}

void CDialog_PortableF70::BtBlockDefaults(bool withDefaults)
{
    // The name goes with the model.
    m_defaultTexts[Ids().btName] = withDefaults ? ModelText() + QStringLiteral(" BT Printer") : QString();
}

void CDialog_PortableF70::OnSelchangeModel()
{
    EnableControl(kSelfTest, IndexOf(kModel) == kSelfTestModel);
    CModelPage::OnSelchangeModel();
    UpdateModelPicture(kModel);
}

void CDialog_PortableF70::OnSelchangeRevisionList(int id)
{
    const bool c926 = g_nBoardVersion.load() != kN517;
    const bool c926List = id == kLanguage || id == kFont;
    if (id == kLanguage)
        EnableControl(kCodePage, IndexOf(kLanguage) == Ids().codePageLanguageIndex);
    MarkSettingChanged(GetDlgItem(id), DefaultIndex(id), true, c926List == c926);
}

void CDialog_PortableF70::SwapRevisionList(int from, int to)
{
    SetIndex(to, IndexOf(from)); // a position that `to` has not leaves it on none...
    if (IndexOf(to) < 0)
        SetIndex(to, 0); // ... which is "不设置"
    ShowControl(to, true);
    ShowControl(from, false);
    SetIndex(from, 0);
}

void CDialog_PortableF70::OnHardwareVersionChanged()
{
    if (!IsCreated())
        return;
    const bool c926 = g_nBoardVersion.load() != kN517;
    SwapRevisionList(c926 ? kLanguageN517 : kLanguage, c926 ? kLanguage : kLanguageN517);
    EnableControl(kCodePage, IndexOf(kLanguage) == Ids().codePageLanguageIndex);
    MarkSettingChanged(GetDlgItem(kLanguage), DefaultIndex(kLanguage), true, c926);
    MarkSettingChanged(GetDlgItem(kLanguageN517), DefaultIndex(kLanguageN517), true, !c926);
    SwapRevisionList(c926 ? kFontN517 : kFont, c926 ? kFont : kFontN517);
    MarkSettingChanged(GetDlgItem(kFont), DefaultIndex(kFont), true, c926);
    MarkSettingChanged(GetDlgItem(kFontN517), DefaultIndex(kFontN517), true, !c926);
}

CModelPage::InputCheck CDialog_PortableF70::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckBluetoothTexts(s, Ids(), check);
    frame::CheckManufacturerAndModel(s, check, 16);
    return check;
}

bool CDialog_PortableF70::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const bool c926 = BoardVersion(s) != kN517;
    const int type = c926 ? 0 : 12;
    if (c926)
        b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    if (const int v = s.index(c926 ? kLanguage : kLanguageN517); v > 0)
        b.AddSettingLanguage(v - 1, 0, type);
    if (const int font = c926 ? kFont : kFontN517; s.index(font) > 0)
        b.AddSettingFont(s.text(font), 0, type);
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    if (c926)
        AppendIndexItems(s, b, {{kCodePage, &SettingBatch::AddSettingCodePage, kWhileEnabled}});
    AppendIndexItems(s, b, {
        {1016, &SettingBatch::AddSettingCommandSet},
        {1019, &SettingBatch::AddSettingBlackMark},
        {kBlackMarkSensor, &SettingBatch::AddSettingBlackMarkSensitivity, kWhileEnabled},
    });
    if (const int v = s.index(kAutoShutdown); v > 0) {
        b.AddPause(kShutdownPauseMs);
        b.AddSettingAutoPowerOff(v - 1);
    }
    frame::AppendBluetooth(s, b, type, Ids());
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(kFactoryDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(kFactoryDate)));
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber1(s.text(kSerialNumber));
    // The create date as the picker shows it (the system's short date).
    if (s.index(kCreateDateSwitch) > 0)
        b.AddSettingFactoryDate(s.text(kCreateDate));
    if (c926) {
        b.Raw({0x1B, 0x15});
    } else {
        AppendIndexItems(s, b, {{kCodePage, &SettingBatch::AddSettingCodePage, kWhileEnabled}});
    }
    return b.ok();
}
