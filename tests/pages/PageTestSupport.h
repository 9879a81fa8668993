#pragma once
// The page test kit, shared by the page tests of every family (tests/pages/<family>/): language
// and locale, scaled time, a fixture with its own port list and a fixed wall clock, an operator
// that drives a page by control id, recorders that answer every message box and file dialog, a
// probe of the wait box, snapshots built by hand with the bytes a page builds of them, and the
// golden transcripts.
#include "core/CKestrixApp.h"
#include "core/IMainWindowServices.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/PageState.h"
#include "platform/Clock.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/UiLanguage.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestParallelLines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {
class DeviceFixture;
class FakePrinter;
} // namespace testsupport

namespace pagetest {

// 1/20: the Set's 1000 ms delay and 3000 ms read window pass in 50 and 150 ms.
constexpr double kScale = 0.05;

// Scaled time for one test. CTest runs the suites whose name ends in "Timed" one at a time, so a
// loaded machine does not eat their margins (tests/CMakeLists.txt); a test on scaled time in any
// other suite fails.
class ScaledTime {
public:
    explicit ScaledTime(double scale = kScale);
    ~ScaledTime();
    ScaledTime(const ScaledTime&) = delete;
    ScaledTime& operator=(const ScaledTime&) = delete;

private:
    double m_previous; // restored at the end (scopes nest)
};

// UI language and system locale for one test.
class Locale {
public:
    Locale(bool chinese, int lcid);
    ~Locale();
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;
};

// The port-name caches are the program's, shared by all pages: each test lists its own ports.
void ForgetPorts();

// A page test: its own port list and the wall clock on 15 March 2024, 10:00 (factory date "403").
class PageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A page test with scripted parallel status lines (TestParallelLines) whose port tells the base
// address the signal-line check expects, whatever edit 1040 holds. A derived fixture releases its
// page before this TearDown.
class ParallelLinesTest : public PageTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The statuses the next reads give, in order.
    void SetStatuses(std::vector<uint8_t> statuses);

    std::shared_ptr<testsupport::TestParallelLines::State> lines;
};

// Answers every message box with `answer` and remembers what was asked, with the state of the
// program at that moment.
class BoxRecorder {
public:
    struct Box {
        platform::MessageBoxRequest request;
        bool onGuiThread = false;
        int busy = 0;             // theApp.m_bBusy while the box is up
        bool waitBoxOpen = false; // a modal box other than this one was still up
    };

    explicit BoxRecorder(int answer = platform::IDOK);
    // Back to the test main's handler: a box nobody expects fails the test.
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList Texts() const;

    std::vector<Box> boxes;
    std::function<void(const Box&)> onBox;
};

// Answers every open-file dialog with the next of the given paths (cancel once they are used up)
// and remembers what was asked.
class FileChooser {
public:
    explicit FileChooser(QStringList answers = {});
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    void Answer(const QString& path) { m_answers.append(path); }

    std::vector<platform::FileDialogRequest> requests;

private:
    QStringList m_answers;
};

// What the wait box showed while this probe lived: it looks at the modal box every 5 ms of the
// GUI thread's event loop (which runs inside the box's modal loop).
class WaitBoxProbe {
public:
    WaitBoxProbe();
    WaitBoxProbe(const WaitBoxProbe&) = delete;
    WaitBoxProbe& operator=(const WaitBoxProbe&) = delete;

    // The last text the wait box showed (empty: no wait box was seen).
    QString Text() const { return m_text; }
    // Every text it showed, in order, each once in a row.
    QStringList Texts() const { return m_texts; }

private:
    QTimer m_timer;
    QString m_text;
    QStringList m_texts;
};

// When a fake printer first received bytes after this watch began (program milliseconds; -1
// while nothing came). It looks every 1 ms of the GUI thread's event loop, so the time is seen
// after the bytes came: a lower bound of their arrival.
class ArrivalWatch {
public:
    explicit ArrivalWatch(const testsupport::FakePrinter& printer);
    ArrivalWatch(const ArrivalWatch&) = delete;
    ArrivalWatch& operator=(const ArrivalWatch&) = delete;

    int64_t Ms() const { return m_ms; }

private:
    QTimer m_timer;
    platform::Clock::TimePoint m_start;
    int64_t m_ms = -1;
};

// The program's sleeps in the order they began (Clock's sleep observer), while an instance lives.
class SleepRecord {
public:
    SleepRecord() { platform::Clock::SetSleepObserver(&Record); }
    ~SleepRecord() { platform::Clock::SetSleepObserver(nullptr); Clear(); }
    SleepRecord(const SleepRecord&) = delete;
    SleepRecord& operator=(const SleepRecord&) = delete;

    static QList<int64_t> Sleeps()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Store();
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(Lock());
        Store().clear();
    }

private:
    static void Record(int64_t ms)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Store().append(ms);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static QList<int64_t>& Store()
    {
        static QList<int64_t> sleeps;
        return sleeps;
    }
};

// The operator: changes a control the way a person does, so the page's handlers run.
void Choose(CModelPage& page, int id, int index);
void ChooseText(CModelPage& page, int id, const QString& text);
// Replaces an edit's text by typing (a text with Chinese through the input method).
void Type(CModelPage& page, int id, const QString& text);
void Click(CModelPage& page, int id);

// The control is drawn in red: it is on the page's changed list.
bool Red(const QWidget* w);

// The name a screen reader announces: the fixed accessible name, or else what the control shows
// (a button's, check box's or static's current text).
QString SpokenName(QWidget* w);

// The page is idle again: its port closed, the busy flag clear, no wait box, no worker.
void ExpectIdle(const CModelPage& page);
// The print test (1208) with its count edit (1076) empty: the plain box "次数不能为空！" and no port
// opened.
void ExpectEmptyCountRefused(CModelPage& page);

// A snapshot of a page on which only the given controls are set (everything else reads "Not Set").
PageState Snapshot(int portKind, std::initializer_list<std::pair<int, int>> indexes,
                   std::initializer_list<std::pair<int, const char*>> texts = {});
// 1B 09, the items, 1B 15.
QByteArray Envelope(const QByteArray& items);
// The bytes BuildSettings makes of a snapshot, or nothing when it fails (with `why` saying why).
std::optional<QByteArray> Build(const CModelPage& page, const PageState& s, QString* why = nullptr);
// One setting as a table row: a snapshot and the items its batch holds between 1B 09 and 1B 15.
struct ItemRow {
    const char* name;
    PageState snapshot;
    const char* items; // hex
};
// Builds each row's batch and compares it with the row's items in the envelope.
void ExpectItems(const CModelPage& page, const std::vector<ItemRow>& rows);
// One case of a page's input checks: the switches and texts of a USB snapshot, and the string ids
// of the messages ValidateSettingInputs collects of it, in their order.
struct InputCase {
    const char* name;
    std::vector<std::pair<int, int>> switches;
    std::vector<std::pair<int, const char*>> texts;
    std::vector<int> messages;
};
void ExpectInputChecks(const CModelPage& page, const std::vector<InputCase>& cases);

// A button whose command reports the printer's reply in the page's box: against a silent printer
// and one that answers "ERROR", a click sends exactly `sent` (hex) and shows `okText` or
// `failText` (caption "提示"), and the page ends idle.
void ExpectReplyReported(CModelPage& page, testsupport::FakePrinter& printer, int button, const char* sent,
                         const char* okText, const char* failText);

// Writes a 64 x 8 monochrome test logo with a pattern at the program's path of `windowsPath`
// (C:\Temp\Test80.bmp, ...), which a page reads when it is constructed; returns the Linux path.
QString WriteTestLogo(const char* windowsPath);
// Writes `bytes` as the file `name` in the folder `dir`; returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// The interface test's receipt of one leg ("USB", "COM", "NET"): its text, then the cut, the tail
// mark, both drawer pulses and a line feed.
QByteArray InterfaceReceipt(const char* kind);

// The width test of a print test: `lines` lines of columns / 2 glyphs CB BC, then `lines` lines
// of `columns` letters "a", each line ending in CR LF.
QByteArray WidthTestLines(int columns, int lines);
// Page `n` of CommonUtils::PrintTestPages ("Print Test OK...打印测试通过" in code page 936), with
// its cut 1D 56 42 00 when `cut`.
QByteArray NumberedTestPage(int n, bool cut);
// Pages 1 to `count`, each cut, then the tail mark 1D 69 20 and both drawer pulses.
QByteArray CutTestPagesWithTail(int count);

// Golden transcripts: hex text under tests/fixtures/pages/, '#' starts a comment.
QString FixturePath(const QString& name);
QByteArray ReadFixture(const QString& name);

std::string Hex(const QByteArray& bytes);

// The items of combo `id`, in order (none when the page has no such combo).
QStringList ComboItems(const CModelPage& page, int id);
// The texts of the port combo 1000, in order.
QStringList PortEntries(const CModelPage& page);

// COM3 (a plain file, no printer behind it) and one USB printer (vendor 0483, product 5720)
// without a printer behind it: a page offering every kind lists COM3, USB1, NET.
void PlugComFileAndUsb(testsupport::DeviceFixture& tree);

// How DefaultSettingsBatch drives the page: the system locale, the port entry chosen, how many
// entries the page lists and the kind of the chosen one, what the operator does after ticking
// Default Settings, and the UI language.
struct DefaultsRun {
    int lcid = 2052;
    int entry = 0;
    int entries = 3;
    int portKind = PORT_COM;
    std::function<void(CModelPage&)> after{};
    bool chinese = true; // the UI language (false: English)
};
// The batch a page builds with Default Settings checked on a fake device tree with COM3 and USB1
// (PlugComFileAndUsb: a page offering every kind lists COM3, USB1, NET); empty when the build
// fails. `make` constructs the page.
QByteArray DefaultSettingsBatch(const std::function<std::unique_ptr<CModelPage>()>& make, const DefaultsRun& run);
template <typename Page>
QByteArray DefaultSettingsBatch(const DefaultsRun& run)
{
    return DefaultSettingsBatch([] { return std::unique_ptr<CModelPage>(new Page); }, run);
}
// Entry 0 COM3, entry 1 USB1 of a page offering every kind.
template <typename Page>
QByteArray DefaultSettingsBatch(int lcid, int entry)
{
    return DefaultSettingsBatch<Page>({.lcid = lcid, .entry = entry, .portKind = entry == 0 ? PORT_COM : PORT_USB});
}

// A new page of type `Page` with its window created, listing the ports again.
template <class Page>
std::unique_ptr<Page> MakeCreatedPage()
{
    ForgetPorts();
    auto page = std::make_unique<Page>();
    page->Create();
    return page;
}

// The main window as far as the pages see it, for the life of the object: the model pictures it was
// asked to show, in order.
class ModelPictureRecorder : public IMainWindowServices {
public:
    ModelPictureRecorder() { theApp.m_pMainWnd = this; }
    ~ModelPictureRecorder() override { theApp.m_pMainWnd = nullptr; }
    ModelPictureRecorder(const ModelPictureRecorder&) = delete;
    ModelPictureRecorder& operator=(const ModelPictureRecorder&) = delete;

    void ShowModelPicture(const QString& model) override { pictures << model; }
    QString SelectedLabel() const override { return {}; }
    int BoardRevision() const override { return 0; }

    QStringList pictures;
};

// The lengths of the pauses (platform::Clock::SleepMs) taken on any thread while it lives, in order;
// one at a time.
class PauseLog {
public:
    PauseLog();
    ~PauseLog();
    PauseLog(const PauseLog&) = delete;
    PauseLog& operator=(const PauseLog&) = delete;

    static std::vector<int64_t> Taken();
    // How many of them were `ms` long.
    static long Count(int64_t ms);
};

// Exactly `expected` reaches the fake printer, and nothing more within a second (scaled).
void ExpectReceived(const testsupport::FakePrinter& printer, const QByteArray& expected);

// While it lives the application swallows Enter presses before any window but a message box sees
// them, as the program's application object does.
class SwallowEnterPresses : public QObject {
public:
    SwallowEnterPresses();
    ~SwallowEnterPresses() override;
    SwallowEnterPresses(const SwallowEnterPresses&) = delete;
    SwallowEnterPresses& operator=(const SwallowEnterPresses&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;
};

// A page of type `Page` on scaled time with a fake printer on COM3 and one on the first USB port
// (ptys), under a Chinese UI with locale 2052. Scaled time: the suite's name ends in "Timed".
template <class Page>
class ComUsbPageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
        tree.AddUsbPrinter(0, 0x0483, 0x5720, usb.OpenPty());
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    // A new page that lists the ports again, with port entry `entry` selected.
    void MakePage(int entry)
    {
        page.reset();
        page = MakeCreatedPage<Page>();
        Choose(*page, 1000, entry);
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    testsupport::DeviceFixture tree;
    testsupport::FakePrinter com;
    testsupport::FakePrinter usb;
    std::unique_ptr<Page> page;
};

// `s` with the factory date 1275 on `date` (the kit's wall clock gives "403").
inline PageState WithDate(PageState s, const QDate& date = QDate(2024, 3, 15))
{
    s[1275].date = date;
    return s;
}

// A page of type `Page` under a Chinese UI and locale 2052 on the kit's tree (COM3 a plain file,
// USB1: PlugComFileAndUsb); the editions and the checks back to their shipped state at the end.
template <class Page>
class TreePageTest : public PageTest {
protected:
    void TearDown() override
    {
        theApp.m_bNeutralEdition = 0;
        theApp.m_bProductionEdition = 1;
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }
    std::unique_ptr<Page> Make()
    {
        PlugComFileAndUsb(tree);
        return MakeCreatedPage<Page>();
    }

    const Locale locale{true, 2052};
    testsupport::DeviceFixture tree;
};

// A page of type `Page` on scaled time with a fake printer behind a FIFO presented as LPT1 and
// the parallel status lines scripted (ParallelLinesTest), under a Chinese UI with locale 2052.
// Scaled time: the suite's name ends in "Timed".
template <class Page>
class LptPageTest : public ParallelLinesTest {
protected:
    void TearDown() override
    {
        page.reset();
        ParallelLinesTest::TearDown();
    }
    // A new page that lists LPT1 (its first entry) and the kinds it offers beside it.
    void MakePage()
    {
        const QString fifo = tree.ScratchPath("lpt1.fifo");
        ASSERT_TRUE(printer.OpenFifo(fifo));
        ASSERT_TRUE(tree.AddDosDevice("lpt1", fifo));
        page = MakeCreatedPage<Page>();
        ASSERT_EQ(page->SelectedPortKind(), PORT_LPT);
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    testsupport::DeviceFixture tree;
    testsupport::FakePrinter printer;
    std::unique_ptr<Page> page;
};

} // namespace pagetest
