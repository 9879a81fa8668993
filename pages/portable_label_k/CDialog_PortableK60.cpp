#include "pages/portable_label_k/CDialog_PortableK60.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/KSeriesItems.h"
#include "pages/frame/SharedSettings.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

#include <utility>

using namespace frame;

namespace {

// The note beside the work mode is drawn in dark red.
const QColor kNoteColour(182, 12, 12);

} // namespace

AutomationPanelOptions CDialog_PortableK60::KAutomationPanel()
{
    AutomationPanelOptions panel;
    panel.shownKinds = {1290};
    panel.tickedKinds = {1290};
    panel.items = {Check(1305, "打印测试"), Check(1294, "清走纸距离"), Check(1295, "打印自检")};
    return panel;
}

FrameIds CDialog_PortableK60::KIds(const AutomationPanelOptions& panel)
{
    FrameIds ids = AutomationIds(panel);
    // 1017 is the label width, 1049 the work mode and 1050 the offset here.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    // The PC serial group stays shown; a USB entry disables it (OnSelchangePortType).
    ids.pcSerialGroup = 0;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    ids.btClassSwitch = 1047;
    ids.countEdit = kCount;
    return ids;
}

std::vector<std::vector<ControlRow>> CDialog_PortableK60::MakerRows()
{
    return {
        {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
        // The model name's default is the selected model's (ModelDefaults).
        {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044)},
        {Switch(1048, "出厂日期:", 1275, 1, 1), Date(1275)},
    };
}

PageTable CDialog_PortableK60::KTable(const Variant& v)
{
    const std::vector<const char*> switches = Items(kSwitchItems);
    const std::vector<const char*> paperTypes = WithNotSet(kNotSet, kseries::kPaperTypes);
    const std::vector<const char*> sensitivities = WithNotSet(kNotSet, kseries::kSensitivities);
    std::vector<const char*> fonts{kNotSet};
    fonts.insert(fonts.end(), v.fonts.begin(), v.fonts.end());
    // Shown only where the page has them; otherwise hidden on "不设置" and never sent.
    const unsigned shownHere = v.blackMarkAnd44mm ? 0u : unsigned(Hidden);
    const int shownWith = v.blackMarkAnd44mm ? 1 : 0;

    SerialGroupOptions serial;
    serial.pcGroupId = 0;
    serial.english = v.englishTemplate;
    serial.errorItemsEn = {"Ignore", "Print\"?\""};

    // Defaults: item index with Default Settings checked, then without.
    std::vector<std::vector<ControlRow>> settings{
        // The language default follows the system locale (ModelDefaults).
        {Setting(1010, "语言:", {"不设置", "英文", "简体中文", "BIG5繁体中文", "国标繁体中文", "日文Shift_JIS码"}, 2, 0,
                 On::Language)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(200)},
        {Setting(1011, "字体:", fonts, 1, 0)},
        {Setting(1013, "打印浓度:", {"不设置", "1", "2", "3", "4", "5"}, 2, 0)},
        {Setting(1014, "纸传感器灵敏度:", sensitivities, 16, 0)},
        {Setting(1017, "标签横向宽度:", {"不设置", "576点(72mm)", "704点(88mm)", "960点(120mm)", "1536点(192mm)"}, 1, 0)},
        {Setting(1016, "黑标传感器灵敏度:", sensitivities, 16, 0)},
        {Setting(1020, "黑标位置:", {"不设置", "正面", "反面"}, shownWith, 0).With(shownHere)},
        {Setting(1021, "打印模式:", {"不设置", "物流模式", "标准模式"}, 2, 0)},
    };
    if (v.labelPresets)
        settings.push_back({Setting(kCpclCompat, "CPCL指令兼容:", WithNotSet(kNotSet, kseries::kCpclCompat), 1, 0)});
    settings.push_back({Setting(1036, "打印方向:", {"不设置", "正向", "反向"}, 1, 0)});
    settings.push_back({Setting(1054, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)});
    // Nothing enables the reprint setting: it stays on "不设置".
    settings.push_back({Setting(1012, "缺纸重打:", {"不设置", "禁止", "允许"}, 0, 0).With(Disabled)});
    if (v.labelPresets) {
        // The marking of the work mode follows its note (OnPageCommand).
        settings.push_back({Setting(kWorkMode, "工作模式:", WithNotSet(kNotSet, kseries::kWorkModes), 0, 0, On::Page),
                            Static(kWorkModeNote, "工作模式设置需要等待20秒").With(Hidden)});
        settings.push_back({Setting(kOffset, "偏移量:", WithNotSet(kNotSet, kseries::kOffsetSteps), 0, 0)});
    }

    const GroupRow paperTypeGroup{0,
                                  "纸类型",
                                  nullptr,
                                  1,
                                  {
                                      {Setting(1019, "80mm:", paperTypes, 1, 0)},
                                      {Setting(1022, "58mm:", paperTypes, 1, 0)},
                                      {Setting(1023, "44mm:", paperTypes, shownWith, 0).With(shownHere)},
                                  },
                                  {}};

    GroupRow bluetooth = BluetoothGroup(2, {1045, 1046, 1047}, {1029, 1035, 1038});
    bluetooth.caption = "蓝牙设置";
    // The K pages' defaults are the model's: no switch takes the operator's last choice as its default.
    std::vector<GroupRow> block{std::move(bluetooth)};
    for (int id : {1041, 1045, 1046, 1047})
        block = WithControlChanged(std::move(block), id, [](ControlRow& c) { c.flags &= ~DefaultExchange; });

    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        PcSerialGroup(0, serial),
        PrinterSerialGroup(0, serial),
    };
    if (v.models.size() > 1) {
        std::vector<const char*> models;
        for (const Model& m : v.models)
            models.push_back(m.item);
        groups.push_back({0, "机型选择", nullptr, 0, {{Combo(kModel, "机型:", models, On::Model)}}, {}});
    }
    groups.push_back({0, nullptr, nullptr, 1, std::move(settings), {}});
    groups.push_back(paperTypeGroup);
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      2,
                      MakerRows(),
                      {}});
    groups.push_back(std::move(block.front()));
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      2,
                      {
                          DefaultsAndSetRow(),
                          // The paper width only chooses the test's line width.
                          {Button(1208, "打印测试", On::PrintTest).En("Print Test"),
                           Setting(kPaperWidth, "纸宽", v.testWidths, 0, 0, On::None), Edit(kCount, "次数:").With(Digits)},
                          {Button(1202, "清除走纸距离", On::ClearPaperDistance).With(ProductionOnly)},
                      },
                      {}});
    groups.push_back(BitmapGroup(2));

    const AutomationPanelOptions panel = KAutomationPanel();
    using R = PrintTestRecipe;
    return {
        .templateId = v.templateId,
        .modelType = 0,
        .ports = PortsCom | PortsUsb,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = v.englishTemplate,
        .enterKey = EnterKey::Forward,
        .btName = v.models.front().btName,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 576,
        .firstRunSerialPreset = true,
        .ids = KIds(panel),
        // Five lines by the paper width ("80mm" 50 bytes, "58mm" 34, "44mm" 14), the logo (not over
        // COM), the numbered pages.
        .printTest = {.widthType = R::kByWidthCombo, .widthCombo = kPaperWidth, .lines = 5, .pages = R::TestPages},
        .groups = WithAutomationPanel(std::move(groups), panel),
    };
}

const CDialog_PortableK60::Variant CDialog_PortableK60::kVariant{};
const PageTable CDialog_PortableK60::kTable = KTable(kVariant);

CDialog_PortableK60::CDialog_PortableK60()
    : CDialog_PortableK60(kTable, kVariant)
{
}

CDialog_PortableK60::CDialog_PortableK60(const PageTable& table, const Variant& variant)
    : CModelPage(table)
    , m_variant(variant)
{
}

bool CDialog_PortableK60::OnInitDialog()
{
    if (QLabel* note = StaticCtrl(kWorkModeNote)) {
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, kNoteColour);
        note->setPalette(palette);
    }
    return CModelPage::OnInitDialog();
}

const CDialog_PortableK60::Model& CDialog_PortableK60::SelectedModel() const
{
    const int i = IndexOf(kModel);
    return m_variant.models[i > 0 && i < static_cast<int>(m_variant.models.size()) ? i : 0];
}

void CDialog_PortableK60::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    m_defaultTexts[1028] = withDefaults ? Text(SelectedModel().modelName) : QString();
}

void CDialog_PortableK60::InitOrDefault(int init)
{
    if (init == 1)
        SetIndex(kModel, 0);
    CModelPage::InitOrDefault(init);
    if (init == 1 && GetDlgItem(Ids().btSwitch)) {
        // The Bluetooth block starts switched on ("开启").
        m_defaults[Ids().btSwitch] = 0;
        SetIndex(Ids().btSwitch, 0);
        OnSelchangeBtSwitch();
    }
    ShowWorkModeNote();
}

void CDialog_PortableK60::OnSelchangeBtSwitch()
{
    CModelPage::OnSelchangeBtSwitch();
    const FrameIds& ids = Ids();
    if (!GetDlgItem(ids.btSwitch) || IndexOf(ids.btSwitch) != 0)
        return;
    // The name default is the selected model's.
    m_defaultTexts[ids.btName] = IsChecked(ids.defaultSettings) ? Text(SelectedModel().btName) : QString();
    SetWindowText(ids.btName, DefaultText(ids.btName));
}

void CDialog_PortableK60::OnPageCommand(int id)
{
    if (id == kWorkMode)
        ShowWorkModeNote();
}

void CDialog_PortableK60::ShowWorkModeNote()
{
    // The printer needs 20 seconds to apply a preset; the page adds no wait of its own.
    ShowControl(kWorkModeNote, IndexOf(kWorkMode) > 0);
}

void CDialog_PortableK60::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

CModelPage::InputCheck CDialog_PortableK60::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckBluetoothTexts(s, Ids(), check);
    CheckManufacturerAndModel(s, check, kModelNameBytes);
    return check;
}

bool CDialog_PortableK60::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    AppendIndexItems(s, b, {
        {1010, &SettingBatch::AddSettingLanguage},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
    });
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, m_variant.fontModelType);
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    // The sensitivities send the number shown, which is the item's index.
    if (const int v = s.index(1014); v > 0)
        b.AddSettingPaperSensitivity(v);
    if (const int v = s.index(1016); v > 0)
        b.AddSettingBlackMarkSensitivity(v);
    AppendIndexItems(s, b, {{1036, &SettingBatch::AddSettingPrintDirection}});
    // One paper-type item for the three widths, "不设置" sent as 0F. Where the 44 mm type and the
    // black-mark position are hidden they stay out whatever they hold.
    const bool shown = m_variant.blackMarkAnd44mm;
    const int p80 = s.index(1019), p58 = s.index(1022), p44 = shown ? s.index(1023) : 0;
    if (p80 > 0 || p58 > 0 || p44 > 0)
        b.AddSettingPaperTypes3(p80, p58, p44);
    // The label width's appender takes the item index itself.
    if (const int v = s.index(1017); v > 0)
        b.AddSettingLabelWidth(v);
    if (shown)
        AppendIndexItems(s, b, {{1020, &SettingBatch::AddSettingBlackMarkPosition}});
    AppendIndexItems(s, b, {{1021, &SettingBatch::AddSettingPrintMode}});
    if (m_variant.labelPresets)
        AppendIndexItems(s, b, {{kCpclCompat, &SettingBatch::AddSettingCpclCompat}});
    AppendBluetooth(s, b, m_modelType, Ids());
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (const int v = s.index(1054); v > 0) {
        b.AddPause(kPowerOffPauseMs);
        b.AddSettingAutoPowerOff(v - 1);
    }
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1048) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    AppendIndexItems(s, b, {{1012, &SettingBatch::AddSettingReprintAfterPaperOut}});
    if (m_variant.labelPresets)
        AppendIndexItems(s, b, {
            {kWorkMode, &SettingBatch::AddSettingWorkMode},
            {kOffset, &SettingBatch::AddSettingOffsetStep},
        });
    b.Raw({0x1B, 0x15});
    return b.ok();
}
