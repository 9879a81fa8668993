// The G25 thermal-transfer page: its batch (snapshot in, bytes out, golden transcripts), its input
// checks, its start states under both languages, and the Set, the print test, the counter clear
// and the MAC-address request against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_label_h/CDialog_HotTransferG25.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "ui/CDialog_Wait.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using Page = CDialog_HotTransferG25;

// The network port typed into the default batches (the edit has no default).
void TypeNetPort(CModelPage& page)
{
    // Default Settings turn the network switch on, and this edit has no default. Without a typed
    // port the build stops with the port text instead of giving a batch.
    Type(page, Page::kNetPort, "9100");
}

// Has no device tree of its own: batch tests build from snapshots, and the one test that needs
// ports makes an empty tree itself.
class HotTransferG25Batch : public PageTest {};

class HotTransferG25Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The ports go in before any page is made, so Make sees exactly COM3 and USB1.
        PlugComFileAndUsb(tree);
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    void Make()
    {
        page = MakeCreatedPage<Page>();
        // An ASSERT in a helper returns only from Make. The calling test carries on with the page
        // already made even when the port list is wrong.
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }

    // Chinese UI with locale 2052 for the fixture's whole life; the per-language test declares its
    // own Locale for each pass.
    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<Page> page;
};

} // namespace

// --- The batch ---

TEST_F(HotTransferG25Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // Over COM the serial item follows 1B 09.
    EXPECT_EQ(Hex(DefaultSettingsBatch<Page>(
                  {.entry = 0, .entries = 2, .portKind = PORT_COM, .after = TypeNetPort})),
              Hex(ReadFixture("hottransferg25_default_com_2052.hex")));
    // Over USB never, even with a baud rate chosen while COM was selected.
    const auto comThenUsb = [](CModelPage& page) {
        // COM3 is selected, baud index 8 is chosen, then USB1 is selected again. The USB golden
        // shows that the leftover baud choice adds no serial item.
        Choose(page, 1000, 0);
        Choose(page, 1005, 8);
        Choose(page, 1000, 1);
        TypeNetPort(page);
    };
    // Built under the English UI and locale 1033, so it is compared with the 1033 golden rather
    // than a 2052 one.
    EXPECT_EQ(Hex(DefaultSettingsBatch<Page>({.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB,
                                              .after = comThenUsb, .chinese = false})),
              Hex(ReadFixture("hottransferg25_default_usb_1033.hex")));
}

TEST_F(HotTransferG25Batch, EachSettingGoesOutAsItsItem)
{
    Page page; // the batch needs no window
    const auto dated = [](QDate date) {
        // Only a USB snapshot with the date switch on carries a date; the picker 1275 supplies it.
        PageState s = Snapshot(PORT_USB, {{Page::kDateSwitch, 1}});
        s[1275].date = date;
        return s;
    };
    PageState greyedCodePage = Snapshot(PORT_USB, {{1010, 2}, {1015, 5}});
    // The code page is greyed, yet its chosen index still goes out as an item.
    greyedCodePage[1015].enabled = false;
    // The batch reads indexes: a combo the template disables still goes out once chosen.
    PageState disabledCombo = Snapshot(PORT_USB, {{1012, 3}});
    disabledCombo[1012].enabled = false;
    // Index 0 of every combo is "不设置" and sends nothing. Density index n goes out as n − 1: index
    // 16 gives 0F and index 1 gives 00. The last case lists its controls in a scrambled order, but
    // the bytes follow the page's fixed wire order. The snapshot's order therefore never decides
    // the item order.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial 9600, NONE, 8, RTS/CTS, print ?",
         Snapshot(PORT_COM, {{1005, 4}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"no serial item over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"density 15 (index 16)", Snapshot(PORT_USB, {{1013, 16}}), "1BFD0F"},
        {"density 0", Snapshot(PORT_USB, {{1013, 1}}), "1BFD00"},
        {"code page greyed by the language", greyedCodePage, "1B1601"},
        {"paper sensor High on a disabled combo", disabledCombo, "1B2802"},
        {"factory date March 2025", dated(QDate(2025, 3, 14)), "1B3C03 353033"},
        {"factory date November 2025", dated(QDate(2025, 11, 3)), "1B3C03 353131"},
        {"server over UDP: the blank-address form",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetProtocol, 1}, {Page::kNetMode, 1}},
                  {{Page::kNetAddress, "10.1.2.3"}, {Page::kNetPort, "9100"}}),
         "1B510A 312C312C202C39313030"},
        {"client over TCP with its server's address",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetProtocol, 0}, {Page::kNetMode, 0}},
                  {{Page::kNetAddress, "10.1.2.3"}, {Page::kNetPort, "9100"}}),
         "1B5111 302C302C31302E312E322E332C39313030"},
        {"in the wire order",
         Snapshot(PORT_COM,
                  {{1048, 1}, {1047, 1}, {1050, 1}, {1046, 1}, {1045, 1}, {1044, 1}, {1043, 1}, {1041, 1},
                   {1020, 2}, {1019, 2}, {1054, 2}, {1015, 2}, {1014, 3}, {1013, 3}, {1036, 2}, {1012, 3},
                   {1011, 1}, {1010, 1}, {1005, 1}},
                  {{1011, "12×24"}, {1027, "M"}, {1028, "N"}, {1029, "B"}, {1035, "P"}, {1037, "1"}}),
         "1B2320 1B1600 1B2100 1B2802 1B6301 1BFD02 1B1802 1B7401 1B2601 1B2201 1B1701 1B2700 "
         "1B1B01 4D 1B1C01 4E 1B1301 42 1B1001 50 1B5107 302C312C202C31 1B3C03 303030"},
    });
}

TEST_F(HotTransferG25Batch, ANetworkConnectionWithoutAddressOrPortFailsTheBuildWithItsText)
{
    Page page;
    // A failed build returns no value and writes one text into `why`. A client needs an address
    // that is not empty and does not start with 0, then a nonempty port. A server needs only a
    // port that is not 0; the snapshot's address is ignored.
    const struct {
        const char* name;
        PageState s;
        const char* why;
    } cases[] = {
        {"client with an empty address",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetMode, 0}},
                  {{Page::kNetAddress, ""}, {Page::kNetPort, "9100"}}),
         "请设置IP地址！"},
        {"client whose address starts with 0",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetMode, 0}},
                  {{Page::kNetAddress, "0.1.2.3"}, {Page::kNetPort, "9100"}}),
         "请设置IP地址！"},
        {"client with an address and an empty port",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetMode, 0}},
                  {{Page::kNetAddress, "10.1.2.3"}, {Page::kNetPort, ""}}),
         "请设置端口！"},
        {"server with port 0",
         Snapshot(PORT_USB, {{Page::kNetSwitch, 1}, {Page::kNetMode, 1}}, {{Page::kNetPort, "0"}}),
         "请设置端口！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(Build(page, c.s, &why).has_value());
        EXPECT_EQ(why, QString::fromUtf8(c.why));
    }
}

TEST_F(HotTransferG25Batch, InputChecksCollectTheirStringsInTheirOrder)
{
    Page page;
    const QString maker = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const QString pin = platform::LoadStringId(sid::BtPasswordLength);
    const QString port = platform::LoadStringId(sid::BtNetPortEmpty);
    // Pins the string-table text of the empty-port check, so a change in the table shows up here
    // first.
    EXPECT_EQ(port, "蓝牙设备网络端口号为空！");
    // The model edit takes up to 16 bytes and 17 fails. A 21-character Bluetooth name and an
    // 11-character PIN each break their rule. An empty network port counts only while the network
    // switch is on.
    const struct {
        const char* name;
        PageState s;
        QString collected;
    } cases[] = {
        {"16-byte model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "F31F31F31F31F31F"}}), ""},
        {"17-byte model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "F31F31F31F31F31F3"}}), model},
        {"network off, no port", Snapshot(PORT_USB, {}, {{Page::kNetPort, ""}}), ""},
        {"every rule broken, in the page's order",
         Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}, {Page::kNetSwitch, 1}},
                  {{1027, ""}, {1028, ""}, {1029, "123456789012345678901"}, {1035, "12345678901"},
                   {Page::kNetPort, ""}}),
         maker + model + name + pin + port},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `collected` holds the texts of broken rules in the page's own order: maker, model, name,
        // PIN, port. `always` stays empty in every case here.
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- Controls ---

TEST_F(HotTransferG25Page, BothLanguagesStartWithTheChineseTemplatesControlsAndStates)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese UI" : "English UI");
        const Locale ui(chinese, chinese ? 2052 : 1033);
        Make();
        // The Default Settings box starts hidden and unticked; the next test still ticks it with a
        // click.
        EXPECT_TRUE(page->GetDlgItem(1181)->isHidden());
        EXPECT_FALSE(page->IsChecked(1181));
        // These start disabled. A chosen index on a disabled combo still goes out in the batch, as
        // the disabled-combo case shows.
        for (int id : {1012, 1014, 1019, 1020, 1054, 1027, 1028, 1029, 1035, 1037})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        // Every setting on "不设置"; Bluetooth on, the serial details preset.
        for (int id : {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1019, 1020, 1036, 1041, 1043, 1044, 1045, 1046,
                       1047, 1048, 1054})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_EQ(page->IndexOf(1042), 0);
        EXPECT_EQ(page->IndexOf(1008), 1); // "RTS/CTS"
        EXPECT_EQ(page->IndexOf(1004), 2); // "RTS/CTS"
        EXPECT_EQ(page->EditCtrl(Page::kCount)->text(), "20");
        // The network group follows its switch.
        for (int id : {Page::kNetProtocol, Page::kNetMode, Page::kNetAddress, Page::kNetPort})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        // No frame network panel, hex send or automation panel; 1040 is the exchange's reply.
        for (int absent : {1240, 1218, 1017, 1290, 1282, 2116})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        EXPECT_NE(page->EditCtrl(Page::kReplyEdit), nullptr);
        EXPECT_NE(page->EditCtrl(Page::kResultEdit), nullptr);
        // Captions per language; what only the Chinese template has stays Chinese.
        EXPECT_EQ(page->LabelOf(1010)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(page->LabelOf(1013)->text(), chinese ? "打印浓度:" : "Print Density:");
        // Seventeen entries: "不设置", then the densities up to 15. That is why index i sends density
        // i − 1.
        EXPECT_EQ(ComboItems(*page, 1013).size(), 17);
        EXPECT_EQ(ComboItems(*page, 1013).last(), "15");
        EXPECT_EQ(ComboItems(*page, 1054),
                  chinese ? QStringList({"不设置", "从不", "10分钟", "20分钟", "30分钟"})
                          : QStringList({"not set", "never", "10mins", "20mins", "30mins"}));
        EXPECT_EQ(page->ButtonCtrl(1287)->text(), chinese ? "清除走纸距离与切刀次数" : "Clear paper walk And Cut");
        EXPECT_EQ(ComboItems(*page, 1042), chinese ? QStringList({"开启", "关闭"}) : QStringList({"on", "off"}));
        EXPECT_EQ(page->LabelOf(Page::kNetSwitch)->text(), "网络连接参数:");
        EXPECT_EQ(page->LabelOf(Page::kNetMode)->text(), "CS类型:");
        EXPECT_EQ(page->LabelOf(Page::kNetPort)->text(), "端口");
        EXPECT_EQ(page->LabelOf(Page::kCount)->text(), "次数:");
        EXPECT_EQ(page->ButtonCtrl(Page::kAuthButton)->text(), "获取MAC地址");
        // Any group box that mentions the serial port must be one of the two serial groups; no
        // third title may appear.
        for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
            if (box->title().contains("串口")) {
                EXPECT_TRUE(box->title() == "打印机当前串口" || box->title() == "串口参数") << box->title().toStdString();
            }
        }
        EXPECT_EQ(ComboItems(*page, 1015).size(), 48);
        // The code-page list has 48 entries, and dropping it down widens it to 200.
        page->OnDropdownSetWidth(1015);
        EXPECT_EQ(page->ComboCtrl(1015)->DroppedWidth(), 200);
    }
}

TEST_F(HotTransferG25Page, DefaultSettingsFillTheModelAndBluetoothDefaults)
{
    // The default PIN comes from the installation's settings. It is set back to 5807 at the end so
    // that later tests see that value again.
    platform::SetSettingValue("Bluetooth/DefaultPin", "2468");
    Make();
    // Ticking Default Settings fills the model, Bluetooth and network defaults and enables the
    // network group. It marks no control as changed, so m_changedCtrls stays empty.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "F31");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F31 BT Printer");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "2468"); // the installation's PIN
    EXPECT_EQ(page->IndexOf(1041), 2);
    EXPECT_EQ(page->IndexOf(Page::kNetSwitch), 1);
    EXPECT_EQ(page->IndexOf(Page::kNetProtocol), 1); // UDP
    EXPECT_EQ(page->IndexOf(Page::kNetMode), 1);     // Server
    for (int id : {Page::kNetProtocol, Page::kNetMode, Page::kNetAddress, Page::kNetPort})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page->m_changedCtrls.empty());

    // The network switch is marked against its default and switches its group.
    Choose(*page, Page::kNetSwitch, 0);
    EXPECT_TRUE(Red(page->GetDlgItem(Page::kNetSwitch)));
    for (int id : {Page::kNetProtocol, Page::kNetMode, Page::kNetAddress, Page::kNetPort})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // Bluetooth off sends none of its items.
    Choose(*page, 1042, 1);
    for (int id : {1041, 1045, 1046, 1029, 1035})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    const QByteArray batch = *Build(*page, page->TakeSnapshot());
    for (const char* item : {"1B27", "1B13", "1B10", "1B51"})
        EXPECT_FALSE(batch.contains(QByteArray::fromHex(item))) << item;
    platform::SetSettingValue("Bluetooth/DefaultPin", "5807");
}

TEST_F(HotTransferG25Page, SetWithNothingChosenSendsNothing)
{
    Make();
    BoxRecorder boxes;
    // 1030 is Set. With nothing chosen it shows only the no-items box and stays idle.
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    ExpectIdle(*page);
}

TEST_F(HotTransferG25Page, TheRequestOverComOpensNothing)
{
    Make();
    // COM3 is a COM entry: the exchange reaches USB printers only.
    Choose(*page, 1000, 0);
    BoxRecorder boxes;
    Click(*page, Page::kAuthButton);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::OpenPortFailed)}));
    EXPECT_EQ(page->m_exchange.SessionId(), 0u);
    EXPECT_EQ(page->m_port.SessionId(), 0u);
}

TEST_F(HotTransferG25Batch, TheRequestWithoutPortsShowsThatThereAreNone)
{
    const Locale locale(true, 2052);
    DeviceFixture empty;
    auto page = MakeCreatedPage<Page>();
    // With an empty tree the port combo lists only the no-ports text. The request repeats that
    // text in its box and opens no exchange.
    ASSERT_EQ(PortEntries(*page), QStringList({platform::LoadStringId(sid::NoPorts)}));
    BoxRecorder boxes;
    Click(*page, Page::kAuthButton);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoPorts)}));
    EXPECT_EQ(page->m_exchange.SessionId(), 0u);
}

// --- Set, print test, counter clear and the request against fake printers ---

namespace {

// PumpUntil processes events until `done` holds or 10 seconds pass, and returns whether `done`
// held.
class HotTransferG25Timed : public ComUsbPageTest<Page> {
protected:
    // Pumps the GUI thread until `done` (bounded).
    static bool PumpUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }
};

} // namespace

TEST_F(HotTransferG25Timed, SetShowsNoProgressHoldsTheBusyFlagAndSendsTheGoldenBatch)
{
    // Set over COM3 with the defaults and port 9100 must send the same bytes as the default COM
    // golden of the batch test.
    MakePage(0);
    Click(*page, 1181);
    Type(*page, Page::kNetPort, "9100");
    // What the wait box and the busy flag show while the job runs.
    int ticks = -1;
    int busyLow = 1;
    bool waitSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* wait = qobject_cast<CDialog_Wait*>(QApplication::activeModalWidget())) {
            waitSeen = true;
            ticks = std::max(ticks, wait->m_nTicks);
            // The worker raises the flag as its job begins, which can come after the box shows:
            // once the printer has bytes, the job has begun.
            if (!com.Received().isEmpty())
                busyLow = std::min(busyLow, theApp.m_bBusy.load());
        }
    });
    // Fires every 2 ms while the click runs the wait box, sampling the box and the busy flag.
    watch.start(2);
    // The printer answers late, so the job lasts several progress periods.
    com.ReplyToAny("OK", 2 * CModelPage::kProgressPeriodMs, 40);
    BoxRecorder boxes;
    Click(*page, 1030);
    watch.stop();
    EXPECT_TRUE(waitSeen);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(busyLow, 1);
    ASSERT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The result box appears while the busy flag is still 1 and after the wait box has closed. The
    // flag is 0 once the click returns.
    EXPECT_EQ(boxes.boxes[0].busy, 1);
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
    ExpectIdle(*page);
    ExpectReceived(com, ReadFixture("hottransferg25_default_com_2052.hex"));
}

TEST_F(HotTransferG25Timed, AStalledWriteFailsTheSetAndTheNextSetWorks)
{
    MakePage(1);
    Choose(*page, 1013, 16);
    // Density index 16 gives 1B FD 0F; Envelope wraps it as the batch goes on the wire.
    const QByteArray batch = Envelope(QByteArray::fromHex("1BFD0F"));
    // A stalled USB write fails the Set with the failure box. Clearing the stall and the records
    // then shows that the next Set sends exactly this one item.
    usb.SetStalled(true);
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetFailed)}));
        ExpectIdle(*page);
    }
    usb.SetStalled(false);
    usb.ClearRecords();
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(usb, batch);
}

TEST_F(HotTransferG25Timed, NetworkItemFailuresOpenNothingAndShowTheirText)
{
    MakePage(1);
    // Client mode with a port but no address fails in the build, before any port opens. So the box
    // shows the address text, m_port has no session and USB receives nothing within 500 ms.
    Choose(*page, Page::kNetSwitch, 1);
    Choose(*page, Page::kNetMode, 0); // Client
    Type(*page, Page::kNetPort, "9100");
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({"请设置IP地址！"}));
    }
    EXPECT_EQ(page->m_port.SessionId(), 0u);
    EXPECT_FALSE(usb.WaitForReceived(1, 500));
    ExpectIdle(*page);
}

TEST_F(HotTransferG25Timed, PrintTestOfTwoSendsTheLinesAndTwoPlainPages)
{
    MakePage(1);
    // A count of 2 sends the 32-column width lines and then two numbered pages.
    Type(*page, Page::kCount, "2");
    Click(*page, 1208);
    ExpectReceived(usb, WidthTestLines(32, 5) + NumberedTestPage(1, false) + NumberedTestPage(2, false));
    ExpectIdle(*page);

    usb.ClearRecords();
    // An empty count stops the print test with its text before any session opens, and nothing
    // reaches USB.
    Type(*page, Page::kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_EQ(page->m_port.SessionId(), 0u);
    EXPECT_FALSE(usb.WaitForReceived(1, 500));
}

TEST_F(HotTransferG25Timed, CounterClearSendsTheFeedCounterReset)
{
    MakePage(0);
    // The clear goes out over COM3 as these bytes. The two texts are the completion and failure
    // messages shown for the printer's reply.
    ExpectReplyReported(*page, com, 1287, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！",
                        "走纸距离与切刀次数清除失败！");
}

TEST_F(HotTransferG25Timed, TheMacRequestIsWrittenAndItsPortClosed)
{
    MakePage(1);
    // The request runs on m_exchange, which has a session right after the click. It drops the
    // session once the six request bytes are written, and m_port is left unused throughout.
    Click(*page, Page::kAuthButton);
    EXPECT_NE(page->m_exchange.SessionId(), 0u);
    ASSERT_TRUE(usb.WaitForReceived(6, 2000));
    EXPECT_TRUE(PumpUntil([&] { return page->m_exchange.SessionId() == 0u; }));
    ExpectReceived(usb, QByteArray::fromHex("1B091B291B15"));
    EXPECT_EQ(page->m_port.SessionId(), 0u); // the settings port object was never opened
}

TEST_F(HotTransferG25Timed, AStalledRequestClosesItsPortAfterTheWriteWindow)
{
    MakePage(1);
    usb.SetStalled(true);
    // With the write stalled, the exchange session ends only after at least kExchangeWriteMs. Once
    // the stall is cleared, a new press opens the exchange again and writes the six bytes.
    const platform::Clock::TimePoint start = platform::Clock::Now();
    Click(*page, Page::kAuthButton);
    ASSERT_NE(page->m_exchange.SessionId(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return page->m_exchange.SessionId() == 0u; }));
    EXPECT_GE(platform::Clock::ElapsedMs(start), Page::kExchangeWriteMs);
    usb.SetStalled(false);

    // The next press opens it again.
    usb.ClearRecords();
    Click(*page, Page::kAuthButton);
    EXPECT_TRUE(PumpUntil([&] { return page->m_exchange.SessionId() == 0u; }));
    EXPECT_TRUE(usb.WaitForReceived(6, 2000));
}
