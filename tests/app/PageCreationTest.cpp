// Pages built when first needed: what start-up leaves of a page that is never shown, what builds a
// page (a selection, the automation interface, a message of the main window), and combos that size
// themselves without building their drop-down lists.
#include "app/CKestrixDlg.h"
#include "app/ModelPageTable.h"
#include "comm/SettingBatch.h"
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "core/IModelPage.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/CPageCombo.h"
#include "pages/portable_label_k/CDialog_PortableK49.h"
#include "pages/pos/CDialog_ZB14.h"
#include "platform/Clock.h"
#include "platform/UiLanguage.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <sys/inotify.h>
#include <unistd.h>

using testsupport::DeviceFixture;

namespace {

CModelPage* ModelPage(const CKestrixDlg& dlg, const char* className)
{
    return qobject_cast<CModelPage*>(dlg.PageObject(className));
}

QTreeWidgetItem* ItemOf(const CKestrixDlg& dlg, const QString& label)
{
    const QList<QTreeWidgetItem*> found = dlg.m_tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The day log the pages read their day's counts from, in a file of the test's own.
class DayLogFile {
public:
    DayLogFile()
        : m_saved(theDayLog.m_pszPath)
    {
        theDayLog.m_pszPath = QFile::encodeName(m_dir.filePath("daylog.txt"));
    }
    ~DayLogFile() { theDayLog.m_pszPath = m_saved; }
    DayLogFile(const DayLogFile&) = delete;
    DayLogFile& operator=(const DayLogFile&) = delete;

    // Appends a counter record "*成功:<ok>,失败:<failed>" (code page 936).
    void AddCounts(int ok, int failed)
    {
        QFile file(QFile::decodeName(theDayLog.m_pszPath));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("[2024-03-15 09:00:00] *\xB3\xC9\xB9\xA6:" + QByteArray::number(ok) + ",\xCA\xA7\xB0\xDC:" +
                   QByteArray::number(failed) + "\n\r\n");
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// The opens of one file from now on, as the kernel reports them (inotify): a trace of what opens
// it, whoever does.
class OpenTrace {
public:
    explicit OpenTrace(const QByteArray& path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, path.constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenTrace()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenTrace(const OpenTrace&) = delete;
    OpenTrace& operator=(const OpenTrace&) = delete;

    bool Watching() const { return m_watch >= 0; }

    // The opens since the last call; -1 when the kernel dropped events. (Each open is followed by
    // its close, so no two events in a row are alike and none is merged with the one before.)
    int Opens()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return opens;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    return -1;
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

class PageCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetChineseUiOverride(true);
        platform::SetSystemLcidOverride(2052);
        theApp.m_bProductionEdition = 1;
        theApp.m_bSwfPresent = 1;
        theApp.ForgetPortNames();
    }
    void TearDown() override
    {
        theApp.ForgetPortNames();
        platform::WallClock::Reset();
        platform::SetChineseUiOverride(std::nullopt);
        platform::SetSystemLcidOverride(std::nullopt);
    }
};

} // namespace

TEST_F(PageCreation, StartUpAdoptsEveryPageAndASelectionBuildsOnlyItsOwn)
{
    CKestrixDlg dlg;
    dlg.OnInitDialog();
    const char* const classes[] = {"CDialog_PosA1IV", "CDialog_PosA8", "CDialog_ZB14"};
    for (const char* name : classes) {
        CModelPage* page = ModelPage(dlg, name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(page->parentWidget(), dlg.m_pageHost) << name;
        EXPECT_TRUE(page->isHidden()) << name;
        EXPECT_FALSE(page->IsCreated()) << name;
        EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty()) << name;
    }

    CModelPage* posa8 = ModelPage(dlg, "CDialog_PosA8");
    dlg.m_tree->setCurrentItem(ItemOf(dlg, "POSA8"));
    ASSERT_TRUE(posa8->IsCreated());
    EXPECT_EQ(dlg.m_pShownPage, posa8);
    EXPECT_FALSE(posa8->isHidden());
    EXPECT_EQ(posa8->size(), posa8->sizeHint());
    EXPECT_GE(posa8->mapTo(&dlg, QPoint(0, 0)).x(), dlg.m_rcTree.width() + 15);
    EXPECT_EQ(dlg.LayoutSize().width(), std::max(posa8->width() + dlg.m_rcTree.width() + 30, dlg.m_rcInitial.width()));
    QWidget* portCombo = posa8->GetDlgItem(posa8->Ids().portCombo);
    ASSERT_NE(portCombo, nullptr);
    EXPECT_FALSE(ModelPage(dlg, "CDialog_ZB14")->IsCreated());
    EXPECT_FALSE(ModelPage(dlg, "CDialog_PosA1IV")->IsCreated());

    // Switching away and back shows the same window.
    dlg.m_tree->setCurrentItem(ItemOf(dlg, "QV-Z62"));
    EXPECT_TRUE(ModelPage(dlg, "CDialog_ZB14")->IsCreated());
    EXPECT_TRUE(posa8->isHidden());
    dlg.m_tree->setCurrentItem(ItemOf(dlg, "POSA8"));
    EXPECT_EQ(posa8->GetDlgItem(posa8->Ids().portCombo), portCombo);
    EXPECT_FALSE(posa8->isHidden());
    EXPECT_FALSE(ModelPage(dlg, "CDialog_PosA1IV")->IsCreated());
}

// The main window restores the day's counts once at start-up, for every page: the day log is read
// once, not once a page, and a page built later reads it not at all.
TEST_F(PageCreation, StartUpReadsTheDayLogOnceForAllPages)
{
    DayLogFile dayLog;
    dayLog.AddCounts(12, 3);
    OpenTrace trace(theDayLog.m_pszPath);
    ASSERT_TRUE(trace.Watching());
    {
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        EXPECT_EQ(trace.Opens(), 1);
        EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{12, 3}));
    }

    dayLog.AddCounts(20, 5);
    ASSERT_EQ(trace.Opens(), 1); // the test's own write
    CDialog_ZB14 later;
    EXPECT_EQ(trace.Opens(), 0);
    EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{12, 3}));
}

TEST_F(PageCreation, QvK47UnderBraxenShowsTheK49Page)
{
    CKestrixDlg dlg;
    dlg.OnInitDialog();
    QTreeWidgetItem* item = ItemOf(dlg, "QV-K47");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->parent(), nullptr);
    EXPECT_EQ(item->parent()->text(0), "BRAXEN");
    dlg.m_tree->setCurrentItem(item);
    auto* page = qobject_cast<CDialog_PortableK49*>(ModelPage(dlg, "CDialog_PortableK49"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dlg.m_pShownPage, page);
    EXPECT_TRUE(page->IsCreated());
    EXPECT_FALSE(page->isHidden());
}

// POSQ9, POSA63G, V16, the impact page, F12, K38, K52, the thermal-transfer pages and the all-in-one
// pages J41, J46 and J46F are page objects of the main window that no tree item shows:
// constructed with their test logo (where they have one), never made child windows, never built
// unless someone asks.
TEST_F(PageCreation, UnlistedPagesAreConstructedButNeverListedOrBuilt)
{
    const struct {
        const char* name;
        int templateId;
        const char* logo; // the test logo it loads when constructed
        int combo;        // a control of the built page
        int edit;
    } cases[] = {
        {"CDialog_PosQ9", 232, R"(C:\Temp\Test80.bmp)", 1021, 2149},
        {"CDialog_PosA63G", 265, R"(C:\Temp\Test58.bmp)", 1049, 1263},
        {"CDialog_MicroV16", 181, nullptr, 1251, 1076},
        {"CDialog_Common", 158, nullptr, 1023, 1039},
        {"CDialog_PortableF12", 169, R"(C:\Temp\Test58.bmp)", 1020, 1029},
        {"CDialog_PortableK38", 252, R"(C:\Temp\Test80.bmp)", 1019, 1029},
        {"CDialog_PortableK52", 279, R"(C:\Temp\Test80.bmp)", 1017, 1037},
        {"CDialog_HotTransferG25", 264, nullptr, 1047, 1037},
        {"CDialog_HotTransferG25BT", 273, nullptr, 1016, 2149},
        {"CDialog_HotTransferG25W", 270, nullptr, 1016, 2149},
        {"CDialog_J41_NEW", 277, nullptr, 1021, 2149},
        {"CDialog_J46", 263, nullptr, 1021, 2150},
        {"CDialog_J46F", 276, nullptr, 1041, 1058},
    };
    testbmp::Shape logo;
    logo.width = 64;
    logo.height = 8;
    logo.pixel = [](int r, int i) { return static_cast<uint8_t>(r + i); };
    QStringList logoPaths;
    for (const auto& c : cases) {
        if (!c.logo)
            continue;
        logoPaths << platform::MapWindowsPath(c.logo);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(logoPaths.last()).path()));
        testbmp::Write(QFile::encodeName(logoPaths.last()).toStdString(), testbmp::Make(logo));
    }

    CKestrixDlg dlg;
    dlg.OnInitDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModelPage* page = ModelPage(dlg, c.name);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Table().templateId, c.templateId);
        if (c.logo) {
            EXPECT_GT(page->m_port.m_testLogoLen, 0);
        }
        EXPECT_EQ(page->parentWidget(), nullptr);
        EXPECT_FALSE(page->IsCreated());
        EXPECT_TRUE(page->findChildren<QWidget*>().isEmpty());
        for (QTreeWidgetItemIterator it(dlg.m_tree); *it; ++it)
            EXPECT_NE(dlg.PageOf(*it), page) << (*it)->text(0).toStdString();

        // Built on request, it is a whole page.
        page->Create();
        ASSERT_TRUE(page->IsCreated());
        EXPECT_NE(page->ComboCtrl(c.combo), nullptr);
        EXPECT_NE(page->EditCtrl(c.edit), nullptr);
    }
    for (const QString& path : logoPaths)
        QFile::remove(path);
}

// A page built long after start-up (the devices, the day log and the day have changed since)
// gives what the same page built at start-up gave: the day's counts, the ports and the factory
// date of start-up, every control alike, the same batch. Whatever builds it.
TEST_F(PageCreation, APageBuiltLaterGivesWhatItGaveWhenBuiltAtStartUp)
{
    const struct {
        const char* how;
        std::function<void(CKestrixDlg&, CModelPage&)> build;
    } ways[] = {
        {"selection", [](CKestrixDlg& dlg, CModelPage&) { dlg.m_tree->setCurrentItem(ItemOf(dlg, "QV-Z62")); }},
        {"automation",
         [](CKestrixDlg&, CModelPage& page) {
             IAutomationPage& automation = page;
             automation.ClearAutomationList();
         }},
        {"main window's message", [](CKestrixDlg&, CModelPage& page) { static_cast<IModelPage&>(page).EnsureCreated(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        theApp.ForgetPortNames();
        DeviceFixture tree;
        QFile com3(tree.ScratchPath("com3-target"));
        ASSERT_TRUE(com3.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("com3", com3.fileName()));
        tree.AddUsbPrinter(0, 0x0483, 0x5720);
        DayLogFile dayLog;
        dayLog.AddCounts(12, 3);
        platform::WallClock::Set(QDateTime(QDate(2024, 3, 31), QTime(23, 59)));

        // Before pages were built when first needed, every page was built at start-up.
        CDialog_ZB14 builtAtStartUp;
        builtAtStartUp.Create();
        theApp.ForgetPortNames();
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        CModelPage* page = ModelPage(dlg, "CDialog_ZB14");
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->IsCreated());
        {
            std::lock_guard<std::recursive_mutex> lock(theApp.m_portCacheLock);
            EXPECT_EQ(theApp.m_arrComPorts, QStringList{"COM3"}) << "listed at start-up";
            EXPECT_EQ(theApp.m_arrUsbPorts.size(), 1);
        }
        EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{12, 3}));

        // Later: another day, more printers counted, other devices plugged.
        dayLog.AddCounts(20, 5);
        platform::WallClock::Set(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        tree.RemoveDosDevice("com3");
        tree.Remove("usb/lp0");
        tree.AddSerial("ttyUSB0");

        way.build(dlg, *page);
        ASSERT_TRUE(page->IsCreated());
        EXPECT_EQ(theDayLog.DayCountsNow(), (CDayLog::DayCounts{12, 3}));
        const int portCombo = page->Ids().portCombo;
        EXPECT_EQ(Items(page->ComboCtrl(portCombo)), QStringList({"COM3", "USB1", "NET"}));
        EXPECT_EQ(Items(page->ComboCtrl(portCombo)), Items(builtAtStartUp.ComboCtrl(portCombo)));
        EXPECT_EQ(page->SelectedPortKind(), builtAtStartUp.SelectedPortKind());
        EXPECT_EQ(page->DateCtrl(1275)->date(), QDate(2024, 3, 31));

        const PageState later = page->TakeSnapshot();
        const PageState early = builtAtStartUp.TakeSnapshot();
        EXPECT_EQ(later.portKind, early.portKind);
        ASSERT_EQ(later.controls().size(), early.controls().size());
        for (const auto& [id, c] : early.controls()) {
            ASSERT_TRUE(later.has(id)) << id;
            EXPECT_EQ(later.index(id), c.index) << id;
            EXPECT_EQ(later.text(id), c.text) << id;
            EXPECT_EQ(later.checked(id), c.checked) << id;
            EXPECT_EQ(later.enabled(id), c.enabled) << id;
            EXPECT_EQ(later.visible(id), c.visible) << id;
            EXPECT_EQ(later.date(id), c.date) << id;
        }
        SettingBatch laterBatch;
        SettingBatch earlyBatch;
        QString laterMessage;
        QString earlyMessage;
        EXPECT_EQ(page->PrepareSettingBatch(laterBatch, laterMessage),
                  builtAtStartUp.PrepareSettingBatch(earlyBatch, earlyMessage));
        EXPECT_EQ(laterMessage, earlyMessage);
        EXPECT_EQ(laterBatch.bytes().toHex(' '), earlyBatch.bytes().toHex(' '));
    }
}

TEST_F(PageCreation, EveryAutomationCallBuildsThePageFirst)
{
    const struct {
        const char* call;
        std::function<void(IAutomationPage&)> run;
    } calls[] = {
        {"PrepareSettingBatch",
         [](IAutomationPage& p) {
             SettingBatch batch;
             QString message;
             p.PrepareSettingBatch(batch, message);
         }},
        {"EnableAutomationUi", [](IAutomationPage& p) { p.EnableAutomationUi(true); }},
        {"AddAutomationLine", [](IAutomationPage& p) { p.AddAutomationLine("line", false); }},
        {"ClearAutomationList", [](IAutomationPage& p) { p.ClearAutomationList(); }},
        {"SetAutomationProgress", [](IAutomationPage& p) { p.SetAutomationProgress(40); }},
        {"ReadAutomationPcSerial", [](IAutomationPage& p) { p.ReadAutomationPcSerial(); }},
    };
    for (const auto& c : calls) {
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        CModelPage* page = ModelPage(dlg, "CDialog_PosA8");
        ASSERT_FALSE(page->IsCreated());
        c.run(*page);
        EXPECT_TRUE(page->IsCreated()) << c.call;
    }

    // And the call reaches the controls it was meant for.
    CKestrixDlg dlg;
    dlg.OnInitDialog();
    CModelPage* page = ModelPage(dlg, "CDialog_PosA8");
    static_cast<IAutomationPage*>(page)->AddAutomationLine("COM3 OK", false);
    ASSERT_NE(page->ListCtrl(page->Ids().autoList), nullptr);
    EXPECT_EQ(page->ListCtrl(page->Ids().autoList)->count(), 1);
}

namespace {

// A page that builds its window only when asked, like the model pages, and remembers whether it
// was built when the main window told it something.
class LazyTestPage : public QWidget, public IModelPage {
public:
    void EnsureCreated() override
    {
        if (!created)
            setFixedSize(500, 420);
        created = true;
    }
    void OnDialogShown() override { shownBuilt.push_back(created); }
    void OnHardwareVersionChanged() override { versionChangedBuilt.push_back(created); }
    bool created = false;
    std::vector<bool> shownBuilt;
    std::vector<bool> versionChangedBuilt;
};

} // namespace

TEST_F(PageCreation, TheMainWindowBuildsAPageBeforeItShowsItOrTellsItAnything)
{
    std::vector<PageMember> members = ModelPageMembers();
    for (PageMember& m : members)
        if (std::strcmp(m.className, kBoardRevisionPage) == 0)
            m.factory = [] { return new LazyTestPage; };
    CKestrixDlg dlg(members);
    dlg.OnInitDialog();
    auto* page = static_cast<LazyTestPage*>(dlg.PageObject(kBoardRevisionPage));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->created);

    dlg.m_tree->setCurrentItem(ItemOf(dlg, "F53/F57/F59"));
    EXPECT_TRUE(page->created);
    EXPECT_EQ(page->shownBuilt, std::vector<bool>{true});
    EXPECT_EQ(page->size(), QSize(500, 420));
    EXPECT_EQ(dlg.m_pShownPage, page);
    QTest::mouseClick(dlg.m_radioOldBoard, Qt::LeftButton);
    EXPECT_EQ(page->versionChangedBuilt, std::vector<bool>{true});
    QTest::mouseClick(dlg.m_radioNewBoard, Qt::LeftButton);
    EXPECT_EQ(page->versionChangedBuilt, std::vector<bool>({true, true}));
}

// --- Combos sized from their items ---

namespace {

// QComboBox's own sizing of the same items, with the policy the page's combos had: the reference.
std::unique_ptr<QComboBox> QtSizedCombo(const QStringList& items, const QFont& font)
{
    auto combo = std::make_unique<QComboBox>();
    combo->setFont(font);
    combo->addItems(items);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// The size and minimum size hints a page combo of `items` has: Qt's, wider by as much as an item's
// advance reaches past the widest ink (Qt sizes by the ink alone).
std::pair<QSize, QSize> PageComboHints(const QStringList& items, const QFont& font)
{
    const auto reference = QtSizedCombo(items, font);
    std::pair<QSize, QSize> hints{reference->sizeHint(), reference->minimumSizeHint()};
    const QFontMetrics metrics(font);
    int ink = 0;
    int drawn = 0;
    for (const QString& item : items) {
        ink = std::max(ink, metrics.boundingRect(item).width());
        drawn = std::max({drawn, metrics.boundingRect(item).width(), metrics.horizontalAdvance(item)});
    }
    hints.first.rwidth() += drawn - ink;
    hints.second.rwidth() += drawn - ink;
    return hints;
}

} // namespace

TEST(PageCombo, SizedLikeQtsPoliciesWithoutBuildingItsList)
{
    const QStringList codePages = {"CP437 [U.S.A., Standard Europe]", "Katakana", "ISO-8859-15 [Latin 3]      "};
    const struct {
        const char* name;
        QStringList items;
        QStringList later; // the items after a refresh (clear and add, as the port list does)
    } cases[] = {
        {"short", {"不设置", "低", "中", "高"}, {"不设置", "低"}},
        {"numbers", {"1200", "9600", "115200"}, {"1200", "9600", "115200", "230400"}},
        {"empty", {}, {"COM1", "USB1", "NET"}},
        {"ports", {"COM3", "NET"}, {}},
        {"mixed scripts", {"English", "简体中文", "繁體中文", "Українська"}, {"English"}},
        {"long items", codePages, {"Thai"}},
        {"full-width bracket", {"12×24", "12×24（雅黑）"}, {"16×32（雅黑）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPageCombo combo;
        combo.addItems(c.items);
        combo.SetWidthFromItems();
        auto hints = PageComboHints(c.items, combo.font());
        EXPECT_EQ(combo.sizeHint(), hints.first);
        EXPECT_EQ(combo.minimumSizeHint(), hints.second);
        EXPECT_TRUE(combo.findChildren<QWidget*>().isEmpty()) << "no drop-down list before it drops down";

        combo.clear();
        combo.addItems(c.later);
        hints = PageComboHints(c.later, combo.font());
        EXPECT_EQ(combo.sizeHint(), hints.first);
        EXPECT_EQ(combo.minimumSizeHint(), hints.second);
        EXPECT_TRUE(combo.findChildren<QWidget*>().isEmpty());
    }

    // A larger font makes a larger combo.
    CPageCombo combo;
    combo.addItems({"9600", "115200"});
    combo.SetWidthFromItems();
    const QSize before = combo.sizeHint();
    QFont larger = combo.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    combo.setFont(larger);
    EXPECT_GT(combo.sizeHint().width(), before.width());
    EXPECT_EQ(combo.sizeHint(), PageComboHints({"9600", "115200"}, larger).first);
}

TEST_F(PageCreation, ABuiltPageHoldsNoDropDownListAndItsCombosFitTheirItems)
{
    for (const bool chinese : {true, false}) {
        platform::SetChineseUiOverride(chinese);
        CKestrixDlg dlg;
        dlg.OnInitDialog();
        dlg.m_tree->setCurrentItem(ItemOf(dlg, "POSA1IV/POSA6/POSA7"));
        CModelPage* page = ModelPage(dlg, "CDialog_PosA1IV");
        ASSERT_TRUE(page->IsCreated());
        const QList<CPageCombo*> combos = page->findChildren<CPageCombo*>();
        ASSERT_GT(combos.size(), 20);
        for (const QWidget* w : page->findChildren<QWidget*>())
            EXPECT_FALSE(w->isWindow()) << w->metaObject()->className();
        for (CPageCombo* combo : combos) {
            const QString id = combo->objectName();
            EXPECT_TRUE(combo->findChildren<QWidget*>().isEmpty()) << id.toStdString();
            // Every combo as wide as its widest item, long ones (code pages) too.
            const auto hints = PageComboHints(Items(combo), combo->font());
            EXPECT_EQ(combo->sizeHint(), hints.first) << id.toStdString();
            EXPECT_EQ(combo->minimumSizeHint(), hints.second) << id.toStdString();
            if (!combo->isHidden()) {
                EXPECT_GE(combo->width(), combo->sizeHint().width()) << id.toStdString();
            }
        }
    }
}
