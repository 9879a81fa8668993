// The cloud registration of the Bluetooth and WiFi pages over button 1301: the fake printer behind
// a USB entry answers the identifier request, stand-ins of libCloudbind.so (tests/comm/stub) in a
// folder of the test's own register the printer, and the cache files lie under the test's prefix.
#include "tests/pages/PageTestSupport.h"

#include "comm/CloudAuthorization.h"
#include "pages/portable_label_h/CDialog_HotTransferG25W.h"
#include "pages/portable_label_h/CDialog_PortableH13BT.h"
#include "pages/portable_label_h/CDialog_PortableH13W.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/support/OwnFolder.h"
#include "ui/CDialog_Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace pagetest;

namespace {

// The identifier the fake printer reports; library calls, cache lines and results are all compared
// against it.
const QByteArray kId = "AA:BB:CC:DD:EE:01";
// The printer's answer: four characters, the identifier, two more.
const QByteArray kReply = "MAC:" + kId + "OK";
// The bytes the Bluetooth and WiFi pages send on a press. The fake printer's reply rule keys on
// them, and every expected transcript starts with one.
const QByteArray kBtRequest = QByteArray::fromHex("1B091B29");
const QByteArray kWifiRequest = QByteArray::fromHex("1B091B54");
// Closes every command, and is also sent alone when a press ends without a result, as the failure
// tests expect.
const QByteArray kEnd = QByteArray::fromHex("1B15");
// The text shown when the library is missing, lacks its symbol or reports a failure.
const QString kFailed = QStringLiteral("授权失败, 请重试!");

template <class Page>
class Registration : public ComUsbPageTest<Page> {
protected:
    void SetUp() override
    {
        ComUsbPageTest<Page>::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        SetCloudbindFolderForTests(m_folder.path());
        Install(KX_CLOUDBIND_STUB_SUCCESS);
        RemoveCaches();
        this->MakePage(1); // USB1
    }
    void TearDown() override
    {
        // Undoes the folder override and removes the caches this test wrote, so the next test
        // starts with none.
        SetCloudbindFolderForTests({});
        RemoveCaches();
        ComUsbPageTest<Page>::TearDown();
    }

    // The stand-in of the library (null: none).
    void Install(const char* stub)
    {
        // QFile::copy does not overwrite, so the old library must be removed first. A null stub
        // then leaves no library at all, and each install starts an empty call log.
        const QString path = m_folder.filePath(kCloudbindLibraryName);
        QFile::remove(path);
        QFile::remove(m_folder.filePath("calls.txt"));
        if (stub) {
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(stub), path));
        }
    }
    // "mode|identifier" per call the library received.
    QByteArray Calls() const
    {
        // A missing log reads as empty, which the tests take to mean the library was never called.
        QFile f(m_folder.filePath("calls.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The prefix is the test program's: no cache of another test stays.
    static void RemoveCaches()
    {
        // Each path is cleared as a file and through RemoveOwnTree, which also covers the folder
        // one test creates where a cache should be.
        for (const char* cache : {R"(d:\BT.txt)", R"(d:\WIFI.txt)"}) {
            QFile::remove(CachePath(cache));
            testsupport::RemoveOwnTree(CachePath(cache));
        }
    }
    static QString CachePath(const char* windowsPath) { return platform::MapWindowsPath(QString::fromLatin1(windowsPath)); }
    static QByteArray ReadCache(const char* windowsPath)
    {
        QFile f(CachePath(windowsPath));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteCache(const char* windowsPath, const QByteArray& lines)
    {
        const QString path = CachePath(windowsPath);
        // The mapped parent folder may not exist yet under the prefix, so it is created before the
        // open.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }
    // The printer answers `request` with `reply`; a press of 1301 runs until `boxes` boxes were
    // shown (bounded).
    void Press(const QByteArray& request, BoxRecorder& recorder, int boxes = 1, const QByteArray& reply = kReply)
    {
        // Clearing rules and records means only this press's reply is served, and Received() holds
        // only this press's bytes, which ExpectReceived compares whole.
        this->usb.ClearRules();
        this->usb.ClearRecords();
        this->usb.ReplyTo(request, reply);
        Click(*this->page, CDialog_HotTransferG25::kAuthButton);
        // Waits at most 10 s. A timeout fails this expectation but returns, so the checks after it
        // still run and report.
        EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<int>(recorder.boxes.size()) >= boxes; }, 10000));
    }
    QString Result() const { return this->page->EditCtrl(CDialog_HotTransferG25::kResultEdit)->text(); }
    // A session id of 0 is taken as a closed exchange.
    bool ExchangeClosed() const { return this->page->m_exchange.SessionId() == 0u; }

    QTemporaryDir m_folder;
};

using BtRegistrationTimed = Registration<CDialog_PortableH13BT>;
using WifiRegistrationTimed = Registration<CDialog_PortableH13W>;
using G25WRegistrationTimed = Registration<CDialog_HotTransferG25W>;

// Prefix byte, code, one length byte, text, kEnd. Command(0x52, "DEV-" + kId) gives length 21 (4 +
// 17) followed by those 21 bytes.
QByteArray Command(unsigned char code, const QByteArray& text)
{
    return QByteArray::fromHex("1B") + char(code) + char(text.size()) + text + kEnd;
}

} // namespace

TEST_F(BtRegistrationTimed, AMissRegistersCachesAndWritesTheTicketBeforeTheSuccessText)
{
    const QByteArray ticket = "TICKET#QVPRINT";
    const QByteArray expected = kBtRequest + Command(0xFF, ticket);
    QByteArray receivedAtBox;
    BoxRecorder boxes;
    boxes.onBox = [&](const BoxRecorder::Box&) { receivedAtBox = usb.Received(); };
    Press(kBtRequest, boxes);
    // ASSERT, not EXPECT, because boxes[0] is indexed next.
    ASSERT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_EQ(Hex(receivedAtBox), Hex(expected)); // the printer had it all before the text
    EXPECT_EQ(Calls(), "0|" + kId + "\n");
    EXPECT_EQ(ReadCache(R"(d:\BT.txt)"), kId + "|DEV-" + kId + "|" + ticket + "\r\n");
    // The reply field holds the reply without its four leading characters.
    EXPECT_EQ(page->EditCtrl(CDialog_HotTransferG25::kReplyEdit)->text(), QString::fromLatin1(kId + "OK"));
    EXPECT_EQ(Result(), QString::fromLatin1(ticket));
    EXPECT_TRUE(ExchangeClosed());
    ExpectReceived(usb, expected);
    ExpectIdle(*page);
}

// The WiFi page calls the library with mode 2 and caches in WIFI.txt. It sends the device id under
// code 0x52 instead of the ticket, and leaves BT.txt untouched.
TEST_F(WifiRegistrationTimed, AMissWritesTheDeviceId)
{
    const QByteArray deviceId = "DEV-" + kId;
    BoxRecorder boxes;
    Press(kWifiRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置DeviceID 成功"}));
    EXPECT_EQ(Calls(), "2|" + kId + "\n");
    EXPECT_EQ(ReadCache(R"(d:\WIFI.txt)"), kId + "|" + deviceId + "|TICKET#QVPRINT\r\n");
    EXPECT_TRUE(ReadCache(R"(d:\BT.txt)").isEmpty());
    EXPECT_EQ(Result(), QString::fromLatin1(deviceId));
    EXPECT_TRUE(ExchangeClosed());
    ExpectReceived(usb, kWifiRequest + Command(0x52, deviceId));
}

// The G25W page runs the same WiFi path and sends the same device-id command.
TEST_F(G25WRegistrationTimed, TheThermalTransferWifiPageRunsTheWifiRegistration)
{
    BoxRecorder boxes;
    Press(kWifiRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置DeviceID 成功"}));
    ExpectReceived(usb, kWifiRequest + Command(0x52, "DEV-" + kId));
}

// With no library installed, any call would fail. The identifier is on two of the three lines, and
// only the first match (T1) is used; the cache is left byte for byte.
TEST_F(BtRegistrationTimed, ACacheHitCallsNoLibraryAndWritesTheFirstStoredResult)
{
    Install(nullptr); // a call would fail
    const QByteArray lines = "11:22:33:44:55:66|D0|T0\r\n" + kId + "|D1|T1\r\n" + kId + "|D2|T2\r\n";
    WriteCache(R"(d:\BT.txt)", lines);
    BoxRecorder boxes;
    Press(kBtRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
    EXPECT_EQ(ReadCache(R"(d:\BT.txt)"), lines);
    EXPECT_EQ(Result(), "T1");
    ExpectReceived(usb, kBtRequest + Command(0xFF, "T1"));
}

// 200 bytes go out with length byte 0xC8. A 201-byte stored result is refused: the set-failed text
// appears and only the request and kEnd reach the printer.
TEST_F(BtRegistrationTimed, AResultOfTwoHundredBytesIsWrittenAndOneMoreIsRefused)
{
    Install(nullptr);
    const QByteArray longest(200, 'Q');
    WriteCache(R"(d:\BT.txt)", kId + "|D|" + longest + "\r\n");
    {
        BoxRecorder boxes;
        Press(kBtRequest, boxes);
        EXPECT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
        ExpectReceived(usb, kBtRequest + QByteArray::fromHex("1BFFC8") + longest + kEnd);
    }
    WriteCache(R"(d:\BT.txt)", kId + "|D|" + longest + "Q\r\n");
    BoxRecorder boxes;
    Press(kBtRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetFailed)}));
    EXPECT_TRUE(ExchangeClosed());
    ExpectReceived(usb, kBtRequest + kEnd);
}

// All cases share one fixture. Each presets the result field and expects it unchanged, no cache
// written, the failure text, and only the request and kEnd sent.
TEST_F(BtRegistrationTimed, AFailedRegistrationEndsTheBatchAndKeepsResultAndCache)
{
    const struct {
        const char* name;
        const char* stub;
    } cases[] = {
        {"library missing", nullptr},
        {"symbol missing", KX_CLOUDBIND_STUB_NO_SYMBOL},
        {"library failure", KX_CLOUDBIND_STUB_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.stub);
        page->SetWindowText(CDialog_HotTransferG25::kResultEdit, "before");
        BoxRecorder boxes;
        Press(kBtRequest, boxes);
        EXPECT_EQ(boxes.Texts(), QStringList({kFailed}));
        EXPECT_EQ(Result(), "before");
        EXPECT_TRUE(ReadCache(R"(d:\BT.txt)").isEmpty());
        EXPECT_TRUE(ExchangeClosed());
        ExpectReceived(usb, kBtRequest + kEnd);
    }
}

// After a stalled write, the elapsed time must reach kExchangeWriteMs and the exchange must close
// with set-failed. The registration is still cached, so a second press with no library is served
// from BT.txt.
TEST_F(BtRegistrationTimed, AStalledResultWriteFailsAndTheNextPressIsServedFromTheCache)
{
    Install(KX_CLOUDBIND_STUB_WAITS);
    const QString go = m_folder.filePath("go.txt");
    // While the library works the printer stops taking bytes; then the library answers.
    QTimer stall;
    QObject::connect(&stall, &QTimer::timeout, [&] {
        // Polled every 2 ms. Once the library has logged its call, this stalls the port and
        // creates go.txt. The file check makes it fire only once.
        if (!Calls().isEmpty() && !QFile::exists(go)) {
            usb.SetStalled(true);
            QFile f(go);
            f.open(QIODevice::WriteOnly);
        }
    });
    stall.start(2);
    const platform::Clock::TimePoint start = platform::Clock::Now();
    {
        BoxRecorder boxes;
        Press(kBtRequest, boxes);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetFailed)}));
    }
    stall.stop();
    EXPECT_GE(platform::Clock::ElapsedMs(start), CDialog_HotTransferG25::kExchangeWriteMs);
    EXPECT_TRUE(ExchangeClosed());
    EXPECT_EQ(ReadCache(R"(d:\BT.txt)"), kId + "|DEV-" + kId + "|TICKET#QVPRINT\r\n");
    usb.SetStalled(false);

    Install(nullptr);
    BoxRecorder boxes;
    Press(kBtRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
    ExpectReceived(usb, kBtRequest + Command(0xFF, "TICKET#QVPRINT"));
}

// Proves the GUI thread stays live during the library call and the busy flag is raised only for
// its length.
TEST_F(BtRegistrationTimed, WhileTheLibraryWorksTheWaitBoxIsUpAndTheWindowRepaints)
{
    Install(KX_CLOUDBIND_STUB_WAITS);
    const QString go = m_folder.filePath("go.txt");
    bool waitBoxUp = false;
    int busy = 0;
    int ticks = 0; // the GUI thread's timer keeps running
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Calls().isEmpty() || QFile::exists(go))
            return;
        // Five ticks after the call is logged show the GUI timer kept running. Then the modal
        // widget and busy flag are sampled, and go.txt is created.
        if (++ticks < 5)
            return;
        waitBoxUp = qobject_cast<CDialog_Wait*>(QApplication::activeModalWidget()) != nullptr;
        busy = theApp.m_bBusy.load();
        QFile f(go);
        f.open(QIODevice::WriteOnly);
    });
    watch.start(2);
    BoxRecorder boxes;
    Press(kBtRequest, boxes);
    watch.stop();
    EXPECT_TRUE(waitBoxUp);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
    // Busy is back to 0 once the press has finished.
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
}

// The success box comes first, then a second, non-empty box for the failed cache write. Press
// waits for two boxes.
TEST_F(BtRegistrationTimed, ACacheThatCannotBeWrittenIsToldAfterTheSuccess)
{
    // A folder where the cache file should be: nothing is read from it or written to it.
    ASSERT_TRUE(QDir().mkpath(CachePath(R"(d:\BT.txt)")));
    BoxRecorder boxes;
    Press(kBtRequest, boxes, 2);
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[0], "二维码下载完成");
    EXPECT_FALSE(boxes.Texts()[1].isEmpty());
    ExpectReceived(usb, kBtRequest + Command(0xFF, "TICKET#QVPRINT"));
}

// The full reply is 23 characters: "MAC:" (4), the identifier (17), "OK" (2). Ten characters start
// nothing and leave the exchange open with the partial reply kept.
TEST_F(BtRegistrationTimed, OnlyTwentyThreeCharactersOfTheCurrentOpeningStartTheJob)
{
    BoxRecorder boxes;
    // A short reply: nothing happens, the port waits for more.
    usb.ReplyTo(kBtRequest, kReply.left(10));
    Click(*page, CDialog_HotTransferG25::kAuthButton);
    ASSERT_TRUE(usb.WaitForSent(10, 2000));
    QTest::qWait(100);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(ExchangeClosed());
    EXPECT_EQ(page->m_strReply, QString::fromLatin1(kReply.left(10)));
    // The settings port object's data never enters the reply.
    emit page->m_port.PortDataReceived(kReply, &page->m_port, page->m_port.SessionId());
    QTest::qWait(50);
    EXPECT_TRUE(boxes.boxes.empty());

    // A second press starts again from empty: the whole reply gives the identifier.
    Press(kBtRequest, boxes);
    EXPECT_EQ(boxes.Texts(), QStringList({"二维码下载完成"}));
    EXPECT_EQ(Calls(), "0|" + kId + "\n");
}

// The identifier fails CheckPrinterIdentifier. Its reason text becomes the only box, and there is
// no library call, no cache and no result command.
TEST_F(BtRegistrationTimed, AnIdentifierTheCheckRefusesIsNeitherLookedUpNorRegistered)
{
    const QByteArray id = "ZZ:BB:CC:DD:EE:01";
    QString why;
    ASSERT_FALSE(CheckPrinterIdentifier(QString::fromLatin1(id), &why));
    BoxRecorder boxes;
    Press(kBtRequest, boxes, 1, "MAC:" + id + "OK");
    EXPECT_EQ(boxes.Texts(), QStringList({why}));
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(ReadCache(R"(d:\BT.txt)").isEmpty());
    EXPECT_TRUE(ExchangeClosed());
    ExpectReceived(usb, kBtRequest + kEnd);
}
