// What the production-run scenarios of the portable pages (K and F series) look for in a
// printer's transcript and in the pauses, and where a page table has a control.
#pragma once
#include "tests/automation/AutomationRunTest.h"

#include "automation/AutomationForm.h"
#include "pages/frame/PageTable.h"

namespace portableautomation {

using automationtest::Gbk;

const QByteArray kSelfTest("\x1D\x28\x41\x02\x00\x00\x02", 7);
const QByteArray kFormFeed("\x0C", 1);
const QByteArray kCut("\x1D\x56\x42\x00", 4);
const QByteArray kCounterReset("\x1D\x67\x30\x00\x14\x00\x1D\x67\x30\x00\x32\x00", 12);
const QByteArray kTailAndDrawer("\x1D\x69\x20\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x0A", 14);

inline QByteArray GlyphLine(int glyphs)
{
    QByteArray line;
    for (int i = 0; i < glyphs; ++i)
        line += QByteArray("\xCB\xBC", 2);
    return line + "\r\n";
}

inline QByteArray LetterLine(int letters)
{
    return QByteArray(letters, 'a') + "\r\n";
}

// A banner: `before` hyphens, the words, `after` hyphens, `feeds` line feeds.
inline QByteArray Banner(int before, const char* words, int after, int feeds)
{
    return QByteArray(before, '-') + Gbk(words) + QByteArray(after, '-') + QByteArray(feeds, '\n');
}

// The row of control `id` in `groups` (null: none).
inline const frame::ControlRow* ControlIn(const std::vector<frame::GroupRow>& groups, int id)
{
    for (const frame::GroupRow& g : groups) {
        for (const std::vector<frame::ControlRow>& row : g.rows)
            for (const frame::ControlRow& c : row)
                if (c.id == id)
                    return &c;
        if (const frame::ControlRow* inner = ControlIn(g.inner, id))
            return inner;
    }
    return nullptr;
}

// The handler of control `id` in `table` (None: none, or no such control).
inline frame::On HandlerIn(const frame::PageTable& table, int id)
{
    const frame::ControlRow* row = ControlIn(table.groups, id);
    return row ? row->on : frame::On::None;
}

// `table` runs `form`, with Start and Stop built and bound to the run.
inline void ExpectRunsForm(const frame::PageTable& table, const automation::AutomationForm& (*form)())
{
    EXPECT_EQ(table.automationForm, form);
    EXPECT_EQ(HandlerIn(table, table.ids.autoStart), frame::On::StartAutomation);
    EXPECT_EQ(HandlerIn(table, table.ids.autoStop), frame::On::StopAutomation);
}

// The sleeps that last.
inline QList<int64_t> Lasting(const QList<int64_t>& sleeps)
{
    QList<int64_t> out;
    for (int64_t ms : sleeps)
        if (ms > 0)
            out << ms;
    return out;
}

} // namespace portableautomation
