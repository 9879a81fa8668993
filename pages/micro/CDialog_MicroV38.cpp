#include "pages/micro/CDialog_MicroV38.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"

using namespace frame;

namespace {

constexpr int kCompatibility = CDialog_MicroV38::kCompatibility;
constexpr int kCodeTableButton = CDialog_MicroV38::kCodeTableButton;
constexpr int kPaperWidth = CDialog_MicroV38::kPaperWidth;

FrameIds MicroV38Ids()
{
    FrameIds ids;
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel().WithoutBitmapPanel();
    // The PC serial group has no id: it stays shown whatever the port. 1015 is the instruction set
    // here, not a code page; the print test has no count.
    ids.pcSerialGroup = 0;
    ids.codePage = 0;
    ids.countEdit = 0;
    return ids;
}

PageTable MicroV38Table()
{
    // Defaults: item index with Default Settings checked, then without.
    std::vector<GroupRow> groups{
        PortTypeGroup(0),
        PcSerialGroup(0, MicroSerial()),
        PrinterSerialGroup(0, MicroSerial()),
        {0,
         "打印机设置",
         "Printer Set",
         1,
         {
             // The language is "英文" with Default Settings, whatever the system's locale.
             {Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文", "国标繁体"}, 1, 0)
                  .En("Language:", {"Not Set", "English", "Simplified Chinese", "Traditional Chinese", "GB Traditional"})},
             {Setting(1011, "字符字体:", {"不设置", "16×16", "12×12"}, 1, 0).En("Font:", {"Not Set", "16×16", "12×12"})},
             {Setting(1013, "打印方向:", {"不设置", "正向", "反向"}, 2, 0)
                  .En("Print Direction:", {"Not Set", "Forward", "Reverse"})},
             {Setting(1015, "指令集:", {"不设置", "KXMP指令集", "其他公司指令集"}, 1, 0)
                  .En("Instruction Set:", {"Not Set", "KXMP", "Others"})},
             {Setting(kCompatibility, "针打-6兼容:", {"不设置", "关闭", "开启"}, 1, 0, On::EnableGroup)
                  .En("Stylus-6 Compatible:", {"Not Set", "Close", "Open"})},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             DefaultsAndSetRow(),
             // The paper width only chooses the test's line width ("纸宽" in both layouts).
             {Button(1208, "打印测试", On::PrintTest).En("Print Test"),
              Setting(kPaperWidth, "纸宽", {"D-150", "R-160", "V-164"}, 0, 0, On::None)},
             {Button(kCodeTableButton, "码表下载", On::DownloadCodeTable).En("Download Code Table").With(Disabled)},
         },
         {}},
    };

    using R = PrintTestRecipe;
    return {
        .templateId = CDialog_MicroV38::IDD,
        .modelType = 0,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .firstRunSerialPreset = true,
        .ids = MicroV38Ids(),
        // D-150 12 columns, R-160 24, V-164 30; no count, no pages.
        .printTest = {.countCheck = false,
                      .widthType = R::kByWidthCombo,
                      .widthCombo = kPaperWidth,
                      .widthTypeByIndex = {0, 3, 4},
                      .lines = 3,
                      .pages = R::None},
        .groups = std::move(groups),
        .enableGroups = {{.switchId = kCompatibility, .controls = {kCodeTableButton}, .onlyAtIndex2 = true}},
    };
}

} // namespace

const PageTable CDialog_MicroV38::kTable = MicroV38Table();

CDialog_MicroV38::CDialog_MicroV38()
    : CModelPage(kTable)
{
}

CModelPage::InputCheck CDialog_MicroV38::ValidateSettingInputs(const PageState&) const
{
    return {};
}

bool CDialog_MicroV38::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, m_modelType);
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, m_modelType);
    if (const int v = s.index(1013); v > 0)
        b.AddSettingPrintDirection(v - 1);
    // The printer numbers its instruction sets as the pages that list ESC/POS first do.
    if (const int v = s.index(1015); v > 0)
        b.AddSettingCommandSet(v);
    if (const int v = s.index(kCompatibility); v > 0)
        b.Raw({0x1B, 0x3B, static_cast<uint8_t>(v - 1)});
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_MicroV38::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}
