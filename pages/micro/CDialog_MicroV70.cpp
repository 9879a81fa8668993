#include "pages/micro/CDialog_MicroV70.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

// The printer stores the model name in 16 bytes.
constexpr int kModelBytes = 16;

FrameIds MicroV70Ids()
{
    FrameIds ids;
    // 1017 and 1029 are settings of the V74 page, not the network and Bluetooth controls.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    // The PC serial group has no id: it stays shown whatever the port.
    ids.pcSerialGroup = 0;
    ids.countEdit = CDialog_MicroV70::kCount;
    return ids;
}

} // namespace

PageTable CDialog_MicroV70::MicroTable(int templateId, const Variant& v)
{
    // The receipt printer's settings with the POS pages' items, defaults and English labels (the
    // language default follows the system locale: ModelDefaults).
    std::vector<std::vector<ControlRow>> setup{
        {frame::PosSetting(1010)},
        {frame::PosSetting(1015).DropWidth(200)},
        {frame::PosSetting(1011)},
        {frame::PosSetting(1012)},
        {frame::PosSetting(1013)},
        {frame::PosSetting(1014)}, // "KXMP指令集"
        {frame::PosSetting(1036)},
    };
    setup.insert(setup.end(), v.moreSetupRows.begin(), v.moreSetupRows.end());
    const std::vector<ControlRow> model{
        Switch(v.modelSwitch, "打印机型号:", v.modelText, 1, 0).En(v.modelSwitchEn, v.switchItemsEn),
        TextSetting(v.modelText, v.modelSwitch, v.model, v.modelTextHandler),
    };
    if (!v.modelGroup)
        setup.push_back(model);

    std::vector<GroupRow> groups = frame::WithPosEnglish({
        PortTypeGroup(0),
        PcSerialGroup(0, MicroSerial()),
        PrinterSerialGroup(0, MicroSerial()),
        {0, "打印机设置", "Printer Setup", 1, std::move(setup), {}},
    });
    for (const GroupRow& g : v.moreGroups)
        groups.push_back(g);
    if (v.modelGroup)
        groups.push_back({0, v.modelGroup, v.modelGroupEn, 2, {model}, {}});
    groups.push_back(BitmapGroup(2));
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      2,
                      {
                          DefaultsAndSetRow(),
                          // The English template has no count: the edit keeps its Chinese label.
                          {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(kCount, "次数:")},
                      },
                      {}});

    using R = PrintTestRecipe;
    return {
        .templateId = templateId,
        .modelType = v.modelType,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .firstRunSerialPreset = true,
        .ids = MicroV70Ids(),
        // Five lines of 32 columns in each block, no logo, then the test pages each cut.
        .printTest = {.countCheck = true,
                      .widthType = 1,
                      .lines = 5,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = v.feedAndDrawer,
                      .drawer = v.feedAndDrawer},
        .groups = std::move(groups),
        .enableGroups = v.enableGroups,
    };
}

const PageTable CDialog_MicroV70::kTable = MicroTable(IDD, {});

CDialog_MicroV70::CDialog_MicroV70()
    : CDialog_MicroV70(kTable, kModelSwitch, kModelText)
{
}

CDialog_MicroV70::CDialog_MicroV70(const PageTable& table, int modelSwitch, int modelText)
    : CModelPage(table)
    , m_modelSwitch(modelSwitch)
    , m_modelText(modelText)
{
}

void CDialog_MicroV70::ModelDefaults(bool withDefaults)
{
    m_defaults[1010] = withDefaults ? LanguageIndexForLocale(platform::SystemLcid()) : 0;
}

void CDialog_MicroV70::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

bool CDialog_MicroV70::ModelTextOutside(const PageState& s) const
{
    if (s.index(m_modelSwitch) == 0)
        return false;
    // A text that has no GBK form is refused by the batch itself.
    const QString text = s.text(m_modelText);
    return text.isEmpty() || AnsiLength(text) > kModelBytes;
}

CModelPage::InputCheck CDialog_MicroV70::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    if (ModelTextOutside(s))
        check.collected = platform::LoadStringId(sid::PrinterTypeLength);
    return check;
}

void CDialog_MicroV70::AppendPrinterSetup(const PageState& s, SettingBatch& b) const
{
    frame::AppendHead(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1036, &SettingBatch::AddSettingPrintDirection},
    });
}

bool CDialog_MicroV70::AppendModelAndEnd(const PageState& s, SettingBatch& b) const
{
    if (s.index(m_modelSwitch) > 0)
        b.AddSettingModelName(s.text(m_modelText));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

bool CDialog_MicroV70::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendPrinterSetup(s, b);
    return AppendModelAndEnd(s, b);
}
