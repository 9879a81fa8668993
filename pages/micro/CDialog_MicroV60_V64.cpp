#include "pages/micro/CDialog_MicroV60_V64.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

using V60 = CDialog_MicroV60_V64;

PageTable MicroV60Table()
{
    PageTable t = CDialog_MicroV49::MicroV49Table(V60::IDD);
    // No mechanism, no font type: 1036 is the code-table button in both layouts.
    t.groups = WithoutControls(std::move(t.groups), {V60::kMovement, V60::kFontType, V60::kEnglishFontType});
    // The Chinese font list ends with "6x8", which only a dot-matrix width selects. The font's
    // handler is connected by the page itself: a refused choice is not marked.
    t.groups = WithControlChanged(std::move(t.groups), V60::kFont, [](ControlRow& c) {
        c.items.push_back("6x8");
        c.on = On::None;
    });
    // The two combos the V49 page shows only in English are settings here, in both layouts.
    t.groups = WithControlChanged(std::move(t.groups), V60::kCompatibility, [](ControlRow& c) {
        c = c.As(Role::Setting).Defaults(1, 0); // "热敏机型"
        c.flags &= ~EnglishOnly;
        c.on = On::Page;
    });
    t.groups = WithControlChanged(std::move(t.groups), V60::kPaperNearEnd, [](ControlRow& c) {
        c = c.As(Role::Setting).Defaults(1, 0); // "关闭"
        c.flags &= ~EnglishOnly;
        c.on = On::SettingCombo;
    });
    t.groups = WithRowAfter(std::move(t.groups), V60::kPaperNearEnd,
                            {Static(V60::kCodeTableLabel, "针打-6兼容:").En("Stylus-6 Compatible:"),
                             Button(V60::kCodeTableButton, "码表下载", On::DownloadCodeTable).En("Download Code Table")});
    // The note under the button, so that the settings keep the page within a small screen's width.
    t.groups = WithRowAfter(std::move(t.groups), V60::kCodeTableButton,
                            {Static(V60::kFirmwareNote, "仅限N-613,N-614,C-372程序支持")});
    t.groups = WithRowAfter(std::move(t.groups), 1208, {Button(V60::kSelfTest, "打印自检", On::PrintSelfTest)});
    return t;
}

} // namespace

const PageTable CDialog_MicroV60_V64::kTable = MicroV60Table();

CDialog_MicroV60_V64::CDialog_MicroV60_V64()
    : CDialog_MicroV49(kTable)
{
}

bool CDialog_MicroV60_V64::OnInitDialog()
{
    if (CPageCombo* font = ComboCtrl(kFont))
        connect(font, &QComboBox::activated, this, &CDialog_MicroV60_V64::OnSelchangeFont);
    return CDialog_MicroV49::OnInitDialog();
}

void CDialog_MicroV60_V64::InitOrDefault(int init)
{
    CDialog_MicroV49::InitOrDefault(init);
    EnableControl(kFont, IndexOf(kCompatibility) < 2);
}

void CDialog_MicroV60_V64::OnSelchangeFont()
{
    if (IndexOf(kFont) == kFont6x8) {
        ShowPlainMessage(platform::LoadStringId(sid::NotSelectable));
        SetIndex(kFont, 0);
        return;
    }
    OnSelchangeSettingCombo(kFont);
}

void CDialog_MicroV60_V64::OnPageCommand(int id)
{
    if (id != kCompatibility)
        return;
    // In the English layout the font list has no "6x8": the font is left with no item.
    const bool dotMatrix = IndexOf(kCompatibility) >= 2;
    SetIndex(kFont, dotMatrix ? kFont6x8 : 0);
    EnableControl(kFont, !dotMatrix);
}

bool CDialog_MicroV60_V64::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b);
    AppendPowerLevel(s, b);
    if (const int v = s.index(kCompatibility); v > 0)
        b.Raw({0x1B, 0x37, static_cast<uint8_t>(v - 1)});
    AppendTestPaper(s, b);
    AppendIndexItems(s, b, {{kPaperNearEnd, &SettingBatch::AddSettingPaperNearEnd}});
    AppendTail(s, b);
    return b.ok();
}
