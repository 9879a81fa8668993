/*
 * Tests of the main window (CKestrixDlg) and of the application key filter, driven through real Qt
 * widgets. They cover the tree's contents and order in both languages, the status line, the
 * pictures, the board radios, help mode, collapsing, the hidden production sequence, small-screen
 * layout and scrolling, the wheel, and the tree's tool tips. Each test builds its own dialog and
 * normally calls OnInitDialog before touching any widget. It picks pages by setting the tree's
 * current item, which is what makes the window show a page and resize. The MainWindow fixture
 * resets the shared globals of theApp and g_nBoardVersion around each test. MembersWith swaps one
 * page's factory for a TestPage, so a test can count what the window tells that page.
 */
#include "app/CAppKeyFilter.h"
#include "app/CKestrixDlg.h"
#include "app/ChangeLog.h"
#include "core/CKestrixApp.h"
#include "core/IModelPage.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/CPageCombo.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"
#include "ui/CDialog_Wait.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Forces the UI language for its lifetime and gives the choice back on destruction. In the loops
// it is declared before the dialog, so the dialog is destroyed while the override still holds, and
// the next pass or test starts with no override.
struct LanguageGuard {
    explicit LanguageGuard(bool chinese) { platform::SetChineseUiOverride(chinese); }
    ~LanguageGuard() { platform::SetChineseUiOverride(std::nullopt); }
};

// A page standing in for a page class: counts what the main window tells it.
class TestPage : public QWidget, public IModelPage {
public:
    // A fixed size gives the window a definite page size to lay out around, since this page has no
    // contents of its own.
    TestPage() { setFixedSize(500, 420); }
    void OnHardwareVersionChanged() override { ++versionChanges; }
    void OnDialogShown() override { ++shown; }
    // Read by the board-radio test: versionChanges goes up by one per OnHardwareVersionChanged
    // call, shown by one per OnDialogShown call.
    int versionChanges = 0;
    int shown = 0;
};

// Returns the real page list with the factory of the first member named className replaced; the
// break stops after one match. An unknown name returns the list unchanged, so the dialog then
// builds the real page.
std::vector<PageMember> MembersWith(const char* className, PageFactory factory)
{
    std::vector<PageMember> members = ModelPageMembers();
    for (PageMember& m : members) {
        if (std::strcmp(m.className, className) == 0) {
            m.factory = std::move(factory);
            break;
        }
    }
    return members;
}

void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*, int)>& fn)
{
    // Pre-order and depth-first: each item is visited before its children, and siblings and
    // top-level items in their tree order, with depth 0 for roots. The lambda captures walk by
    // reference so that it can call itself.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        fn(item, depth);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
}

// The item at a path of labels, e.g. {"POS Printer", "H13", "BT"}.
QTreeWidgetItem* Item(QTreeWidget* tree, const QStringList& path)
{
    // Takes the first top-level item whose column-0 text equals path[0], then descends one level
    // per further label, taking the first matching child at each level.
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i) {
        if (tree->topLevelItem(i)->text(0) == path.first())
            found = tree->topLevelItem(i);
    }
    for (int p = 1; p < path.size() && found; ++p) {
        QTreeWidgetItem* parent = found;
        // Reset before each level, so a level without a match leaves null and ends the outer loop;
        // a missing label anywhere on the path gives null.
        found = nullptr;
        for (int i = 0; i < parent->childCount() && !found; ++i) {
            if (parent->child(i)->text(0) == path[p])
                found = parent->child(i);
        }
    }
    return found;
}

void Select(CKestrixDlg& dlg, const QStringList& path)
{
    QTreeWidgetItem* item = Item(dlg.m_tree, path);
    // ASSERT_NE in a void helper returns only from this function. A missing path fails the test
    // but leaves the selection as it was, unless the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(item, nullptr) << path.join(" > ").toStdString();
    // The tests rely on setting the current item alone to make the window show the item's page and
    // update its status line and picture.
    dlg.m_tree->setCurrentItem(item);
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Production edition on gives the tree all seven roots of kTree, Other Set included; the
        // animation flag and board version 1 match what the tests expect at start-up.
        theApp.m_bProductionEdition = 1;
        theApp.m_bSwfPresent = 1;
        g_nBoardVersion = 1;
    }
    void TearDown() override
    {
        // Restored because some tests switch the edition off, and theApp outlives every test.
        theApp.m_bProductionEdition = 1;
        platform::SetChineseUiOverride(std::nullopt);
    }
};

// Two spaces per level; the English texts, with the Chinese ones after " | " where they differ.
const char kTree[] = R"(POS Printer | POS打印机
  POSA1IV/POSA6/POSA7
  POSA8
  POSA4
  POSA1V
  POSB2 Series | POSB2系列
  POSC1/POSC3
  POSQ2IV/POSQ2V/POSQ2VI/POSQ28
  POSQ7/POSF2
  POSE7/POSF3/POSF5/POSF6/POSF8系列
  POSE4
  POSG1
  POSG4
  H08
  H55/H58/H63
  H61
  H13
    BT
    WiFi
  H26/H29
  H34
  H45/H47
BRAXEN
  QV-K42
  QV-Z62
  QV-Z68
  QV-K47
Micro Printer | 微型打印机
  V60/V64/V27/V33/V41/V44/V53A
  V49
  V38
  V22
  V70
  V74/V76
  V81 Series | V81系列
  V95
  V93
  OEM4417
Portable Printer | 便携打印机
  F53/F57/F59
  F23
  F23i
  F31/F36
  F64
  F66
  K14
  K37
  K60/K603
  K71/K79/K95
  K83
  K85
  K86
一体机
  J49
WiFi
  WiFi
Other Set | 生产特殊设置
  特殊版本
  Test Set | 测试设置
)";

// A screen every page fits, and the screen of a small production PC.
const QRect kLargeScreen(0, 0, 3840, 2160);
// At 1366 x 768 the tallest page does not fit: the small-screen tests assert at least one such
// page.
const QRect kSmallScreen(0, 0, 1366, 768);

// True when all of `widget` shows in the page area as it is scrolled now.
bool InView(const CKestrixDlg& dlg, const QWidget* widget)
{
    // Maps the widget's top-left into viewport coordinates and requires its whole rectangle inside
    // the viewport, so a widget only partly scrolled off counts as out of view.
    const QWidget* viewport = dlg.m_pageArea->viewport();
    return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
}

// Scrolls the page area until all of `widget` shows (an editable combo's own request shows only
// its text cursor).
void BringIntoView(const CKestrixDlg& dlg, const QWidget* widget)
{
    // ensureVisible takes a point of the scrolled content (m_pageHost) and x and y margins around
    // it. Half the widget's size plus one as margins covers the whole widget around its centre; a
    // 100 x 24 combo, for example, gets margins 51 and 13.
    const QPoint centre = widget->mapTo(dlg.m_pageHost, widget->rect().center());
    dlg.m_pageArea->ensureVisible(centre.x(), centre.y(), widget->width() / 2 + 1, widget->height() / 2 + 1);
}

// A screen every page fits beside the tree across, as most line PCs have.
const QRect kFullHdScreen(0, 0, 1920, 1080);

// One notch of the wheel at `pos` of the window, delivered as the window system delivers it: to
// the widget under the pointer, which may take the focus from it (its focus policy) and passes it
// on to its parents unless it takes it. Negative `delta`: down.
void TurnWheel(QWidget* window, const QPoint& pos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // childAt returns the deepest visible child under pos; over an empty spot the window itself
    // receives the turn.
    QWidget* receiver = window->childAt(pos);
    if (!receiver)
        receiver = window;
    // Position in the receiver's coordinates, global position from the window, an angle delta of
    // (0, delta) for a vertical turn (120 is one notch), no scroll phase and not inverted.
    QWheelEvent wheel(receiver->mapFrom(window, QPointF(pos)), window->mapToGlobal(QPointF(pos)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Marked spontaneous, so QApplication::notify handles it as a window-system event. That
    // includes giving the focus to a widget whose policy takes it on the wheel, and passing the
    // event to the parents while it is ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(receiver, &wheel);
}

// The controls of a page whose value the wheel can change, as the page shows them.
QList<QWidget*> WheelControls(const QWidget* page)
{
    QList<QWidget*> controls;
    // findChildren searches the whole page. isVisibleTo(page) ignores whether the page itself is
    // shown, so it works on pages not on screen, while controls hidden inside the page are left
    // out.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if ((qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) && w->isVisibleTo(page))
            controls << w;
    }
    return controls;
}

QString ValueOf(const QWidget* control)
{
    // A combo yields its index and its text, so a change of either shows. WheelControls yields
    // only combos and spin boxes, so anything else here is a spin box, compared by its shown text.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return QString::number(combo->currentIndex()) + " " + combo->currentText();
    return qobject_cast<const QAbstractSpinBox*>(control)->text();
}

// The window's size at the moment a page shows.
struct ShowWatch : QObject {
    explicit ShowWatch(const CKestrixDlg& dlg) : dlg(dlg) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Records the window size as the page's Show event arrives and returns false, so the event
        // still reaches the page. The wheel test compares this size with the final one to prove
        // the window resized before the page showed.
        if (event->type() == QEvent::Show)
            sizeAtShow = dlg.WindowSize();
        return false;
    }
    const CKestrixDlg& dlg;
    QSize sizeAtShow;
};

void Activate(QWidget* window)
{
    // Shown and made active so that focus from setFocus, clicks and wheel turns behaves as on
    // screen. qWaitForWindowActive fails the test when the window system does not activate the
    // window within its time-out.
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Records the message boxes while it lives; afterwards a box nobody expects fails the test again.
struct RecordedBoxes {
    RecordedBoxes()
    {
        // Each box's text is recorded and answered with IDOK, so page code carries on as if the
        // operator pressed OK.
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            texts << r.text;
            return platform::IDOK;
        });
    }
    ~RecordedBoxes()
    {
        // Installs a failing handler instead of restoring the earlier one: any box after this
        // recorder is gone fails the test and is answered IDCANCEL.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
            return platform::IDCANCEL;
        });
    }
    QStringList texts;
};

QStringList ExpectedTree(bool chinese)
{
    QStringList lines;
    // SkipEmptyParts drops the empty part after the raw string's final line feed.
    for (const QString& line : QString::fromUtf8(kTree).split('\n', Qt::SkipEmptyParts)) {
        // Depth is the leading spaces divided by two. Lines without " | " give the same text in
        // both languages; for example, "  POSB2 Series | POSB2系列" gives depth 1 and "  POSB2系列" in
        // Chinese.
        const int depth = static_cast<int>(line.size() - line.trimmed().size()) / 2;
        const QStringList texts = line.trimmed().split(" | ");
        lines << QString(depth * 2, ' ') + (chinese ? texts.last() : texts.first());
    }
    return lines;
}

} // namespace

TEST_F(MainWindow, TreeListsEveryRootAndModelInOrderInBothLanguages)
{
    for (const bool chinese : {false, true}) {
        const LanguageGuard language(chinese);
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        QStringList shown;
        int withPage = 0;
        ForEachItem(dlg.m_tree, [&](QTreeWidgetItem* item, int depth) {
            shown << QString(depth * 2, ' ') + item->text(0);
            withPage += dlg.PageOf(item) ? 1 : 0;
            // Every item has an icon except the H13 node itself.
            EXPECT_EQ(item->icon(0).isNull(), item == dlg.m_hNodeH13) << item->text(0).toStdString();
        });
        EXPECT_EQ(shown, ExpectedTree(chinese));
        // 51 is every leaf of kTree: 20 under POS Printer (H13's two children in place of H13),
        // then 4, 10, 13, 1, 1 and 2 under the other roots. Roots and the H13 node have no page.
        EXPECT_EQ(withPage, 51);
        EXPECT_TRUE(dlg.m_hRootPos->isExpanded());
        EXPECT_TRUE(dlg.m_hNodeH13->isExpanded());
        // The production title in each language, with the version written to four decimals.
        EXPECT_EQ(dlg.windowTitle(), chinese ? QString("KestrixV2.0043生产版") : QString("Kestrix V2.0043Production"));
        EXPECT_FALSE(dlg.m_pWelcome);
    }
}

TEST_F(MainWindow, PageObjectsAreConstructedInTheirOrderListedOrNot)
{
    const std::vector<PageMember> members = ModelPageMembers();
    // The dialog's member list holds 65 pages, more than the 51 the tree lists, and starts with
    // CDialog_Common.
    ASSERT_EQ(members.size(), 65u);
    EXPECT_STREQ(members.front().className, "CDialog_Common");
    std::vector<std::string> order;
    std::vector<PageMember> recorded = members;
    for (PageMember& m : recorded) {
        const std::string name = m.className;
        // Each factory records its class name in order and returns a bare QWidget, which is enough
        // for the dialog to hold as a page object.
        m.factory = [&order, name] {
            order.push_back(name);
            return new QWidget;
        };
    }
    // Construction alone, before OnInitDialog, runs every factory once in list order.
    CKestrixDlg dlg(recorded);
    ASSERT_EQ(order.size(), 65u);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(order[i], members[i].className);
    // The never-listed pages exist as objects but never become windows of the main window.
    dlg.OnInitDialog();
    QWidget* unlisted = dlg.PageObject("CDialog_PosQ9");
    ASSERT_NE(unlisted, nullptr);
    // A page not in the tree stays without a parent even after OnInitDialog, while a listed page
    // sits in m_pageHost.
    EXPECT_EQ(unlisted->parentWidget(), nullptr);
    EXPECT_EQ(dlg.PageObject("CDialog_PosA8")->parentWidget(), dlg.m_pageHost);
}

TEST_F(MainWindow, StatusLineNamesFamilyAndModel)
{
    const struct {
        QStringList path;
        QString english;
        QString chinese;
    } cases[] = {
        {{"POS Printer"}, "Current selected Printer:POS Printer", "当前选择机型：POS打印机"},
        {{"POS Printer", "POSA8"}, "Current selected Printer:POS Printer --> POSA8", "当前选择机型：POS打印机 --> POSA8"},
        {{"POS Printer", "H13"}, "Current selected Printer:H13", "当前选择机型：H13"},
        {{"POS Printer", "H13", "BT"}, "Current selected Printer:H13 --> BT", "当前选择机型：H13 --> BT"},
        {{"Micro Printer", "V81 Series"}, "Current selected Printer:Micro Printer --> V81 Series",
         "当前选择机型：微型打印机 --> V81系列"},
        {{"Micro Printer", "V22"}, "Current selected Printer:Micro Printer --> V22", "当前选择机型：微型打印机 --> V22"},
        {{"Other Set", "特殊版本"}, "Current selected Printer:Other Set --> 特殊版本", "当前选择机型：生产特殊设置 --> 特殊版本"},
        {{"WiFi", "WiFi"}, "Current selected Printer:WiFi --> WiFi", "当前选择机型：WiFi --> WiFi"},
    };
    for (const bool chinese : {false, true}) {
        const LanguageGuard language(chinese);
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        const QStringList tree = ExpectedTree(chinese);
        for (const auto& c : cases) {
            // Translate the English path through the expected tree of the language.
            QStringList path;
            for (const QString& label : c.path) {
                // The English label is found in the English tree by a whole-line match that
                // ignores indentation, and the line at the same index of the language's tree gives
                // the label shown. A repeated label such as WiFi takes its first match, which is
                // harmless because its text is the same in both languages.
                const int at = ExpectedTree(false).indexOf(QRegularExpression("^ *" + QRegularExpression::escape(label) + "$"));
                path << tree[at].trimmed();
            }
            Select(dlg, path);
            const QString& expected = chinese ? c.chinese : c.english;
            EXPECT_EQ(dlg.m_strStatusText, expected);
            EXPECT_EQ(dlg.m_status->text(), expected);
            EXPECT_EQ(dlg.m_strSelectedLabel, path.last());
            EXPECT_EQ(dlg.SelectedLabel(), path.last());
            // Cases without " --> " name only a family and skip the narrow-line check.
            const qsizetype model = expected.indexOf(" --> ");
            if (model < 0)
                continue;
            // A line shorter than the whole text (as fonts wider than these make it): the family
            // goes short, never the model.
            const QFontMetrics metrics = dlg.m_status->fontMetrics();
            // 20 pixels narrower than the full text forces the window to shorten the line.
            dlg.m_status->resize(metrics.horizontalAdvance(expected) - 20, dlg.m_status->height());
            // Called directly so that the new width is used. The result must keep the whole " -->
            // model" tail and still fit the label's width.
            dlg.UpdateStatusText(dlg.m_strFamily, path.last());
            const QString cut = dlg.m_status->text();
            EXPECT_NE(cut, expected);
            EXPECT_TRUE(cut.endsWith(expected.mid(model))) << cut.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(cut), dlg.m_status->width()) << cut.toStdString();
        }
    }
}

TEST_F(MainWindow, PictureKeyRules)
{
    // The cases pin down the name rules: letters upper-cased, only the part before the first '/',
    // " Series" or 系列 dropped, and a few labels taking another model's picture (POSA4, POSB2,
    // WiFi, F23i).
    const struct {
        QString label;
        QString resource;
    } cases[] = {
        {"Logo", "IDB_PNG_LOGO"},       {"POSA4", "IDB_PNG_POSA1IV"},     {"POSB2 Series", "IDB_PNG_POSB5"},
        {"POSB2系列", "IDB_PNG_POSB5"}, {"WiFi", "IDB_PNG_WIF"},          {"F23i", "IDB_PNG_F23"},
        {"POSC1/POSC3", "IDB_PNG_POSC1"}, {"POSA8", "IDB_PNG_POSA8"},     {"V81 Series", "IDB_PNG_V81"},
        {"V81系列", "IDB_PNG_V81"},     {"posq2iv", "IDB_PNG_POSQ2IV"},   {"POSE7/POSF3/POSF5/POSF6/POSF8系列", "IDB_PNG_POSE7"},
    };
    for (const auto& c : cases) {
        // The series labels ending in 系列 are checked under the Chinese UI. The slash-separated
        // POSE7 label has 系列 in both languages and is checked in English.
        const bool chinese = c.label.contains(QString::fromUtf8("系列")) && !c.label.contains('/');
        const LanguageGuard language(chinese);
        EXPECT_EQ(CKestrixDlg::PictureResourceName(c.label), c.resource) << c.label.toStdString();
    }
    // Every picture the tree can ask for decodes.
    int pictures = 0;
    // Without the Subdirectories flag the iterator lists only the files directly under :/PNG. All
    // 24 must be there, and each must decode.
    for (QDirIterator it(":/PNG"); it.hasNext(); ++pictures)
        EXPECT_FALSE(QImage(it.next()).isNull());
    EXPECT_EQ(pictures, 24);
}

TEST_F(MainWindow, SelectingAModelShowsItsPictureInBothLanguages)
{
    const struct {
        QString english;
        QString chinese;
        QString parentEnglish;
        QString resource; // empty: no picture
    } cases[] = {
        {"POSA4", "POSA4", "POS Printer", "IDB_PNG_POSA1IV"},
        {"POSB2 Series", "POSB2系列", "POS Printer", "IDB_PNG_POSB5"},
        {"WiFi", "WiFi", "WiFi", ""},
        {"F23i", "F23i", "Portable Printer", "IDB_PNG_F23"},
        {"POSA8", "POSA8", "POS Printer", ""},
    };
    for (const bool chinese : {false, true}) {
        const LanguageGuard language(chinese);
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        // At start the picture area shows the logo and is visible.
        EXPECT_FALSE(dlg.m_picture->pixmap().isNull()) << "the logo at start";
        EXPECT_FALSE(dlg.m_picture->isHidden());
        for (const auto& c : cases) {
            // The index of the English root line gives the root's label in the current language;
            // an exact match on a root has no leading spaces, so it never hits a child with the
            // same text.
            const QString parent = ExpectedTree(chinese)[ExpectedTree(false).indexOf(c.parentEnglish)];
            Select(dlg, {parent, chinese ? c.chinese : c.english});
            const QImage shown = dlg.m_picture->pixmap().toImage();
            // These items show a null pixmap while the picture label itself stays visible.
            if (c.resource.isEmpty()) {
                EXPECT_TRUE(shown.isNull()) << c.english.toStdString();
            } else {
                // Through a pixmap as the shown one went: premultiplying rounds semi-transparent
                // pixels differently on different CPUs, so both take the same way.
                const QImage expected = QPixmap::fromImage(QImage(":/PNG/" + c.resource)).toImage();
                EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
                    << c.english.toStdString();
            }
            EXPECT_FALSE(dlg.m_picture->isHidden());
        }
    }
}

TEST_F(MainWindow, OnlyTheF70PageShowsTheBoardRadiosAndHearsTheirChanges)
{
    CKestrixDlg dlg(MembersWith(kBoardRevisionPage, [] { return new TestPage; }));
    dlg.OnInitDialog();
    auto* page = static_cast<TestPage*>(dlg.PageObject(kBoardRevisionPage));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(dlg.m_radioNewBoard->isChecked());
    EXPECT_FALSE(dlg.m_radioOldBoard->isChecked());

    // Each item with a page is selected in turn. Only F53/F57/F59 shows the radios, labels them
    // N-517 and C-926 and makes the replaced TestPage the shown page, so kBoardRevisionPage is
    // that item's page.
    int itemsWithPage = 0;
    ForEachItem(dlg.m_tree, [&](QTreeWidgetItem* item, int) {
        if (!dlg.PageOf(item))
            return;
        ++itemsWithPage;
        dlg.m_tree->setCurrentItem(item);
        const bool f70 = item->text(0) == "F53/F57/F59";
        EXPECT_EQ(!dlg.m_radioOldBoard->isHidden(), f70) << item->text(0).toStdString();
        EXPECT_EQ(!dlg.m_radioNewBoard->isHidden(), f70) << item->text(0).toStdString();
        EXPECT_EQ(dlg.m_radioOldBoard->text(), f70 ? "N-517" : "OLD");
        EXPECT_EQ(dlg.m_radioNewBoard->text(), f70 ? "C-926" : "NEW");
        EXPECT_EQ(dlg.m_pShownPage == page, f70);
    });
    EXPECT_EQ(itemsWithPage, 51);
    // The walk selected the F53 item once, so the page was told once that it was shown.
    EXPECT_EQ(page->shown, 1);

    Select(dlg, {"Portable Printer", "F53/F57/F59"});
    // Each further selection of the item adds one more call.
    EXPECT_EQ(page->shown, 2);
    EXPECT_FALSE(page->isHidden());

    // Clicking the radio in force sends nothing; each switch sends exactly one notification.
    const struct {
        QRadioButton* radio;
        int board;
        int changes;
    } clicks[] = {
        {dlg.m_radioNewBoard, 1, 0}, {dlg.m_radioOldBoard, 0, 1}, {dlg.m_radioOldBoard, 0, 1},
        {dlg.m_radioNewBoard, 1, 2}, {dlg.m_radioNewBoard, 1, 2},
    };
    for (const auto& c : clicks) {
        QTest::mouseClick(c.radio, Qt::LeftButton);
        EXPECT_EQ(g_nBoardVersion.load(), c.board);
        EXPECT_EQ(dlg.BoardRevision(), c.board);
        EXPECT_EQ(page->versionChanges, c.changes);
        EXPECT_TRUE(c.radio->isChecked());
    }
}

TEST_F(MainWindow, HelpShowsTheChangeLogOnTheSpecialItemAndStringElsewhere)
{
    CKestrixDlg dlg;
    dlg.OnInitDialog();
    Select(dlg, {"Other Set", "特殊版本"});
    QWidget* special = dlg.m_pShownPage;
    ASSERT_NE(special, nullptr);

    QTest::mouseClick(dlg.m_btnHelp, Qt::LeftButton);
    EXPECT_TRUE(dlg.m_bHelpMode);
    EXPECT_EQ(dlg.m_strHelpText, BuiltInChangeLog());
    // The stored help keeps CRLF, while the edit's plain text uses line feeds, so the expected
    // text has its CRLFs replaced.
    EXPECT_EQ(dlg.m_editHelp->toPlainText(), BuiltInChangeLog().replace("\r\n", "\n"));
    EXPECT_TRUE(dlg.m_editHelp->isReadOnly());
    EXPECT_FALSE(dlg.m_editHelp->isHidden());
    EXPECT_TRUE(special->isHidden());
    // While help shows, the page is hidden and the button reads Back.
    EXPECT_EQ(dlg.m_btnHelp->text(), "Back");

    // A selection change leaves help mode.
    Select(dlg, {"POS Printer", "POSA8"});
    EXPECT_FALSE(dlg.m_bHelpMode);
    EXPECT_TRUE(dlg.m_editHelp->isHidden());
    EXPECT_EQ(dlg.m_btnHelp->text(), "Help");
    EXPECT_FALSE(dlg.m_pShownPage->isHidden());

    QTest::mouseClick(dlg.m_btnHelp, Qt::LeftButton);
    // On items other than the special one, help shows the string-table text HelpText instead of
    // the change log.
    EXPECT_EQ(dlg.m_strHelpText, platform::LoadStringId(sid::HelpText));
    EXPECT_TRUE(dlg.m_strHelpText.startsWith("Help:\r\nI: port operation"));
    EXPECT_TRUE(dlg.m_pShownPage->isHidden());
    // A second click leaves help mode and shows the page again.
    QTest::mouseClick(dlg.m_btnHelp, Qt::LeftButton);
    EXPECT_FALSE(dlg.m_bHelpMode);
    EXPECT_TRUE(dlg.m_editHelp->isHidden());
    EXPECT_FALSE(dlg.m_pShownPage->isHidden());
}

TEST(ChangeLog, SeventeenEntriesWithTheirHeadsAndChangeCounts)
{
    const char* heads[] = {
        "(一)--->2013-6-19: version:3.3 ",     "(二)--->2013-6-24: version:3.31 ",   "(三)--->2013-6-27: version:3.32 ",
        "(四)--->2013-7-16: version:3.34 ",    "(五)--->2013-7-31: version:3.35 ",   "(六)--->2013-8-22: version:3.36 ",
        "(七)--->2013-9-10: version:3.37 ",    "(八)--->2013-9-22: version:3.38 ",   "(九)--->2013-11-20: version:3.40 ",
        "(十)--->2013-12-16: version:3.41 ",   "(十一)--->2013-12-19: version:3.42 ", "(十二)--->2014-2-18: version:3.43 ",
        "(十三)--->2014-6-12: version:3.50 ",  "(十四)--->2014-7-1: version:3.51L01 ", "(十五)--->2014-8-4: version:3.51 ",
        "(十六)--->2014-8-22: version:3.52L01 ", "(十七)--->2014-10-17: version:3.53 ",
    };
    // counts[i] is the number of change lines under head i, 37 in all.
    const int counts[] = {1, 3, 2, 2, 1, 1, 3, 2, 1, 4, 2, 1, 4, 3, 2, 4, 1};
    const QString log = BuiltInChangeLog();
    ASSERT_TRUE(log.endsWith("\r\n"));
    QStringList lines = log.split("\r\n");
    // Splitting on CRLF leaves an empty last part after the final CRLF, removed here so it is not
    // taken for a change line.
    lines.removeLast();
    int entry = -1;
    int changes = 0;
    for (const QString& line : lines) {
        // A line opening with '(' is a head. The previous entry's count is checked when the next
        // head arrives, and the last entry's after the loop.
        if (line.startsWith('(')) {
            if (entry >= 0) {
                EXPECT_EQ(changes, counts[entry]) << "entry " << entry + 1;
            }
            ++entry;
            ASSERT_LT(entry, 17);
            EXPECT_EQ(line, QString::fromUtf8(heads[entry]));
            changes = 0;
        } else {
            ++changes;
            // A change line is a tab, its one-based number within the entry and a dot, "\t3." for
            // the third. Longer than 4 characters means it has text after the number.
            EXPECT_TRUE(line.startsWith(QString("\t%1.").arg(changes))) << line.toStdString();
            EXPECT_GT(line.size(), 4);
        }
    }
    EXPECT_EQ(entry, 16);
    EXPECT_EQ(changes, counts[16]);
}

TEST_F(MainWindow, CollapsingToTheTree)
{
    CKestrixDlg dlg;
    dlg.SetAvailableGeometry(kLargeScreen);
    dlg.OnInitDialog();
    const int treeW = dlg.m_rcTree.width();
    // With no page shown, the window is the tree's width plus 5 across, at the initial height.
    EXPECT_EQ(dlg.WindowSize(), QSize(treeW + 5, dlg.m_rcInitial.height()));

    Select(dlg, {"POS Printer", "POSA8"});
    QWidget* page = dlg.m_pShownPage;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(dlg.m_bPageShown);
    // Page width + tree width + 30 across and status height + page height + 30 down, never below
    // the initial size. For example, a 500-wide page beside a 200-wide tree gives 730, unless the
    // initial width is larger.
    const QSize expanded(std::max(page->width() + treeW + 30, dlg.m_rcInitial.width()),
                         std::max(dlg.m_rcStatus.height() + page->height() + 30, dlg.m_rcInitial.height()));
    EXPECT_EQ(dlg.WindowSize(), expanded);
    EXPECT_GE(page->mapTo(&dlg, QPoint(0, 0)).x(), treeW + 15);

    // The strip appears while the mouse is over it; a click on it collapses the window.
    const QPoint onStrip = dlg.m_strip->geometry().center();
    // Moves go to the dialog itself, which shows the strip while the pointer is over it and hides
    // it otherwise.
    QMouseEvent over(QEvent::MouseMove, onStrip, dlg.mapToGlobal(onStrip), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &over);
    EXPECT_FALSE(dlg.m_strip->isHidden());
    const QPoint away(5, 5);
    QMouseEvent off(QEvent::MouseMove, away, dlg.mapToGlobal(away), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &off);
    EXPECT_TRUE(dlg.m_strip->isHidden());
    QApplication::sendEvent(&dlg, &over);
    QTest::mouseClick(dlg.m_strip, Qt::LeftButton);
    EXPECT_FALSE(dlg.m_bPageShown);
    EXPECT_TRUE(page->isHidden());
    // Collapsing narrows the window back to the tree but keeps the expanded height.
    EXPECT_EQ(dlg.WindowSize(), QSize(treeW + 5, expanded.height()));

    // A root collapses too; the picture stays hidden while the welcome-animation file exists.
    for (const int swfPresent : {1, 0}) {
        theApp.m_bSwfPresent = swfPresent;
        // V38 first puts a page and its picture on show, so the root's selection has something to
        // collapse and clear.
        Select(dlg, {"Micro Printer", "V38"});
        EXPECT_FALSE(dlg.m_picture->isHidden());
        Select(dlg, {"Micro Printer"});
        EXPECT_EQ(dlg.WindowSize().width(), treeW + 5);
        EXPECT_EQ(dlg.m_picture->isHidden(), swfPresent == 1);
        EXPECT_TRUE(dlg.m_picture->pixmap().isNull());
        EXPECT_EQ(dlg.m_pShownPage, nullptr);
    }
}

TEST_F(MainWindow, ArrowKeysAreSwallowedAndTheHiddenSequenceAddsTheProductionRootOnce)
{
    // Without production edition the tree has six roots and the title no Production mark.
    theApp.m_bProductionEdition = 0;
    CKestrixDlg dlg(MembersWith("CDialog_PosA8", [] {
        auto* page = new TestPage;
        (new QLineEdit(page))->setObjectName("edit");
        return page;
    }));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Kestrix V2.0043");
    EXPECT_EQ(dlg.m_tree->topLevelItemCount(), 6);
    Select(dlg, {"POS Printer", "POSA8"});
    QTreeWidgetItem* selected = dlg.m_tree->currentItem();

    // Arrow keys in the tree are swallowed, so the current item stays.
    QTest::keyClick(dlg.m_tree, Qt::Key_Down);
    QTest::keyClick(dlg.m_tree, Qt::Key_Left);
    EXPECT_EQ(dlg.m_tree->currentItem(), selected);
    auto* edit = dlg.m_pShownPage->findChild<QLineEdit*>("edit");
    edit->setText("abc");
    edit->setCursorPosition(3);
    // Left is swallowed in a page's edit as well, while Home still moves the cursor.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Home); // other keys reach the page
    EXPECT_EQ(edit->cursorPosition(), 0);
    // The keys pressed so far do not make up the hidden sequence.
    EXPECT_EQ(dlg.m_tree->topLevelItemCount(), 6);

    // Up, Up, Down, Down in the tree switches production edition on and adds Other Set with its
    // two children. Repeating the sequence adds nothing.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(dlg.m_tree, key);
    EXPECT_EQ(theApp.m_bProductionEdition.load(), 1);
    ASSERT_EQ(dlg.m_tree->topLevelItemCount(), 7);
    EXPECT_EQ(dlg.m_hRootProduction->text(0), "Other Set");
    EXPECT_EQ(dlg.m_hRootProduction->childCount(), 2);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(dlg.m_tree, key);
    EXPECT_EQ(dlg.m_tree->topLevelItemCount(), 7);
}

TEST_F(MainWindow, ToolboxIsBuiltOnlyWhenItsProductionItemIsFirstSelected)
{
    theApp.m_bProductionEdition = 0;
    CKestrixDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(Item(dlg.m_tree, {"Other Set", "特殊版本"}), nullptr);
    QWidget* toolbox = dlg.PageObject("CDialog_Special");
    ASSERT_NE(toolbox, nullptr);
    // The toolbox object exists from construction but has no child widgets until it is first
    // shown.
    EXPECT_EQ(toolbox->findChild<QPushButton*>(), nullptr); // no widgets yet

    Select(dlg, {"POS Printer", "POSA8"});
    // The hidden sequence adds the Other Set root, which holds the toolbox's item.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(dlg.m_tree, key);
    Select(dlg, {"Other Set", "特殊版本"});
    EXPECT_EQ(dlg.m_pShownPage, toolbox);
    auto* password = toolbox->findChild<QLineEdit*>("1029");
    ASSERT_NE(password, nullptr);
    // Building the page fills its password edit with this fixed text.
    EXPECT_EQ(password->text(), "46190352");
    EXPECT_FALSE(toolbox->isHidden());
}

TEST(KeyFilter, TabEnterEscapeAreSwallowedOutsideSystemBoxesAndPopups)
{
    CKestrixDlg dlg;
    CDialog_Wait wait;
    QMessageBox box;
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QWidget popup(nullptr, Qt::Popup);
    auto* popupChild = new QLineEdit(&popup);

    const struct {
        const char* name;
        QWidget* target;
        bool keepsKeys;
    } targets[] = {
        {"main window", &dlg, false},    {"tree", dlg.m_tree, false}, {"help button", dlg.m_btnHelp, false},
        {"wait box", wait.m_label, false}, {"message box", &box, true}, {"file dialog", &files, true},
        {"popup", popupChild, true},
    };
    // PreTranslateMessage returns true for a swallowed press. These five keys are swallowed on the
    // main window, its children and the wait box, while message boxes, non-native file dialogs and
    // children of popups keep them.
    const Qt::Key swallowed[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
    for (const auto& t : targets) {
        for (const Qt::Key key : swallowed) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            EXPECT_EQ(theApp.PreTranslateMessage(t.target, &press), !t.keepsKeys) << t.name << " key " << key;
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            // Releases, and presses of other keys, are never swallowed.
            EXPECT_FALSE(theApp.PreTranslateMessage(t.target, &release)) << t.name;
        }
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_A, Qt::Key_F1}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            EXPECT_FALSE(theApp.PreTranslateMessage(t.target, &press)) << t.name;
        }
    }
}

TEST(KeyFilter, EscapeClosesAMessageBoxButNotTheWaitBox)
{
    CAppKeyFilter filter;
    qApp->installEventFilter(&filter);

    CDialog_Wait wait;
    bool waitStillOpen = false;
    // exec blocks until the dialog closes, so the keys are sent from a zero-time timer inside its
    // loop. The lambda closes the box itself afterwards so that exec returns.
    QTimer::singleShot(0, &wait, [&] {
        QTest::keyClick(&wait, Qt::Key_Escape);
        QTest::keyClick(&wait, Qt::Key_Return);
        waitStillOpen = wait.isVisible();
        wait.reject();
    });
    wait.exec();
    EXPECT_TRUE(waitStillOpen);

    QMessageBox box(QMessageBox::Information, "prompt", "text", QMessageBox::Ok);
    bool boxClosed = false;
    QTimer::singleShot(0, &box, [&] {
        QTest::keyClick(&box, Qt::Key_Escape);
        boxClosed = !box.isVisible();
        if (!boxClosed)
            box.reject();
    });
    box.exec();
    EXPECT_TRUE(boxClosed);

    // Removed so that keys reach later tests unfiltered.
    qApp->removeEventFilter(&filter);
}

TEST_F(MainWindow, OnASmallScreenTheWindowStaysInsideAndEveryPageScrollsIntoReach)
{
    CKestrixDlg dlg;
    dlg.SetAvailableGeometry(kSmallScreen);
    dlg.OnInitDialog();
    dlg.show(); // as the program shows it: a hidden scroll area keeps its scroll bars as they were
    QScrollBar* across = dlg.m_pageArea->horizontalScrollBar();
    QScrollBar* down = dlg.m_pageArea->verticalScrollBar();
    // The style's scroll-bar thickness, which is the room a bar takes from the window.
    const int bar = dlg.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dlg.m_pageArea);
    int tooTall = 0;
    ForEachItem(dlg.m_tree, [&](QTreeWidgetItem* item, int) {
        if (!dlg.PageOf(item))
            return;
        dlg.m_tree->setCurrentItem(item);
        const std::string name = item->text(0).toStdString();
        QWidget* page = dlg.m_pShownPage;
        ASSERT_NE(page, nullptr) << name;
        const QSize layout = dlg.LayoutSize();
        const QRect window(dlg.HomePosition(), dlg.WindowSize());
        // The window rectangle, from its home position and size, must lie inside the small screen
        // for every page.
        EXPECT_TRUE(kSmallScreen.contains(window)) << name;

        // The tree, status line, Help and the radios stay in the window, outside the page area.
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 dlg.m_tree, dlg.m_status, dlg.m_btnHelp, dlg.m_radioOldBoard, dlg.m_radioNewBoard}) {
            EXPECT_TRUE(dlg.rect().contains(control->geometry())) << name << " " << control->objectName().toStdString();
            EXPECT_FALSE(dlg.m_pageArea->isAncestorOf(control));
        }

        if (layout.height() <= kSmallScreen.height() && layout.width() <= kSmallScreen.width()) {
            // A page that fits: the window is as on any screen and nothing scrolls.
            EXPECT_EQ(dlg.WindowSize(), layout) << name;
            EXPECT_EQ(across->maximum(), 0) << name;
            EXPECT_EQ(down->maximum(), 0) << name;
            EXPECT_TRUE(InView(dlg, page)) << name;
            return;
        }
        // Counts pages too tall for the screen, to prove the scrolling case was reached at least
        // once.
        tooTall += layout.height() > kSmallScreen.height();
        // Never past the screen; a page too wide gets the room of its scroll bar across where the
        // screen has it (and a page too tall alone the room of the bar down, below).
        const int barAcross = layout.width() > kSmallScreen.width() ? bar : 0;
        // For example, a 1500 x 900 layout gives min(900, 768) = 768, plus a bar because 1500 >
        // 1366, capped at 768. A 1300 x 600 layout gives min(600, 768) = 600 with no bar added.
        EXPECT_EQ(dlg.WindowSize().height(),
                  std::min(std::min(layout.height(), kSmallScreen.height()) + barAcross, kSmallScreen.height()))
            << name;
        // Only a page narrower than the screen by at least a bar's width is sure to need no bar
        // across; between the two, the bar down may take that room.
        if (layout.width() + bar <= kSmallScreen.width()) {
            EXPECT_EQ(across->maximum(), 0) << name;
        }
        // Both corners of the page can be scrolled into view.
        const QWidget* viewport = dlg.m_pageArea->viewport();
        // Scrolled to both maxima, the page's bottom-right pixel must lie in the viewport, and at
        // zero its top-left.
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        EXPECT_TRUE(viewport->rect().contains(page->mapTo(viewport, QPoint(page->width() - 1, page->height() - 1))))
            << name;
        across->setValue(0);
        down->setValue(0);
        EXPECT_TRUE(viewport->rect().contains(page->mapTo(viewport, QPoint(0, 0)))) << name;
    });
    EXPECT_GT(tooTall, 0) << "no page is taller than a 1366 x 768 screen: the test shows nothing";
}

TEST_F(MainWindow, OnASmallScreenTheLargestPagesSetAndStartAreScrolledIntoViewAndPressed)
{
    CKestrixDlg dlg;
    dlg.SetAvailableGeometry(kSmallScreen);
    dlg.OnInitDialog();
    dlg.show(); // as the program shows it: a hidden scroll area keeps its scroll bars as they were
    // The tallest page, as the window lays it out.
    QTreeWidgetItem* largest = nullptr;
    int largestHeight = 0;
    ForEachItem(dlg.m_tree, [&](QTreeWidgetItem* item, int) {
        const QWidget* page = dlg.CreatedPageOf(item);
        // The strict compare keeps the first of equally tall pages.
        if (page && page->height() > largestHeight) {
            largest = item;
            largestHeight = page->height();
        }
    });
    ASSERT_NE(largest, nullptr);
    dlg.m_tree->setCurrentItem(largest);
    const std::string name = largest->text(0).toStdString();
    auto* page = qobject_cast<CModelPage*>(dlg.m_pShownPage);
    ASSERT_NE(page, nullptr) << name;
    ASSERT_GT(dlg.LayoutSize().height(), kSmallScreen.height()) << name << " fits the small screen";
    EXPECT_TRUE(kSmallScreen.contains(QRect(dlg.HomePosition(), dlg.WindowSize()))) << name;

    // No port and no automation kind: neither button reaches a printer, nor the network default.
    const frame::FrameIds& ids = page->Ids();
    QComboBox* port = page->ComboCtrl(ids.portCombo);
    ASSERT_NE(port, nullptr) << name;
    // No port chosen, and every automation kind, the LPT one included, unticked. Set and Start
    // then stop at their own checks instead of reaching a printer.
    port->setCurrentIndex(-1);
    std::vector<int> kinds = ids.autoKinds;
    kinds.push_back(ids.autoLpt);
    for (const int kind : kinds) {
        if (auto* box = page->findChild<QCheckBox*>(QString::number(kind)))
            box->setChecked(false);
    }
    // Set up after the page setup, so only boxes caused by the clicks are recorded.
    RecordedBoxes boxes;

    auto* set = page->findChild<QPushButton*>(QString::number(ids.setButton));
    auto* start = page->findChild<QPushButton*>(QString::number(ids.autoStart));
    ASSERT_NE(set, nullptr) << name;
    ASSERT_NE(start, nullptr) << name;
    // Each button can be scrolled fully into view starting from the top.
    for (QPushButton* button : {set, start}) {
        dlg.m_pageArea->verticalScrollBar()->setValue(0);
        dlg.m_pageArea->ensureWidgetVisible(button);
        EXPECT_TRUE(InView(dlg, button)) << button->objectName().toStdString();
    }
    // Scrolled back to the top, Set is out of reach: the test clicks only what the operator sees.
    dlg.m_pageArea->verticalScrollBar()->setValue(0);
    // At least one of the two is out of view at the top, so the test needs the scrolling.
    EXPECT_FALSE(InView(dlg, set) && InView(dlg, start)) << "both already in view at the top";

    dlg.m_pageArea->ensureWidgetVisible(set);
    QTest::mouseClick(set, Qt::LeftButton);
    // The page's Set answered: it has nothing chosen to send.
    EXPECT_EQ(boxes.texts, QStringList{platform::LoadStringId(sid::NoSettingItems)});

    dlg.m_pageArea->ensureWidgetVisible(start);
    QTest::mouseClick(start, Qt::LeftButton);
    const QListWidget* list = page->ListCtrl(ids.autoList);
    ASSERT_NE(list, nullptr);
    // Start ends at once with the list line asking for a port; the run is polled for up to 60 s.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !page->IsAutomationRunning() && !list->findItems(QString::fromUtf8("请选择通信口！"), Qt::MatchExactly).isEmpty();
    }, 60000));
    // Start adds no message box to the one from Set.
    EXPECT_EQ(boxes.texts.size(), 1);
}

TEST_F(MainWindow, TheWheelScrollsEveryPageUnlessTheOperatorChoseTheControlAndNoPageMovesTheWindow)
{
    for (const bool chinese : {false, true}) {
        const LanguageGuard language(chinese);
        CKestrixDlg dlg;
        dlg.SetAvailableGeometry(kSmallScreen);
        dlg.OnInitDialog();
        Activate(&dlg);
        QScrollBar* down = dlg.m_pageArea->verticalScrollBar();
        ShowWatch watch(dlg);
        int wheeled = 0;
        int scrolled = 0;
        // Each page is shown first at the small screen and then at 1920 x 1080, where the home
        // position must be (100, 0).
        for (const QRect& screen : {kSmallScreen, kFullHdScreen}) {
            dlg.SetAvailableGeometry(screen);
            const QPoint home = dlg.HomePosition();
            if (screen == kFullHdScreen) {
                EXPECT_EQ(home, QPoint(100, 0));
            }
            ForEachItem(dlg.m_tree, [&](QTreeWidgetItem* item, int) {
                QWidget* page = dlg.PageOf(item);
                if (!page)
                    return;
                const std::string name = item->text(0).toStdString() + (chinese ? " (zh) " : " (en) ") +
                                         std::to_string(screen.width());
                // Cleared so that a page whose Show event does not arrive leaves an invalid size
                // and fails the comparison.
                watch.sizeAtShow = QSize();
                // Installed only around the selection, so only this page's Show is seen.
                page->installEventFilter(&watch);
                dlg.m_tree->setCurrentItem(item);
                page->removeEventFilter(&watch);
                // The window stays where it stood, had its new size when the page showed and keeps
                // inside the screen.
                EXPECT_EQ(dlg.HomePosition(), home) << name;
                EXPECT_EQ(watch.sizeAtShow, dlg.WindowSize()) << name;
                EXPECT_TRUE(screen.contains(QRect(home, dlg.WindowSize()))) << name;
                // The status line names the model whole.
                const QString status = dlg.m_status->text();
                EXPECT_TRUE(status.endsWith(" --> " + item->text(0))) << name << ": " << status.toStdString();
                EXPECT_LE(dlg.m_status->fontMetrics().horizontalAdvance(status), dlg.m_status->width()) << name;
                if (screen != kSmallScreen)
                    return;

                // Each combo and spin box, brought into view with the focus in the tree: a turn of
                // the wheel over it scrolls the page area and leaves its value and the focus.
                for (QWidget* control : WheelControls(page)) {
                    const std::string what = name + " " + control->objectName().toStdString();
                    BringIntoView(dlg, control);
                    // The focus goes to the tree so that the control is not the one the operator
                    // chose.
                    dlg.m_tree->setFocus();
                    const QPoint at = control->mapTo(&dlg, control->rect().center());
                    QWidget* under = dlg.childAt(at);
                    // The control, or a child of it such as a spin box's edit, must be under its
                    // centre, so the turn goes to it.
                    ASSERT_TRUE(under == control || control->isAncestorOf(under)) << what;
                    const QString value = ValueOf(control);
                    const int position = down->value();
                    // Down one notch unless already at the bottom, so the position changes
                    // whenever the page can scroll at all.
                    TurnWheel(&dlg, at, position < down->maximum() ? -120 : 120);
                    ++wheeled;
                    EXPECT_EQ(ValueOf(control), value) << what;
                    EXPECT_FALSE(control->hasFocus()) << what;
                    // A page that fits has a maximum of 0 and is counted only in wheeled.
                    if (down->maximum() > 0) {
                        EXPECT_NE(down->value(), position) << what;
                        ++scrolled;
                    }
                }
            });
        }
        EXPECT_GT(scrolled, 100) << "pages scrolled at the small screen: " << scrolled << " of " << wheeled;
    }
}

TEST_F(MainWindow, AChosenControlTakesTheWheelAndShiftTurnsThePageSideways)
{
    CKestrixDlg dlg;
    dlg.SetAvailableGeometry(QRect(0, 0, 800, 600)); // POSE4 scrolls both ways here
    dlg.OnInitDialog();
    Activate(&dlg);
    Select(dlg, {"POS Printer", "POSE4"});
    QScrollBar* across = dlg.m_pageArea->horizontalScrollBar();
    QScrollBar* down = dlg.m_pageArea->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    QComboBox* combo = nullptr;
    for (QWidget* control : WheelControls(dlg.m_pShownPage)) {
        auto* c = qobject_cast<QComboBox*>(control);
        // The first enabled combo with more than one item, standing at index 0, so one notch down
        // has an index to move to.
        if (!combo && c && c->isEnabled() && c->count() > 1 && c->currentIndex() == 0)
            combo = c;
    }
    ASSERT_NE(combo, nullptr);
    BringIntoView(dlg, combo);
    const QPoint onCombo = combo->mapTo(&dlg, combo->rect().center());

    // Shift+wheel over a combo not chosen: the page goes sideways, the combo stays.
    dlg.m_tree->setFocus();
    const int left = across->value();
    const int top = down->value();
    // With Shift the turn scrolls the page area sideways. The direction is chosen as in the
    // vertical case, so the position must change.
    TurnWheel(&dlg, onCombo, left < across->maximum() ? -120 : 120, Qt::ShiftModifier);
    EXPECT_NE(across->value(), left);
    EXPECT_EQ(down->value(), top);
    EXPECT_EQ(combo->currentIndex(), 0);

    // A click opens the combo and chooses it; the wheel then changes it and leaves the page.
    BringIntoView(dlg, combo);
    // A click opens the popup and focuses the combo; hiding the popup keeps the focus, which makes
    // it the chosen control.
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    EXPECT_TRUE(combo->hasFocus());
    const QPoint chosen = combo->mapTo(&dlg, combo->rect().center());
    const int position = down->value();
    // One notch down now moves the combo to index 1 and leaves the page where it was.
    TurnWheel(&dlg, chosen, -120);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(down->value(), position);
}

TEST_F(MainWindow, ATreeItemTheTreeCutsShowsItsWholeTextAsToolTip)
{
    const struct {
        const char* label;
        bool scrolledAcross; // the tree scrolled as far right as it goes
        bool cut;
    } cases[] = {
        // First an item without a tip, while no tip shows yet.
        {"H08", false, false},
        {"POSE7/POSF3/POSF5/POSF6/POSF8系列", false, true},
        {"H08", true, true},
    };
    for (const bool chinese : {false, true}) {
        const LanguageGuard language(chinese);
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        QWidget* viewport = dlg.m_tree->viewport();
        const QString root = ExpectedTree(chinese).first().trimmed();
        for (const auto& c : cases) {
            const QString label = QString::fromUtf8(c.label);
            QTreeWidgetItem* item = Item(dlg.m_tree, {root, label});
            ASSERT_NE(item, nullptr);
            dlg.m_tree->scrollToItem(item);
            QScrollBar* across = dlg.m_tree->horizontalScrollBar();
            across->setValue(c.scrolledAcross ? across->maximum() : 0);
            const QRect cell = dlg.m_tree->visualItemRect(item);
            // Where the label's text ends. The item counts as cut when its cell starts left of the
            // viewport or its text runs past the right edge.
            const int right = cell.left() + dlg.m_tree->fontMetrics().horizontalAdvance(label);
            ASSERT_EQ(cell.left() < 0 || right > viewport->width(), c.cut) << c.label;
            // 20 pixels into the cell, but at least 5 into the viewport, so the point lands on the
            // item even when its cell starts off-screen.
            const QPoint at(std::max(cell.left() + 20, 5), cell.center().y());
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &help);
            // The tip shows, with the whole label, exactly when the item is cut.
            EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == label, c.cut) << c.label;
        }
        // Hidden so that the next language's first case starts with no tip showing.
        QToolTip::hideText();
    }
}
