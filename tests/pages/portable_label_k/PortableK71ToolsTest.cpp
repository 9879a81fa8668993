// The provisioning tools of the K79 and K95 printers on the K71 page: serial-number stepping, the
// serial and asset numbers written to a fake printer behind a pty presented as USB1, and the vector
// font upgrade behind the wait box with its progress timer.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"

#include <QFile>

#include <atomic>
#include <memory>

using namespace pagetest;
using testsupport::FakePrinter;

namespace {

using K71 = CDialog_PortableK71;

TEST(PortableK71Tools, SerialNumberStepsOnItsLastFourCharacters)
{
    const struct {
        const char* from;
        const char* up;
        const char* down;
    } cases[] = {
        {"12024", "12025", "12023"}, {"12099", "12100", "12098"}, {"A19999", "A10000", "A19998"},
        {"9999", "10000", "9998"},   {"99", "100", "98"},         {"12A", "12B", "12@"},
        {"12100", "12101", "12099"}, {"A10000", "A10001", "A19999"}, {"0000", "0001", "0000"},
        {"00", "01", "00"},          {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(K71::Incremented(c.from), c.up) << c.from;
        EXPECT_EQ(K71::Decremented(c.from), c.down) << c.from;
    }
}

// The page on K79 (or K95) with the USB printer selected. Timer 3's ticks are counted, so a test
// sees whether it still runs after the upgrade.
class ToolsPage : public K71 {
public:
    void OnTimer(int id) override
    {
        if (id == kTimerFontProgress)
            ++fontTicks;
        K71::OnTimer(id);
    }
    std::atomic<int> fontTicks{0};
};

class PortableK71ToolsTimed : public ComUsbPageTest<ToolsPage> {
protected:
    void Make(int model = K71::K79)
    {
        MakePage(0);
        ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
        Choose(*page, 1025, model);
    }
    QString Serial() const { return page->EditCtrl(K71::kSerialNumber)->text(); }
    // A font file of `size` bytes with a pattern; its path.
    QString FontFile(int size)
    {
        QByteArray font(size, '\0');
        for (int i = 0; i < size; ++i)
            font[i] = static_cast<char>(i * 7 + 3);
        m_font = font;
        const QString path = tree.ScratchPath(QStringLiteral("font%1.bin").arg(size));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(font);
        return path;
    }
    // The font chosen through the browse button.
    void Browse(const QString& path)
    {
        FileChooser chooser({path});
        Click(*page, K71::kFontBrowse);
        ASSERT_EQ(chooser.requests.size(), 1u);
    }
    // The upgrade ended: no wait box, port closed, busy flag clear, and timer 3 stopped.
    void ExpectUpgradeEnded()
    {
        ExpectIdle(*page);
        const int ticks = page->fontTicks.load();
        QTest::qWait(static_cast<int>(platform::Clock::ScaledMs(3 * K71::kProgressPeriodMs)));
        EXPECT_EQ(page->fontTicks.load(), ticks);
    }

    // The printer stops taking bytes once seven whole writes have come: the seventh write's read
    // gets no answer, so the eighth write is the one that waits.
    void StallAfterSeventhWrite()
    {
        FakePrinter::Rule stall;
        stall.action = FakePrinter::Rule::Stall;
        stall.minBytes = 7 * 4096;
        stall.once = true;
        usb.AddRule(stall);
    }

    QByteArray m_font;
};

const QByteArray kFontHeader = QByteArray::fromHex("1B091BFF");

} // namespace

TEST_F(PortableK71ToolsTimed, PlusMinusAndTheExclusiveStepBoxes)
{
    Make();
    Type(*page, K71::kSerialNumber, "12099");
    Click(*page, K71::kSerialPlus);
    EXPECT_EQ(Serial(), "12100");
    Click(*page, K71::kSerialMinus);
    Click(*page, K71::kSerialMinus);
    EXPECT_EQ(Serial(), "12098");

    Click(*page, K71::kAutoIncrement);
    EXPECT_TRUE(page->IsChecked(K71::kAutoIncrement));
    Click(*page, K71::kAutoDecrement);
    EXPECT_TRUE(page->IsChecked(K71::kAutoDecrement));
    EXPECT_FALSE(page->IsChecked(K71::kAutoIncrement));
    Click(*page, K71::kAutoIncrement);
    EXPECT_TRUE(page->IsChecked(K71::kAutoIncrement));
    EXPECT_FALSE(page->IsChecked(K71::kAutoDecrement));
}

TEST_F(PortableK71ToolsTimed, SerialNumberIsWrittenAndSteppedAfterAFailedWriteToo)
{
    Make();
    Type(*page, K71::kSerialNumber, "SN0009");
    Click(*page, K71::kAutoIncrement);
    const struct {
        const char* name;
        bool error;
        const char* box;
    } cases[] = {
        {"taken", false, "设置完成！"},
        {"ERROR", true, "设置失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usb.ClearRules();
        usb.ClearRecords();
        if (c.error)
            usb.ReplyToAny("ERROR");
        Type(*page, K71::kSerialNumber, "SN0009");
        BoxRecorder boxes;
        Click(*page, K71::kSetSerialNumber);
        EXPECT_EQ(Hex(usb.Received()), Hex(QByteArray::fromHex("1B091B1D06") + "SN0009" + QByteArray::fromHex("1B15")));
        ASSERT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(c.box)}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        EXPECT_EQ(Serial(), "SN0010");
        ExpectIdle(*page);
    }

    // Empty: its message, nothing sent, the port closed, nothing stepped.
    usb.ClearRules();
    usb.ClearRecords();
    Type(*page, K71::kSerialNumber, "");
    BoxRecorder boxes;
    Click(*page, K71::kSetSerialNumber);
    EXPECT_EQ(boxes.Texts(), QStringList({"序列号不能为空！"}));
    EXPECT_FALSE(usb.WaitForReceived(1, 1000));
    EXPECT_EQ(Serial(), "");
    ExpectIdle(*page);
}

TEST_F(PortableK71ToolsTimed, AssetNumberIsWrittenOnK79AndItsRowHiddenElsewhere)
{
    Make(K71::K79);
    for (int id : {K71::kAssetNumber, K71::kSetAssetNumber})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    Type(*page, K71::kAssetNumber, "ZC-2024-001");
    Type(*page, K71::kSerialNumber, "SN0009");
    Click(*page, K71::kAutoIncrement);
    {
        BoxRecorder boxes;
        Click(*page, K71::kSetAssetNumber);
        EXPECT_EQ(Hex(usb.Received()),
                  Hex(QByteArray::fromHex("1B091B2E0B") + "ZC-2024-001" + QByteArray::fromHex("1B15")));
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
        EXPECT_EQ(Serial(), "SN0009"); // the asset number steps nothing
        ExpectIdle(*page);
    }
    // Empty: its own message, in Chinese under an English UI too.
    usb.ClearRecords();
    Type(*page, K71::kAssetNumber, "");
    {
        const Locale english{false, 1033};
        BoxRecorder boxes;
        Click(*page, K71::kSetAssetNumber);
        EXPECT_EQ(boxes.Texts(), QStringList({"资产编号不能为空！"}));
        EXPECT_FALSE(usb.WaitForReceived(1, 1000));
        ExpectIdle(*page);
    }
    for (int model : {K71::K95, K71::K71}) {
        Choose(*page, 1025, model);
        for (int id : {K71::kAssetNumber, K71::kSetAssetNumber})
            EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << model << " " << id;
    }
}

TEST_F(PortableK71ToolsTimed, BrowseShowsTheChosenFontAndCancelKeepsIt)
{
    Make();
    const QString path = FontFile(100);
    {
        FileChooser chooser({path});
        Click(*page, K71::kFontBrowse);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].directory, ".bin");
        EXPECT_EQ(chooser.requests[0].filter,
                  CModelPage::FileDialogFilter("All Files(*.*)|*.*|Hex Files(*.hex)|*.hex|Bin Files(*.bin)|*.bin||"));
    }
    EXPECT_EQ(page->EditCtrl(K71::kFontPath)->text(), path);
    {
        FileChooser cancel;
        Click(*page, K71::kFontBrowse);
    }
    EXPECT_EQ(page->EditCtrl(K71::kFontPath)->text(), path);
    EXPECT_EQ(page->m_strFontPath, path);
}

TEST_F(PortableK71ToolsTimed, AFontNameTypedWithoutExtensionOpensItsBinFile)
{
    Make();
    const QString path = FontFile(100); // ".../font100.bin"
    {
        FileChooser chooser({path.chopped(4)});
        Click(*page, K71::kFontBrowse);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].defaultSuffix, "bin");
    }
    EXPECT_EQ(page->EditCtrl(K71::kFontPath)->text(), path);
    BoxRecorder boxes;
    Click(*page, K71::kFontUpgrade);
    ExpectReceived(usb, kFontHeader + m_font);
    EXPECT_EQ(boxes.Texts(), QStringList({"矢量字体升级成功!"}));
    ExpectUpgradeEnded();
}

TEST_F(PortableK71ToolsTimed, FontUpgradeSendsTheFileBehindTheWaitBox)
{
    Make();
    Browse(FontFile(10000));
    BoxRecorder boxes;
    Click(*page, K71::kFontUpgrade);
    ExpectReceived(usb, kFontHeader + m_font); // no 1B 15 after it
    ASSERT_EQ(boxes.Texts(), QStringList({"矢量字体升级成功!"}));
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_EQ(boxes.boxes[0].busy, 1);
    ExpectUpgradeEnded();
}

TEST_F(PortableK71ToolsTimed, FontUpgradeShowsItsProgressWhileTheEighthWriteWaits)
{
    // Nine writes: the printer answers the seventh's read with nothing and stops taking bytes, so
    // the eighth write (with its long write time-out) waits until the printer goes on.
    Make(K71::K95);
    Browse(FontFile(8 * 4096 + 96));
    StallAfterSeventhWrite();
    const WaitBoxProbe probe;
    BoxRecorder boxes;
    // The progress after the seventh write, shown at the box's next restart of its text; then the
    // printer goes on.
    const int percent = CommonUtils::PlanVectorFontChunks(static_cast<int>((kFontHeader + m_font).size()))[6].percent;
    ASSERT_GT(percent, 0);
    const QString shown = QStringLiteral("正在下载 %1%").arg(percent);
    QByteArray atSeventh;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!probe.Text().startsWith(shown))
            return;
        resume.stop();
        atSeventh = usb.Received();
        usb.SetStalled(false);
    });
    resume.start(5);
    Click(*page, K71::kFontUpgrade);
    EXPECT_EQ(Hex(atSeventh), Hex((kFontHeader + m_font).left(7 * 4096))); // whole 4096-byte writes
    ExpectReceived(usb, kFontHeader + m_font);
    EXPECT_EQ(boxes.Texts(), QStringList({"矢量字体升级成功!"}));
    ASSERT_FALSE(probe.Texts().isEmpty());
    EXPECT_EQ(probe.Texts().first(), "正在下载."); // the first tick: no percent yet
    EXPECT_TRUE(probe.Texts().contains(shown + "."));
    ExpectUpgradeEnded();
}

TEST_F(PortableK71ToolsTimed, FontUpgradeFailuresAreReportedAndEverythingEnds)
{
    Make();
    const QString font = FontFile(10000);

    // No font chosen: the port opened, nothing written, 288.
    {
        BoxRecorder boxes;
        Click(*page, K71::kFontUpgrade);
        EXPECT_EQ(boxes.Texts(), QStringList({"文件打开失败!"}));
        EXPECT_FALSE(usb.WaitForReceived(1, 200));
        ExpectUpgradeEnded();
    }

    // A printer that takes nothing: the first write fails, nothing follows.
    Browse(font);
    usb.SetStalled(true);
    {
        BoxRecorder boxes;
        Click(*page, K71::kFontUpgrade);
        EXPECT_EQ(boxes.Texts(), QStringList({"矢量字体升级失败!"}));
        ExpectUpgradeEnded();
    }
    usb.SetStalled(false);
    EXPECT_FALSE(usb.WaitForReceived(4096 + 1, 200));
}

TEST_F(PortableK71ToolsTimed, FontUpgradeStopsAtAStalledWrite)
{
    // The eighth of nine writes stalls (after the seventh's answer, so the point is certain): 286,
    // and the ninth never goes out.
    const ScaledTime finer(0.02); // the eighth write's time-out is long
    Make();
    Browse(FontFile(8 * 4096 + 96));
    StallAfterSeventhWrite();
    BoxRecorder boxes;
    Click(*page, K71::kFontUpgrade);
    EXPECT_EQ(boxes.Texts(), QStringList({"矢量字体升级失败!"}));
    ExpectUpgradeEnded();
    EXPECT_GE(usb.Received().size(), 7 * 4096);
    // What the eighth write left queued may still come; the ninth write never does.
    usb.SetStalled(false);
    QTest::qWait(100);
    EXPECT_LE(usb.Received().size(), 8 * 4096);
}
