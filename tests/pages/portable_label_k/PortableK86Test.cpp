// The K86 page: the K83 page with model type 20 for 112 mm paper alone. Its golden batches, its
// items, the template's hidden controls that never take a selection, the checks of its Bluetooth
// texts (one box, nothing opened while they apply), and the Set and the 112 mm print test against
// fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK86.h"
#include "tests/support/FakePrinter.h"

#include <QGroupBox>

#include <memory>

using namespace pagetest;

namespace {

class PortableK86Page : public KPage<CDialog_PortableK86> {};

// Black-mark sensitivity and position, label width, 112 mm gap.
constexpr int kHiddenCombos[] = {1016, 1020, 1017, 1026};

} // namespace

// --- The batch ---

TEST_F(PortableK86Page, DefaultSettingsGiveTheGoldenBatchesWithThePauseBeforeAutoPowerOff)
{
    // Both golden batches come from Default Settings at locale 2052, one for the USB entry and one
    // for the COM entry, so each port's batch is pinned separately.
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK86>(2052, kKUsb)), Hex(ReadFixture("k86_default_usb_2052.hex")));
    EXPECT_EQ(Hex(KDefaults<CDialog_PortableK86>(2052, kKCom)), Hex(ReadFixture("k86_default_com_2052.hex")));

    const CDialog_PortableK86 page;
    // Choosing 1054 alone gives a 3000 pause before the batch goes on. Paper type and sensitivity
    // give 0, so the pause hangs on 1054 only.
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1054, 2}})), 3000);
    EXPECT_EQ(PauseOf(page, Snapshot(PORT_USB, {{1025, 2}, {1014, 32}})), 0);
}

TEST_F(PortableK86Page, EachSettingGoesOutAsItsItemInTheWireOrder)
{
    const CDialog_PortableK86 page; // the batch needs no window
    // Each text setting goes out as its length byte and then its bytes. In the wire-order case "N"
    // becomes 1B13014E and "602469" becomes 1B1406 followed by its six digits.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"112 mm plain paper", Snapshot(PORT_USB, {{1025, 1}}), "1B4B000F0F"},
        {"112 mm label paper", Snapshot(PORT_USB, {{1025, 2}}), "1B4B020F0F"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"font 12×24（雅黑）", Snapshot(PORT_USB, {{1011, 4}}, {{1011, "12×24（雅黑）"}}), "1B2108"},
        {"paper sensitivity 32", Snapshot(PORT_USB, {{1014, 32}}), "1B2820"},
        {"paper sensitivity 1", Snapshot(PORT_USB, {{1014, 1}}), "1B2801"},
        {"print mode logistics", Snapshot(PORT_USB, {{1021, 1}}), "1B3F00"},
        {"serial not over USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"英文 with its code page", Snapshot(PORT_USB, {{1010, 1}, {1015, 2}}), "1B1600 1B7401"},
        {"in the wire order",
         WithDate(Snapshot(PORT_COM,
                           {{1048, 1}, {1044, 1}, {1054, 4}, {1043, 1}, {1047, 1}, {1046, 1}, {1045, 1}, {1041, 1},
                            {1021, 2}, {1025, 2}, {1036, 2}, {1014, 3}, {1013, 5}, {1011, 2}, {1015, 1}, {1010, 1},
                            {1005, 8}, {1006, 1}, {1007, 1}, {1008, 0}, {1009, 0}},
                           {{1011, "9×17"}, {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}, {1038, "602469"}})),
         "1B2357 1B1600 1B7400 1B2101 1BFD04 1B2803 1B6301 1B4B020F0F 1B3F01 1B2700 1B13014E 1B100150 "
         "1B1406363032343639 1B1B024142 1B2603 1B1C024344 1B3C03343033"},
    });
}

// --- Controls ---

TEST_F(PortableK86Page, ShowsOnePaperTypeNoWidthComboAndKeepsTheTemplatesUnusedCombosWithoutASelection)
{
    auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    // Unlike the K85 page, there is no width combo at all here, not even a hidden one.
    EXPECT_EQ(page->GetDlgItem(1304), nullptr);
    EXPECT_EQ(ComboItems(*page, 1011), QStringList({"不设置", "12×24", "9×17", "8×16", "12×24（雅黑）", "16×32（雅黑）"}));
    EXPECT_EQ(ComboItems(*page, 1025), QStringList({"不设置", "普通纸", "标签纸"}));
    EXPECT_EQ(page->LabelOf(1025)->text(), "112mm:");
    const QStringList sensitivities = ComboItems(*page, 1014);
    EXPECT_EQ(sensitivities.size(), 33);
    EXPECT_EQ(sensitivities.front(), "不设置");
    EXPECT_EQ(sensitivities.back(), "32");
    // The black-mark sensitivity combo lists the same 1 to 32 values, but it has no leading "不设置"
    // entry.
    EXPECT_EQ(ComboItems(*page, 1016), sensitivities.mid(1));
    EXPECT_EQ(ComboItems(*page, 1017),
              QStringList({"不设置", "832点(104mm)", "960点(120mm)", "1300点(162mm)", "1536点(192mm)"}));
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    // These controls are not created at all. The combos in kHiddenCombos do exist but stay hidden,
    // so the two groups are checked differently.
    for (int id : {1019, 1022, 1023, 1024, 1037, 1039, 1040, 1049})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    // The gap group is hidden with its combo.
    const auto* gaps = page->findChild<QGroupBox*>(QString::number(kseries::kPaperGapGroup));
    ASSERT_NE(gaps, nullptr);
    EXPECT_FALSE(gaps->isVisibleTo(page.get()));

    // The unused combos are hidden, have no handler and no role, and keep no selection whatever
    // Default Settings says.
    const auto expectUnused = [&page] {
        for (int id : kHiddenCombos) {
            EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
            EXPECT_EQ(page->RowOf(id)->role, frame::Role::None) << id;
            EXPECT_EQ(page->RowOf(id)->on, frame::On::None) << id;
            // An index of -1 means no entry is selected, not even the first one.
            EXPECT_EQ(page->IndexOf(id), -1) << id;
        }
    };
    expectUnused();
    // Ticking Default Settings fills the shown rows but must leave the unused combos without a
    // selection.
    Click(*page, 1181);
    expectUnused();
    const std::pair<int, const char*> defaults[] = {
        {1025, "普通纸"}, {1014, "16"}, {1013, "2"}, {1021, "标准模式"}, {1010, "简体中文"}, {1011, "12×24"},
    };
    for (const auto& [id, shown] : defaults)
        EXPECT_EQ(page->ComboCtrl(id)->currentText(), shown) << id;
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K86");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K86 BT Printer");
    Choose(*page, 1025, 2);
    EXPECT_TRUE(Red(page->GetDlgItem(1025)));
    // The second click unticks Default Settings. The unused combos stay empty, and 1025 goes back
    // to its first entry, so the operator's choice of 2 does not survive.
    Click(*page, 1181);
    expectUnused();
    EXPECT_EQ(page->IndexOf(1025), 0);
}

TEST_F(PortableK86Page, BitmapsWiderThan832DotsAreRefusedWhileTheChecksApply)
{
    auto page = Make();
    // 832 is the dot width of the "832点(104mm)" entry, that is 8 dots per millimetre.
    ExpectBitmapWidthLimit(*page, 832);
}

// --- Input checks ---

TEST_F(PortableK86Page, BluetoothTextsAreCheckedForTheirCharactersAndLengthsInOrder)
{
    const CDialog_PortableK86 page;
    const int chars = sid::BtNameCharacters;
    // Each case lists its messages in the order the checks collect them. The last case shows name,
    // PIN, class, maker and model failing together in that order.
    ExpectInputChecks(page, {
        {"letters, digits and blanks", {{1045, 1}}, {{1029, "K86 BT Printer 2"}}, {}},
        {"the module's signs", {{1045, 1}}, {{1029, "!@#$%^&*()_+"}}, {}},
        {"the module's other signs", {{1045, 1}}, {{1029, "-=`~,./;[] "}}, {}},
        {"a Chinese character", {{1045, 1}}, {{1029, "K86打印机"}}, {chars}},
        {"a sign the module refuses", {{1045, 1}}, {{1029, "K86?"}}, {chars}},
        {"a line end", {{1045, 1}}, {{1029, "K86\n"}}, {chars}},
        {"21 plain characters", {{1045, 1}}, {{1029, "ABCDEFGHIJKLMNOPQRSTU"}}, {sid::BtNameLength}},
        {"21 bytes holding 中", {{1045, 1}}, {{1029, "中ABCDEFGHIJKLMNOPQRS"}}, {chars, sid::BtNameLength}},
        {"no name", {{1045, 1}}, {{1029, ""}}, {sid::BtNameLength}},
        {"a name not set", {{1045, 0}}, {{1029, "中ABCDEFGHIJKLMNOPQRS"}}, {}},
        {"PIN of four", {{1046, 1}}, {{1035, "1234"}}, {}},
        {"PIN of five", {{1046, 1}}, {{1035, "12345"}}, {sid::BtPinOneToFour}},
        {"no PIN", {{1046, 1}}, {{1035, ""}}, {sid::BtPinOneToFour}},
        {"no class", {{1047, 1}}, {{1038, ""}}, {sid::BtDeviceTypeLength}},
        {"class of 7", {{1047, 1}}, {{1038, "6024690"}}, {sid::BtDeviceTypeLength}},
        {"model of 17", {{1044, 1}}, {{1028, "KX-K86-ABCDEFGHIJ"}}, {sid::PrinterTypeLength}},
        {"everything at once",
         {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}},
         {{1029, "中ABCDEFGHIJKLMNOPQRS"}, {1035, "12345"}, {1038, ""}, {1027, ""}, {1028, ""}},
         {chars, sid::BtNameLength, sid::BtPinOneToFour, sid::BtDeviceTypeLength, sid::ManufacturerLength,
          sid::PrinterTypeLength}},
    });
    // The two Chinese-only messages read the same under an English UI.
    const Locale english{false, 1033};
    // The messages are compared while the English locale object is in scope, yet they keep their
    // Chinese text and trailing CR LF.
    EXPECT_EQ(platform::LoadStringId(chars), "蓝牙名称只支持英文和数字！\r\n");
    EXPECT_EQ(platform::LoadStringId(sid::BtPinOneToFour), "蓝牙密码长度应在1-4个字符之间！\r\n");
}

// --- Set and print test against fake printers ---

namespace {

class PortableK86Timed : public KPageTimed<CDialog_PortableK86> {};

} // namespace

TEST_F(PortableK86Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    // The bytes Set writes over COM must match the same COM fixture that the batch test pins
    // above.
    ExpectDefaultsSetOverCom("k86_default_com_2052.hex");
}

TEST_F(PortableK86Timed, FaultyTextsShowTogetherAndOpenNothingWhileTheChecksApplyElseGoOutAsTyped)
{
    Make(kKUsb);
    // Default Settings is ticked first so the text rows are filled and enabled before they are
    // typed into.
    Click(*page, 1181);
    Type(*page, 1029, "K86?BT");
    Type(*page, 1035, "12345");
    // The class switch has to be on for its empty text to be checked at all.
    Choose(*page, 1047, 1);
    Type(*page, 1038, "");
    // The three messages are expected joined into the text of a single box, not shown one box
    // each.
    const QString messages = platform::LoadStringId(sid::BtNameCharacters) +
                             platform::LoadStringId(sid::BtPinOneToFour) +
                             platform::LoadStringId(sid::BtDeviceTypeLength);
    // With the flag at 0 the checks apply, so the faulty texts must stop the Set before any byte
    // reaches the USB printer.
    theApp.m_bSkipValidation = 0;
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({messages}));
        ExpectIdle(*page);
        // No byte may arrive within the wait, which shows the port was never written.
        EXPECT_FALSE(usb.WaitForReceived(1, 200));
    }
    // As shipped the same texts go out as typed.
    theApp.m_bSkipValidation = 1;
    SettingBatch batch;
    QString message;
    ASSERT_TRUE(page->BuildBatchFromControls(batch, message, true)) << message.toStdString();
    // The empty class item is built with an explicit length of 3. A QByteArray made from a plain
    // char pointer would stop at the zero byte.
    for (const QByteArray& item : {QByteArray("\x1B\x13\x06" "K86?BT"), QByteArray("\x1B\x10\x05" "12345"),
                                   QByteArray("\x1B\x14\x00", 3)})
        EXPECT_TRUE(batch.bytes().contains(item)) << Hex(item);
    BoxRecorder boxes;
    Click(*page, 1030);
    // Set must send exactly the batch built from the same controls, so the refused characters and
    // lengths reach the printer unchanged.
    ExpectReceived(usb, batch.bytes());
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
}

TEST_F(PortableK86Timed, PrintTestSends70ByteLinesWithTheLogoOffComOnly)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test100.bmp)");
    // The same logo file serves both runs and is removed at the end. Per the test's name, only the
    // COM run sends it.
    ExpectPrintTest(kKCom, -1, 68, "2", 2);
    ExpectPrintTest(kKUsb, -1, 68, "1", 1);
    QFile::remove(logoPath);
}
