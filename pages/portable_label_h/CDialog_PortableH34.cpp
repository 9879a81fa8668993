#include "pages/portable_label_h/CDialog_PortableH34.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <utility>

using namespace frame;
using Page = CDialog_PortableH34;

namespace {

// The automation panel without the parallel kind and without the paper-distance step.
AutomationPanelOptions H34Panel()
{
    return WithRunButtons(hseries::AutomationPanel({1301, 1302}));
}

PageTable H34Table()
{
    std::vector<std::vector<ControlRow>> settings{
        // The language default follows the system locale (ModelDefaults).
        {Setting(1010, "语言:", WithNotSet(kNotSet, hseries::kLanguages), 0, 0, On::Language)},
        {Setting(1011, "字体:", WithNotSet(kNotSet, hseries::kFonts), 1, 0)},
        {Setting(1013, "打印浓度:", WithNotSet(kNotSet, hseries::kDensityLevels), 3, 0)},
        {Setting(Page::kWorkMode, "工作模式:", {kNotSet, "通用模式", "茗小栈模式"}, 1, 0)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许"}, 2, 0)},
    };
    // The reference point's values under its switch, so that the settings keep the page within a
    // small screen's width with room to spare.
    for (std::vector<ControlRow>& row : hseries::ReferenceValuesBelow(hseries::LabelRows({.width = "320"})))
        settings.push_back(std::move(row));
    // What the template keeps out of sight: the model kind (always "标签" here), the print mode
    // with its paper types, and the combos that take a default and are never sent.
    settings.push_back({hseries::ModelKindRow().With(Hidden)});
    settings.push_back(
        {Setting(hseries::kPrintMode, "打印模式:", {kNotSet, "票据模式(ESCPOS)", "标签模式(TSPL)"}, 0, 0).With(Hidden)});
    for (int id : {1059, 1060, 1061})
        settings.push_back({Setting(id, nullptr, {kNotSet, "普通纸", "黑标纸", "标签纸"}, 0, 0).With(Hidden)});
    for (std::vector<ControlRow>& row : hseries::HiddenCombos(
             {1012, 1014, 1016, 1017, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1029, 1036, 1037, 1062, 1064, 1214}))
        settings.push_back(std::move(row));

    std::vector<std::vector<ControlRow>> buttons{
        DefaultsAndSetRow(),
        {Button(Page::kPrintTest, "打印测试", On::PrintTest), Edit(hseries::kCount, "次数:").With(Digits)},
        {Button(Page::kRestoreFactory, "恢复出厂设置", On::Page).With(ProductionOnly)},
    };
    for (std::vector<ControlRow>& row : hseries::HiddenTestRows())
        buttons.push_back(std::move(row));

    GroupRow bitmap = BitmapGroup(0);
    bitmap = WithControlChanged({bitmap}, 1032, [](ControlRow& c) { c = c.With(Hidden | Disabled); }).front();

    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0, {.macModeCombo = 1264, .getCaption = "获取当前参数"}),
        bitmap,
        PrinterSerialGroup(1),
        {0, "打印机设置", nullptr, 1, std::move(settings), {}},
        hseries::BluetoothBlock(2),
        hseries::MakerModelDateGroup(2, "H34"),
        {0, nullptr, nullptr, 2, std::move(buttons), {}},
    };
    const AutomationPanelOptions panel = H34Panel();
    return {
        .automationForm = &automation::H34Form,
        .templateId = Page::IDD,
        .modelType = 0,
        .ports = PortsAll,
        .testBitmap = R"(C:\Temp\Test58.bmp)",
        .englishTemplate = false,
        .enterKey = EnterKey::Flag,
        .btName = "H34 BT Printer",
        .defaultTestCount = QStringLiteral("1"),
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = hseries::Ids(panel),
        .groups = WithAutomationPanel(std::move(groups), panel),
        .enableGroups = {hseries::ReferencePointGroup()},
    };
}

} // namespace

const PageTable CDialog_PortableH34::kTable = H34Table();

const hseries::TsplTestLabel& CDialog_PortableH34::kTestLabel = automation::H34Form().label.text;

CDialog_PortableH34::CDialog_PortableH34()
    : CModelPage(kTable)
{
}

CDialog_PortableH34::~CDialog_PortableH34()
{
    // The test's job uses the page's port: it ends before the page goes.
    StopJob();
}

void CDialog_PortableH34::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_PortableH34::OnSelchangeBtSwitch()
{
    CModelPage::OnSelchangeBtSwitch();
    hseries::FollowBtSwitch(*this);
}

void CDialog_PortableH34::ShowBitmapPreview(const QString& path, bool valid)
{
    CModelPage::ShowBitmapPreview(path, valid);
    EnableControl(Ids().downloadButton, false);
}

void CDialog_PortableH34::OnPageCommand(int id)
{
    if (id == kRestoreFactory)
        OnRestoreFactorySettings();
    else
        CModelPage::OnPageCommand(id);
}

void CDialog_PortableH34::OnRestoreFactorySettings()
{
    // No closing 1B 15: the printer restarts with its factory settings.
    SendFixedCommand(QByteArray("\x1B\x09\x1B\x92\xFF", 5), sid::RestoreFactorySucceeded, sid::RestoreFactoryFailed);
}

void CDialog_PortableH34::OnPrintTest()
{
    // The count is required, though one label is printed whatever it says.
    if (!TestCountGiven())
        return;
    PageJob job;
    job.run = [this] { PrintTestJob(); };
    job.finished = [this] { EnableControl(kPrintTest, true); };
    job.refusal = platform::LoadStringId(sid::PageTestRunning);
    if (StartJob(std::move(job)))
        EnableControl(kPrintTest, false);
}

void CDialog_PortableH34::PrintTestJob()
{
    if (!JobOpenSelectedPort())
        return;
    const int kind = m_port.m_portType.load();
    if (kind == PORT_COM || kind == PORT_LPT) {
        QString why;
        if (!m_port.CheckLptSignalLinesShort(&why)) {
            RunForJob([this, why] { ShowPageMessage(why); });
            m_port.ClosePort();
            return;
        }
        // The check on a parallel port closes it.
        if (kind == PORT_LPT && !JobOpenSelectedPort())
            return;
    }
    hseries::SendTsplTestLabel(m_port, kTestLabel);
    m_port.ClosePort();
}

CModelPage::InputCheck CDialog_PortableH34::ValidateSettingInputs(const PageState& s) const
{
    return hseries::CheckTexts(s, Ids());
}

bool CDialog_PortableH34::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b, m_modelType); // 1B 09, the serial item (COM only), language and font
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    if (const int v = s.index(kWorkMode); v > 0)
        b.Raw({0x1B, 0x91, static_cast<uint8_t>(v - 1)}); // 0 general, 1 the tea-shop chain's
    AppendIndexItems(s, b, {
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1018, &SettingBatch::AddSettingBuzzer},
    });
    AppendBluetooth(s, b, m_modelType, Ids());
    hseries::AppendBtModule(s, b);
    frame::AppendMakerModelDate(s, b);
    hseries::AppendStartPosition(s, b);
    hseries::AppendLabelGeometry(s, b);
    b.Raw({0x1B, 0x15});
    return b.ok();
}
