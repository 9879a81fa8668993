/*
 * Implements the page test kit that drives pages the way a person does and checks what they build,
 * show and send. Most helpers are scoped guards: the constructor puts in a program-wide hook or
 * override (clock scale, locale, message-box and file-dialog handlers, sleep observer, event
 * filter) and the destructor puts in a fallback. The operator helpers assert that a control exists
 * and is enabled before acting on it, so the page's own handlers run. Byte checks turn snapshots
 * into batches through BuildSettings and compare them as spaced uppercase hex. The state shared
 * across helpers is theApp, the platform hooks and a mutex-guarded static pause list.
 */
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "parsers/HexText.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "ui/CDialog_Wait.h"

#include <QAccessible>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <mutex>

namespace pagetest {

ScaledTime::ScaledTime(double scale)
    : m_previous(platform::Clock::Scale())
{
    // current_test_info is null outside a running test, so the suite-name check only applies
    // inside one.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && !QByteArray(test->test_suite_name()).endsWith("Timed"))
        ADD_FAILURE() << "a test on scaled time belongs to a suite whose name ends in Timed, which CTest runs "
                         "serially: "
                      << test->test_suite_name();
    // The scale is set even when the suite check fails, so the test still runs on scaled time and
    // is only marked failed.
    platform::Clock::SetScale(scale);
}

ScaledTime::~ScaledTime()
{
    // Restoring the scale saved at construction lets nested ScaledTime scopes unwind in reverse
    // order.
    platform::Clock::SetScale(m_previous);
}

Locale::Locale(bool chinese, int lcid)
{
    platform::SetChineseUiOverride(chinese);
    platform::SetSystemLcidOverride(lcid);
}

Locale::~Locale()
{
    // Both overrides are cleared rather than restored, so Locale objects do not nest: an inner
    // one's end also drops any outer override.
    platform::SetChineseUiOverride(std::nullopt);
    platform::SetSystemLcidOverride(std::nullopt);
}

void ForgetPorts()
{
    theApp.ForgetPortNames();
}

void PageTest::SetUp()
{
    // Each test starts with empty port-name caches, so a page lists only the ports of this test's
    // tree.
    ForgetPorts();
    // Every test sees the same wall-clock date, so date-derived settings are stable.
    platform::WallClock::Set(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
}

void PageTest::TearDown()
{
    platform::WallClock::Reset();
    ForgetPorts();
}

BoxRecorder::BoxRecorder(int answer)
{
    // The handler captures this, so the recorder must outlive every box it may answer; the
    // destructor swaps the handler out.
    platform::SetMessageBoxHandler([this, answer](const platform::MessageBoxRequest& r) {
        Box box;
        box.request = r;
        box.onGuiThread = platform::IsGuiThread();
        box.busy = theApp.m_bBusy.load();
        box.waitBoxOpen = QApplication::activeModalWidget() != nullptr;
        boxes.push_back(box);
        // onBox runs after the box is stored, so a callback already finds it in boxes.
        if (onBox)
            onBox(box);
        return answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    // The destructor installs a failing handler instead of restoring the previous one, so an outer
    // recorder stops answering once an inner one ends.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
        return platform::IDCANCEL;
    });
}

QStringList BoxRecorder::Texts() const
{
    QStringList out;
    for (const Box& b : boxes)
        out << b.request.text;
    return out;
}

FileChooser::FileChooser(QStringList answers)
    : m_answers(std::move(answers))
{
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& r) {
        requests.push_back(r);
        // Answers are consumed first-in first-out; once they run out an empty path is returned.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

FileChooser::~FileChooser()
{
    platform::SetFileDialogHandler([](const platform::FileDialogRequest& r) {
        ADD_FAILURE() << "unexpected file dialog: " << r.filter.toStdString();
        return QString();
    });
}

WaitBoxProbe::WaitBoxProbe()
{
    // The timer fires only while the GUI thread's event loop runs, which includes the wait box's
    // modal loop.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A box caught before its first tick has no text yet: only what it shows is recorded.
        auto* wait = qobject_cast<CDialog_Wait*>(QApplication::activeModalWidget());
        if (wait && !wait->m_label->text().isEmpty()) {
            m_text = wait->m_label->text();
            // Only consecutive repeats are dropped: texts A, A, B, A are stored as A, B, A.
            if (m_texts.isEmpty() || m_texts.last() != m_text)
                m_texts.append(m_text);
        }
    });
    m_timer.start(5);
}

ArrivalWatch::ArrivalWatch(const testsupport::FakePrinter& printer)
    : m_start(platform::Clock::Now())
{
    // The printer is captured by reference and must outlive the watch; m_ms is set once, at the
    // first tick that finds received bytes.
    QObject::connect(&m_timer, &QTimer::timeout, [this, &printer] {
        if (m_ms < 0 && !printer.Received().isEmpty())
            m_ms = platform::Clock::ElapsedMs(m_start);
    });
    m_timer.start(1);
}

void Choose(CModelPage& page, int id, int index)
{
    CPageCombo* combo = page.ComboCtrl(id);
    // ASSERT_* in a void function returns at once, so nothing is changed on a missing or disabled
    // combo.
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_TRUE(combo->isEnabled()) << id;
    ASSERT_LT(index, combo->count()) << id;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so it is
    // emitted here for the page's handler to run.
    emit combo->activated(index);
}

void ChooseText(CModelPage& page, int id, const QString& text)
{
    CPageCombo* combo = page.ComboCtrl(id);
    ASSERT_NE(combo, nullptr) << id;
    // findText matches exactly and case-sensitively; -1 fails the assert below.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(page, id, index);
}

void Type(CModelPage& page, int id, const QString& text)
{
    QLineEdit* edit = page.EditCtrl(id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->isEnabled()) << id;
    // With the whole text selected, the typed keys replace it; an empty text becomes one Backspace
    // that deletes the selection.
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
        // Chinese comes from an input method, committed as a whole (key clicks carry ASCII only).
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void Click(CModelPage& page, int id)
{
    QAbstractButton* button = page.ButtonCtrl(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

bool Red(const QWidget* w)
{
    // Both the button-text and text colours must be pure red; one red role alone is not counted.
    return w->palette().color(QPalette::ButtonText) == QColor(0xFF, 0, 0) &&
           w->palette().color(QPalette::Text) == QColor(0xFF, 0, 0);
}

QString SpokenName(QWidget* w)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    // With no fixed name, the accessibility interface's Name text gives what the control shows;
    // there is no interface for some widgets, which gives an empty name.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

void ExpectIdle(const CModelPage& page)
{
    EXPECT_EQ(page.m_port.m_portType.load(), PORT_NONE);
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
    EXPECT_EQ(page.m_pWaitDlg, nullptr);
    EXPECT_FALSE(page.IsWorkerRunning());
}

void ExpectEmptyCountRefused(CModelPage& page)
{
    BoxRecorder boxes;
    page.SetWindowText(1076, "");
    // An unchanged session id after the click shows that no port session began.
    const quint64 session = page.m_port.SessionId();
    Click(page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_EQ(page.m_port.SessionId(), session);
}

PageState Snapshot(int portKind, std::initializer_list<std::pair<int, int>> indexes,
                   std::initializer_list<std::pair<int, const char*>> texts)
{
    PageState s;
    s.portKind = portKind;
    // operator[] creates the entry for each id, so only the listed controls differ from their
    // unset default.
    for (const auto& [id, index] : indexes)
        s[id].index = index;
    for (const auto& [id, text] : texts)
        s[id].text = QString::fromUtf8(text);
    return s;
}

QByteArray Envelope(const QByteArray& items)
{
    return QByteArray::fromHex("1B09") + items + QByteArray::fromHex("1B15");
}

std::optional<QByteArray> Build(const CModelPage& page, const PageState& s, QString* why)
{
    SettingBatch batch;
    QString message;
    if (!page.BuildSettings(s, batch, message)) {
        // The page's own message wins; the batch's failure text is used only when the page gave
        // none.
        if (why)
            *why = message.isEmpty() ? batch.failureText() : message;
        return std::nullopt;
    }
    return batch.bytes();
}

void ExpectItems(const CModelPage& page, const std::vector<ItemRow>& rows)
{
    for (const ItemRow& row : rows) {
        SCOPED_TRACE(row.name);
        QString why;
        const std::optional<QByteArray> bytes = Build(page, row.snapshot, &why);
        ASSERT_TRUE(bytes) << why.toStdString();
        // Comparing hex strings makes gtest print a mismatch as readable bytes.
        EXPECT_EQ(Hex(*bytes), Hex(Envelope(QByteArray::fromHex(row.items))));
    }
}

void ExpectInputChecks(const CModelPage& page, const std::vector<InputCase>& cases)
{
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a USB snapshot with nothing set, then applies its switches and
        // texts.
        PageState s = Snapshot(PORT_USB, {});
        for (const auto& [id, index] : c.switches)
            s[id].index = index;
        for (const auto& [id, text] : c.texts)
            s[id].text = QString::fromUtf8(text);
        QString expected;
        // The expected messages are concatenated in their listed order, matching the collected
        // string exactly.
        for (int id : c.messages)
            expected += platform::LoadStringId(id);
        EXPECT_EQ(page.ValidateSettingInputs(s).collected, expected);
    }
}

QString FixturePath(const QString& name)
{
    return QDir(QStringLiteral(KX_PAGE_FIXTURES)).absoluteFilePath(name);
}

QByteArray ReadFixture(const QString& name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    std::string hex;
    // Text after '#' on each line is dropped and the lines are joined with spaces before parsing.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype hash = line.indexOf('#');
        hex += (hash < 0 ? line : line.left(hash)).toStdString() + ' ';
    }
    std::string bytes;
    // A negative parse result fails the test, but the bytes parsed so far are still returned.
    EXPECT_GE(parsers::HexTextToBytes(hex, bytes), 0) << name.toStdString();
    return QByteArray::fromStdString(bytes);
}

std::string Hex(const QByteArray& bytes)
{
    // For example, bytes 0x1b 0x09 become "1B 09".
    return bytes.toHex(' ').toUpper().toStdString();
}

QStringList ComboItems(const CModelPage& page, int id)
{
    QStringList out;
    // A missing combo yields an empty list rather than a failure.
    if (const CPageCombo* combo = page.ComboCtrl(id))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

QStringList PortEntries(const CModelPage& page)
{
    return ComboItems(page, 1000);
}

void PlugComFileAndUsb(testsupport::DeviceFixture& tree)
{
    // An existing plain file gives the DOS device a target to open without any printer behind it.
    QFile target(tree.ScratchPath("com3-target"));
    EXPECT_TRUE(target.open(QIODevice::WriteOnly));
    EXPECT_TRUE(tree.AddDosDevice("com3", target.fileName()));
    tree.AddUsbPrinter(0, 0x0483, 0x5720);
}

QByteArray DefaultSettingsBatch(const std::function<std::unique_ptr<CModelPage>()>& make, const DefaultsRun& run)
{
    // Locale, caches and tree are set before the page is made, and they are destroyed in reverse:
    // page, tree, then locale.
    const Locale locale(run.chinese, run.lcid);
    ForgetPorts();
    testsupport::DeviceFixture tree;
    PlugComFileAndUsb(tree);

    const std::unique_ptr<CModelPage> page = make();
    page->Create();
    EXPECT_EQ(page->ComboCtrl(1000)->count(), run.entries);
    Choose(*page, 1000, run.entry);
    Click(*page, 1181);
    if (run.after)
        run.after(*page);
    const PageState s = page->TakeSnapshot();
    EXPECT_EQ(s.portKind, run.portKind);
    // A failed build returns an empty array rather than failing here.
    return Build(*page, s).value_or(QByteArray());
}

namespace {

std::mutex& PauseLock()
{
    // Function-local statics are built on first use, so they exist before any observer callback
    // reaches them.
    static std::mutex lock;
    return lock;
}

std::vector<int64_t>& Pauses()
{
    static std::vector<int64_t> pauses;
    return pauses;
}

void RecordPause(int64_t ms)
{
    // Sleeps may start on any thread, so every access to the list takes the lock.
    const std::lock_guard<std::mutex> lock(PauseLock());
    Pauses().push_back(ms);
}

} // namespace

PauseLog::PauseLog()
{
    {
        const std::lock_guard<std::mutex> lock(PauseLock());
        // Clearing at construction lets Taken report only this log's pauses; the list remains
        // readable after the log ends until the next one begins.
        Pauses().clear();
    }
    platform::Clock::SetSleepObserver(&RecordPause);
}

PauseLog::~PauseLog()
{
    platform::Clock::SetSleepObserver(nullptr);
}

std::vector<int64_t> PauseLog::Taken()
{
    const std::lock_guard<std::mutex> lock(PauseLock());
    return Pauses();
}

long PauseLog::Count(int64_t ms)
{
    const std::lock_guard<std::mutex> lock(PauseLock());
    // For example, pauses 50, 150, 50 give Count(50) == 2.
    return std::count(Pauses().begin(), Pauses().end(), ms);
}

void ExpectReceived(const testsupport::FakePrinter& printer, const QByteArray& expected)
{
    // The first wait proves every expected byte arrived; the second, for one byte more, proves
    // nothing followed within its window.
    EXPECT_TRUE(printer.WaitForReceived(static_cast<int>(expected.size()), 2000));
    EXPECT_FALSE(printer.WaitForReceived(static_cast<int>(expected.size()) + 1, 1000));
    EXPECT_EQ(Hex(printer.Received()), Hex(expected));
}

SwallowEnterPresses::SwallowEnterPresses()
{
    qApp->installEventFilter(this);
}

SwallowEnterPresses::~SwallowEnterPresses()
{
    qApp->removeEventFilter(this);
}

bool SwallowEnterPresses::eventFilter(QObject* target, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(target);
    const bool enter = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
    // Only Key_Return presses to a widget outside a QMessageBox are consumed; the keypad's
    // Key_Enter and non-widget targets pass through.
    return enter && widget && !qobject_cast<QMessageBox*>(widget->window());
}

QByteArray InterfaceReceipt(const char* kind)
{
    return QByteArray(kind) + ":Print Test OK...\r\n\r\n\r\n" +
           QByteArray::fromHex("1D564200" "1D6920" "1B70003232" "1B70013232" "0A");
}

QByteArray WidthTestLines(int columns, int lines)
{
    return (QByteArray("\xCB\xBC").repeated(columns / 2) + "\r\n").repeated(lines) +
           (QByteArray(columns, 'a') + "\r\n").repeated(lines);
}

QByteArray NumberedTestPage(int n, bool cut)
{
    // The page number is not padded, so page 12 reads "<12>".
    const QByteArray page = QByteArray("          <") + QByteArray::number(n) + ">\r\nPrint Test OK..." +
                            QByteArray::fromHex("B4F2D3A1B2E2CAD4CDA8B9FD") + "\r\n";
    return cut ? page + QByteArray::fromHex("1D564200") : page;
}

QByteArray CutTestPagesWithTail(int count)
{
    QByteArray pages;
    for (int n = 1; n <= count; ++n)
        pages += NumberedTestPage(n, true);
    // The tail follows all the pages only once, after the last cut.
    return pages + QByteArray::fromHex("1D6920" "1B70003232" "1B70013232" "0A");
}

void ExpectReplyReported(CModelPage& page, testsupport::FakePrinter& printer, int button, const char* sent,
                         const char* okText, const char* failText)
{
    for (bool error : {false, true}) {
        SCOPED_TRACE(error ? "ERROR" : "no reply");
        printer.ClearRules();
        // Records are cleared each pass, so Received shows only this click's bytes.
        printer.ClearRecords();
        if (error)
            printer.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(page, button);
        EXPECT_EQ(Hex(printer.Received()), sent);
        // ASSERT stops this pass before boxes[0] is read when the texts differ.
        ASSERT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(error ? failText : okText)}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        ExpectIdle(page);
    }
    // Rules are cleared again so the printer is silent for whatever follows.
    printer.ClearRules();
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open is flagged, but the path is returned anyway.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QString WriteTestLogo(const char* windowsPath)
{
    const QString path = platform::MapWindowsPath(QString::fromLatin1(windowsPath));
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    testbmp::Shape shape;
    shape.width = 64;
    shape.height = 8;
    // Pixel values are r * 7 + i * 13 + 1 truncated to 8 bits: row 1, index 2 gives 34.
    shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 7 + i * 13 + 1); };
    testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
    return path;
}

void ParallelLinesTest::SetUp()
{
    PageTest::SetUp();
    lines = testsupport::TestParallelLines::Install();
    // The state is set under its lock, which every access to it takes.
    std::lock_guard<std::mutex> l(lines->lock);
    lines->reportsRegistered = false;
    // The base is fixed here regardless of the page's edit, so the check always expects this
    // address.
    lines->basePort = 0x378;
}

void ParallelLinesTest::TearDown()
{
    // Lines are uninstalled before the base tear-down; a derived fixture must already have
    // released its page.
    testsupport::TestParallelLines::Uninstall();
    lines.reset();
    PageTest::TearDown();
}

void ParallelLinesTest::SetStatuses(std::vector<uint8_t> statuses)
{
    std::lock_guard<std::mutex> l(lines->lock);
    lines->statuses = std::move(statuses);
    // Resetting the read counter makes the next read return the first of the new statuses.
    lines->reads = 0;
}

} // namespace pagetest
