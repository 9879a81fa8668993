// The POSE4 batch and input checks: snapshot in, bytes (or messages) out.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_POSE4.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace pagetest;

namespace {

class Pose4Batch : public PageTest {};

} // namespace

// The model defaults as the operator gets them, built into the batch and compared with the golden
// transcripts.
TEST_F(Pose4Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // Both batches are compared as hex text, so a mismatch prints the two byte runs side by side.
    // Each golden transcript is named for the pair of arguments it is built with.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_POSE4>(2052, 0)), Hex(ReadFixture("pose4_default_com_2052.hex")));
    // The second call changes both arguments, so one test covers two default batches that differ
    // in locale id and in the second argument.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_POSE4>(1033, 1)), Hex(ReadFixture("pose4_default_usb_1033.hex")));
}

// Each row gives a snapshot of one or a few controls and the hex of the one item it must yield. An
// empty string means the page adds nothing for that snapshot, as with no choice made or the serial
// settings on a USB port.
TEST_F(Pose4Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_POSE4 page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"language Korean", Snapshot(PORT_USB, {{1010, 4}}, {{1010, "韩语"}}), "1B1604"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"print width 64 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"buzzer on error", Snapshot(PORT_USB, {{1018, 2}}), "1B1F01"},
        {"DHCP on", Snapshot(PORT_USB, {{1020, 2}}), "1B6401"},
        {"print speed 200 mm/s", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"reprint allowed", Snapshot(PORT_USB, {{1214, 2}}), "1B2A01"},
        {"cutter off", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"paper near end on", Snapshot(PORT_USB, {{1025, 2}}), "1B3501"},
        {"voice on", Snapshot(PORT_USB, {{1026, 2}}), "1B6F01"},
        {"take paper off", Snapshot(PORT_USB, {{1062, 1}}), "1B5500"},
        {"take paper on, print on", Snapshot(PORT_USB, {{1062, 3}}), "1B5502"},
        {"take-paper sensitivity high", Snapshot(PORT_USB, {{1063, 3}}), "1B5702"},
        {"Bluetooth PIN in use", Snapshot(PORT_USB, {{1041, 2}}), "1B2701"},
        {"Bluetooth name", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "BT"}}), "1B13024254"},
        {"Bluetooth PIN", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "1234"}}), "1B100431323334"},
        {"Bluetooth class", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "602469"}}), "1B1406363032343639"},
        {"self-test speed 300", Snapshot(PORT_USB, {{1061, 1}}, {{1060, "300"}}), "1B75012C"},
        {"receipt detection off", Snapshot(PORT_USB, {{1021, 1}}), "1B5400"},
        {"paper 80 mm", Snapshot(PORT_USB, {{1023, 1}}), "1B2000"},
        {"paper 58 mm", Snapshot(PORT_USB, {{1023, 2}}), "1B2002"},
        {"heartbeat 30", Snapshot(PORT_USB, {{1049, 1}}, {{2149, "30"}}), "1B291E"},
        {"cloud server", Snapshot(PORT_USB, {{1053, 1}}, {{1221, "127.0.0.5"}, {2150, "10"}}), "1B317F000005000A"},
        {"cloud server, empty port", Snapshot(PORT_USB, {{1053, 1}}, {{1221, "127.0.0.5"}, {2150, ""}}),
         "1B317F0000052394"},
        {"device id", Snapshot(PORT_USB, {{1022, 1}}, {{1058, "123456789"}}), "1B30075BCD15"},
        // "1,1, ,9100" and CR: UDP, server, no address.
        {"WiFi UDP server", Snapshot(PORT_USB, {{1057, 1}, {1264, 1}, {1265, 1}}, {{1222, "127.0.0.9"}, {1066, "9100"}}),
         "1B510B312C312C202C393130300D"},
        {"WiFi TCP client", Snapshot(PORT_USB, {{1057, 1}, {1264, 0}, {1265, 0}}, {{1222, "127.0.0.9"}, {1066, "9100"}}),
         "1B5113302C302C3132372E302E302E392C393130300D"},
        {"AP with a blank", Snapshot(PORT_USB, {{1215, 1}}, {{1068, "My AP"}, {1070, "pw"}}), "1B45094D792041502C70770D"},
        {"edits without their switch",
         Snapshot(PORT_USB, {}, {{1027, "X"}, {1028, "Y"}, {1060, "1"}, {2149, "1"}, {1058, "1"}, {1066, "1"}, {1068, "A"}}),
         ""},
    });

    // The code page goes out only while its combo is enabled.
    PageState codePage = Snapshot(PORT_USB, {{1015, 5}});
    // Combo index 5 goes out as 04, and the wire-order test below sends index 3 as 02.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B7404"))));
    codePage[1015].enabled = false;
    // A disabled code page combo drops only its item: the build still succeeds and yields the
    // envelope around no items.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope({})));
}

// Each case here makes the build return no bytes and hand back a reason instead.
TEST_F(Pose4Batch, AddressesAndNumbersThatCannotBeSentFailTheBuild)
{
    // The expected reasons are the Chinese texts, so the test runs under locale 2052.
    const Locale locale(true, 2052);
    CDialog_POSE4 page;
    const struct {
        const char* name;
        PageState snapshot;
        QString why;
    } cases[] = {
        {"WiFi client at 0.0.0.0",
         Snapshot(PORT_USB, {{1057, 1}, {1265, 0}}, {{1222, "0.0.0.0"}, {1066, "9100"}}), "请设置Wifi IP地址！"},
        {"WiFi client without an address", Snapshot(PORT_USB, {{1057, 1}}, {{1222, ""}, {1066, "9100"}}),
         "请设置Wifi IP地址！"},
        {"WiFi port 0", Snapshot(PORT_USB, {{1057, 1}, {1265, 1}}, {{1066, "0"}}), "Wifi网络端口号为空或0！"},
        {"WiFi port empty", Snapshot(PORT_USB, {{1057, 1}, {1265, 1}}, {{1066, ""}}), "Wifi网络端口号为空或0！"},
        {"cloud address 0.1.2.3", Snapshot(PORT_USB, {{1053, 1}}, {{1221, "0.1.2.3"}, {2150, "10"}}),
         "请设置3G IP地址！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        // Build gives an empty optional on failure and writes the reason through its third
        // argument. The cloud address reason ends in \r\n while the WiFi ones do not, and the
        // comparison is exact.
        EXPECT_FALSE(Build(page, c.snapshot, &why));
        EXPECT_EQ(why, c.why);
    }

    // Numbers wider than their fields are refused, never cut.
    for (const PageState& s : {Snapshot(PORT_USB, {{1061, 1}}, {{1060, "70000"}}),
                               Snapshot(PORT_USB, {{1049, 1}}, {{2149, "300"}}),
                               Snapshot(PORT_USB, {{1053, 1}}, {{1221, "127.0.0.5"}, {2150, "65536"}})}) {
        // BuildSettings is called directly so the batch's failure kind can be read. The values are
        // 70000 for the two-byte self-test speed, 300 for the one-byte heartbeat and 65536 for the
        // two-byte cloud port.
        SettingBatch batch;
        QString why;
        EXPECT_FALSE(page.BuildSettings(s, batch, why));
        // Each of the three values is refused as out of range rather than truncated into its
        // field.
        EXPECT_EQ(batch.failure(), SettingBatch::Failure::ValueOutOfRange);
    }
}

// Every setting is switched on at once, so the expected bytes fix the order in which items are
// sent.
TEST_F(Pose4Batch, EveryItemInTheWireOrder)
{
    CDialog_POSE4 page;
    // The COM port is needed for the serial item 1B23 to appear at the head of the batch.
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1013, 3}, {1014, 2}, {1015, 3}, {1016, 2}, {1017, 1}, {1018, 1}, {1019, 2}, {1020, 1},
                            {1036, 2}, {1037, 1}, {1214, 1}, {1029, 2}, {1025, 1}, {1026, 1}, {1062, 2}, {1063, 1},
                            {1041, 1}, {1046, 1}, {1047, 1}, {1048, 1}, {1043, 1}, {1044, 1}, {1061, 1}, {1045, 1},
                            {1021, 2}, {1023, 2}, {1049, 1}, {1053, 1}, {1022, 1}, {1057, 1}, {1264, 1}, {1265, 0},
                            {1215, 1}},
                           {{1011, "12×24"}, {1035, "N"}, {1038, "P"}, {1039, "C"}, {1027, "M"}, {1028, "T"},
                            {1060, "5"}, {2149, "10"}, {1221, "127.0.0.2"}, {2150, ""}, {1058, "7"}, {1222, "127.0.0.3"},
                            {1066, "80"}, {1068, "A"}, {1070, "B"}});
    // The date 2019-12-01 on 1275 yields the three ASCII bytes 39 31 32, which is the factory date
    // item in the expected bytes.
    s[1275].date = QDate(2019, 12, 1);
    const QByteArray expected = Envelope(QByteArray::fromHex("1B2358"   // 1200, odd, 8 bits, RTS/CTS, ignore
                                                             "1B1600"   // language
                                                             "1B2100"   // font
                                                             "1B2800"   // paper sensitivity
                                                             "1BFD02"   // density
                                                             "1B1801"   // instruction set
                                                             "1B7402"   // code page
                                                             "1B2B01"   // CR handling
                                                             "1B2000"   // print width
                                                             "1B1F00"   // buzzer
                                                             "1B2201"   // black mark
                                                             "1B6400"   // DHCP
                                                             "1B6301"   // direction
                                                             "1B1E00"   // speed
                                                             "1B2A00"   // reprint
                                                             "1B1910"   // cutter
                                                             "1B3500"   // paper near end
                                                             "1B6F00"   // voice
                                                             "1B5501"   // take paper
                                                             "1B5700"   // take-paper sensitivity
                                                             "1B2700"   // Bluetooth PIN use
                                                             "1B13014E" // Bluetooth name
                                                             "1B100150" // Bluetooth PIN
                                                             "1B140143" // Bluetooth class
                                                             "1B1B014D" // manufacturer
                                                             "1B1C0154" // model
                                                             "1B750005" // self-test speed
                                                             "1B3C03393132" // factory date "912"
                                                             "1B5401"   // receipt detection
                                                             "1B2002"   // paper width
                                                             "1B290A"   // heartbeat
                                                             "1B317F0000022394" // cloud server, port 9108
                                                             "1B3000000007"     // device id
                                                             "1B5111312C302C3132372E302E302E332C38300D" // WiFi
                                                             "1B4504412C420D")); // AP
    QString why;
    const std::optional<QByteArray> bytes = Build(page, s, &why);
    // On failure the reason from Build is printed, so the test stops before comparing bytes it
    // never got.
    ASSERT_TRUE(bytes) << why.toStdString();
    EXPECT_EQ(Hex(*bytes), Hex(expected));
}

// For this page every message lands in the always list, and the collected list stays empty in
// every case.
TEST_F(Pose4Batch, InputChecksHoldWhateverTheBypassFlag)
{
    const Locale locale(true, 2052);
    CDialog_POSE4 page;
    // The expected texts are loaded from the string table, so they follow whatever the table holds
    // for locale 2052.
    const auto text = [](int id) { return platform::LoadStringId(id); };
    // At 21 bytes the Bluetooth name is refused, one byte past what is accepted.
    const QByteArray twentyOne(21, 'a');
    const struct {
        const char* name;
        PageState snapshot;
        QString always;
    } cases[] = {
        {"switches off", Snapshot(PORT_USB, {}, {{1027, ""}, {1060, ""}, {1038, "12345"}, {1068, "名"}}), ""},
        {"manufacturer too long", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "12345678901234567"}}),
         text(sid::ManufacturerLength)},
        {"model empty", Snapshot(PORT_USB, {{1044, 1}}, {{1028, ""}}), text(sid::PrinterTypeLength)},
        {"self-test speed empty", Snapshot(PORT_USB, {{1061, 1}}, {{1060, ""}}), "自检页打印速度数据不能为null !"},
        {"Bluetooth name of 21 bytes", Snapshot(PORT_USB, {{1046, 1}}, {{1035, twentyOne.constData()}}),
         text(sid::BtNameLength)},
        {"PIN of 4", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "1234"}}), ""},
        {"PIN of 5", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "12345"}}), "蓝牙密码长度应在1-4个字符之间！\r\n"},
        {"PIN empty", Snapshot(PORT_USB, {{1047, 1}}, {{1038, ""}}), "蓝牙密码长度应在1-4个字符之间！\r\n"},
        {"class of 5", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "60246"}}), text(sid::BtDeviceTypeLength)},
        {"heartbeat 255", Snapshot(PORT_USB, {{1049, 1}}, {{2149, "255"}}), ""},
        {"heartbeat 300", Snapshot(PORT_USB, {{1049, 1}}, {{2149, "300"}}), "云打印的时间间隔设置失败！小于255秒！"},
        {"heartbeat empty", Snapshot(PORT_USB, {{1049, 1}}, {{2149, ""}}), "云打印的时间间隔设置失败！小于255秒！"},
        {"cloud port empty", Snapshot(PORT_USB, {{1053, 1}}, {{2150, ""}}), "设置云打印机IP地址和端口失败！"},
        {"device id of 9 digits", Snapshot(PORT_USB, {{1022, 1}}, {{1058, "123456789"}}), ""},
        {"device id of 10 digits", Snapshot(PORT_USB, {{1022, 1}}, {{1058, "1234567890"}}), "云打印机设备ID为1-9位数字！"},
        {"device id with a letter", Snapshot(PORT_USB, {{1022, 1}}, {{1058, "12a"}}), "云打印机设备ID为1-9位数字！"},
        {"device id empty", Snapshot(PORT_USB, {{1022, 1}}, {{1058, ""}}), "云打印机设备ID为1-9位数字！"},
        {"WiFi port 0", Snapshot(PORT_USB, {{1057, 1}}, {{1066, "0"}}), "Wifi网络端口号为空或0！"},
        {"WiFi port not a number", Snapshot(PORT_USB, {{1057, 1}}, {{1066, "x1"}}), "Wifi网络端口号为空或0！"},
        {"WiFi port 9100", Snapshot(PORT_USB, {{1057, 1}}, {{1066, "9100"}}), ""},
        {"AP name of letters and a blank", Snapshot(PORT_USB, {{1215, 1}}, {{1068, "My AP"}, {1070, "secret"}}), ""},
        {"AP name of every allowed punctuation",
         Snapshot(PORT_USB, {{1215, 1}}, {{1068, "!@#$%^&*()_+-=`~,./;[]"}, {1070, "p"}}), text(sid::ApNameLength)},
        {"AP name with a Chinese character", Snapshot(PORT_USB, {{1215, 1}}, {{1068, "AP名"}, {1070, "p"}}),
         "AP名称只支持英文和数字！\r\n"},
        {"AP name with a colon", Snapshot(PORT_USB, {{1215, 1}}, {{1068, "a:b"}, {1070, "p"}}),
         "AP名称只支持英文和数字！\r\n"},
        {"AP name and password empty", Snapshot(PORT_USB, {{1215, 1}}, {{1068, ""}, {1070, ""}}),
         text(sid::ApNameLength) + text(sid::ApPasswordLength)},
        {"all in order",
         Snapshot(PORT_USB, {{1044, 1}, {1061, 1}, {1047, 1}, {1022, 1}, {1057, 1}},
                  {{1028, ""}, {1060, ""}, {1038, "12345"}, {1058, ""}, {1066, ""}}),
         text(sid::PrinterTypeLength) + "自检页打印速度数据不能为null !" + "蓝牙密码长度应在1-4个字符之间！\r\n" +
             "云打印机设备ID为1-9位数字！" + "Wifi网络端口号为空或0！"},
    };
    // The last case shows that messages are concatenated in check order with nothing between them
    // beyond the line endings some texts carry themselves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.always, c.always);
        EXPECT_TRUE(check.collected.isEmpty());
    }
}

// These helpers live outside the page and are tested without any page object.
TEST(Pose4Texts, ApNamesAndIpFields)
{
    // An empty name passes the character check. Emptiness is caught by the length check instead,
    // as the "AP name and password empty" case above shows. The 22 punctuation characters pass
    // here too and fail only on length, while a colon fails this check.
    EXPECT_TRUE(frame::IsPlainApName(""));
    EXPECT_TRUE(frame::IsPlainApName("Az09 [x];y"));
    // The rejected set includes quotes, backslash, pipe, brace, angle bracket, question mark, tab,
    // newline and any non-ASCII character.
    for (const char* bad : {"a\"b", "a'b", "a\\b", "a|b", "a{b", "a<b", "a?b", "a\tb", "é", "Az\n"})
        EXPECT_FALSE(frame::IsPlainApName(QString::fromUtf8(bad))) << bad;
    // 85 of the printable ASCII characters.
    int plain = 0;
    // The loop walks the 95 printable ASCII characters from space to tilde. 85 of them are
    // accepted, so exactly 10 are refused.
    for (char16_t u = 0x20; u < 0x7F; ++u)
        plain += frame::IsPlainApName(QString(QChar(u))) ? 1 : 0;
    EXPECT_EQ(plain, 85);
    EXPECT_EQ(frame::IpFields("127.0.0.1"), (std::array<int, 4>{127, 0, 0, 1}));
    // Empty parts between or after dots read as 0, so "10..3." gives 10, 0, 3, 0.
    EXPECT_EQ(frame::IpFields("10..3."), (std::array<int, 4>{10, 0, 3, 0}));
    // An empty string gives four zeros rather than a failure.
    EXPECT_EQ(frame::IpFields(""), (std::array<int, 4>{}));
}
