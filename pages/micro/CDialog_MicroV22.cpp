/*
 * Builds the V22 page's table once and hands it, with the three items of its printer group, to the
 * shared V16/V22 base that does the rest of the work. Unlike the V16 table there is no count edit
 * and no speed or density switch, and the print test's line width comes from the paper-width combo
 * rather than from a fixed width type.
 */
#include "pages/micro/CDialog_MicroV22.h"

using namespace frame;

namespace {

using Page = CDialog_MicroV22;

PageTable MicroV22Table()
{
    // Defaults: item index with Default Settings checked, then without.
    GroupRow printerSetup{
        0,
        "打印机设置",
        "Printer Setup",
        1,
        {
            {Setting(Page::kLanguage, "语言:", {"不设置", "中文", "英文"}, 2, 0).En("Language:", {"Not Set", "Chinese", "English"})},
            {Setting(Page::kFont, "字体:", {"不设置", "16×16", "12×12"}, 1, 0).En("Font:", {"Not Set", "16×16", "12×12"})},
            {Setting(Page::kDirection, "打印方向:", {"不设置", "正向", "反向"}, 2, 0)
                 .En("Print Direction:", {"Not Set", "Forward", "Reverse"})},
        },
        {}};

    using R = PrintTestRecipe;
    // widthTypeByIndex maps the combo index to a width type: "R-160" at index 1 picks type 3,
    // which the comment below ties to 24 columns.
    return {
        .templateId = Page::IDD,
        .modelType = 17,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .firstRunSerialPreset = true,
        .ids = CMicroV16V22Page::SharedIds(0),
        // D-150 12 columns, R-160 24, V-164 30; no count, no pages.
        .printTest = {.countCheck = false,
                      .widthType = R::kByWidthCombo,
                      .widthCombo = Page::kPaperWidth,
                      .widthTypeByIndex = {0, 3, 4},
                      .lines = 3,
                      .pages = R::None},
        // The paper width only chooses the test's line width ("纸宽" in both layouts).
        .groups = CMicroV16V22Page::SharedGroups(
            std::move(printerSetup), {Button(1208, "打印测试", On::PrintTest).En("Print Test"),
                                      Setting(Page::kPaperWidth, "纸宽", {"D-150", "R-160", "V-164"}, 0, 0, On::None)}),
    };
}

} // namespace

// Built once at static initialization; every instance of the page shares it.
const PageTable CDialog_MicroV22::kTable = MicroV22Table();

// The three ids are this page's printer-group items, in their table order.
CDialog_MicroV22::CDialog_MicroV22()
    : CMicroV16V22Page(kTable, {kLanguage, kFont, kDirection})
{
}
