// The F66 page: its batch (snapshot in, bytes out, golden transcripts), its controls at start, the
// Bluetooth switch and the input checks, and the Set and print test against fake printers behind
// ptys presented as COM3 and USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableF66.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;

namespace {

using Page = CDialog_PortableF66;
// Entry 0 is COM3 and entry 1 is USB1, the order that Make asserts.
constexpr int kCom = kKCom;
constexpr int kUsb = kKUsb;

// Fixture owning one created F66 page; Make builds it through KPage and checks that the page lists
// exactly COM3 and USB1.
class PortableF66Page : public KPage<Page> {
protected:
    void TearDown() override
    {
        // The page is released before the base teardown, so it is destroyed while the fixture's
        // devices still exist.
        page.reset();
        KPage<Page>::TearDown();
    }
    void Make()
    {
        page = KPage<Page>::Make();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    }

    std::unique_ptr<Page> page;
};

} // namespace

// --- The batch ---

TEST_F(PortableF66Page, DefaultSettingsGiveTheGoldenBatches)
{
    // Two goldens cover both the language and the port kind: Chinese over COM3 and English over
    // USB1.
    EXPECT_EQ(Hex(KDefaults<Page>(2052, kCom)), Hex(ReadFixture("f66_default_com_2052.hex")));
    EXPECT_EQ(Hex(KDefaults<Page>(1033, kUsb)), Hex(ReadFixture("f66_default_usb_1033.hex")));
}

TEST_F(PortableF66Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    const Page page; // the batch needs no window
    PageState simplifiedChinese = Snapshot(PORT_USB, {{1010, 2}, {1015, 3}});
    // Disabling 1015 drops its choice from the batch, so only the 1010 item 1B1601 remains in the
    // expected output.
    simplifiedChinese[1015].enabled = false;
    // The last row lists its controls out of order, yet the expected bytes follow one fixed
    // sequence: the page, not the snapshot, sets the wire order.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"boot text Loading and power-on tone 1", Snapshot(PORT_USB, {{1055, 1}, {1057, 1}}), "1B5F00 1B5E0000"},
        {"only 58 mm on black-mark paper", Snapshot(PORT_USB, {{1022, 2}}), "1B4B0F010F0F"},
        {"only 30 mm on plain paper", Snapshot(PORT_USB, {{1024, 1}}), "1B4B0F0F0F00"},
        {"power-off tone 1", Snapshot(PORT_USB, {{1058, 1}}), "1B5E0100"},
        {"alarm tone 2", Snapshot(PORT_USB, {{1059, 2}}), "1B5E0201"},
        {"boot text 维拉诺", Snapshot(PORT_USB, {{1055, 3}}), "1B5F02"},
        {"paper width automatic", Snapshot(PORT_USB, {{1056, 5}}), "1B5DFFFF"},
        {"paper width 30 mm", Snapshot(PORT_USB, {{1056, 1}}), "1B5D00F0"},
        {"paper width 44 mm", Snapshot(PORT_USB, {{1056, 2}}), "1B5D0160"},
        {"paper width 80 mm", Snapshot(PORT_USB, {{1056, 4}}), "1B5D0280"},
        {"factory date March 2025", WithDate(Snapshot(PORT_USB, {{1048, 1}}), QDate(2025, 3, 1)), "1B3C03 353033"},
        {"factory date November 2025", WithDate(Snapshot(PORT_USB, {{1048, 1}}), QDate(2025, 11, 30)),
         "1B3C03 353131"},
        {"简体中文: no code page", simplifiedChinese, "1B1601"},
        {"no serial item over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1012, 1}, {1048, 1}, {1044, 1}, {1054, 5}, {1043, 1}, {1047, 1}, {1046, 1}, {1045, 1},
                            {1041, 1}, {1021, 1}, {1017, 2}, {1050, 1}, {1059, 1}, {1058, 2}, {1057, 2}, {1056, 3},
                            {1055, 2}, {1049, 1}, {1019, 2}, {1036, 2}, {1016, 1}, {1014, 33}, {1013, 5}, {1011, 2},
                            {1015, 1}, {1010, 1}, {1005, 1}, {1006, 1}, {1007, 0}, {1008, 0}, {1009, 0}},
                           {{1011, "9×17"}, {1037, "8"}, {1039, "260"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"},
                            {1035, "P"}, {1038, "602469"}}),
                  QDate(2024, 3, 15)),
         "1B2340 1B1600 1B7400 1B2101 1BFD04 1B2821 1B3D01 1B6301 1B4B010F0F0F 1B7508 1B5F01 1B5D01D0 1B5E0001 "
         "1B5E0101 1B5E0200 1D2846040002000401 1B4C01 1B3F00 1B2700 1B13014E 1B100150 1B1406363032343639 "
         "1B1B024142 1B2604 1B1C024344 1B3C03343033 1B2A00"},
    });
}

TEST_F(PortableF66Page, FiveCharacterClassStopsTheSetOnlyWhileTheChecksApply)
{
    Make();
    // The test uses USB with the defaults ticked, the switch 1047 on item 1, and five characters
    // typed into 1038.
    Choose(*page, 1000, kUsb);
    Click(*page, 1181);
    Choose(*page, 1047, 1);
    Type(*page, 1038, "60246");
    // The checks apply: string 190 alone, nothing opened.
    theApp.m_bSkipValidation = 0;
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BtDeviceTypeLength)}));
        ExpectIdle(*page);
    }
    // As shipped the five characters go out as typed.
    theApp.m_bSkipValidation = 1;
    SettingBatch batch;
    QString message;
    // With the checks bypassed, the build succeeds and the batch holds the 1B14 item carrying the
    // five typed characters unchanged.
    ASSERT_TRUE(page->BuildBatchFromControls(batch, message, true)) << message.toStdString();
    EXPECT_TRUE(batch.bytes().contains(QByteArray("\x1B\x14\x05" "60246")));
    // Manufacturer and model take 1-16 bytes; the mark texts have no rule.
    const PageState s = Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1049, 1}, {1050, 1}},
                                 {{1027, "ABCDEFGHIJKLMNOPQ"}, {1028, ""}, {1037, ""}, {1039, "x"}});
    // The manufacturer has 17 characters, one over the limit, and the model is empty, so both
    // length messages are collected in that order; the empty 1037 and the "x" in 1039 add nothing.
    EXPECT_EQ(page->ValidateSettingInputs(s).collected,
              platform::LoadStringId(sid::ManufacturerLength) + platform::LoadStringId(sid::PrinterTypeLength));
}

TEST_F(PortableF66Page, TextsThatDoNotFitTheBatchFailTheBuild)
{
    const Page page;
    // A 200-byte manufacturer and model make Build return false with a non-empty reason instead of
    // producing bytes.
    const QByteArray text(200, 'M');
    QString why;
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1043, 1}, {1044, 1}}, {{1027, text.constData()}, {1028, text.constData()}}),
                       &why));
    EXPECT_FALSE(why.isEmpty());
}

// --- Controls ---

TEST_F(PortableF66Page, StartsWithBluetoothOnAndEverySettingOnNotSetTheLabelRowsHidden)
{
    Make();
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "80mm");
    EXPECT_EQ(ComboItems(*page, 1304), QStringList({"80mm", "58mm", "44mm"}));
    // Every one of these setting combos starts at index 0.
    for (int id : {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1019, 1021, 1022, 1023, 1024, 1036, 1041, 1043,
                   1044, 1045, 1046, 1047, 1049, 1050, 1054, 1055, 1056, 1057, 1058, 1059})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_TRUE(page->GetDlgItem(1275)->isEnabled());
    for (int id : {1041, 1045, 1046, 1047})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1027, 1028, 1029, 1035, 1038, 1037, 1039})
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
    // The conditional rows and both unit controls start hidden, even though they are created.
    for (int id : {1014, 1017, 1021, 1049, 1037, Page::kMarkWidthUnit, 1050, 1039, Page::kMarkOffsetUnit})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    for (int id : {1014, 1017, 1021, 1049, 1050})
        EXPECT_FALSE(page->LabelOf(id)->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(page->GetDlgItem(1012)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    // The drop-down of 1015 is 200 wide.
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    EXPECT_EQ(ComboItems(*page, 1055), QStringList({"不设置", "Loading", "Verano", "维拉诺"}));
    EXPECT_EQ(ComboItems(*page, 1056),
              QStringList({"不设置", "纸宽30mm", "纸宽44mm", "纸宽58mm", "纸宽80mm", "自动识别纸宽"}));
    EXPECT_EQ(ComboItems(*page, 1024), QStringList({"不设置", "普通纸", "黑标纸"}));
    EXPECT_EQ(page->LabelOf(1024)->text(), "30mm:");
    EXPECT_EQ(page->ButtonCtrl(1202)->text(), "清除走纸距离与切刀次数");
    EXPECT_TRUE(page->GetDlgItem(1202)->isVisibleTo(page.get()));
    // USB disables the nine serial combos; COM enables them, the details once a baud is chosen.
    Choose(*page, 1000, kUsb);
    // Choosing USB disables all nine serial combos 1001 to 1009.
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    Choose(*page, 1000, kCom);
    for (int id : {1001, 1002, 1003, 1004, 1005})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
    // The automation panel: USB alone shown and ticked, the settings box disabled, the items ticked.
    for (int id : {1290, 1296, 1305, 1294, 1295})
        EXPECT_TRUE(page->IsChecked(id)) << id;
    for (int id : {1291, 1292, 1293})
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(page->GetDlgItem(1296)->isEnabled());
    EXPECT_NE(page->ButtonCtrl(2116), nullptr);
}

TEST_F(PortableF66Page, ChineseLayoutUnderEitherUiLanguage)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto shown = MakeCreatedPage<Page>();
        // These labels and captions are Chinese under both UI languages, because the F66 has only
        // the Chinese layout.
        EXPECT_EQ(shown->LabelOf(1055)->text(), "开机液晶显示:");
        EXPECT_EQ(shown->LabelOf(1059)->text(), "报警提示音:");
        EXPECT_EQ(ComboItems(*shown, 1042), QStringList({"开启", "关闭"}));
        EXPECT_EQ(shown->ButtonCtrl(1208)->text(), "打印测试");
        EXPECT_EQ(shown->ButtonCtrl(1181)->text(), "默认设置");
    }
}

TEST_F(PortableF66Page, BluetoothOffSendsNothingOfTheBlockUntilSwitchedOnAgain)
{
    QByteArray expected = ReadFixture("f66_default_com_2052.hex");
    // PIN use, name and PIN.
    expected.remove(expected.indexOf(QByteArray::fromHex("1B2701")), 3 + 17 + 7);
    EXPECT_EQ(Hex(KDefaults<Page>(2052, kCom, [](CModelPage& p) { Choose(p, 1042, 1); })), Hex(expected));

    Make();
    Click(*page, 1181);
    // Item 1 of 1042 disables the whole Bluetooth block and resets its four combos to index 0.
    Choose(*page, 1042, 1);
    for (int id : {1041, 1045, 1046, 1047, 1029, 1035, 1038})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    for (int id : {1041, 1045, 1046, 1047})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // Other settings leave the block off.
    Choose(*page, 1013, 1);
    // Changing another setting and then clicking Default Settings twice leaves 1042 on item 1 and
    // the block still disabled.
    Click(*page, 1181);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1042), 1);
    for (int id : {1041, 1045, 1046, 1047, 1029})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // Switching Bluetooth back on restores the block's defaults: the name, the PIN and the text in
    // 1038.
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "是");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F66 BT Printer");
    EXPECT_EQ(page->EditCtrl(1035)->text(), "5807");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "602469");
    for (int id : {1041, 1045, 1046, 1047, 1029, 1035})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page->GetDlgItem(1038)->isEnabled()); // its switch stays on "不设置"
}

TEST_F(PortableF66Page, ChangesFromTheModelDefaultsAreRed)
{
    Make();
    Click(*page, 1181);
    // After the defaults, the model reads "F66" and the density reads "3"; these are the
    // references for the red marking.
    EXPECT_EQ(page->EditCtrl(1028)->text(), "F66");
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "3");
    Choose(*page, 1057, 1);
    Type(*page, 1028, "F66X");
    EXPECT_TRUE(Red(page->GetDlgItem(1057)));
    EXPECT_TRUE(Red(page->GetDlgItem(1028)));
    // Returning to item 2 of 1057 and to "F66" clears the red, which shows that these are the
    // model defaults.
    Choose(*page, 1057, 2);
    Type(*page, 1028, "F66");
    EXPECT_FALSE(Red(page->GetDlgItem(1057)));
    EXPECT_FALSE(Red(page->GetDlgItem(1028)));
}

// --- Set and print test against fake printers ---

namespace {

// This timed suite relies on KPageTimed's default entries, COM3 and USB1.
class PortableF66Timed : public KPageTimed<Page> {};

} // namespace

TEST_F(PortableF66Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    // The COM golden must arrive in one write, no sooner than kseries::kPowerOffPauseMs, with
    // nothing sent to USB.
    ExpectDefaultsSetOverCom("f66_default_com_2052.hex");
}

TEST_F(PortableF66Timed, PrintTestLinesFollowThePaperWidthWithTheLogoOnUsbOnly)
{
    // Each case expects 10 lines of columns + 2 bytes. For example, 48 columns give 50-byte lines
    // and 500 bytes in all, followed by the logo on USB and then the numbered pages.
    ExpectPrintTests({
        {kUsb, 0, 48, "1", 1}, // "80mm": 50-byte lines
        {kUsb, 1, 32, "2", 2}, // "58mm": 34-byte lines
        {kUsb, 2, 12, "1", 1}, // "44mm": 14-byte lines
        {kCom, 2, 12, "1", 1}, // no logo over COM
    });
}

TEST_F(PortableF66Timed, ClearPaperDistanceReportsThePrintersReply)
{
    Make(kUsb);
    // Clear (1202) is sent over USB with these command bytes; the page reports either the success
    // or the failure text, depending on the printer's reply.
    ExpectReplyReported(*page, usb, 1202, "1D 67 30 00 14 00", "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}
