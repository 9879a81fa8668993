// The K85 page: the K83 page with model type 20. Its golden batch, its three paper-type bytes from
// the three combos it shows, four gap bytes, the fonts of model type 20, the hidden rows that keep
// their defaults, and its print test of up to 100 mm.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK85.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;

namespace {

class PortableK85Page : public KPage<CDialog_PortableK85> {};

} // namespace

TEST_F(PortableK85Page, DefaultSettingsGiveTheGoldenBatchWithTheK83Texts)
{
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK85>(1033, kKUsb)), Hex(ReadFixture("k85_default_usb_1033.hex")));
}

TEST_F(PortableK85Page, PaperTypesComeFromTheShownCombosGapsFromTheFourWidest)
{
    const CDialog_PortableK85 page;
    ExpectItems(page, {
        {"only 58 mm on label paper", Snapshot(PORT_USB, {{1022, 3}}), "1B4B0F0F02"},
        {"only 112/100 mm on black-mark paper", Snapshot(PORT_USB, {{1025, 2}}), "1B4B010F0F"},
        {"80 mm plain", Snapshot(PORT_USB, {{1019, 1}}), "1B4B0F000F"},
        // The hidden combos only bring the item, as with Default Settings ticked.
        {"only the hidden 100 and 44 mm", Snapshot(PORT_USB, {{1024, 1}, {1023, 1}}), "1B4B0F0F0F"},
        {"58 mm gap 10", Snapshot(PORT_USB, {{1040, 10}}), "1B670F0F0F09"},
        {"only the hidden 44 mm gap", Snapshot(PORT_USB, {{1049, 4}}), "1B670F0F0F0F"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"font 12×24（雅黑）", Snapshot(PORT_USB, {{1011, 4}}, {{1011, "12×24（雅黑）"}}), "1B2108"},
        {"font 8×16", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"paper types, gaps, then label width", Snapshot(PORT_USB, {{1017, 1}, {1039, 2}, {1022, 1}, {1025, 3}}),
         "1B4B020F00 1B670F0F010F 1B4C00"},
    });
}

TEST_F(PortableK85Page, ShowsThreePaperTypesAndFourGapsTheHiddenOnesKeepingTheirDefaults)
{
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->LabelOf(1025)->text(), "112mm/100mm:");
    for (int id : {1025, 1019, 1022, 1026, 1037, 1039, 1040})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    for (int id : {1024, 1023, 1049}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
        EXPECT_FALSE(page->LabelOf(id)->isVisibleTo(page.get())) << id;
    }
    EXPECT_EQ(ComboItems(*page, 1011), QStringList({"不设置", "12×24", "9×17", "8×16", "12×24（雅黑）", "16×32（雅黑）"}));
    EXPECT_EQ(ComboItems(*page, 1304), QStringList({"112mm", "100mm", "80mm", "58mm"}));
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "100mm");
    for (int id : {1024, 1023, 1049})
        EXPECT_EQ(page->IndexOf(id), 0) << id;

    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1024)->currentText(), "普通纸");
    EXPECT_EQ(page->ComboCtrl(1023)->currentText(), "普通纸");
    EXPECT_EQ(page->ComboCtrl(1049)->currentText(), "4");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K83");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K83 BT Printer");
    // The 58 mm type the operator changes is the one that goes out.
    Choose(*page, 1022, 3);
    EXPECT_TRUE(Red(page->GetDlgItem(1022)));
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1B4B000002")));
}

namespace {

class PortableK85Timed : public KPageTimed<CDialog_PortableK85> {};

} // namespace

TEST_F(PortableK85Timed, PrintTestOn58mmSends34ByteLinesAndTheLogoOverUsb)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test100.bmp)");
    ExpectPrintTest(kKUsb, 3, 32, "1", 1);
    QFile::remove(logoPath);
}
