// The POSQ6 and POSQ7 batches: snapshot in, bytes out, and the golden transcripts of their
// defaults; with the bitmap width each page takes.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"
#include "tests/parsers/BmpBytes.h"

#include <QTemporaryDir>

using namespace pagetest;

namespace {

class PosQ6Batch : public PageTest {
protected:
    void TearDown() override
    {
        // Restores the flag after every test, since the bitmap test lowers it to 0.
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }
};

} // namespace

TEST_F(PosQ6Batch, DefaultSettingsGiveTheGoldenBatches)
{
    // The second argument selects the entry: 0 gives the COM batch and 1 the USB batch.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosQ6>(2052, 0)), Hex(ReadFixture("posq6_default_com_2052.hex")));
    // Over USB the printer's serial parameters are not sent.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosQ6>(2052, 1)), Hex(ReadFixture("posq6_default_usb_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosQ7>(2052, 0)), Hex(ReadFixture("posq7_default_com_2052.hex")));
}

TEST_F(PosQ6Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PosQ6 q6; // the batch needs no window
    CDialog_PosQ7 q7;
    // Rows checked against both pages; the optional third argument gives edit or item texts, e.g.
    // "BT" in 1035 goes out as 1B13, length 02, then 4254, while the "X" typed in 1029 is ignored
    // because 1029 is not a text field there.
    const std::vector<ItemRow> shared{
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 1}}), "1B2387"},
        {"serial not on LPT", Snapshot(PORT_LPT, {{1005, 4}}), ""},
        {"language English", Snapshot(PORT_USB, {{1010, 1}}), "1B1600"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"font by item text", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"print width 64 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"buzzer on error", Snapshot(PORT_USB, {{1018, 2}}), "1B1F01"},
        {"DHCP on", Snapshot(PORT_USB, {{1020, 2}}), "1B6401"},
        {"print speed 250 mm/s", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"reprint allowed", Snapshot(PORT_USB, {{1214, 2}}), "1B2A01"},
        {"cutter off", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"Bluetooth PIN in use", Snapshot(PORT_USB, {{1041, 2}}), "1B2701"},
        {"Bluetooth name from 1035", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "BT"}, {1029, "X"}}), "1B13024254"},
        {"Bluetooth PIN from 1038", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "1234"}}), "1B100431323334"},
        {"Bluetooth class from 1039", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "602469"}}), "1B1406363032343639"},
    };
    ExpectItems(q6, shared);
    ExpectItems(q7, shared);
    // POSQ6 accepts a fourth buzzer value (index 4 gives 1B1F03) and ignores POSQ7's combos 1021
    // to 1023.
    ExpectItems(q6, {
        {"buzzer on cutter and error", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        // POSQ7's own combos are not POSQ6 settings: 1021 is the MAC mode there.
        {"POSQ7's ids", Snapshot(PORT_USB, {{1021, 2}, {1022, 2}, {1023, 2}}), ""},
    });
    // POSQ7's own combos, e.g. 1023 at index 2 gives 1B2002, after 1017's 1B2000 when both are
    // chosen.
    ExpectItems(q7, {
        {"receipt detection on", Snapshot(PORT_USB, {{1021, 2}}), "1B5401"},
        {"cutter maker 大利", Snapshot(PORT_USB, {{1022, 1}}), "1B6C00"},
        {"paper 80 mm", Snapshot(PORT_USB, {{1023, 1}}), "1B2000"},
        {"paper 58 mm", Snapshot(PORT_USB, {{1023, 2}}), "1B2002"},
        // Print width and paper width both go out, the print width first.
        {"print width and paper width", Snapshot(PORT_USB, {{1017, 1}, {1023, 2}}), "1B20001B2002"},
    });
}

TEST_F(PosQ6Batch, EveryItemInTheWireOrder)
{
    CDialog_PosQ7 page;
    // Every setting of both pages at once, on COM so the serial item is included; the item texts
    // fill the font choice and the text fields.
    PageState s = Snapshot(PORT_COM,
                           {{1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1009, 0}, {1010, 1}, {1011, 1}, {1012, 1},
                            {1013, 3}, {1014, 2}, {1015, 3}, {1016, 2}, {1017, 1}, {1018, 1}, {1019, 2}, {1020, 1},
                            {1036, 2}, {1037, 1}, {1214, 1}, {1029, 2}, {1041, 1}, {1046, 1}, {1047, 1}, {1048, 1},
                            {1043, 1}, {1044, 1}, {1045, 1}, {1021, 1}, {1022, 2}, {1023, 1}},
                           {{1011, "12×24"}, {1035, "N"}, {1038, "P"}, {1039, "C"}, {1027, "M"}, {1028, "T"}});
    // 1275 is set through its date rather than an index.
    s[1275].date = QDate(2019, 12, 1);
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
                                                 "1B6400"   // DHCP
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
                                                 "1B3C03393132"); // factory date "912"
    // POSQ7's items go after all the shared ones, still inside a single envelope.
    const QByteArray q7Items = QByteArray::fromHex("1B5400"  // receipt detection
                                                   "1B6C01"  // cutter maker
                                                   "1B2000"); // paper width
    QString why;
    // why receives the reason if the build fails; the ASSERT stops the test before *bytes is read
    // from an empty result.
    const std::optional<QByteArray> bytes = Build(page, s, &why);
    ASSERT_TRUE(bytes) << why.toStdString();
    EXPECT_EQ(Hex(*bytes), Hex(Envelope(items + q7Items)));
    CDialog_PosQ6 q6;
    // The same snapshot on POSQ6 drops POSQ7's three items; value_or keeps the comparison running
    // if the build fails.
    EXPECT_EQ(Hex(Build(q6, s).value_or("failed")), Hex(Envelope(items)));
}

TEST_F(PosQ6Batch, TextsThatDoNotFitFailTheBuildWhateverTheBypassFlag)
{
    CDialog_PosQ6 page;
    const QByteArray tooLong(256, 'a');
    QString why;
    // A 256-byte text in 1028 cannot be encoded, so the build fails and gives a reason instead of
    // bytes.
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1044, 1}}, {{1028, tooLong.constData()}}), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(PosQ6Batch, BitmapWidthLimitIs576OnPosQ6And384OnPosQ7)
{
    QTemporaryDir files;
    // Writes a generated BMP of the given size into the temporary directory under a name built
    // from its size, and returns its path.
    const auto write = [&](int width, int height) {
        testbmp::Shape s;
        s.width = width;
        s.height = height;
        const QString path = files.filePath(QStringLiteral("w%1x%2.bmp").arg(width).arg(height));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(s));
        return path;
    };
    const QString bitmap = write(500, 300);
    // Turning validation on makes the width checks below apply; the fixture's TearDown sets the
    // flag back to 1.
    theApp.m_bSkipValidation = 0;
    CDialog_PosQ6 q6;
    CDialog_PosQ7 q7;
    BoxRecorder boxes;
    // 500 fits POSQ6's 576 and 600 does not; POSQ7 refuses 500 but takes 384, even at a height of
    // 1365.
    EXPECT_TRUE(q6.CheckBitmapForDownload(bitmap, true));
    EXPECT_FALSE(q6.CheckBitmapForDownload(write(600, 300), true));
    EXPECT_FALSE(q7.CheckBitmapForDownload(bitmap, true));
    EXPECT_TRUE(q7.CheckBitmapForDownload(write(384, 1365), true));
    // Only the two refusals show a box.
    EXPECT_EQ(boxes.boxes.size(), 2u);
}
