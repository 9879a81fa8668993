// The J41 and J46 batches: snapshot in, bytes out, the golden transcripts of their defaults, and
// the input checks.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/all_in_one/CDialog_J41_NEW.h"
#include "pages/all_in_one/CDialog_J46.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace pagetest;

namespace {

// Fixture with no members of its own; all setup comes from PageTest.
class J41Batch : public PageTest {};

} // namespace

TEST_F(J41Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // The arguments are the locale and the port entry: 2052 with entry 0 is COM, and 1033 with
    // entry 1 below is USB.
    const QByteArray com = DefaultSettingsBatch<CDialog_J41_NEW>(2052, 0);
    // Comparing the Hex forms rather than raw bytes makes a mismatch print readable digits.
    EXPECT_EQ(Hex(com), Hex(ReadFixture("j41_default_com_2052.hex")));
    // The prefix and suffix are checked apart from the fixture, so an envelope change shows up
    // even if the fixture file is regenerated along with it.
    EXPECT_TRUE(com.startsWith(QByteArray::fromHex("1B091B23BB")));
    EXPECT_TRUE(com.endsWith(QByteArray::fromHex("1B15")));
    // Over USB no printer serial item; under locale 1033 the language "英文" sends CP437 too.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_J41_NEW>(1033, 1)), Hex(ReadFixture("j41_default_usb_1033.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_J46>(2052, 0)), Hex(ReadFixture("j46_default_com_2052.hex")));
}

TEST_F(J41Batch, BluetoothSwitchedOnWithDefaultsSendsPinUseNameAndPinButNoClass)
{
    // Index 0 of 1042 switches the Bluetooth block on; this runs after Default Settings has filled
    // the page.
    const auto bluetoothOn = [](CModelPage& page) { Choose(page, 1042, 0); }; // "开启"
    for (bool j46 : {false, true}) {
        SCOPED_TRACE(j46);
        const DefaultsRun run{.entry = 1, .portKind = PORT_USB, .after = bluetoothOn};
        // Both pages must yield the same Bluetooth bytes from their defaults.
        const QByteArray batch =
            j46 ? DefaultSettingsBatch<CDialog_J46>(run) : DefaultSettingsBatch<CDialog_J41_NEW>(run);
        // After the cutter, before the manufacturer.
        const QByteArray bluetooth =
            QByteArray::fromHex("1B2701" "1B1310") + "KCAL4 OC Yaazfcm" + QByteArray::fromHex("1B1004") + "5807";
        // The name and PIN items each carry a length byte before the text (0x10 for the
        // 16-character name, 0x04 for "5807"), and the run must sit between the cutter item and
        // the manufacturer item.
        EXPECT_TRUE(batch.contains(QByteArray::fromHex("1B1910") + bluetooth + QByteArray::fromHex("1B1B06")))
            << Hex(batch);
        // The device-class switch 1048 stays on index 0 after the block opens, so no class item
        // may appear.
        EXPECT_FALSE(batch.contains(QByteArray::fromHex("1B1406"))) << Hex(batch);
    }
}

TEST_F(J41Batch, EachSettingGoesOutAsItsItem)
{
    // A bare page object is enough because the batch is built from the snapshot, not from live
    // controls.
    CDialog_J41_NEW j41; // the batch needs no window
    CDialog_J46 j46;
    // Each row is a name, a snapshot and the expected item bytes; an empty string means the
    // envelope holds nothing, as with the serial settings on a USB port or DHCP.
    const std::vector<ItemRow> shared{
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), ""},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"code page while enabled", Snapshot(PORT_USB, {{1015, 3}}), "1B7402"},
        {"buzzer on cutter and error", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        {"DHCP is never read", Snapshot(PORT_USB, {{1020, 2}}), ""},
        {"head 顶尖机芯", Snapshot(PORT_USB, {{1021, 1}}), "1B7200"},
        {"black mark on top", Snapshot(PORT_USB, {{1022, 2}}), "1B7301"},
        {"black width 40", Snapshot(PORT_USB, {{1023, 1}}, {{2149, "40"}}), "1B7528"},
        {"black width low byte", Snapshot(PORT_USB, {{1023, 1}}, {{2149, "300"}}), "1B752C"},
        {"black width switched off", Snapshot(PORT_USB, {}, {{2149, "40"}}), ""},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"reprint allowed", Snapshot(PORT_USB, {{1214, 2}}), "1B2A01"},
        {"cutter on", Snapshot(PORT_USB, {{1029, 2}}), "1B1910"},
        {"cutter off", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"Bluetooth PIN in use", Snapshot(PORT_USB, {{1041, 2}}), "1B2701"},
        {"Bluetooth name from 1035", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "BT"}}), "1B13024254"},
        {"Bluetooth PIN from 1038", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "1234"}}), "1B100431323334"},
        {"Bluetooth class from 1039", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "602469"}}), "1B1406363032343639"},
        {"near-end sensitivity high", Snapshot(PORT_USB, {{1025, 3}}), "1B5802"},
        {"near-end sensor on", Snapshot(PORT_USB, {{1024, 2}}), "1B3501"},
        {"cut offset 5 mm", Snapshot(PORT_USB, {{1026, 1}}, {{2150, "5"}}), "1D2846040002002800"},
    };
    // The same table runs on both pages, so these ids must encode alike on J41 and J46.
    ExpectItems(j41, shared);
    ExpectItems(j46, shared);
    // The speed item is the index in each page's own list.
    ExpectItems(j41, {
        {"150mm/s", Snapshot(PORT_USB, {{1037, 3}}), "1B1E02"},
        {"175mm/", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
    });
    // The byte sent is the combo index minus one, so the same byte means a different speed on each
    // page: 0x02 is 150mm/s on J41, while 150mm/s is 0x01 on J46.
    ExpectItems(j46, {
        {"150mm/s", Snapshot(PORT_USB, {{1037, 2}}), "1B1E01"},
        {"200mm/", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
    });

    PageState disabled = Snapshot(PORT_USB, {{1015, 3}});
    // A disabled control must be skipped even with an item chosen.
    disabled[1015].enabled = false;
    // value_or turns a failed build into text that cannot match, so a failure shows as a mismatch
    // instead of a crash.
    EXPECT_EQ(Hex(Build(j41, disabled).value_or("failed")), Hex(Envelope({})));
}

TEST_F(J41Batch, EveryItemInTheWireOrder)
{
    CDialog_J41_NEW page;
    // Every setting is chosen over COM so that every item appears and their relative order is
    // pinned.
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1013, 3}, {1014, 2}, {1015, 3}, {1016, 2}, {1017, 1}, {1018, 1}, {1019, 2}, {1021, 2},
                            {1022, 1}, {1023, 1}, {1036, 2}, {1037, 1}, {1214, 1}, {1029, 2}, {1041, 1}, {1046, 1},
                            {1047, 1}, {1048, 1}, {1043, 1}, {1044, 1}, {1045, 1}, {1025, 2}, {1024, 1}, {1026, 1}},
                           {{1011, "12×24"}, {2149, "8"}, {1035, "N"}, {1038, "P"}, {1039, "C"}, {1027, "M"},
                            {1028, "T"}, {2150, "1"}});
    // A fixed date on 1275 keeps the factory-date item from depending on the day the test runs.
    s[1275].date = QDate(2019, 12, 1);
    // Texts of one character check that each text item carries its length byte, 0x01, before the
    // text.
    const QByteArray items = QByteArray::fromHex("1B2358"   // 1200, odd, 8 bits, RTS/CTS, ignore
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
                                                 "1B7201"   // print mechanism
                                                 "1B7300"   // black-mark side
                                                 "1B7508"   // black-mark width
                                                 "1B6301"   // direction
                                                 "1B1E00"   // speed
                                                 "1B2A00"   // reprint
                                                 "1B1910"   // cutter
                                                 "1B2700"   // Bluetooth PIN use
                                                 "1B13014E" // Bluetooth name
                                                 "1B100150" // Bluetooth PIN
                                                 "1B140143" // Bluetooth class
                                                 "1B1B014D" // manufacturer
                                                 "1B1C0154" // model
                                                 "1B3C03393132" // factory date "912"
                                                 "1B5801"   // paper near-end sensitivity
                                                 "1B3500"   // paper near-end sensor
                                                 "1D2846040002000800"); // cut offset 1 mm
    QString why;
    // On failure the build fills why, which the assertion prints.
    const std::optional<QByteArray> bytes = Build(page, s, &why);
    // ASSERT stops the test here, so a failed build is never dereferenced.
    ASSERT_TRUE(bytes) << why.toStdString();
    EXPECT_EQ(Hex(*bytes), Hex(Envelope(items)));
}

TEST_F(J41Batch, TextsThatDoNotFitFailTheBuildWhateverTheBypassFlag)
{
    CDialog_J41_NEW page;
    // The text items carry a single length byte, so 256 bytes cannot be encoded; 255 is the most
    // one byte holds.
    const QByteArray tooLong(256, 'a');
    // The pairs are the model switch with its text and the Bluetooth-name switch with its text.
    for (const auto& [switchId, textId] : {std::pair{1044, 1028}, std::pair{1046, 1035}}) {
        SCOPED_TRACE(switchId);
        QString why;
        EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{switchId, 1}}, {{textId, tooLong.constData()}}), &why));
        // A rejected build must always say why.
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(J41Batch, InputChecksInTheirOrder)
{
    const Locale locale(true, 2052);
    CDialog_J41_NEW page;
    // Expected messages are listed in the order the checks run. An empty manufacturer or model
    // fails, as do a 21-character name, an 11-character PIN and a 5-character class. With the
    // switches off, no text is checked at all.
    ExpectInputChecks(page, {
        {"all within their limits",
         {{1043, 1}, {1044, 1}, {1046, 1}, {1047, 1}, {1048, 1}},
         {{1027, "Verano"}, {1028, "KX-J41"}, {1035, "KCAL4 OC Yaazfcm"}, {1038, "5807"},
          {1039, "602469"}},
         {}},
        // The model takes 16 bytes at most here.
        {"model of 16", {{1044, 1}}, {{1028, "0123456789ABCDEF"}}, {}},
        {"model of 17", {{1044, 1}}, {{1028, "0123456789ABCDEFG"}}, {sid::PrinterTypeLength}},
        {"every text broken",
         {{1043, 1}, {1044, 1}, {1046, 1}, {1047, 1}, {1048, 1}},
         {{1027, ""}, {1028, ""}, {1035, "123456789012345678901"}, {1038, "12345678901"}, {1039, "60246"}},
         {sid::ManufacturerLength, sid::PrinterTypeLength, sid::BtNameLength, sid::BtPasswordLength,
          sid::BtDeviceTypeLength}},
        {"switched off", {}, {{1027, ""}, {1028, ""}, {1035, ""}, {1038, ""}, {1039, ""}}, {}},
    });
}
