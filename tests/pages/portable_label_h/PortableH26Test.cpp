// The H26/H29 page: H08's page told by its differences. Its batch (golden, wire order), the
// label size checks that stop a Set whatever the bypass flag, the speed list of each model
// variant, the port list without NET, and against fake printers behind ptys: its label test
// and a refused Set that opens nothing.
#include "tests/pages/portable_label_h/HPageTest.h"

#include "pages/portable_label_h/CDialog_PortableH26.h"
#include "tests/support/FakePrinter.h"

using namespace pagetest;

namespace {

using H26 = CDialog_PortableH26;

constexpr int kEntries = 2; // COM3, USB1: no NET
constexpr int kWide = 0;    // the 56 mm variant
constexpr int kNarrow = 1;  // the 48 mm variant

class PortableH26Page : public HPage<H26> {};
class PortableH26Timed : public HPageTimed<H26> {};

} // namespace

// --- The batch and the checks ---

TEST_F(PortableH26Page, DefaultSettingsSendTheSpeedOfTheVariantsListOnly)
{
    const QByteArray golden = ReadFixture("h26_default_label_com_2052.hex");
    for (int variant : {kWide, kNarrow}) {
        SCOPED_TRACE(variant);
        const QByteArray batch = HDefaults<H26>(2052, kHCom, kEntries, [variant](CModelPage& page) {
            Choose(page, 1040, hseries::kLabelKind);
            Choose(page, H26::kVariantCombo, variant);
            // The variant's list on its fastest speed, the other one on "不设置" and disabled.
            const int used = variant == kWide ? H26::kSpeed56 : H26::kSpeed48;
            const int unused = variant == kWide ? H26::kSpeed48 : H26::kSpeed56;
            EXPECT_EQ(page.ComboCtrl(used)->currentText(), variant == kWide ? "127mm/s" : "100mm/s");
            EXPECT_TRUE(page.GetDlgItem(used)->isEnabled());
            EXPECT_EQ(page.IndexOf(unused), 0);
            EXPECT_FALSE(page.GetDlgItem(unused)->isEnabled());
        });
        // Both lists send 1B 1E 03 for their fastest speed: one speed item either way. No cutter,
        // reprint or CR item.
        EXPECT_EQ(Hex(batch), Hex(golden));
    }
}

TEST_F(PortableH26Page, EachSettingGoesOutInThePagesWireOrder)
{
    const H26 page;
    ExpectItems(page, {
        {"receipt mode: no paper-type item", Snapshot(PORT_USB, {{1216, 1}}), "1B3F00"},
        {"48 mm speed 80mm/s", Snapshot(PORT_USB, {{1037, 2}}), "1B1E01"},
        {"56 mm speed 90mm/s", Snapshot(PORT_USB, {{1059, 2}}), "1B1E01"},
        {"everything, in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1073, 1}, {1071, 1}, {1069, 1}, {1067, 1}, {1065, 1}, {1049, 1}, {1045, 1}, {1044, 1},
                            {1043, 1}, {1063, 1}, {1048, 1}, {1047, 1}, {1046, 1}, {1041, 2}, {1029, 1}, {1214, 1},
                            {1059, 1}, {1036, 2}, {1216, 2}, {1019, 2}, {1018, 2}, {1016, 1}, {1015, 1}, {1013, 5},
                            {1012, 3}, {1011, 1}, {1010, 1}, {1005, 4}},
                           {{1074, "1"}, {1072, "2"}, {1075, "3"}, {1070, "4"}, {1068, "5"}, {1066, "6"},
                            {1053, "7"}, {1028, "M"}, {1027, "V"}, {1063, "FSC816"}, {1039, "602469"},
                            {1038, "1234"}, {1035, "BT"}, {1011, "12×24"}})),
         "1B2323 1B1600 1B2100 1B2802 1BFD04 1B7400 1B2B00 1B1F01 1B2201 1B3F01 1B6301 1B1E00 1B2A00 1B1900"
         " 1B2701 1B1302 4254 1B1004 31323334 1B1406 363032343639 1B3E05 1B1B01 56 1B1C01 4D 1B3C03 343033"
         " 1B4F07 1B68000006 1B68010005 1B68020004 1B690002 0003 1B6A0001"},
    });
}

TEST_F(PortableH26Page, LabelSizesOutsideTheVariantsRangeAreRefusedWhateverTheBypassFlag)
{
    ASSERT_EQ(theApp.m_bSkipValidation.load(), 1);
    const H26 page;
    const QString width448 = platform::LoadStringId(sid::LabelWidthRange);
    const QString width384 = platform::LoadStringId(sid::LabelWidthRange384);
    const QString height = platform::LoadStringId(sid::LabelHeightRange);
    const struct {
        const char* name;
        int variant;
        int widthSwitch;
        const char* width;
        int heightSwitch;
        const char* height;
        QString refusal;
    } cases[] = {
        {"56 mm, 448", kWide, 1, "448", 0, "", {}},
        {"56 mm, 449", kWide, 1, "449", 0, "", width448},
        {"48 mm, 384", kNarrow, 1, "384", 0, "", {}},
        {"48 mm, 385", kNarrow, 1, "385", 0, "", width384},
        {"56 mm, 239", kWide, 1, "239", 0, "", width448},
        {"48 mm, 239", kNarrow, 1, "239", 0, "", width384},
        {"width switched off", kWide, 0, "1000", 0, "", {}},
        {"height 160", kWide, 0, "", 1, "160", {}},
        {"height 520", kNarrow, 0, "", 1, "520", {}},
        {"height 159", kWide, 0, "", 1, "159", height},
        {"height 521", kNarrow, 0, "", 1, "521", height},
        {"both wrong", kWide, 1, "449", 1, "521", width448 + height},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageState s =
            Snapshot(PORT_USB, {{H26::kVariantCombo, c.variant}, {1067, c.widthSwitch}, {1069, c.heightSwitch}},
                     {{1068, c.width}, {1070, c.height}});
        const CModelPage::InputCheck check = page.ValidateSettingInputs(s);
        EXPECT_EQ(check.always, c.refusal);
        EXPECT_TRUE(check.collected.isEmpty());
    }
    // H08's text checks stay collected, apart from the sizes.
    const CModelPage::InputCheck check = page.ValidateSettingInputs(
        Snapshot(PORT_USB, {{1044, 1}, {1067, 1}}, {{1028, "ABCDEFGHIJKLMNOPQ"}, {1068, "100"}}));
    EXPECT_EQ(check.collected, platform::LoadStringId(sid::PrinterTypeLength));
    EXPECT_EQ(check.always, width448);
}

// --- The page ---

TEST_F(PortableH26Page, ListsNoNetAndShowsTheVariantWithOneSpeedListEnabled)
{
    const auto page = Make();
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(H26::kVariantCombo)->currentText(), "H26U5/H26UBTDM5/H29U5/H29UBTDM");
    EXPECT_EQ(page->ComboCtrl(1040)->currentText(), "票据");
    EXPECT_TRUE(page->GetDlgItem(H26::kSpeed56)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(H26::kSpeed48)->isEnabled());
    for (int id : {1060, 1020, 1021, 1022, 1023, 1024})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    const auto shown = [&page](int id) { return page->GetDlgItem(id)->isVisibleTo(page.get()); };
    for (int id : {1061, 1059, 1037, 1018, 1216, 1294, 1300})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {1299, 1301, 1324, 1062, 1064, 1057, 1016, 1214, 1029, 1203, 1209, 1289})
        EXPECT_FALSE(shown(id)) << id;
    EXPECT_EQ(page->ComboCtrl(1012)->count(), 4); // "不设置", "低", "中", "高"

    // Without Default Settings the variant enables its list on "不设置".
    Choose(*page, H26::kVariantCombo, kNarrow);
    EXPECT_TRUE(page->GetDlgItem(H26::kSpeed48)->isEnabled());
    EXPECT_EQ(page->IndexOf(H26::kSpeed48), 0);
    EXPECT_FALSE(page->GetDlgItem(H26::kSpeed56)->isEnabled());

    // With it, the 56 mm speed is marked against its own default.
    Choose(*page, H26::kVariantCombo, kWide);
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(H26::kSpeed56)->currentText(), "127mm/s");
    Choose(*page, H26::kSpeed56, 2);
    EXPECT_TRUE(Red(page->GetDlgItem(H26::kSpeed56)));
    Choose(*page, H26::kSpeed56, 4);
    EXPECT_FALSE(Red(page->GetDlgItem(H26::kSpeed56)));
    // The label kind's defaults are H26's own.
    Choose(*page, 1040, hseries::kLabelKind);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1053, "16"}, {1068, "320"}, {1074, "100"}, {1028, "H26"}, {1035, "H26 BT Printer"}})
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
}

// --- Against fake printers ---

TEST_F(PortableH26Timed, TheLabelTestUsesItsOwnPictureLettersAndFont)
{
    WriteTestLogo(R"(C:\Temp\TestH26.bmp)");
    Make(kHUsb);
    Choose(*page, 1040, hseries::kLabelKind);
    BoxRecorder boxes;
    Click(*page, 1208);
    // No signal-line check over USB.
    ExpectReceived(usb, ReadFixture("h26_print_test_label.hex"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

TEST_F(PortableH26Timed, ALabelWidthOutOfRangeStopsTheSetBeforeThePortOpens)
{
    Make(kHCom);
    Choose(*page, 1067, 1);
    Type(*page, 1068, "449");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::LabelWidthRange)}));
    EXPECT_FALSE(com.WaitForReceived(1, 200));
    ExpectIdle(*page);
    // Within range the Set goes out.
    Type(*page, 1068, "448");
    BoxRecorder accepted;
    Click(*page, 1030);
    ExpectReceived(com, QByteArray::fromHex("1B09 1B3C03343033 1B680101C0 1B15"));
    EXPECT_EQ(accepted.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
}
