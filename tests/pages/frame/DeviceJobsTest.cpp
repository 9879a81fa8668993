// The frame's device jobs: the counter reset button (feed and cutter counters), the rows shown only
// in the production edition, and the automation's job mode of the worker (a bitmap download started
// from the automation's thread runs without the wait box, reports into the automation list and
// signals its event; the operator's Set afterwards runs behind the wait box again). A fake printer
// behind a pty presented as COM3.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"
#include "platform/Event.h"
#include "platform/WinPath.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>
#include <thread>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

const char* const kBitmap = R"(C:\Temp\JobBitmap.bmp)";

class JobsPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using frame::On;
        static const frame::PageTable table = {
            .templateId = 5,
            .ports = frame::PortsCom,
            .groups = {frame::PortTypeGroup(0),
                       frame::PcSerialGroup(0),
                       {0,
                        nullptr,
                        nullptr,
                        1,
                        {
                            {frame::Setting(1011, "心跳:", {"不设置", "A", "B"}, 0, 0)},
                            {frame::Button(1030, "设置", On::SetSettings)},
                            {frame::Button(1202, "清走纸切刀", On::ClearCounters).With(frame::ProductionOnly),
                             frame::Button(1203, "打印自检", On::PrintSelfTest)},
                            {frame::Edit(1076, "工号:").With(frame::ProductionOnly)},
                            {frame::List(1282)},
                        },
                        {}}},
        };
        return table;
    }

    JobsPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState& s, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09}) && b.AddSettingKeepAlive(s.index(1011)) && b.Raw({0x1B, 0x15});
    }
};

// The production edition flag as a test wants it, restored afterwards.
class Edition {
public:
    explicit Edition(int production)
        : m_saved(theApp.m_bProductionEdition.load())
    {
        theApp.m_bProductionEdition = production;
    }
    ~Edition() { theApp.m_bProductionEdition = m_saved; }
    Edition(const Edition&) = delete;
    Edition& operator=(const Edition&) = delete;

private:
    int m_saved;
};

class ProductionOnly : public PageTest {
protected:
    const Locale locale{true, 2052};
};

class DeviceJobsTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
        page = std::make_unique<JobsPage>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
    }
    void TearDown() override
    {
        page.reset();
        if (!bitmapPath.isEmpty())
            QFile::remove(bitmapPath);
        PageTest::TearDown();
    }
    // A small bitmap at kBitmap and its download for slot 0.
    QByteArray BitmapDownload()
    {
        bitmapPath = platform::MapWindowsPath(kBitmap);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(bitmapPath).path()));
        testbmp::Shape shape;
        shape.width = 16;
        shape.height = 4;
        shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 3 + i + 1); };
        testbmp::Write(QFile::encodeName(bitmapPath).toStdString(), testbmp::Make(shape));
        QByteArray download;
        QString why;
        EXPECT_TRUE(page->BuildBitmapDownload(kBitmap, 0, download, why)) << why.toStdString();
        return download;
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    QString bitmapPath;
    std::unique_ptr<JobsPage> page;
};

} // namespace

TEST_F(ProductionOnly, RowsAreShownOnlyInTheProductionEditionAsTheyWereAtBuilding)
{
    for (int production : {0, 1}) {
        SCOPED_TRACE(production ? "production edition" : "other edition");
        const Edition edition(production);
        JobsPage page;
        page.Create();
        for (QWidget* w : {page.GetDlgItem(1202), page.GetDlgItem(1076), static_cast<QWidget*>(page.LabelOf(1076))})
            EXPECT_EQ(w->isHidden(), production == 0) << w->objectName().toStdString();
        EXPECT_FALSE(page.GetDlgItem(1203)->isHidden());

        // Switched on later (it only goes that way): the page keeps what it built.
        theApp.m_bProductionEdition = 1;
        page.InitOrDefault(0);
        EXPECT_EQ(page.GetDlgItem(1202)->isHidden(), production == 0);
    }
}

TEST_F(DeviceJobsTimed, FeedAndCutterCountersAreResetAndTheAnswerJudged)
{
    const QByteArray reset = QByteArray::fromHex("1D6730001400" "1D6730003200");
    const struct {
        const char* name;
        std::function<void()> script;
        const char* result;
        bool readsAll; // a stalled printer reads only part of it
    } cases[] = {
        {"silent printer", [] {}, "走纸距离与切刀次数清除完成！", true},
        {"ERROR reply", [this] { printer.ReplyToAny("ERROR"); }, "走纸距离与切刀次数清除失败！", true},
        {"write stalls", [this] { printer.SetStalled(true); }, "走纸距离与切刀次数清除失败！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.ClearRules();
        printer.SetStalled(false);
        printer.ClearRecords();
        c.script();
        BoxRecorder boxes;
        Click(*page, 1202);
        EXPECT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(c.result)}));
        if (c.readsAll) {
            EXPECT_EQ(Hex(printer.Received()), Hex(reset));
        }
        ExpectIdle(*page);
    }
}

TEST_F(DeviceJobsTimed, JobFromTheAutomationThreadRunsWithoutBoxesAndSignalsItsEnd)
{
    const QByteArray download = BitmapDownload();
    ASSERT_FALSE(download.isEmpty());
    ASSERT_TRUE(page->OpenSelectedPort());

    platform::Event done(true);
    BoxRecorder boxes;
    {
        const WaitBoxProbe probe;
        page->m_hAutomationJobDone = &done;
        page->m_jobBatch = SettingBatch(static_cast<int>(download.size()));
        page->m_jobBatch.Raw(download);
        page->m_bAutomationJob = true;
        std::thread automation([this] { page->StartWorker(0); });
        // StartWorker came back although the job cannot end yet: its result line needs the GUI
        // thread, which has not run since.
        automation.join();
        EXPECT_FALSE(done.IsSet());

        EXPECT_TRUE(QTest::qWaitFor([&] { return done.IsSet(); }, 10000));
        EXPECT_TRUE(probe.Text().isEmpty()) << probe.Text().toStdString();
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(Hex(printer.Received()), Hex(download));
    const QListWidget* list = page->ListCtrl(1282);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("图片下载完成！"));
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
    EXPECT_TRUE(page->m_bAutomationJob.load()); // the automation's to clear, or the operator's

    // The operator's Set afterwards: behind the wait box, with its result box.
    printer.ClearRecords();
    done.Reset();
    Choose(*page, 1011, 2);
    {
        const WaitBoxProbe probe;
        Click(*page, 1030);
        EXPECT_TRUE(probe.Text().startsWith(QString::fromUtf8("正在设置."))) << probe.Text().toStdString();
    }
    EXPECT_FALSE(page->m_bAutomationJob.load());
    EXPECT_EQ(boxes.Texts(), QStringList({QString::fromUtf8("设置完成！")}));
    EXPECT_EQ(Hex(printer.Received()), "1B 09 1B 29 02 1B 15");
    EXPECT_FALSE(done.IsSet());
    EXPECT_EQ(list->count(), 1);
    ExpectIdle(*page);
}
