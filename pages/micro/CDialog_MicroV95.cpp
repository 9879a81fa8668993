#include "pages/micro/CDialog_MicroV95.h"

#include "comm/SettingBatch.h"

using namespace frame;

// "不设置" whether Default Settings is checked or not. The test prints five lines of 24 glyphs and
// of 48 letters, then the pages, each cut.
const PageTable CDialog_MicroV95::kTable = MicroV93Table(
    IDD,
    {{Setting(kHeaterType, "加热片类型:", {"不设置", "精芯机芯", "精工机芯"}, 0, 0)
          .En("Heaterband Type:", {"NoSet", "Fine core movement", "Seiko movement"})}},
    {.widthType = 6, .lines = 5, .pages = PrintTestRecipe::TestOkPages, .cut = true});

CDialog_MicroV95::CDialog_MicroV95()
    : CDialog_MicroV93(kTable)
{
}

void CDialog_MicroV95::AppendPageItems(const PageState& s, SettingBatch& b) const
{
    // The printer numbers the types from 2, unlike the other items (index - 1).
    if (const int v = s.index(kHeaterType); v > 0)
        b.AddSettingHeadModel(v + 1);
}
