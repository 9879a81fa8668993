// Every page as the operator sees it, in the language and the fonts of the operator's system: its
// natural width fits a production PC's screen beside the tree, no combo grows past its items or cuts
// them, no edit cuts its text and no caption is cut.
//
// The suite runs once per system (tests/CMakeLists.txt): Chinese under zh_CN.UTF-8, English on a
// Chinese system (zh_CN.UTF-8 with LANGUAGE=en_US:en) and English under en_US.UTF-8. Fontconfig
// gives a Chinese system every glyph, Latin included, from WenQuanYi Micro Hei, and an English one
// its Latin from DejaVu Sans; the program takes its language from the system.
#include "app/CKestrixDlg.h"
#include "app/ModelPageTable.h"
#include "core/CKestrixApp.h"
#include "core/IModelPage.h"
#include "platform/UiLanguage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A large screen: a page at its natural width fits it (a taller page scrolls down).
constexpr int kScreenWidth = 1600;
// The smallest screen of the production line: no page scrolls sideways on it.
const QRect kSmallScreen(0, 0, 1366, 768);
// What every page leaves of the page area's width there, at the least: room that another screen's
// fonts and style, wider than the test's, cannot fill.
constexpr int kSpareWidth = 32;
// What a combo may be wider than its widest item and its arrow (rounding of the style's margins).
constexpr int kComboSlack = 4;

// A page class built and laid out at its natural size, as the main window shows it.
struct BuiltPage {
    std::unique_ptr<QWidget> window;
    std::string name; // class and language, for the failure messages
};

BuiltPage Build(const PageMember& member, bool chinese)
{
    BuiltPage built{std::unique_ptr<QWidget>(member.factory()),
                    std::string(member.className) + (chinese ? " (zh)" : " (en)")};
    if (auto* page = dynamic_cast<IModelPage*>(built.window.get()))
        page->EnsureCreated();
    // Shown (offscreen), so that every group's own layout places its controls too.
    built.window->resize(built.window->sizeHint());
    built.window->show();
    QCoreApplication::sendPostedEvents();
    return built;
}

// The width a text takes where it is drawn: its advance, or its ink where that reaches further.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

// The width a combo needs for its widest item and its arrow, by the style.
int ComboNeed(const QComboBox& combo)
{
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, TextWidth(combo.fontMetrics(), combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QSize contents(widest, combo.fontMetrics().height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width();
}

// The width of `text` that `edit` shows without scrolling it: its contents less the frame, the
// text margins, the line edit's own margin of 2 pixels each side and the cursor.
bool EditShowsWhole(const QLineEdit& edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).marginsRemoved(edit.textMargins());
    return TextWidth(edit.fontMetrics(), text) + 1 <= contents.width() - 2 * 2;
}

// The longest value an edit takes, as far as it says: a number up to its validator's top, a row of
// digits as long as it takes, a date edit's widest date of the next four years (every month and day,
// the years' digits), else the text it holds.
QString LongestValue(const QLineEdit& edit)
{
    if (const auto* dates = qobject_cast<const QDateTimeEdit*>(edit.parentWidget())) {
        // The same on every page that shows the same format in the same font: found once.
        static std::map<std::pair<QString, QString>, QString> widestOf;
        QString& widest = widestOf[{dates->displayFormat(), edit.font().key()}];
        if (widest.isEmpty()) {
            const QDate from = dates->date();
            for (QDate d = from; d < from.addYears(4); d = d.addDays(1)) {
                const QString text = dates->locale().toString(d, dates->displayFormat());
                if (TextWidth(edit.fontMetrics(), text) > TextWidth(edit.fontMetrics(), widest))
                    widest = text;
            }
        }
        return widest;
    }
    QString longest = edit.text();
    if (const auto* numbers = qobject_cast<const QIntValidator*>(edit.validator()))
        longest = QString::number(numbers->top());
    const auto* pattern = qobject_cast<const QRegularExpressionValidator*>(edit.validator());
    if (pattern && pattern->regularExpression().pattern() == QStringLiteral("[0-9]*") && edit.maxLength() <= 32)
        longest = QString(edit.maxLength(), QLatin1Char('8'));
    return longest.size() > edit.text().size() ? longest : edit.text();
}

// Where a shown combo or edit cuts its text, or an empty text.
std::string CutText(const QWidget& w)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&w)) {
        if (!combo->isEditable() && combo->width() < ComboNeed(*combo))
            return "combo " + w.objectName().toStdString() + ": " + std::to_string(combo->width()) + " px for " +
                   std::to_string(ComboNeed(*combo)) + " px of items";
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&w);
               edit && !qobject_cast<const QComboBox*>(w.parentWidget())) {
        const QString value = LongestValue(*edit);
        if (!EditShowsWhole(*edit, value))
            return "edit " + w.objectName().toStdString() + " " + edit->accessibleName().toStdString() + ": \"" +
                   value.toStdString() + "\" cut in " + std::to_string(edit->width()) + " px";
    }
    return {};
}

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.m_bProductionEdition = 1;
        // The fonts measured in are those of the system the test stands for, never the machine's
        // fallback for a locale it does not know.
        const bool chineseSystem = qEnvironmentVariable("LANG").startsWith(QLatin1String("zh_CN"));
        const QString family = QFontInfo(QApplication::font()).family();
        const QStringList expected =
            chineseSystem ? QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("文泉驿微米黑")}
                          : QStringList{QStringLiteral("DejaVu Sans")};
        ASSERT_TRUE(expected.contains(family))
            << "LANG=" << qEnvironmentVariable("LANG").toStdString() << " gives " << family.toStdString();
    }

    // Every page class of the main window in the system's language, built one at a time.
    template <class Check>
    void ForEveryPage(Check check)
    {
        const bool chinese = platform::IsChineseUi();
        for (const PageMember& member : ModelPageMembers()) {
            if (!member.factory)
                continue;
            BuiltPage built = Build(member, chinese);
            SCOPED_TRACE(built.name);
            check(built);
        }
    }
};

} // namespace

TEST_F(PageLayout, EveryPageFitsALargeScreenAndItsControlsKeepTheirNaturalWidth)
{
    std::string tooLarge;
    ForEveryPage([&](const BuiltPage& built) {
        const QSize natural = built.window->sizeHint();
        if (natural.width() > kScreenWidth)
            tooLarge += "\n  " + built.name + ": " + std::to_string(natural.width()) + " x " +
                        std::to_string(natural.height());

        for (const QComboBox* combo : built.window->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(built.window.get()))
                continue;
            EXPECT_LE(combo->width(), ComboNeed(*combo) + kComboSlack)
                << combo->objectName().toStdString() << " " << combo->itemText(0).toStdString();
        }
    });
    EXPECT_TRUE(tooLarge.empty()) << "pages wider than " << kScreenWidth << ":" << tooLarge;
}

TEST_F(PageLayout, NoCaptionIsCut)
{
    ForEveryPage([](const BuiltPage& built) {
        const QWidget* page = built.window.get();
        for (const QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                text = button->text();
            else if (const auto* label = qobject_cast<const QLabel*>(w))
                text = label->text();
            if (text.isEmpty() || !w->isVisibleTo(page))
                continue;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString() << " \""
                                                                << text.toStdString() << "\"";
        }
    });
}

TEST_F(PageLayout, OnASmallScreenNoPageScrollsSidewaysAndEachLeavesRoomToSpare)
{
    std::string tight;
    const bool chinese = platform::IsChineseUi();
    CKestrixDlg dlg;
    dlg.SetAvailableGeometry(kSmallScreen);
    dlg.OnInitDialog();
    dlg.show(); // a hidden scroll area keeps its scroll bars as they were
    const QScrollBar* across = dlg.m_pageArea->horizontalScrollBar();
    // The window may grow to the screen's right edge from its place.
    const int room = kSmallScreen.left() + kSmallScreen.width() - dlg.HomePosition().x();
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(dlg.m_tree); *it; ++it)
        items.push_back(*it);
    int pages = 0;
    for (QTreeWidgetItem* item : items) {
        if (!dlg.PageOf(item))
            continue;
        dlg.m_tree->setCurrentItem(item);
        ++pages;
        // What the page area's viewport would be in the widest window, less the page with its
        // margins: how far the page may grow on another screen before it scrolls sideways.
        const int widest = dlg.m_pageArea->viewport()->width() + room - dlg.WindowSize().width();
        const int spare = widest - dlg.m_pageArea->widget()->width();
        if (spare < kSpareWidth || across->maximum() > 0)
            tight += "\n  " + item->text(0).toStdString() + (chinese ? " (zh): " : " (en): ") +
                     std::to_string(spare) + " px to spare, " + std::to_string(across->maximum()) +
                     " px sideways";
    }
    EXPECT_EQ(pages, 51);
    EXPECT_TRUE(tight.empty()) << "pages with less than " << kSpareWidth << " px to spare on 1366 x 768:" << tight;
}

TEST_F(PageLayout, TheLongestTextsOfCombosAndEditsShowWhole)
{
    // What operators found cut, then every shown combo and edit of every page.
    const struct {
        const char* className;
        bool chinese;
        int id;
        const char* value; // typed into an edit; nullptr for a combo (all of its items)
    } cases[] = {
        {"CDialog_PortableH26", true, 1061, nullptr},  // "H26U5/H26UBTDM5/H29U5/H29UBTDM"
        {"CDialog_PortableH26", false, 1061, nullptr},
        {"CDialog_PosG1", false, 1038, nullptr},       // "Using the printer serial number"
        {"CDialog_MicroV60_V64", false, 1018, nullptr},
        {"CDialog_MicroV49", false, 1018, nullptr},
        {"CDialog_PortableH45", true, 1011, nullptr},  // "12×24（雅黑）"
        {"CDialog_PortableK71", true, 1011, nullptr},
        {"CDialog_PortableH61", true, 1015, nullptr},  // a code page
        {"CDialog_Special", false, 1027, "19:2D:96:31:CF:B1"},
        {"CDialog_Special", true, 1027, "19:2D:96:31:CF:B1"},
    };
    const std::vector<PageMember> members = ModelPageMembers();
    for (const auto& c : cases) {
        if (c.chinese != platform::IsChineseUi())
            continue;
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const PageMember& m) { return std::string(m.className) == c.className; });
        ASSERT_TRUE(member != members.end() && member->factory) << c.className;
        BuiltPage built = Build(*member, c.chinese);
        SCOPED_TRACE(built.name + " " + std::to_string(c.id));
        auto* w = built.window->findChild<QWidget*>(QString::number(c.id));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisibleTo(built.window.get()));
        if (c.value) {
            auto* edit = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(c.value));
        } else {
            ASSERT_NE(qobject_cast<QComboBox*>(w), nullptr);
        }
        EXPECT_EQ(CutText(*w), "");
    }

    std::string cut;
    ForEveryPage([&](const BuiltPage& built) {
        for (const QWidget* w : built.window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(built.window.get()))
                continue;
            if (const std::string where = CutText(*w); !where.empty())
                cut += "\n  " + built.name + " " + where;
        }
    });
    EXPECT_TRUE(cut.empty()) << "texts cut:" << cut;
}

namespace {

// A larger screen of the production line: the pages that stand one under the other on a small
// screen stand side by side here again.
const QRect kFullHdScreen(0, 0, 1920, 1080);
// The largest page that stands side by side.
const QSize kLargestWidePage(1600, 1000);

// The pages whose groups stand side by side where the screen has room and one under the other on
// a small screen, by their tree labels in either language.
const std::set<std::string> kTwoPlacementPages{
    "特殊版本", "POSQ2IV/POSQ2V/POSQ2VI/POSQ28", "POSQ7/POSF2", "POSG4", "POSE7/POSF3/POSF5/POSF6/POSF8系列",
    "POSE4",    "QV-Z68", "H55/H58/H63", "H61", "H26/H29", "V81 Series", "V81系列", "V95", "V93", "F64"};
constexpr int kTwoPlacementPageCount = 14;

bool HasTwoPlacements(const QTreeWidgetItem* item)
{
    return kTwoPlacementPages.count(item->text(0).toStdString()) > 0;
}

std::string NameOf(const QTreeWidgetItem* item, bool chinese)
{
    return item->text(0).toStdString() + (chinese ? " (zh)" : " (en)");
}

// The main window shown on a screen of `area`; its tree items that show a page.
std::vector<QTreeWidgetItem*> OpenOn(CKestrixDlg& dlg, const QRect& area)
{
    dlg.SetAvailableGeometry(area);
    dlg.OnInitDialog();
    dlg.show(); // a hidden scroll area keeps its scroll bars as they were
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(dlg.m_tree); *it; ++it)
        if (dlg.PageOf(*it))
            items.push_back(*it);
    return items;
}

// The page's groups as the operator reads them, by where the layout puts them: down each column,
// the columns left to right, then the row under the columns and the footers.
void GroupsInReadingOrder(QLayout* layout, const QWidget* page, std::vector<const QWidget*>& groups)
{
    std::vector<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items.push_back(layout->itemAt(i));
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    const bool across =
        box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    std::stable_sort(items.begin(), items.end(), [across](const QLayoutItem* a, const QLayoutItem* b) {
        return across ? a->geometry().x() < b->geometry().x() : a->geometry().y() < b->geometry().y();
    });
    for (QLayoutItem* item : items) {
        if (const QWidget* w = item->widget(); w && w->parentWidget() == page)
            groups.push_back(w);
        else if (QLayout* inner = item->layout())
            GroupsInReadingOrder(inner, page, groups);
    }
}

// The page's groups in the order Tab visits their controls, from the window's focus chain: one
// entry for each run of Tab stops in one group.
std::vector<const QWidget*> GroupsInTabOrder(const QWidget* page)
{
    std::vector<const QWidget*> visited;
    const QWidget* window = page->window();
    int steps = 0;
    for (QWidget* w = window->nextInFocusChain(); w != window && steps < 100000; w = w->nextInFocusChain(), ++steps) {
        // What Tab stops at (focusNextChild): a control that takes the focus itself and shows.
        if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisibleTo(page))
            continue;
        const QWidget* group = w;
        while (group->parentWidget() != page)
            group = group->parentWidget();
        if (visited.empty() || visited.back() != group)
            visited.push_back(group);
    }
    return visited;
}

std::string Describe(const std::vector<const QWidget*>& groups)
{
    std::string text;
    for (const QWidget* g : groups) {
        const auto* box = qobject_cast<const QGroupBox*>(g);
        const QString title = box && !box->title().isEmpty() ? box->title() : QStringLiteral("untitled");
        text += "\n    " + title.toStdString() + " at (" + std::to_string(g->x()) + ", " + std::to_string(g->y()) + ")";
    }
    return text;
}

// The page's Tab chain against what the operator sees: each group's controls together, the groups
// down each column, the columns left to right.
void ExpectTabFollowsColumns(QWidget* page, const std::string& name)
{
    QCoreApplication::sendPostedEvents();
    page->layout()->activate();
    const std::vector<const QWidget*> tabbed = GroupsInTabOrder(page);
    std::vector<const QWidget*> read;
    GroupsInReadingOrder(page->layout(), page, read);
    const std::set<const QWidget*> withStops(tabbed.begin(), tabbed.end());
    std::vector<const QWidget*> expected;
    for (const QWidget* g : read)
        if (withStops.count(g))
            expected.push_back(g);
    EXPECT_GT(expected.size(), 3u) << name;
    EXPECT_TRUE(tabbed == expected) << name << ": Tab goes through" << Describe(tabbed) << "\n  the columns read"
                                    << Describe(expected);
}

// What the operator has typed and chosen on a page, and where the focus is, to be found as it was.
struct OperatorState {
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QWidget* focus = nullptr;
};

OperatorState MakeChanges(QWidget* page)
{
    OperatorState s;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!s.edit && edit->isVisibleTo(page) && !edit->isReadOnly() && edit->maxLength() >= 4 &&
            !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) && !qobject_cast<QComboBox*>(edit->parentWidget()))
            s.edit = edit;
    }
    for (QComboBox* combo : page->findChildren<QComboBox*>())
        if (!s.combo && combo->isVisibleTo(page) && combo->count() > 1)
            s.combo = combo;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (!s.focus && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            s.focus = w;
    if (s.edit)
        s.edit->setText(QStringLiteral("4711"));
    if (s.combo)
        s.combo->setCurrentIndex(s.combo->count() - 1);
    if (s.focus)
        s.focus->setFocus();
    return s;
}

void ExpectKept(const CKestrixDlg& dlg, const OperatorState& s, const std::string& where)
{
    EXPECT_EQ(s.edit->text(), QStringLiteral("4711")) << where;
    EXPECT_EQ(s.combo->currentIndex(), s.combo->count() - 1) << where;
    EXPECT_EQ(dlg.focusWidget(), s.focus) << where;
}

} // namespace

TEST_F(PageLayout, OnAFullHdScreenEveryWindowStaysInsideAndNoPageThatFitsScrolls)
{
    std::string scrolling;
    const bool chinese = platform::IsChineseUi();
    CKestrixDlg dlg;
    const QScrollBar* across = dlg.m_pageArea->horizontalScrollBar();
    const QScrollBar* down = dlg.m_pageArea->verticalScrollBar();
    int twoPlacements = 0;
    for (QTreeWidgetItem* item : OpenOn(dlg, kFullHdScreen)) {
        dlg.m_tree->setCurrentItem(item);
        const std::string name = NameOf(item, chinese);
        const QWidget* page = dlg.m_pShownPage;
        ASSERT_NE(page, nullptr) << name;
        EXPECT_TRUE(kFullHdScreen.contains(QRect(dlg.HomePosition(), dlg.WindowSize()))) << name;
        const bool fits = page->width() <= kLargestWidePage.width() && page->height() <= kLargestWidePage.height();
        if (HasTwoPlacements(item)) {
            ++twoPlacements;
            EXPECT_TRUE(fits) << name << ": " << page->width() << " x " << page->height();
        }
        if (fits && (across->maximum() > 0 || down->maximum() > 0))
            scrolling += "\n  " + name + ": " + std::to_string(across->maximum()) + " px across, " +
                         std::to_string(down->maximum()) + " px down";
    }
    EXPECT_EQ(twoPlacements, kTwoPlacementPageCount);
    EXPECT_TRUE(scrolling.empty()) << "pages that scroll on 1920 x 1080:" << scrolling;
}

TEST_F(PageLayout, MovingTheWindowBetweenASmallAndALargeScreenPlacesThePageAnewAsItStands)
{
    const bool chinese = platform::IsChineseUi();
    CKestrixDlg dlg;
    const QScrollBar* across = dlg.m_pageArea->horizontalScrollBar();
    const QScrollBar* down = dlg.m_pageArea->verticalScrollBar();
    int twoPlacements = 0;
    int replaced = 0;
    for (QTreeWidgetItem* item : OpenOn(dlg, kFullHdScreen)) {
        if (!HasTwoPlacements(item))
            continue;
        ++twoPlacements;
        const std::string name = NameOf(item, chinese);
        dlg.SetAvailableGeometry(kFullHdScreen);
        dlg.m_tree->setCurrentItem(item);
        QWidget* page = dlg.m_pShownPage;
        ASSERT_NE(page, nullptr) << name;
        const OperatorState state = MakeChanges(page);
        ASSERT_TRUE(state.edit && state.combo && state.focus) << name;
        ASSERT_EQ(dlg.focusWidget(), state.focus) << name;
        const QSize large = page->size();
        const QSize largeWindow = dlg.LayoutSize();
        // Where the window side by side would scroll on the small screen (at its corner), or
        // leave less than 32 px across, the page stands one group under the other there.
        const bool sideBySideFitsSmall = largeWindow.width() + 32 <= kSmallScreen.width() &&
                                         largeWindow.height() <= kSmallScreen.height();

        // On each screen: the page as it stood there, nothing across, the window fitted to the
        // page inside the screen, what the operator had done still there.
        const auto expectOn = [&](const QRect& screen, const QSize& size) {
            const std::string where = name + " on " + std::to_string(screen.width());
            EXPECT_EQ(page->size(), size) << where;
            EXPECT_EQ(across->maximum(), 0) << where;
            if (screen == kFullHdScreen) {
                EXPECT_EQ(down->maximum(), 0) << where;
            }
            const int needW = page->width() + dlg.m_rcTree.width() + 30;
            EXPECT_EQ(dlg.LayoutSize().width(), std::max(needW, dlg.m_rcInitial.width())) << where;
            EXPECT_TRUE(screen.contains(QRect(dlg.HomePosition(), dlg.WindowSize()))) << where;
            EXPECT_TRUE(page->isVisible()) << where;
            ExpectKept(dlg, state, where);
        };
        dlg.SetAvailableGeometry(kSmallScreen);
        const QSize small = page->size();
        if (!sideBySideFitsSmall) {
            ++replaced;
            EXPECT_NE(small, large) << name;
        }
        expectOn(kSmallScreen, small);
        dlg.SetAvailableGeometry(kFullHdScreen);
        expectOn(kFullHdScreen, large);
        dlg.SetAvailableGeometry(kSmallScreen);
        expectOn(kSmallScreen, small);
    }
    EXPECT_EQ(twoPlacements, kTwoPlacementPageCount);
    EXPECT_GT(replaced, kTwoPlacementPageCount / 2);
}

TEST_F(PageLayout, TabGoesDownEachColumnThenToTheNextInBothPlacements)
{
    const bool chinese = platform::IsChineseUi();
    CKestrixDlg dlg;
    for (QTreeWidgetItem* item : OpenOn(dlg, kSmallScreen)) {
        if (!HasTwoPlacements(item))
            continue;
        const std::string name = NameOf(item, chinese);
        dlg.SetAvailableGeometry(kSmallScreen);
        dlg.m_tree->setCurrentItem(item);
        ASSERT_NE(dlg.m_pShownPage, nullptr) << name;
        ExpectTabFollowsColumns(dlg.m_pShownPage, name + " stacked");
        dlg.SetAvailableGeometry(kFullHdScreen);
        ExpectTabFollowsColumns(dlg.m_pShownPage, name + " side by side");
    }
}
