#include "pages/micro/CDialog_MicroV16.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"

using namespace frame;

namespace {

using Page = CDialog_MicroV16;

PageTable MicroV16Table()
{
    // Defaults: item index with Default Settings checked, then without.
    GroupRow printerSetup{
        0,
        "打印机设置",
        "Printer Setup",
        1,
        {
            {Setting(Page::kFontMode, "字体模式:", {"不设置", "汉字", "字符"}, 1, 0)
                 .En("Font Mode:", {"Not Set", "Chinese character", "Character"})},
            // "16×17" goes out as "12×24" does: the font table of the model has no entry for it.
            {Setting(Page::kCharDot, "字符点阵:", {"不设置", "12×24", "9×24", "16×17"}, 1, 0)
                 .En("Character Dot:", {"Not Set", "12×24", "9×24", "16×17"})},
            {Setting(Page::kSpeedAndDensity, "打印速度与浓度:", Items(kSwitchItems), 1, 0, On::EnableGroup)
                 .En("Print Speed And Density:", {"Not Set", "Set"})},
            {SubSetting(Page::kSpeed, "速度:", {"1", "2", "3", "4"}, 2, 0, Page::kSpeedAndDensity).En("Speed:"),
             SubSetting(Page::kDensity, "浓度:", {"1", "2", "3", "4", "5", "6", "7", "8"}, 3, 0, Page::kSpeedAndDensity)
                 .En("Density:")},
            {Setting(Page::kDirection, "打印方向:", {"不设置", "正向", "反向"}, 2, 0)
                 .En("Print Direction:", {"Not Set", "Forward", "Reverse"})},
        },
        {}};

    using R = PrintTestRecipe;
    return {
        .templateId = Page::IDD,
        .modelType = 16,
        .ports = PortsCom | PortsLpt | PortsUsb,
        .englishTemplate = true,
        .firstRunSerialPreset = true,
        .ids = CMicroV16V22Page::SharedIds(Page::kCount),
        // The count's pages after five glyph and five letter lines of 32 columns; no cut.
        .printTest = {.widthType = 1, .lines = 5, .pages = R::TestPages},
        // The count edit ("次数:" in both layouts).
        .groups = CMicroV16V22Page::SharedGroups(
            std::move(printerSetup), {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(Page::kCount, "次数:")}),
        .enableGroups = {{.switchId = Page::kSpeedAndDensity, .controls = {Page::kSpeed, Page::kDensity}}},
    };
}

} // namespace

const PageTable CDialog_MicroV16::kTable = MicroV16Table();

CDialog_MicroV16::CDialog_MicroV16()
    : CMicroV16V22Page(kTable, {kFontMode, kCharDot, kDirection})
{
}

void CDialog_MicroV16::AppendSpeedAndDensity(const PageState& s, SettingBatch& b) const
{
    if (s.index(kSpeedAndDensity) > 0)
        b.AddSettingDensity(64 * s.index(kSpeed) + s.index(kDensity));
}
