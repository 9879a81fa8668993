// The POSA4 batch and input checks: snapshot in, bytes (or messages) out.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosA4.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"

using namespace pagetest;

namespace {

// An empty fixture: each test here gets only what PageTest sets up.
class PosA4Batch : public PageTest {};

} // namespace

// The model defaults as the operator gets them (Default Settings on the page), built into the
// batch and compared with the golden transcripts: the same batch over USB and NET.
TEST_F(PosA4Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // Each USB and NET pair of one locale shares a fixture, so the batch the defaults build must
    // not depend on the port kind chosen.
    const struct {
        const char* name;
        // The entry is the index into the two port entries; entries gives their count to the
        // default run.
        DefaultsRun run; // entries USB1, NET
        const char* fixture;
    } cases[] = {
        {"USB, zh_CN", {.lcid = 2052, .entry = 0, .entries = 2, .portKind = PORT_USB}, "posa4_default_2052.hex"},
        {"NET, zh_CN", {.lcid = 2052, .entry = 1, .entries = 2, .portKind = PORT_NET}, "posa4_default_2052.hex"},
        {"USB, en_US: the code page too", {.lcid = 1033, .entry = 0, .entries = 2, .portKind = PORT_USB},
         "posa4_default_1033.hex"},
        {"NET, en_US: the code page too", {.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_NET},
         "posa4_default_1033.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through Hex so that a mismatch prints as readable bytes rather than raw
        // data.
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosA4>(c.run)), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PosA4Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PosA4 page; // the batch needs no window
    // Each case gives combo indexes by id, optional edit texts by id, and the item's expected hex;
    // an empty string means no item at all. The value byte is the combo index minus one: language
    // index 1 gives 1B1600, index 3 gives 1B1602.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        {"language Traditional Chinese", Snapshot(PORT_NET, {{1010, 3}}), "1B1602"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"paper sensitivity high", Snapshot(PORT_USB, {{1012, 3}}), "1B2802"},
        {"density low", Snapshot(PORT_USB, {{1013, 1}}), "1BFD00"},
        {"instruction set KXMP", Snapshot(PORT_USB, {{1014, 2}}), "1B1801"},
        {"CR handling valid", Snapshot(PORT_USB, {{1016, 2}}), "1B2B01"},
        {"buzzer prohibited", Snapshot(PORT_USB, {{1018, 1}}), "1B1F00"},
        {"buzzer on cutter", Snapshot(PORT_USB, {{1018, 3}}), "1B1F02"},
        {"buzzer on error and cutter", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        {"black mark on", Snapshot(PORT_USB, {{1019, 2}}), "1B2201"},
        {"DHCP off", Snapshot(PORT_NET, {{1020, 1}}), "1B6400"},
        {"DHCP on", Snapshot(PORT_USB, {{1020, 2}}), "1B6401"},
        {"direction reverse", Snapshot(PORT_USB, {{1036, 2}}), "1B6301"},
        {"USB interface printer", Snapshot(PORT_NET, {{1037, 1}}), "1B3A00"},
        {"USB interface virtual serial port", Snapshot(PORT_USB, {{1037, 2}}), "1B3A01"},
        {"manufacturer", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "M"}}), "1B1B014D"},
        {"Chinese model name in GBK", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "打印机"}}), "1B1C06B4F2D3A1BBFA"},
        {"serial number", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "SN0001"}}), "1B1D06534E30303031"},
        // The date picker holds no date: year and month read as 0.
        {"factory date without a date", Snapshot(PORT_USB, {{1046, 1}}), "1B3C03303030"},
        {"edits without their switch", Snapshot(PORT_USB, {}, {{1027, "X"}, {1028, "Y"}, {1029, "Z"}}), ""},
        // The page has no serial parameters and no Bluetooth block; POSA8's date switch is its
        // serial-number switch here.
        {"POSA8's serial and Bluetooth ids",
         Snapshot(PORT_USB, {{1005, 4}, {1006, 1}, {1041, 2}, {1047, 1}, {1048, 1}},
                  {{1035, "5807"}, {1038, "602469"}}),
         ""},
    });

    // The code page goes out only while its combo is enabled (language "英文").
    PageState codePage = Snapshot(PORT_USB, {{1010, 1}, {1015, 5}});
    // The snapshot alone leaves the code-page combo disabled, so only this flag decides whether
    // its item goes out.
    codePage[1015].enabled = true;
    // Index 5 follows the same rule as the others: value 04, placed after the language item.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B16001B7404"))));
    codePage[1015].enabled = false;
    // With the combo disabled, the same index 5 is dropped and only the language item is left.
    EXPECT_EQ(Hex(*Build(page, codePage)), Hex(Envelope(QByteArray::fromHex("1B1600"))));
}

TEST_F(PosA4Batch, EveryItemInTheWireOrder)
{
    CDialog_PosA4 page;
    // Every switch this page has is turned on. The edit texts are one byte each, so each text item
    // carries length 01.
    PageState s = Snapshot(PORT_NET,
                           {{1010, 2}, {1011, 1}, {1012, 1}, {1013, 2}, {1014, 3}, {1015, 3}, {1016, 1}, {1018, 2},
                            {1019, 2}, {1020, 2}, {1036, 1}, {1037, 2}, {1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}},
                           {{1011, "12×24"}, {1027, "M"}, {1028, "T"}, {1029, "S"}});
    // Set by hand for the same reason as in the previous test: the snapshot does not enable the
    // code page.
    s[1015].enabled = true;
    // The picker's date, 2019-12-01, becomes the three ASCII digits 39 31 32 of the last item. The
    // no-date case above gives 30 30 30 in the same place.
    s[1275].date = QDate(2019, 12, 1);
    const QByteArray expected = Envelope(QByteArray::fromHex("1B1601"        // language
                                                             "1B2100"        // font
                                                             "1B2800"        // sensitivity
                                                             "1BFD01"        // density
                                                             "1B1802"        // instruction set
                                                             "1B7402"        // code page
                                                             "1B2B00"        // CR handling
                                                             "1B1F01"        // buzzer
                                                             "1B2201"        // black mark
                                                             "1B6401"        // DHCP
                                                             "1B6300"        // direction
                                                             "1B3A01"        // USB interface type
                                                             "1B1B014D"      // manufacturer
                                                             "1B1C0154"      // model
                                                             "1B1D0153"      // serial number
                                                             "1B3C03393132")); // factory date 912
    // Build is dereferenced before the compare, so it must yield a batch whenever every input is
    // valid.
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

TEST_F(PosA4Batch, ABatchThatCannotBeBuiltSaysWhy)
{
    // The locale is English, so failureText is checked for being non-empty, not for its wording.
    const Locale locale(false, 1033);
    CDialog_PosA4 page;
    const struct {
        const char* name;
        PageState snapshot;
        SettingBatch::Failure failure;
    } cases[] = {
        {"serial number of 300 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, std::string(300, '7').c_str()}}),
         SettingBatch::Failure::TextTooLong},
        {"a character code page 936 lacks", Snapshot(PORT_NET, {{1045, 1}}, {{1029, "SN \xF0\x9F\x98\x80"}}),
         SettingBatch::Failure::NoGbkForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh batch and message for each case, so one case's failure state cannot carry over
        // into the next.
        SettingBatch batch;
        QString message;
        // Only the return value and the batch's own failure record are checked; the message
        // out-parameter is left unchecked.
        EXPECT_FALSE(page.BuildSettings(c.snapshot, batch, message));
        EXPECT_EQ(batch.failure(), c.failure);
        EXPECT_FALSE(batch.failureText().isEmpty());
    }
}

TEST_F(PosA4Batch, InputChecksCountCodePage936BytesOfSwitchedOnTexts)
{
    // Chinese locale, so the three expected messages below are taken from the string table rather
    // than written out.
    const Locale locale(true, 2052);
    CDialog_PosA4 page;
    const QString m135 = platform::LoadStringId(sid::ManufacturerLength);
    const QString m136 = platform::LoadStringId(sid::PrinterTypeLength);
    const QString m216 = platform::LoadStringId(sid::SerialNumberLength);
    // The two lengths on either side of the 32-byte limit.
    const std::string serial32(32, '9');
    const std::string serial33(33, '9');
    const struct {
        const char* name;
        PageState snapshot;
        QString expected;
    } cases[] = {
        {"serial number of 32 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, serial32.c_str()}}), {}},
        {"serial number of 33 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, serial33.c_str()}}), m216},
        {"empty serial number", Snapshot(PORT_USB, {{1045, 1}}, {{1029, ""}}), m216},
        // Sixteen Chinese characters are 32 bytes, seventeen 34.
        {"16 Chinese characters", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "序列号序列号序列号序列号序列号序"}}), {}},
        {"17 Chinese characters", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "序列号序列号序列号序列号序列号序列"}}), m216},
        {"switch off: no check", Snapshot(PORT_USB, {}, {{1029, serial33.c_str()}}), {}},
        // 1046 is the factory date here, not POSA8's Bluetooth name: no check of edit 1029.
        {"factory date on", Snapshot(PORT_USB, {{1046, 1}}, {{1029, serial33.c_str()}}), {}},
        {"17-byte manufacturer", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "mmmmmmmmmmmmmmmmm"}}), m135},
        {"31-byte model", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"}}), m136},
        {"all wrong, in order", Snapshot(PORT_USB, {{1043, 1}, {1044, 1}, {1045, 1}, {1046, 1}}), m135 + m136 + m216},
    };
    // An empty expected string means the check passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        // collected joins the messages with no separator. The order is manufacturer, model, then
        // serial number, which is why the all-wrong case expects m135 + m136 + m216. In that case
        // every switch is on and no text is given, so each empty text breaks the lower bound of 1.
        EXPECT_EQ(check.collected, c.expected);
        // Nothing is put in always, so every message here can be bypassed.
        EXPECT_TRUE(check.always.isEmpty()); // every check of this page obeys the bypass flag
    }
    // The limit is 32 bytes under both languages, whatever the Chinese text says.
    const Locale english(false, 1033);
    // Under English the serial message comes back as literal text. The 33-byte input fails as it
    // did under the Chinese locale.
    EXPECT_EQ(page.ValidateSettingInputs(Snapshot(PORT_USB, {{1045, 1}}, {{1029, serial33.c_str()}})).collected,
              "Printer serial number length should be between 1 and 32!");
}
