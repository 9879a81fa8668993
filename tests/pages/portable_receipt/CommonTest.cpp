// The impact page: its batch and input checks (snapshot in, bytes or messages out), its port list
// and controls, its buttons and Set against fake printers (COM3 and USB1 behind ptys, NET on
// loopback TCP), and its network group against a printer's web page on 127.0.38.N port 80.
#include "tests/pages/NetPageTest.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/portable_receipt/CDialog_Common.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/FakePrinterWebServer.h"

#include <QLabel>
#include <QRegularExpression>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;
using testsupport::FakePrinterWebServer;

namespace {

// These indexes follow the port combo order that MakePage asserts: COM3, USB1, NET.
constexpr int kCom = 0; // port combo entries: COM3, USB1, NET
constexpr int kUsb = 1;
constexpr int kNet = 2;
QByteArray Gbk(const char* text)
{
    // A text GBK cannot hold yields an empty array, and the length checks in the paper-path test
    // would then fail.
    return platform::ToGbk(QString::fromUtf8(text)).value_or(QByteArray());
}

// A fake device tree with COM3 (a file) and one USB printer: the page lists COM3, USB1, NET.
class CommonPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The fake tree gives every page in this fixture the same COM3 file and one USB printer.
        PlugComFileAndUsb(tree);
    }

    std::unique_ptr<CDialog_Common> MakePage()
    {
        auto page = std::make_unique<CDialog_Common>();
        page->Create();
        EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
        return page;
    }

    // The Chinese 2052 locale is held for the whole life of each test in this fixture.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch and the input checks ---

TEST_F(CommonPage, DefaultSettingsGiveTheGoldenBatches)
{
    // One fixture is pinned per locale and port pair: COM at 2052 and USB at 1033.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_Common>(2052, kCom)), Hex(ReadFixture("common_default_com_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_Common>(1033, kUsb)), Hex(ReadFixture("common_default_usb_1033.hex")));
}

TEST_F(CommonPage, EachSettingGoesOutAsItsItem)
{
    CDialog_Common page; // the batch needs no window
    // Several combos send their index less one. Language 3 gives 02, black-mark position 2 gives
    // 01, speed 4 gives 03, and reprint 2 gives 01. The three cutter cases fit one byte whose high
    // digit is the cutter index less one and whose low digit is the mechanism index, so 3 and 2
    // give 22. A mechanism chosen without a cutter gives nothing.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font 7×9", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "7×9"}}), "1B2105"},
        {"font 9×9", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×9"}}), "1B2106"},
        {"black-mark position left", Snapshot(PORT_USB, {{1020, 2}}), "1B1701"},
        {"print speed 250", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"reprint allowed", Snapshot(PORT_USB, {{1214, 2}}), "1B2A01"},
        {"无切刀 with DP330机芯", Snapshot(PORT_USB, {{1022, 1}, {1023, 1}}), "1B1901"},
        {"ACS-230切刀 with M-U110II机芯", Snapshot(PORT_USB, {{1022, 3}, {1023, 2}}), "1B1922"},
        {"mechanism without a cutter", Snapshot(PORT_USB, {{1023, 2}}), ""},
        {"alignment 24", Snapshot(PORT_USB, {{1026, 25}}), "1B1A18"},
        {"master role", Snapshot(PORT_USB, {{1042, 2}}), "1B1101"},
        // The class text has no rule: it goes out with whatever length it has.
        {"class of 8", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "12345678"}}), "1B14083132333435363738"},
        // With the checks bypassed an empty text goes out with its length 00.
        {"empty name", Snapshot(PORT_USB, {{1045, 1}}, {{1029, ""}}), "1B1300"},
        // In the page's order: the texts, then the PIN use and the role.
        {"texts, PIN use, role", Snapshot(PORT_USB, {{1042, 1}, {1041, 1}, {1046, 1}, {1043, 1}},
                                          {{1035, "1234"}, {1027, "AB"}}),
         "1B1B024142" "1B100431323334" "1B2700" "1B1100"},
    });
}

TEST_F(CommonPage, OffsetsAreMillimetresTimesFivePointSixEight)
{
    CDialog_Common page;
    const struct {
        const char* text;
        const char* units; // nL nH
    } cases[] = {
        {"0", "0000"}, {"1", "0500"}, {"10", "3800"}, {"50", "1C01"}, {"299", "A206"}, {"abc", "0000"},
        {"300", "A806"}, // past the check, which the bypass flag skips
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Start offset (switch 1048, text 1039) and cutter offset (switch 1049, text 1040) share
        // one command and differ only in the byte after 0001, which is 01 for start and 02 for
        // cutter.
        EXPECT_EQ(Hex(*Build(page, Snapshot(PORT_USB, {{1048, 1}}, {{1039, c.text}}))),
                  Hex(Envelope(QByteArray::fromHex(QByteArray("1D284604000100") + c.units))));
        EXPECT_EQ(Hex(*Build(page, Snapshot(PORT_USB, {{1049, 1}}, {{1040, c.text}}))),
                  Hex(Envelope(QByteArray::fromHex(QByteArray("1D284604000200") + c.units))));
    }
    // A negative offset has no printer units: the build fails whatever the flag says.
    QString why;
    // The failure comes with a reason text, which the Set test below shows to the operator in
    // place of the completed message.
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1048, 1}}, {{1039, "-1"}}), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(CommonPage, InputChecksInTheirOrder)
{
    CDialog_Common page;
    const QString maker = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const QString start = platform::LoadStringId(sid::StartOffsetRange);
    const QString cut = platform::LoadStringId(sid::CutterOffsetRange);
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const QString pin = platform::LoadStringId(sid::BtPasswordLength);
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"switches off", Snapshot(PORT_USB, {}, {{1039, "300"}, {1040, "-1"}, {1028, ""}}), ""},
        {"0 and 299", Snapshot(PORT_USB, {{1048, 1}, {1049, 1}}, {{1039, "0"}, {1040, "299"}}), ""},
        {"300 and -1", Snapshot(PORT_USB, {{1048, 1}, {1049, 1}}, {{1039, "300"}, {1040, "-1"}}), start + cut},
        {"model of 17", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "12345678901234567"}}), model},
        {"model of 16", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "1234567890123456"}}), ""},
        {"class of 2", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "12"}}), ""},
        {"all", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1048, 1}, {1049, 1}, {1045, 1}, {1046, 1}},
                         {{1039, "300"}, {1040, "300"}}),
         maker + model + start + cut + name + pin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.ValidateSettingInputs(c.snapshot).collected, c.collected);
    }
}

TEST_F(CommonPage, OffsetsOutOfRangeStopTheSetWhileTheChecksApplyAndFailTheBuildOtherwise)
{
    auto page = MakePage();
    Choose(*page, 1000, kCom);
    Choose(*page, 1048, 1);
    Choose(*page, 1049, 1);
    Type(*page, 1039, "300");
    Type(*page, 1040, "-1");
    QFile com(tree.ScratchPath("com3-target"));
    // The file behind COM3 is opened for reading, so anything Set writes to the port shows up in
    // readAll.
    ASSERT_TRUE(com.open(QIODevice::ReadOnly));

    theApp.m_bSkipValidation = 0;
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        // Both range messages come together in a single box.
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::StartOffsetRange)
                                              + platform::LoadStringId(sid::CutterOffsetRange)}));
    }
    theApp.m_bSkipValidation = 1;
    // Nothing may have been written while the checks stopped the Set.
    EXPECT_TRUE(com.readAll().isEmpty());

    // Bypassed: -1 mm has no printer units, so nothing is sent and the operator is told.
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // With the checks bypassed the build fails on -1 mm. The operator gets exactly one box,
        // and it is not the completed message.
        EXPECT_NE(boxes.Texts().front(), platform::LoadStringId(sid::SetCompleted));
    }
    EXPECT_TRUE(com.readAll().isEmpty());
    ExpectIdle(*page);
}

// --- Controls, defaults, marking ---

TEST_F(CommonPage, TheMechanismFollowsTheCutterAndCountsIt)
{
    auto page = MakePage();
    ASSERT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->IndexOf(1022), 0);
    EXPECT_EQ(page->ComboCtrl(1023)->currentText(), "DP330双色机芯");
    // Before Default Settings the cutter sits on its first entry and the mechanism combo is
    // disabled. It becomes enabled only while a cutter entry other than the first is chosen.
    EXPECT_FALSE(page->GetDlgItem(1023)->isEnabled());
    Choose(*page, 1022, 3);
    EXPECT_TRUE(page->GetDlgItem(1023)->isEnabled());
    Choose(*page, 1022, 0);
    EXPECT_FALSE(page->GetDlgItem(1023)->isEnabled());

    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1022)->currentText(), "无切刀");
    EXPECT_EQ(page->ComboCtrl(1023)->currentText(), "DP330机芯");
    EXPECT_TRUE(page->GetDlgItem(1023)->isEnabled());
    Choose(*page, 1023, 2); // "M-U110II机芯" alone
    // Choosing the mechanism alone counts as a choice of the cutter, not of the mechanism, yet the
    // mechanism is still marked as changed. The build then sends cutter 1 with mechanism 2 as
    // 1B1902.
    EXPECT_FALSE(page->IsChosen(1023));
    EXPECT_TRUE(page->IsChosen(1022));
    EXPECT_TRUE(page->IsChanged(1023));
    EXPECT_TRUE(Red(page->GetDlgItem(1023)));
    const std::optional<QByteArray> batch = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->contains(QByteArray::fromHex("1B1902")));
}

TEST_F(CommonPage, DefaultsOfTheTextsAndThePlainRoleCombo)
{
    auto page = MakePage();
    for (int id : {1027, 1028, 1029, 1035, 1038})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->EditCtrl(1039)->text(), "0");
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");

    Click(*page, 1181);
    const std::pair<int, const char*> texts[] = {{1027, "Verano"}, {1028, "POSB5"}, {1029, "F12 BT Printer"},
                                                 {1035, "5807"},   {1038, "897310"}, {1039, "0"},
                                                 {1040, "0"}};
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "从模式");
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    // The code-page combo is disabled while the language shows 简体中文, as it does under 2052.
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled()); // 简体中文 at 2052

    // The role is a plain setting: marked, and counted.
    Choose(*page, 1042, 2);
    EXPECT_TRUE(page->IsChosen(1042));
    EXPECT_TRUE(Red(page->GetDlgItem(1042)));
    Type(*page, 1040, "12");
    EXPECT_TRUE(page->IsChanged(1040));
    // Typing into the cutter-offset text turns on its switch 1049, so the typed value is counted.
    EXPECT_TRUE(page->IsChosen(1049));
}

TEST_F(CommonPage, ListsAndWidthsAsTheTemplateHasThem)
{
    auto page = MakePage();
    EXPECT_EQ(page->ComboCtrl(1026)->count(), 26);
    // The alignment combo's entry at index 25 reads "24", which is why the items test sends 18 for
    // index 25.
    EXPECT_EQ(page->ComboCtrl(1026)->itemText(25), "24");
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    EXPECT_EQ(page->RowOf(1025)->dropWidth, 120);
    EXPECT_EQ(page->ComboCtrl(1023)->count(), 3);
    EXPECT_EQ(page->Table().bitmapMaxWidth, 384);
    for (int id : kMacEditIds)
        EXPECT_EQ(page->EditCtrl(id)->maxLength(), 2) << id;
    // No automation panel, no count, no Bluetooth on/off switch.
    for (int id : {1076, 1282, 2123, 2116, 1057})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    EXPECT_EQ(page->ButtonCtrl(1229)->text(), "获取当前参数");
    EXPECT_EQ(page->ButtonCtrl(1231)->text(), "生成随机MAC");

    // Chinese only: the same layout under an English UI.
    const Locale english(false, 1033);
    auto en = MakePage();
    // The English locale changes nothing: these labels and buttons keep their Chinese text.
    EXPECT_EQ(en->LabelOf(1023)->text(), "机芯:");
    EXPECT_EQ(en->ButtonCtrl(1202)->text(), "打印BID调整样条");
    EXPECT_EQ(en->LabelOf(1211)->text(), "位置:");
}

TEST_F(CommonPage, NetEnablesTheNetworkGroupAndCOMTheSerialOnesNothingIsHidden)
{
    auto page = MakePage();
    const std::vector<int> net{1217, 1050, 1051, 1052, 1054, 1055, 1056, 1218, 1219, 1220, 1229, 1230, 1231};
    const std::vector<int> serial{1001, 1002, 1003, 1004, 1005};
    const struct {
        int entry;
        bool net;
        bool com;
    } cases[] = {{kNet, true, false}, {kCom, false, true}, {kUsb, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Choose(*page, 1000, c.entry);
        for (int id : net) {
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), c.net) << id;
            // Switching ports only enables or disables the groups, and no control of either group
            // is ever hidden.
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        }
        for (int id : serial) {
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), c.com) << id;
            EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
        }
    }
}

TEST_F(CommonPage, SerialNamesStayTheCachedOnesOnADropDown)
{
    auto page = MakePage();
    QFile com5(tree.ScratchPath("com5"));
    ASSERT_TRUE(com5.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("com5", com5.fileName()));
    // A second USB printer is added after the page was made, so only a fresh listing can show
    // USB2.
    tree.AddUsbPrinter(1, 0x0483, 0x5721);
    Choose(*page, 1000, kUsb);
    emit page->ComboCtrl(1000)->dropDown();
    // The USB printers are listed afresh, the serial ports are those the cache holds.
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "USB2", "NET"}));
    EXPECT_EQ(page->ComboCtrl(1000)->currentText(), "USB1");

    // A page that lists afresh would see COM5: the cache, emptied, is read again.
    ForgetPorts();
    emit page->ComboCtrl(1000)->dropDown();
    // Once ForgetPorts empties the cache, the next drop-down reads the tree again and COM5 appears
    // in order.
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "COM5", "USB1", "USB2", "NET"}));
}

// --- Buttons, print test, network group and Set against fake printers ---

namespace {

class CommonTimed : public ComUsbPageTest<CDialog_Common> {
protected:
    void MakePage(int entry)
    {
        ComUsbPageTest::MakePage(entry);
        // Each timed page must list exactly COM3, USB1 and NET.
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 3);
    }
};

} // namespace

TEST_F(CommonTimed, DefaultSetOverNetSendsTheUsbBatch)
{
    FakePrinter net;
    ASSERT_EQ(net.ListenTcp("127.0.38.1", 9100), 9100);
    // Under this English locale the NET Set must send the 1033 USB fixture byte for byte, over a
    // single TCP connection.
    const Locale english(true, 1033);
    MakePage(kNet);
    page->IpCtrl(1217)->SetText(QStringLiteral("127.0.38.1"));
    BoxRecorder boxes;
    Click(*page, 1181);
    Click(*page, 1030);
    const QByteArray golden = ReadFixture("common_default_usb_1033.hex");
    ExpectReceived(net, golden);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    EXPECT_EQ(net.Connections(), 1);
    ExpectIdle(*page);
}

TEST_F(CommonTimed, BidPatternSendsSevenBytesAndShowsNothing)
{
    MakePage(kCom);
    // The page sends the same seven bytes and shows no box whether the printer stays silent or
    // answers ERROR.
    for (bool error : {false, true}) {
        SCOPED_TRACE(error);
        com.ClearRecords();
        if (error)
            com.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(*page, 1202);
        ExpectReceived(com, QByteArray::fromHex("1B091B1AFF1B15"));
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
}

TEST_F(CommonTimed, PaperPathAndBitmapPrintWriteTheirBytesWithoutABox)
{
    const struct {
        int button;
        int slot;
        QByteArray bytes;
        int length;
    } cases[] = {
        {1203, 0, QByteArray::fromHex("1D0C") + Gbk("起始打印位置") + QByteArray::fromHex("0A0D"), 16},
        {1204, 0, Gbk("打印结束并走纸到撕 / 切纸线") + QByteArray::fromHex("0A0D1D564200"), 33},
        {1033, 0, QByteArray("PRINT 1,1\r\n"), 11},
        {1033, 7, QByteArray("PRINT 1,1\r\n"), 11}, // whatever the slot
    };
    MakePage(kUsb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The length guard catches a failed GBK conversion, which would otherwise shrink the
        // expected bytes unnoticed.
        ASSERT_EQ(c.bytes.size(), c.length);
        // The slot combo 1211 is changed before each click. The 1033 cases show that slot 7 sends
        // the same bytes as slot 0.
        Choose(*page, 1211, c.slot);
        usb.ClearRecords();
        BoxRecorder boxes;
        Click(*page, c.button);
        ExpectReceived(usb, c.bytes);
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
}

TEST_F(CommonTimed, PrintTestIsTwentyNumberedPages)
{
    MakePage(kCom);
    QByteArray expected;
    for (int n = 1; n <= 20; ++n)
        expected += NumberedTestPage(n, false);
    BoxRecorder boxes;
    Click(*page, 1208);
    ExpectReceived(com, expected);
    // The print test goes only to the chosen COM port; the USB printer receives nothing.
    EXPECT_TRUE(usb.Received().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

namespace {

class CommonNetTimed : public NetPageTest<CDialog_Common> {
protected:
    // The page on its NET entry (a PC without ports).
    void ExpectCreated() override
    {
        // With no ports in the tree, NET is the only entry and the network group starts enabled.
        EXPECT_EQ(PortEntries(*page), QStringList({"NET"}));
        EXPECT_TRUE(page->GetDlgItem(1050)->isEnabled());
    }
};

} // namespace

TEST_F(CommonNetTimed, GetFillsTheEmptyMacEditsAndReportsAnEmptyPage)
{
    START_OR_SKIP("127.0.38.2");
    BoxRecorder boxes;
    SetMacEdits({"AA", "BB"});
    Click(*page, 1229);
    // Get fills only the empty MAC edits, so the typed AA and BB stay ahead of the octets read
    // from the printer's page.
    EXPECT_EQ(MacEdits(), QStringList({"AA", "BB", "C3", "12", "34", "56"}));
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.20.30.40");
    ASSERT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::GetNetParamsSuccess)}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");

    // An empty HTTP response counts as a failed Get, and the failure is reported in the latest
    // box.
    server.SetPageResponse(testsupport::HttpResponse{});
    Click(*page, 1229);
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::GetNetParamsFailed));
}

TEST_F(CommonNetTimed, SetPostsTheEditsThenLeavesANewRandomMacForTheNextPrinter)
{
    START_OR_SKIP("127.0.38.3");
    static const QRegularExpression octet(QStringLiteral("^[0-9A-F]{2}$"));
    BoxRecorder boxes;
    SetMacEdits({"00", "11", "22", "33", "44", "55"});
    page->IpCtrl(1218)->SetText("192.168.1.200");
    page->IpCtrl(1219)->SetText("255.255.255.0");
    page->IpCtrl(1220)->SetText("192.168.1.1");
    Click(*page, 1230);
    ASSERT_EQ(server.Posts().size(), 1u);
    // One post carries the six MAC edits joined by dashes, the three addresses and the setup
    // field.
    EXPECT_EQ(server.Posts()[0].target, "/setnetwork.htm");
    EXPECT_EQ(server.Posts()[0].body,
              "MacAddress=00-11-22-33-44-55&IpAddress=192.168.1.200&SubnetMask=255.255.255.0&Gateway=192.168.1.1"
              "&setup=setup");
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetNetParamsSuccess)}));
    const QStringList next = MacEdits();
    EXPECT_NE(next, QStringList({"00", "11", "22", "33", "44", "55"}));
    for (const QString& o : next)
        EXPECT_TRUE(octet.match(o).hasMatch()) << o.toStdString();
    // None of the first three typed octets is kept: the page fills all six edits with new random
    // upper-case hex pairs.
    EXPECT_NE(next.mid(0, 3), QStringList({"00", "11", "22"})); // no typed octet kept

    // A bad octet: refused before any request, the edits left for the operator to mend.
    boxes.boxes.clear();
    Type(*page, 1050, "G1");
    const QStringList typed = MacEdits();
    // The bad octet "G1" is refused before any request, so the server still holds a single post
    // and the edits keep what was typed.
    Click(*page, 1230);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::MacFormatError)}));
    EXPECT_EQ(server.Posts().size(), 1u);
    EXPECT_EQ(MacEdits(), typed);
}
