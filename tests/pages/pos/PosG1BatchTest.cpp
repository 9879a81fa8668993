// The POSG1 batch and input checks: snapshot in, bytes (or messages) out.
#include "tests/pages/PageTestSupport.h"

#include "pages/pos/CDialog_PosG1.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace pagetest;

namespace {

// The fixture adds nothing to PageTest, so every test below gets only PageTest's setup and
// teardown.
class PosG1Batch : public PageTest {};

} // namespace

// The model defaults as the operator gets them (Default Settings on the page), built into the
// batch and compared with the golden transcripts.
TEST_F(PosG1Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // The fixture names pair the first argument with the 2052 locale and the second with the port,
    // 0 for the COM transcript and 1 for the USB one.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosG1>(2052, 0)), Hex(ReadFixture("posg1_default_com_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosG1>(2052, 1)), Hex(ReadFixture("posg1_default_usb_2052.hex")));

    // On an English system the language is "英文", which enables the code page: CP437 goes out
    // after the instruction set.
    QByteArray english = ReadFixture("posg1_default_com_2052.hex");
    // The 2052 COM transcript carries the language item as 01; English sends 00, the same bytes as
    // the "language English" case below.
    english.replace(QByteArray::fromHex("1B1601"), QByteArray::fromHex("1B1600"));
    // The code page item 1B7400 is spliced in after the instruction set item 1B1800 and before the
    // CR handling item 1B2B00, the same order EveryItemInTheWireOrder pins down.
    english.replace(QByteArray::fromHex("1B18001B2B00"), QByteArray::fromHex("1B18001B74001B2B00"));
    // Under 1033 the batch differs from the 2052 COM transcript in just these two items, so the
    // rest of the defaults do not depend on the locale.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosG1>(1033, 0)), Hex(english));
}

// Each row gives a name, a snapshot of chosen combo indexes (and edit texts) for one port kind,
// and the item hex expected for it; an empty hex means no item goes out.
TEST_F(PosG1Batch, EachSettingGoesOutAsItsItem)
{
    // One page object serves every case and the code-page checks, so each result comes only from
    // the snapshot passed in.
    CDialog_PosG1 page; // the batch needs no window
    // Index 0 means nothing chosen. Most combos go out as their index minus one: language 1 gives
    // 00 and 3 gives 02, width 2 gives 01, buzzer 4 gives 03, speed 1 gives 00. The cutter is the
    // exception, with 2 going out as 10. The font is picked by its item text, not its index. The
    // serial number item is 1B1D, then the length 06, then the six bytes of "SN0001".
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not on NET", Snapshot(PORT_NET, {{1005, 4}}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"print width 64 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"buzzer on paper out, cut and error", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        {"print speed 125 mm/s", Snapshot(PORT_USB, {{1037, 1}}), "1B1E00"},
        {"black mark on", Snapshot(PORT_USB, {{1019, 2}}), "1B2201"},
        {"cutter off", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"cutter on", Snapshot(PORT_USB, {{1029, 2}}), "1B1910"},
        // The USB interface type and the USB id source go out only when chosen.
        {"USB as printer class", Snapshot(PORT_USB, {{1035, 1}}), "1B3A00"},
        {"USB as virtual serial port", Snapshot(PORT_USB, {{1035, 2}}), "1B3A01"},
        {"USB id from the serial number", Snapshot(PORT_USB, {{1038, 1}}), "1B2C00"},
        {"USB id from the microcontroller", Snapshot(PORT_USB, {{1038, 2}}), "1B2C01"},
        {"serial number", Snapshot(PORT_USB, {{1045, 1}}, {{1263, "SN0001"}}), "1B1D06534E30303031"},
        {"edits without their switch", Snapshot(PORT_USB, {}, {{1027, "X"}, {1028, "Y"}, {1263, "Z"}}), ""},
        {"factory date without a date", Snapshot(PORT_USB, {{1046, 1}}), "1B3C03303030"},
    });

    // The code page goes out only while its combo is enabled.
    PageState codePage = Snapshot(PORT_USB, {{1015, 5}});
    // Combo index 5 goes out as 04; Envelope adds the batch bytes around the item, so only the
    // item part differs.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B7404"))));
    // PageState is indexed by control id; clearing enabled drops the item even though index 5 is
    // still chosen.
    codePage[1015].enabled = false;
    // With its only item dropped the batch equals an empty envelope, the same result as "nothing
    // chosen".
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope({})));
}

TEST_F(PosG1Batch, EveryItemInTheWireOrder)
{
    CDialog_PosG1 page;
    // The pairs are listed in wire order, which is not id order: 1036 goes out after 1012, and
    // 1037 after 1018. Switches 1043 to 1045 at 1 send their one-character edits, each with length
    // byte 01.
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1036, 2}, {1013, 3}, {1014, 2}, {1015, 3}, {1016, 2}, {1017, 1}, {1018, 2}, {1037, 2},
                            {1019, 1}, {1029, 2}, {1035, 2}, {1038, 2}, {1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}},
                           {{1011, "12×24"}, {1027, "M"}, {1028, "T"}, {1263, "S"}});
    // The date comes from control 1275, separate from the 1046 switch; without a date the item
    // carries the three-byte default seen in the per-item test.
    s[1275].date = QDate(2019, 12, 1);
    const QByteArray expected = Envelope(QByteArray::fromHex("1B2358"   // 1200, odd, 8 bits, RTS/CTS, ignore
                                                             "1B1600"   // language
                                                             "1B2100"   // font
                                                             "1B2800"   // sensitivity
                                                             "1B6301"   // direction
                                                             "1BFD02"   // density
                                                             "1B1801"   // instruction set
                                                             "1B7402"   // code page
                                                             "1B2B01"   // CR handling
                                                             "1B2000"   // print width
                                                             "1B1F01"   // buzzer
                                                             "1B1E01"   // print speed
                                                             "1B2200"   // black mark
                                                             "1B1910"   // cutter
                                                             "1B3A01"   // USB interface type
                                                             "1B2C01"   // USB id source
                                                             "1B1B014D" // manufacturer
                                                             "1B1C0154" // model
                                                             "1B1D0153" // serial number
                                                             "1B3C03393132")); // factory date "912"
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

// Only edits whose switch is on are checked. Their messages are joined in manufacturer, model,
// serial order into one string, and the always part stays empty in every case.
TEST_F(PosG1Batch, InputChecksCollectTheirMessages)
{
    // The cases assume the 2052 locale, under which the Chinese row measures 32 bytes.
    const Locale locale(true, 2052);
    CDialog_PosG1 page;
    // The expected messages come from the string table, so the test follows whatever text the
    // resources hold.
    const QString manufacturer = platform::LoadStringId(sid::ManufacturerLength);
    const QString model = platform::LoadStringId(sid::PrinterTypeLength);
    const QString serial = platform::LoadStringId(sid::SerialNumberLength);
    // 32 bytes is accepted and 33 is rejected; the boundary is tested from both sides.
    const QByteArray thirtyTwo(32, 'S');
    const QByteArray thirtyThree(33, 'S');
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"switches off", Snapshot(PORT_USB, {}, {{1027, ""}, {1028, ""}, {1263, ""}}), ""},
        {"serial number of 32 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1263, thirtyTwo.constData()}}), ""},
        {"serial number of 33 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1263, thirtyThree.constData()}}), serial},
        // Sixteen Chinese characters are 32 bytes in code page 936.
        {"serial number of 16 GBK characters", Snapshot(PORT_USB, {{1045, 1}}, {{1263, "打印机打印机打印机打印机打印机打"}}),
         ""},
        {"empty serial number", Snapshot(PORT_USB, {{1045, 1}}, {{1263, ""}}), serial},
        {"all three, in order",
         Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1045, 1}},
                  {{1027, "12345678901234567"}, {1028, ""}, {1263, thirtyThree.constData()}}),
         manufacturer + model + serial},
        {"model of 30 bytes", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "123456789012345678901234567890"}}), ""},
    };
    // Worked case "all three": a 17-character manufacturer, an empty model and a 33-byte serial
    // each add a message. The 30-byte model row passes, so the model limit is looser than the
    // manufacturer's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        // collected is compared as a whole string, so message order matters.
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}
