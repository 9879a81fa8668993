// The POSA8 batch and input checks: snapshot in, bytes (or messages) out.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosA8.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"

using namespace pagetest;

namespace {

// Adds nothing to PageTest; it only gives these tests their own suite name.
class PosA8Batch : public PageTest {};

} // namespace

// The model defaults as the operator gets them (Default Settings on the page), built into the
// batch and compared with the golden transcripts.
TEST_F(PosA8Batch, DefaultSettingsGiveTheGoldenBatches)
{
    const auto bluetoothOn = [](CModelPage& page) { Choose(page, 1042, 0); };
    // Each case pairs a Windows locale id (2052 or 1033) and a port-combo entry with its port
    // kind, plus the hex fixture file that holds the expected batch; the last case also passes
    // bluetoothOn as its after step.
    const struct {
        const char* name;
        DefaultsRun run; // entries COM3, USB1, NET
        const char* fixture;
    } cases[] = {
        {"COM, zh_CN", {.lcid = 2052, .entry = 0, .portKind = PORT_COM}, "posa8_default_com_2052.hex"},
        {"USB, zh_CN", {.lcid = 2052, .entry = 1, .portKind = PORT_USB}, "posa8_default_usb_2052.hex"},
        {"COM, en_US", {.lcid = 1033, .entry = 0, .portKind = PORT_COM}, "posa8_default_com_1033.hex"},
        {"USB, zh_CN, Bluetooth on", {.lcid = 2052, .entry = 1, .portKind = PORT_USB, .after = bluetoothOn},
         "posa8_default_bluetooth_usb_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through Hex so a mismatch prints as readable bytes, and EXPECT rather than
        // ASSERT lets the remaining cases run after one fails, with SCOPED_TRACE naming the
        // failing case.
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosA8>(c.run)), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PosA8Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PosA8 page; // the batch needs no window
    // Each row gives a case name, a snapshot of control values (plus item or edit texts) and the
    // hex of the items it should yield, where empty means none. The rows show most combos sending
    // their index minus one: 1012 at 3 gives 1B 28 02. Language index 4 is an exception and gives
    // 05, the font is picked by its item text, and the serial settings go out only on COM. Text
    // items carry a length byte before their code page 936 bytes: 打印机 is three characters and six
    // bytes, so 06.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        // 115200, even parity, 7 data bits, XON/XOFF, print "?".
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), ""},
        {"serial not on NET", Snapshot(PORT_NET, {{1005, 4}}), ""},
        {"details alone send nothing", Snapshot(PORT_COM, {{1006, 1}, {1009, 1}}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"language Uyghur is 5", Snapshot(PORT_USB, {{1010, 4}}), "1B1605"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"paper sensitivity high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"density low", Snapshot(PORT_USB, {{1013, 1}}), "1BFD00"},
        {"instruction set others", Snapshot(PORT_USB, {{1014, 3}}), "1B1802"},
        {"CR handling valid", Snapshot(PORT_USB, {{1016, 2}}), "1B2B01"},
        // Hidden on this page, yet part of its batch when on a value.
        {"buzzer", Snapshot(PORT_USB, {{1018, 2}}), "1B1F01"},
        {"black mark", Snapshot(PORT_USB, {{1019, 1}}), "1B2200"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"PIN not required", Snapshot(PORT_USB, {{1041, 1}}), "1B2700"},
        {"Bluetooth class", Snapshot(PORT_USB, {{1048, 1}}, {{1038, "602469"}}), "1B1406363032343639"},
        {"Chinese model name in GBK", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "打印机"}}), "1B1C06B4F2D3A1BBFA"},
        {"edits without their switch", Snapshot(PORT_USB, {}, {{1027, "X"}, {1028, "Y"}, {1029, "Z"}}), ""},
        // The date picker holds no date: year and month read as 0.
        {"factory date without a date", Snapshot(PORT_USB, {{1045, 1}}), "1B3C03303030"},
    });

    // The code page goes out only while its combo is enabled (language "英文").
    PageState codePage = Snapshot(PORT_USB, {{1010, 1}, {1015, 5}});
    // Build yields the whole batch, so the items are compared inside Envelope; 1015 at index 5
    // adds 1B 74 04 after the language item.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B16001B7404"))));
    // Disabling the combo while it keeps its value drops the code page item and leaves the
    // language item as it was.
    codePage[1015].enabled = false;
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B1600"))));
}

// Every item is switched on at once to pin down the order the page writes them in. That order is
// the page's own: the PIN-required item from 1041 comes straight after the instruction set, and
// the code page from 1015 follows the three Bluetooth texts.
TEST_F(PosA8Batch, EveryItemInTheWireOrder)
{
    CDialog_PosA8 page;
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1013, 2}, {1014, 1}, {1041, 2}, {1046, 1}, {1047, 1}, {1048, 1}, {1015, 3}, {1016, 1},
                            {1018, 1}, {1019, 2}, {1036, 1}, {1043, 1}, {1045, 1}, {1044, 1}},
                           {{1011, "12×24"}, {1029, "N"}, {1035, "P"}, {1038, "C"}, {1027, "M"}, {1028, "T"}});
    // Set explicitly because, as the previous test shows, the code page item goes out only while
    // its combo is enabled.
    s[1015].enabled = true;
    // December 2019 gives the date code 912 (last digit of the year, then the two-digit month),
    // which is sent as 1B 3C, the length 03 and the digits 9, 1 and 2.
    s[1275].date = QDate(2019, 12, 1);
    // The five serial settings from 1005 to 1009 are combined into the single byte after 1B 23.
    // Each text item is its command, a length byte and the text, for example 1B 13 01 followed by
    // N.
    const QByteArray expected = Envelope(QByteArray::fromHex("1B2358"          // 1200, odd, 8 bits, RTS/CTS, ignore
                                                             "1B1600"          // language
                                                             "1B2100"          // font
                                                             "1B2800"          // sensitivity
                                                             "1BFD01"          // density
                                                             "1B1800"          // instruction set
                                                             "1B2701"          // PIN required
                                                             "1B13014E"        // name
                                                             "1B100150"        // PIN
                                                             "1B140143"        // class
                                                             "1B7402"          // code page
                                                             "1B2B00"          // CR handling
                                                             "1B1F00"          // buzzer
                                                             "1B2201"          // black mark
                                                             "1B6300"          // direction
                                                             "1B1B014D"        // manufacturer
                                                             "1B3C03393132"    // factory date 912
                                                             "1B1C0154"));     // model
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

// When BuildSettings refuses a snapshot it returns false and leaves the reason in the batch, as a
// Failure kind plus a non-empty text.
TEST_F(PosA8Batch, ABatchThatCannotBeBuiltSaysWhy)
{
    const Locale locale(false, 1033);
    CDialog_PosA8 page;
    // A single 300-byte text is TextTooLong, while two texts of 200 and 100 bytes give Overflow
    // instead; an emoji has no code page 936 form, so it gives NoGbkForm.
    const struct {
        const char* name;
        PageState snapshot;
        SettingBatch::Failure failure;
    } cases[] = {
        {"manufacturer of 300 bytes", Snapshot(PORT_COM, {{1043, 1}}, {{1027, std::string(300, 'A').c_str()}}),
         SettingBatch::Failure::TextTooLong},
        {"texts beyond the 300-byte batch",
         Snapshot(PORT_COM, {{1043, 1}, {1044, 1}},
                  {{1027, std::string(200, 'A').c_str()}, {1028, std::string(100, 'B').c_str()}}),
         SettingBatch::Failure::Overflow},
        {"a character code page 936 lacks", Snapshot(PORT_COM, {{1046, 1}}, {{1029, "BT \xF0\x9F\x98\x80"}}),
         SettingBatch::Failure::NoGbkForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingBatch batch;
        QString message;
        // message is passed because the call takes it, but its content is not checked here; only
        // the batch's failure is.
        EXPECT_FALSE(page.BuildSettings(c.snapshot, batch, message));
        EXPECT_EQ(batch.failure(), c.failure);
        EXPECT_FALSE(batch.failureText().isEmpty());
    }
}

// The code is the last digit of the year followed by the two-digit month, and the day is ignored.
// 2023-11-30 gives 3 and 11, so 311; 2030-01-01 gives 001, and a null QDate gives 000.
TEST_F(PosA8Batch, FactoryDateCodes)
{
    const struct {
        QDate date;
        const char* code;
    } cases[] = {
        {QDate(2023, 7, 1), "307"}, {QDate(2023, 11, 30), "311"}, {QDate(2024, 3, 15), "403"},
        {QDate(2019, 12, 31), "912"}, {QDate(2030, 1, 1), "001"}, {QDate(), "000"},
    };
    // The streamed code marks which case failed, since this loop has no SCOPED_TRACE.
    for (const auto& c : cases)
        EXPECT_EQ(CModelPage::FactoryDateText(c.date), QString(c.code)) << c.code;
}

// ValidateSettingInputs checks only the texts whose switch is on, and it measures them in code
// page 936 bytes. The cases fix the ranges: manufacturer 1 to 16 bytes, model up to 30, Bluetooth
// name up to 20, PIN up to 10 and class exactly 6. Eight Chinese characters (16 bytes) fit, nine
// (18) do not. The last case shows that each switched-on text also fails when it is empty.
TEST_F(PosA8Batch, InputChecksCountCodePage936BytesOfSwitchedOnTexts)
{
    const Locale locale(true, 2052);
    CDialog_PosA8 page;
    // The messages are loaded by string id under the locale set above, so the expected texts
    // follow that locale.
    const QString m135 = platform::LoadStringId(sid::ManufacturerLength);
    const QString m136 = platform::LoadStringId(sid::PrinterTypeLength);
    const QString m171 = platform::LoadStringId(sid::BtNameLength);
    const QString m176 = platform::LoadStringId(sid::BtPasswordLength);
    const QString m190 = platform::LoadStringId(sid::BtDeviceTypeLength);
    // These sit exactly at the manufacturer and model limits and are used in the all-within case.
    const std::string sixteen(16, 'm');
    const std::string thirty(30, 'm');
    const struct {
        const char* name;
        PageState snapshot;
        QString expected;
    } cases[] = {
        {"all within", Snapshot(PORT_COM, {{1043, 1}, {1044, 1}, {1046, 1}, {1047, 1}, {1048, 1}},
                                {{1027, sixteen.c_str()}, {1028, thirty.c_str()}, {1029, "POSA1 BT Printer"},
                                 {1035, "5807"}, {1038, "602469"}}),
         {}},
        {"switches off: no check", Snapshot(PORT_COM, {}, {{1027, ""}, {1038, "1"}}), {}},
        {"empty manufacturer", Snapshot(PORT_COM, {{1043, 1}}, {{1027, ""}}), m135},
        {"17-byte manufacturer", Snapshot(PORT_COM, {{1043, 1}}, {{1027, "mmmmmmmmmmmmmmmmm"}}), m135},
        // Nine Chinese characters are 18 bytes.
        {"Chinese manufacturer", Snapshot(PORT_COM, {{1043, 1}}, {{1027, "制造商制造商制造商"}}), m135},
        {"8 Chinese characters fit", Snapshot(PORT_COM, {{1043, 1}}, {{1027, "制造商制造商制造"}}), {}},
        {"31-byte model", Snapshot(PORT_COM, {{1044, 1}}, {{1028, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"}}), m136},
        {"21-byte Bluetooth name", Snapshot(PORT_COM, {{1046, 1}}, {{1029, "POSA1 BT Printer ABCD"}}), m171},
        {"11-byte PIN", Snapshot(PORT_COM, {{1047, 1}}, {{1035, "12345678901"}}), m176},
        {"5-byte class", Snapshot(PORT_COM, {{1048, 1}}, {{1038, "60246"}}), m190},
        {"7-byte class", Snapshot(PORT_COM, {{1048, 1}}, {{1038, "6024690"}}), m190},
        {"all wrong, in order", Snapshot(PORT_COM, {{1043, 1}, {1044, 1}, {1046, 1}, {1047, 1}, {1048, 1}}),
         m135 + m136 + m171 + m176 + m190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // collected is compared as a whole, so both which checks failed and the order of their
        // messages must match.
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.collected, c.expected);
        EXPECT_TRUE(check.always.isEmpty()); // every check of this page obeys the bypass flag
    }
}
