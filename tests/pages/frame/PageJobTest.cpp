// The page's job thread: a job that holds the page's port object makes the page's own port
// operations refuse (nothing opened a second time), a job that leaves it free lets a Set run
// meanwhile, and destroying the page stops a job stuck in a stalled write or in a long sleep at
// once, its thread joined. A fake printer behind a pty presented as COM3.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"
#include "platform/Event.h"
#include "platform/StopSignal.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

class JobPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using frame::On;
        static const frame::PageTable table = {
            .templateId = 6,
            .ports = frame::PortsCom,
            .groups = {frame::PortTypeGroup(0),
                       frame::PcSerialGroup(0),
                       {0,
                        nullptr,
                        nullptr,
                        1,
                        {{frame::Setting(1011, "心跳:", {"不设置", "A", "B"}, 0, 0)},
                         {frame::Button(1030, "设置", On::SetSettings)}},
                        {}}},
        };
        return table;
    }

    JobPage()
        : CModelPage(Table())
    {
    }
    ~JobPage() override { StopJob(); }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState& s, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09}) && b.AddSettingKeepAlive(s.index(1011)) && b.Raw({0x1B, 0x15});
    }
};

class PageJobTimed : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
        page = std::make_unique<JobPage>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
        Choose(*page, 1011, 1);
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    // Runs the GUI thread until `done` holds (the job's calls to it need it running).
    static bool PumpUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    const QByteArray batch = QByteArray::fromHex("1B09 1B2901 1B15");
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<JobPage> page;
};

} // namespace

TEST_F(PageJobTimed, AJobHoldingThePortMakesTheSetRefuseWithoutOpeningAgain)
{
    const ScaledTime time;
    platform::Event release(true);
    std::atomic<bool> opened{false};
    std::atomic<bool> ended{false};
    CModelPage::PageJob job;
    job.run = [&] {
        opened = page->JobOpenSelectedPort();
        release.Wait();
        page->m_port.ClosePort();
    };
    job.finished = [&] { ended = true; };
    ASSERT_TRUE(page->StartJob(job));
    EXPECT_FALSE(page->StartJob(job)); // one job at a time
    ASSERT_TRUE(PumpUntil([&] { return opened.load(); }));
    const quint64 session = page->m_port.SessionId();
    ASSERT_NE(session, 0u);

    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::AutomationRunning)}));
    }
    EXPECT_FALSE(page->IsWorkerRunning());
    EXPECT_EQ(page->m_port.SessionId(), session); // the job's opening, not a second one
    EXPECT_TRUE(page->IsJobRunning());

    release.Set();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsJobRunning(); }));
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(printer.Received().isEmpty());

    // Once the job has ended the Set goes out.
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(printer, batch);
    ExpectIdle(*page);
}

TEST_F(PageJobTimed, AJobThatLeavesThePortFreeLetsASetRunWhileItSleeps)
{
    const ScaledTime time;
    platform::Event release(true);
    std::atomic<bool> sleeping{false};
    CModelPage::PageJob job;
    job.leavesPortFree = true;
    job.run = [&] {
        sleeping = true;
        release.Wait();
    };
    ASSERT_TRUE(page->StartJob(job));
    ASSERT_TRUE(PumpUntil([&] { return sleeping.load(); }));

    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(printer, batch);
    EXPECT_TRUE(page->IsJobRunning());
    release.Set();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsJobRunning(); }));
    ExpectIdle(*page);
}

TEST_F(PageJobTimed, DestroyingThePageEndsAJobInAStalledWriteOrALongSleepAtOnce)
{
    // Real time: the stalled write would last 60 s and the sleep 10 s; the page goes in far less.
    const ScaledTime time(1.0);
    const struct {
        const char* name;
        bool stall;
    } cases[] = {{"stalled write", true}, {"ten-second sleep", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.SetStalled(c.stall);
        std::atomic<bool> waiting{false};
        auto returned = std::make_shared<std::atomic<bool>>(false);
        CModelPage::PageJob job;
        job.run = [&waiting, c, returned, p = page.get()] {
            if (p->JobOpenSelectedPort()) {
                waiting = true;
                if (c.stall)
                    p->m_port.SendData(QByteArray(64, 'x'), REPLY_WRITE_ONLY, sid::BitmapDownloadFailed, nullptr, 0, 0, 0);
                else
                    platform::StopSignal::Sleep(nullptr, 10000);
                p->m_port.ClosePort();
            }
            *returned = true;
        };
        ASSERT_TRUE(page->StartJob(job));
        ASSERT_TRUE(PumpUntil([&] { return waiting.load(); }));
        QTest::qWait(200); // into the write or the sleep

        QElapsedTimer clock;
        clock.start();
        page.reset();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(returned->load()); // the job's thread has run to its end and been joined

        printer.SetStalled(false);
        page = std::make_unique<JobPage>();
        page->Create();
    }
}
