// The stacked columns of every page on the smallest screen of the production line: the groups shared
// out so that the columns end close together, in the order the operator reads them, and no empty
// band under a group that takes turns with another in one place.
#include "app/CKestrixDlg.h"
#include "core/CKestrixApp.h"
#include "pages/frame/CModelPage.h"
#include "platform/UiLanguage.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const QRect kSmallScreen(0, 0, 1366, 768);
// What a page leaves of the room across at the least (no group may widen it past that).
constexpr int kSpareWidth = 32;

// A group of a column, or the place of groups that take turns in it (a grid of them).
struct Unit {
    QLayoutItem* item = nullptr;
    std::vector<QWidget*> groups;
    int height = 0; // the room it takes in its column: the largest of groups that take turns
    int width = 0;
    bool shown = true; // false: a hidden group, which takes no room
};

struct Column {
    QBoxLayout* layout = nullptr;
    std::vector<Unit> units;
    int end = 0; // where the column's last group, and the room it keeps, ends
};

int HintHeight(const QWidget* w)
{
    return std::clamp(w->sizeHint().height(), w->minimumHeight(), w->maximumHeight());
}

// The page's columns as its layout has them: the first row of the page's layout.
std::vector<Column> ColumnsOf(QWidget* page)
{
    QCoreApplication::sendPostedEvents();
    page->layout()->activate();
    std::vector<Column> columns;
    QLayout* row = page->layout()->itemAt(0)->layout();
    for (int c = 0; row && c < row->count(); ++c) {
        auto* layout = qobject_cast<QBoxLayout*>(row->itemAt(c)->layout());
        if (!layout)
            continue;
        Column column{layout, {}, 0};
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->spacerItem())
                continue; // the column's stretch
            if (!item->widget() && !item->layout()) {
                column.end = std::max(column.end, item->geometry().bottom() + 1); // room kept for a place
                continue;
            }
            Unit unit{item, {}, 0, 0, !item->isEmpty()};
            if (QWidget* w = item->widget()) {
                unit.groups.push_back(w);
                if (!unit.shown) {
                    column.units.push_back(unit);
                    continue;
                }
                unit.height = item->geometry().height();
                unit.width = item->sizeHint().width();
            } else {
                for (int g = 0; g < item->layout()->count(); ++g) {
                    if (QWidget* w = item->layout()->itemAt(g)->widget()) {
                        unit.groups.push_back(w);
                        unit.height = std::max(unit.height, HintHeight(w));
                        unit.width = std::max(unit.width, w->sizeHint().width());
                    }
                }
            }
            column.end = std::max(column.end, item->geometry().bottom() + 1);
            column.units.push_back(unit);
        }
        columns.push_back(column);
    }
    return columns;
}

std::string Title(const QWidget* group)
{
    const auto* box = qobject_cast<const QGroupBox*>(group);
    return box ? box->title().toStdString() : std::string();
}

std::string Title(const Unit& unit)
{
    std::string title;
    for (const QWidget* g : unit.groups)
        title += (title.empty() ? "" : "|") + Title(g);
    return title;
}

// The page's column groups as its table reads them in the stacked placement: down the first
// column, then down the next; groups that take turns in one place as one.
std::vector<std::string> TableReadingOrder(const CModelPage& page)
{
    const bool english = page.Table().englishTemplate && !platform::IsChineseUi();
    std::vector<std::pair<int, std::string>> units;
    std::map<std::pair<int, int>, size_t> shared;
    for (const frame::GroupRow& g : page.Table().groups) {
        if (!frame::InLayout(g.flags, english) || g.place < 0)
            continue;
        const std::string caption = frame::Text(english && g.captionEn ? g.captionEn : g.caption).toStdString();
        if (g.slot != 0) {
            const auto found = shared.find({g.place, g.slot});
            if (found != shared.end()) {
                units[found->second].second += "|" + caption;
                continue;
            }
            shared[{g.place, g.slot}] = units.size();
        }
        units.emplace_back(g.place, caption);
    }
    std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    for (const auto& u : units)
        order.push_back(u.second);
    return order;
}

std::string Ends(const std::vector<Column>& columns)
{
    std::string text;
    for (const Column& c : columns) {
        text += (text.empty() ? "" : ", ") + std::to_string(c.end) + " (";
        for (const Unit& u : c.units)
            text += (&u == &c.units.front() ? "" : " ") + std::to_string(u.width) + "x" + std::to_string(u.height);
        text += ")";
    }
    return text;
}

class PageColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetSystemLcidOverride(2052);
        theApp.m_bProductionEdition = 1;
    }
    void TearDown() override
    {
        platform::SetChineseUiOverride(std::nullopt);
        platform::SetSystemLcidOverride(std::nullopt);
    }

    // Every model page of the main window on the small screen, stacked, in both languages.
    template <class Check>
    void ForEveryStackedPage(Check check)
    {
        for (const bool chinese : {true, false}) {
            platform::SetChineseUiOverride(chinese);
            CKestrixDlg dlg;
            dlg.SetAvailableGeometry(kSmallScreen);
            dlg.OnInitDialog();
            dlg.show();
            std::vector<QTreeWidgetItem*> items;
            for (QTreeWidgetItemIterator it(dlg.m_tree); *it; ++it)
                if (dlg.PageOf(*it))
                    items.push_back(*it);
            for (QTreeWidgetItem* item : items) {
                dlg.m_tree->setCurrentItem(item);
                auto* page = dynamic_cast<CModelPage*>(dlg.m_pShownPage);
                if (!page || page->IsWidePlacement())
                    continue;
                const std::string name = item->text(0).toStdString() + (chinese ? " (zh)" : " (en)");
                SCOPED_TRACE(name);
                check(dlg, *page, name);
            }
        }
    }
};

} // namespace

TEST_F(PageColumns, OnASmallScreenNoGroupAtABreakCouldShortenTheTallestColumnByMovingOver)
{
    // Where the tallest column's first or last group would fit at the end or the top of the column
    // beside it, leave both columns shorter than the tallest, and widen the page no further than the
    // room allows, the groups are not shared out: the page scrolls by more than its groups force.
    std::string unbalanced;
    int stackedPages = 0;
    ForEveryStackedPage([&](CKestrixDlg& dlg, CModelPage& page, const std::string& name) {
        const std::vector<Column> columns = ColumnsOf(&page);
        if (columns.size() < 2)
            return;
        ++stackedPages;
        // A page that scrolls down gives the scroll bar room across.
        const int bar = dlg.m_pageArea->verticalScrollBar()->maximum() > 0
                            ? page.style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                            : 0;
        const int widest = std::max(dlg.PageRoom().width() - kSpareWidth - bar, page.width());
        size_t tallest = 0;
        for (size_t c = 1; c < columns.size(); ++c)
            if (columns[c].end > columns[tallest].end)
                tallest = c;
        const Column& from = columns[tallest];
        std::vector<const Unit*> shown;
        for (const Unit& u : from.units)
            if (u.shown)
                shown.push_back(&u);
        if (shown.size() < 2)
            return; // one group forces it
        const int spacing = std::max(0, from.layout->spacing());
        const auto tryMove = [&](size_t to, const Unit& unit) {
            const Column& into = columns[to];
            const int width = into.layout->geometry().width();
            if (page.width() + std::max(0, unit.width - width) > widest)
                return;
            int others = 0;
            for (size_t c = 0; c < columns.size(); ++c)
                if (c != tallest && c != to)
                    others = std::max(others, columns[c].end);
            const int moved = std::max({others, from.end - unit.height - spacing, into.end + spacing + unit.height});
            if (moved < from.end)
                unbalanced += "\n  " + name + ": columns end at " + Ends(columns) + "; \"" + Title(unit) +
                              "\" in column " + std::to_string(to) + " would end the tallest at " +
                              std::to_string(moved);
        };
        if (tallest + 1 < columns.size())
            tryMove(tallest + 1, *shown.back());
        if (tallest > 0)
            tryMove(tallest - 1, *shown.front());
    });
    EXPECT_GT(stackedPages, 30);
    EXPECT_TRUE(unbalanced.empty()) << "stacked pages with a column that could end sooner:" << unbalanced;
}

TEST_F(PageColumns, TheStackedColumnsKeepTheReadingOrderAndTabFollowsThem)
{
    ForEveryStackedPage([&](CKestrixDlg&, CModelPage& page, const std::string& name) {
        const std::vector<Column> columns = ColumnsOf(&page);
        std::vector<std::string> read;
        std::vector<const QWidget*> groups;
        for (const Column& c : columns) {
            for (const Unit& u : c.units) {
                read.push_back(Title(u));
                groups.insert(groups.end(), u.groups.begin(), u.groups.end());
            }
        }
        EXPECT_EQ(read, TableReadingOrder(page)) << name;

        // Tab goes through the groups down the columns: the groups' runs of Tab stops in the
        // window's focus chain, those of the columns' groups in the columns' order.
        std::vector<const QWidget*> tabbed;
        const QWidget* window = page.window();
        int steps = 0;
        for (QWidget* w = window->nextInFocusChain(); w != window && steps < 100000; w = w->nextInFocusChain()) {
            ++steps;
            if (!page.isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            const QWidget* group = w;
            while (group->parentWidget() != &page)
                group = group->parentWidget();
            if (std::find(groups.begin(), groups.end(), group) != groups.end() &&
                (tabbed.empty() || tabbed.back() != group))
                tabbed.push_back(group);
        }
        std::vector<const QWidget*> expected;
        for (const QWidget* g : groups)
            if (std::find(tabbed.begin(), tabbed.end(), g) != tabbed.end())
                expected.push_back(g);
        EXPECT_TRUE(tabbed == expected) << name;
    });
}

TEST_F(PageColumns, GroupsThatTakeTurnsLeaveNoEmptyBandAndThePageKeepsItsSize)
{
    // The PC serial group and the network-parameters group take one place: whichever shows (or
    // neither, on a USB or LPT port), the groups under it follow it at the column's spacing and the
    // page keeps its size.
    const struct {
        const char* shows;
        bool serial;
        bool net;
    } turns[] = {{"serial", true, false}, {"net", false, true}, {"neither", false, false}, {"serial", true, false}};
    int withTurns = 0;
    ForEveryStackedPage([&](CKestrixDlg&, CModelPage& page, const std::string& name) {
        QWidget* serial = page.findChild<QGroupBox*>(QStringLiteral("1197"));
        QWidget* net = page.findChild<QGroupBox*>(QStringLiteral("1240"));
        bool sharePlace = false;
        for (const Column& c : ColumnsOf(&page))
            for (const Unit& u : c.units)
                sharePlace = sharePlace || (std::count(u.groups.begin(), u.groups.end(), serial) &&
                                            std::count(u.groups.begin(), u.groups.end(), net));
        if (!serial || !net || !sharePlace)
            return;
        ++withTurns;
        const QSize size = page.sizeHint();
        for (const auto& turn : turns) {
            serial->setVisible(turn.serial);
            net->setVisible(turn.net);
            const std::string where = name + " with " + turn.shows + " shown";
            EXPECT_EQ(page.sizeHint(), size) << where;
            for (const Column& c : ColumnsOf(&page)) {
                const int spacing = std::max(0, c.layout->spacing());
                const QWidget* above = nullptr;
                for (const Unit& u : c.units) {
                    for (const QWidget* g : u.groups) {
                        if (g->isHidden())
                            continue;
                        if (above) {
                            EXPECT_EQ(g->y() - (above->y() + above->height()), spacing)
                                << where << ": \"" << Title(g) << "\" under \"" << Title(above) << "\"";
                        }
                        above = g;
                    }
                }
            }
        }
    });
    EXPECT_GT(withTurns, 3);
}
