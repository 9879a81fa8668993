// The production run of the portable F-series pages: no pause before the settings or the tests,
// the short test of F12, F23 and F23i (no count, no pages), F23's test bitmap and feed-counter
// reset, F31's and F70's tests after the K forms, and the banners of each kind.
#include "tests/automation/PortableAutomationTest.h"

#include "automation/AutomationForm.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_receipt/CDialog_PortableF12.h"
#include "pages/portable_receipt/CDialog_PortableF23.h"
#include "pages/portable_receipt/CDialog_PortableF23i.h"
#include "pages/portable_receipt/CDialog_PortableF31.h"
#include "pages/portable_receipt/CDialog_PortableF70.h"

#include <QFile>

using namespace automationtest;
using namespace portableautomation;

namespace {

constexpr int kFCount = 1076, kPowerOff = 1054;
const QByteArray kFeedCounterReset("\x1D\x67\x30\x00\x14\x00", 6);
const QByteArray kPrintNvBitmap0("\x1C\x50\x00", 3);

const QByteArray kShortSettings = Banner(11, "设置成功！", 10, 6);     // 37 bytes
const QByteArray kShortUsb = Banner(10, "开始USB口调试", 9, 6);       // 38
const QByteArray kShortSuccess = Banner(8, "打印测试成功", 8, 2);     // 30
const QByteArray kComBanner = Banner(21, "C O M", 21, 6);             // 53

class PortableFAutomationTimed : public AutomationRunTest {
protected:
    // Once Start was clicked: one printer run to its count, until the 15000 ms pause before the
    // removal wait; Stop there ends the run at once.
    void StopInThePauseBeforeTheRemovalWait()
    {
        ASSERT_TRUE(WaitFor([&] { return SleepRecord::Sleeps().contains(15000); }, 60000))
            << Lines().join("\n").toStdString();
        ASSERT_NO_FATAL_FAILURE(StopAndExpectPromptEnd());
        EXPECT_EQ(Text(1321), QStringLiteral("成功1台"));
    }

    const SleepRecord sleeps;
};

} // namespace

TEST_F(PortableFAutomationTimed, EachFormSetsAtOnceAndPrintsItsBannersLinesPagesAndResets)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        bool com;          // the printer on COM3 (F12's one kind), else on USB
        const char* count; // null: the page has no count edit
        QByteArray settingsBanner, kindBanner, successBanner;
        int glyphs, letters, lines;
        int pages;
        bool tailAndDrawer;
        QByteArray counterReset;
        bool processId;
        int powerOff; // the auto power-off item chosen (-1: left as it is)
        QList<int64_t> sleeps; // the lasting ones from the batch's reply delay to the removal pause
    };
    const Case cases[] = {
        // The short test: no pages, no completion query, nothing after the self-test, no count pause.
        {"F12", [this] { MakePage<CDialog_PortableF12>(); }, true, nullptr, kShortSettings, kComBanner, kShortSuccess,
         20, 40, 3, 0, false, kCounterReset, false, -1, {1000, 3000, 1000, 2000, 15000}},
        // Its build's own pause before the chosen item (waited with the batch), no other before it.
        {"F23i", [this] { MakePage<CDialog_PortableF23i>(); }, false, nullptr, kShortSettings, kShortUsb,
         kShortSuccess, 20, 40, 3, 0, false, kCounterReset, false, 1, {1000, 3000, 1000, 2000, 15000}},
        // K60's test with its own USB banner, 2000 ms after the pages and no form feed.
        {"F31", [this] { MakePage<CDialog_PortableF31>(); }, false, "3", Banner(19, "设置成功！", 19, 6),
         Banner(18, "开始USB口调试", 18, 6), Banner(16, "打印测试成功", 16, 2), 24, 48, 5, 3, true, kCounterReset,
         true, -1, {1000, 3000, 2000, 1000, 1500, 2000, 15000}},
        // K14's test: pages cut, no feed tail or drawer kick, the count pause kept.
        {"F70", [this] { MakePage<CDialog_PortableF70>(); }, false, "2", kShortSettings, kShortUsb, kShortSuccess, 16,
         32, 5, 2, false, kCounterReset, true, -1, {1000, 3000, 1000, 1000, 2000, 15000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepRecord::Clear();
        FakePrinter printer;
        ModemLinesGuard guard;
        if (c.com) {
            ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
            guard.lines->Set(printer.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
        } else {
            tree.AddUsbPrinter(0, 0x0483, 0x5720, printer.OpenPty());
        }
        c.make();
        // The kind the page ticks is the one tested.
        EXPECT_EQ(page->IsChecked(kCom), c.com);
        EXPECT_EQ(page->IsChecked(kUsb), !c.com);
        if (c.count)
            Type(*page, kFCount, c.count);
        if (c.powerOff >= 0)
            Choose(*page, kPowerOff, c.powerOff);
        const QByteArray batch = PageBatch();
        if (c.powerOff >= 0) {
            SettingBatch built(SettingBatch::kSettingCapacity);
            QString why;
            ASSERT_TRUE(page->PrepareSettingBatch(built, why));
            EXPECT_EQ(built.pauseMs(), 3000);
        }
        Click(*page, kStart);
        ASSERT_NO_FATAL_FAILURE(StopInThePauseBeforeTheRemovalWait());

        const QByteArray received = printer.Received();
        ExpectPieces(received, {
                                   {"settings banner", c.settingsBanner, static_cast<int>(c.settingsBanner.size()), 1},
                                   {"kind banner", c.kindBanner, static_cast<int>(c.kindBanner.size()), 1},
                                   {"glyph line", GlyphLine(c.glyphs), c.glyphs * 2 + 2, c.lines},
                                   {"letter line", LetterLine(c.letters), c.letters + 2, c.lines},
                                   {"success banner", c.successBanner, static_cast<int>(c.successBanner.size()), 1},
                               });
        // The batch right after the paper check, its banner right after it.
        EXPECT_TRUE(received.startsWith(kPaperRequest + batch + c.settingsBanner)) << Hex(received.left(80));
        EXPECT_EQ(received.count(kCut), c.pages);
        EXPECT_EQ(received.contains(kCut + kTailAndDrawer), c.tailAndDrawer);
        EXPECT_EQ(received.contains(kProcessIdRequest), c.processId);
        // The success banner, the counter reset, the self-test and nothing after it.
        EXPECT_TRUE(received.endsWith(c.successBanner + c.counterReset + kSelfTest)) << Hex(received.right(60));
        const QStringList lines = Lines();
        EXPECT_LT(lines.indexOf(QStringLiteral("清切刀走纸")), lines.indexOf(QStringLiteral("打印自检页")));

        EXPECT_EQ(Lasting(SleepRecord::Sleeps()).mid(0, c.sleeps.size()), c.sleeps) << Listed(SleepRecord::Sleeps());
        page.reset();
        if (c.com)
            tree.RemoveDosDevice("com3");
        else
            tree.Remove("usb/lp0");
        log.Clear();
    }
}

TEST_F(PortableFAutomationTimed, F23PrintsItsTestBitmapAndResetsTheFeedCounterAlone)
{
    const QString bitmap = WriteTestLogo(CDialog_PortableF23::kTestBitmap);
    // The test prefix is shared by the program's tests: the bitmap goes whatever happens here.
    const struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{bitmap};
    usb.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
    PlugUsb();
    MakePage<CDialog_PortableF23>();
    page->m_strBitmapPath.clear();
    Click(*page, kStart);
    ASSERT_NO_FATAL_FAILURE(StopInThePauseBeforeTheRemovalWait());
    // The short test with the download into slot 0, 2000 ms, FS P 0; the feed counter reset alone.
    const QByteArray received = usb.Received();
    EXPECT_EQ(Hex(received), Hex(ReadFixture("../automation/f23_usb_pass.hex")));
    const QByteArray download = ReadFixture("portablef23_test_bitmap_download.hex");
    EXPECT_TRUE(received.contains(LetterLine(40) + download + kPrintNvBitmap0 + kShortSuccess))
        << Hex(received.right(120));
    EXPECT_TRUE(received.endsWith(kShortSuccess + kFeedCounterReset + kSelfTest));
    EXPECT_FALSE(received.contains(kCounterReset));
    EXPECT_TRUE(InOrder(Lasting(SleepRecord::Sleeps()), {1000, 3000, 2000, 1000, 2000, 15000}))
        << Listed(SleepRecord::Sleeps());
    EXPECT_EQ(page->m_strBitmapPath, QString::fromUtf8(CDialog_PortableF23::kTestBitmap));
    EXPECT_TRUE(Lines().contains(QStringLiteral("打印自检页")));
    page.reset();

    // Absent: the check's box, answered; no download, no pause, no FS P; the banner still follows
    // and the printer passes.
    QFile::remove(bitmap);
    SleepRecord::Clear();
    usb.ClearRecords();
    log.Clear();
    MakePage<CDialog_PortableF23>();
    BoxRecorder boxes;
    Click(*page, kStart);
    ASSERT_NO_FATAL_FAILURE(StopInThePauseBeforeTheRemovalWait());
    EXPECT_EQ(boxes.boxes.size(), 1u);
    const QByteArray without = usb.Received();
    EXPECT_FALSE(without.contains(kPrintNvBitmap0));
    EXPECT_FALSE(without.contains(QByteArray("\x1B\xFE", 2))) << Hex(without);
    EXPECT_TRUE(without.contains(LetterLine(40) + kShortSuccess + kFeedCounterReset + kSelfTest));
    EXPECT_EQ(Lasting(SleepRecord::Sleeps()).mid(0, 5), QList<int64_t>({1000, 3000, 1000, 2000, 15000}))
        << Listed(SleepRecord::Sleeps());
}

TEST_F(PortableFAutomationTimed, F31AndF70RefuseAnEmptyCount)
{
    PlugUsb();
    const std::function<void()> makers[] = {[this] { MakePage<CDialog_PortableF31>(); },
                                            [this] { MakePage<CDialog_PortableF70>(); }};
    for (const auto& make : makers) {
        make();
        ASSERT_TRUE(page->IsChecked(kUsb));
        Type(*page, kFCount, "");
        Click(*page, kStart);
        ASSERT_TRUE(WaitFor([&] { return !Running(); }));
        EXPECT_EQ(Lines(), QStringList({kBegin, kInit, kNewPrinter, QStringLiteral("次数不能为空！"), kEnd}));
        page.reset();
    }
    EXPECT_TRUE(usb.Received().isEmpty());
}

TEST(PortableFAutomationForms, EveryFPageRunsItsFormWithStartAndStop)
{
    using Form = const automation::AutomationForm& (*)();
    struct Row {
        const char* page;
        const frame::PageTable& table;
        Form form;
        int countEdit; // 0: none, so that a run locks no other control of that id
    };
    const Row rows[] = {
        {"F12", CDialog_PortableF12::kTable, &automation::F12Form, 0},
        {"F23", CDialog_PortableF23::kTable, &automation::F23Form, 0},
        {"F23i", CDialog_PortableF23i::kTable, &automation::F12Form, 0},
        {"F31", CDialog_PortableF31::kTable, &automation::F31Form, kFCount},
        {"F70", CDialog_PortableF70::kTable, &automation::F70Form, kFCount},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        ExpectRunsForm(r.table, r.form);
        EXPECT_EQ(r.table.ids.countEdit, r.countEdit);
    }
    // The forms that need no count; the 53-byte banners of the other kinds.
    for (Form form : {&automation::F12Form, &automation::F23Form})
        EXPECT_FALSE(form().start.countRequired);
    for (Form form : {&automation::F31Form, &automation::F70Form})
        EXPECT_TRUE(form().start.countRequired);
    for (Form form : {&automation::F12Form, &automation::F23Form, &automation::F31Form, &automation::F70Form}) {
        const auto& b = form().tests.kindBanners;
        for (const QString& banner : {b.net, b.com, b.lpt})
            EXPECT_EQ(Gbk(banner.toUtf8().constData()).size(), 53);
    }
}
