// The POSB2/POSB5 impact page: its batch and input checks (snapshot in, bytes or messages out), its
// model combo with the model's defaults and picture, its movement sub-setting and offsets, and its
// buttons, print test, interface test and Set against fake printers behind ptys (COM3, USB1).
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosB5.h"
#include "platform/Gbk.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "ui/CNumberEdit.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

constexpr int kCom = 0; // port combo entries: COM3, USB1, NET
constexpr int kUsb = 1;
// The model combo's control id, used both as the id for Choose and as a key in snapshots, so the
// model's index can be put into a batch like any other setting.
constexpr int kModel = CDialog_PosB5::kModelCombo;
// Indexes into the model combo. A freshly created page starts on kPosB5, as the model test checks
// right after creation.
constexpr int kPosB2II = 0, kPosB2III = 1, kPosB5 = 2;

// Turns a UTF-8 literal into the GBK bytes the printer receives. If the conversion fails it gives
// back an empty array, and the length checks in the paper-path test then catch the missing text.
QByteArray Gbk(const char* text)
{
    return platform::ToGbk(QString::fromUtf8(text)).value_or(QByteArray());
}

// A fake device tree with COM3 (a file) and one USB printer: the page lists COM3, USB1, NET.
class PosB5Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Puts the COM3 file and the USB printer in place before any page is built, so every page
        // created in these tests lists the same three entries.
        PlugComFileAndUsb(tree);
    }

    // Creates a real windowed page. EXPECT is used rather than ASSERT because ASSERT cannot return
    // from a function that returns a value, so a wrong entry count is reported while the test
    // still goes on.
    std::unique_ptr<CDialog_PosB5> MakePage()
    {
        auto page = std::make_unique<CDialog_PosB5>();
        page->Create();
        EXPECT_EQ(page->ComboCtrl(1000)->count(), 3);
        return page;
    }

    // The Chinese locale stays in force for the whole fixture. The golden fixtures, named with
    // 2052, and the Chinese combo texts below depend on it.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// --- The batch and the input checks ---

TEST_F(PosB5Page, DefaultSettingsGiveTheGoldenBatches)
{
    // Runs after Default Settings has been applied, so the second golden batch carries the
    // defaults of POSB2III rather than those of POSB5.
    const auto posb2iii = [](CModelPage& page) { Choose(page, kModel, kPosB2III); };
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosB5>({.entry = kCom, .portKind = PORT_COM})),
              Hex(ReadFixture("posb5_default_com_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosB5>({.entry = kUsb, .portKind = PORT_USB, .after = posb2iii})),
              Hex(ReadFixture("posb2iii_default_usb_2052.hex")));
}

// Each case gives a snapshot and the hex of the one item it should add; an empty string means no
// bytes at all. The offset hex fits 5.68 units per mm: the whole 12 of 12.7 gives 68.16, written
// as 0x44, while the full 12.7 gives 72.14, written as 0x48. Alignment index 25 goes out as 0x18,
// which is 24.
TEST_F(PosB5Page, EachSettingGoesOutAsItsItem)
{
    CDialog_PosB5 page; // the batch needs no window
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_COM, {}), ""},
        {"serial on COM", Snapshot(PORT_COM, {{1005, 4}, {1006, 0}, {1007, 1}, {1008, 1}, {1009, 1}}), "1B23BB"},
        {"serial not on USB", Snapshot(PORT_USB, {{1005, 4}}), ""},
        {"language GB Traditional", Snapshot(PORT_USB, {{1010, 4}}), "1B1603"},
        {"font 7×9", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "7×9"}}), "1B2101"},
        {"font 9×9", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×9"}}), "1B2100"},
        {"density 3P", Snapshot(PORT_USB, {{1013, 3}}), "1BFD02"},
        {"print width 57.5 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"black-mark sensitivity high", Snapshot(PORT_USB, {{1020, 3}}), "1B3D02"},
        {"ACS-230 with M-U110II", Snapshot(PORT_USB, {{1022, 3}, {1023, 2}}), "1B1922"},
        {"No Cutter with DP330", Snapshot(PORT_USB, {{1022, 1}, {1023, 1}}), "1B1901"},
        {"movement without a cutter", Snapshot(PORT_USB, {{1023, 3}}), ""},
        {"single direction", Snapshot(PORT_USB, {{1024, 2}}), "1B5501"},
        {"42 columns (3 space)", Snapshot(PORT_USB, {{1025, 3}}), "1B3902"},
        {"3 space", Snapshot(PORT_USB, {{1029, 2}}), "1B4001"},
        {"alignment 24", Snapshot(PORT_USB, {{1026, 25}}), "1B1A18"},
        // The start offset is read as a whole number, the cutter offset with its fraction.
        {"start offset 12.7", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "12.7"}}), "1D2846040001004400"},
        {"cutter offset 12.7", Snapshot(PORT_USB, {{1049, 1}}, {{1040, "12.7"}}), "1D2846040002004800"},
        {"offsets without their switch", Snapshot(PORT_USB, {}, {{1039, "5"}, {1040, "5"}}), ""},
        {"Bluetooth PIN use yes", Snapshot(PORT_USB, {{1041, 2}}), "1B2701"},
        {"Bluetooth name", Snapshot(PORT_USB, {{1045, 1}}, {{1037, "BT"}}), "1B13024254"},
        {"factory date", Snapshot(PORT_USB, {{1053, 1}}), "1B3C03303030"},
        // The model and the MAC mode are no settings.
        {"model POSB2II, MAC mode", Snapshot(PORT_USB, {{kModel, 0}, {1014, 2}}), ""},
    });
}

// The paper sensor (1012 at index 2) goes out as 1B2801 and density index 1 as 1BFD00. Having the
// sensor item in the batch makes the batch record kSettleMs as its pause.
TEST_F(PosB5Page, TheBatchWaitsForThePrinterAfterThePaperSensor)
{
    CDialog_PosB5 page;
    SettingBatch batch(SettingBatch::kSettingCapacity);
    QString why;
    // If the build fails, the reason goes into why. ASSERT stops the test there, so the bytes of a
    // half-built batch are never compared.
    ASSERT_TRUE(page.BuildSettings(Snapshot(PORT_COM, {{1012, 2}, {1013, 1}}), batch, why));
    // The expected bytes are wrapped by Envelope, so only the items themselves are spelled out
    // here.
    EXPECT_EQ(Hex(batch.bytes()), Hex(Envelope(QByteArray::fromHex("1B28011BFD00"))));
    EXPECT_EQ(batch.pauseMs(), CDialog_PosB5::kSettleMs);
}

// The start offset is read as a whole number, so 299.9 passes as 299. The cutter offset keeps its
// fraction, so 299.5 is refused while 299 passes. Both offsets are refused at 300, and a negative
// start is refused too. In the last case the Bluetooth name switch is on with no name text, which
// adds its length message between the two offset messages.
TEST_F(PosB5Page, OffsetChecksAndTheirLimits)
{
    CDialog_PosB5 page;
    const QString start = platform::LoadStringId(sid::StartOffsetRange);
    const QString cutter = platform::LoadStringId(sid::CutterOffsetRange);
    const QString name = platform::LoadStringId(sid::BtNameLength);
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"switches off", Snapshot(PORT_USB, {}, {{1039, "300"}, {1040, "300"}}), ""},
        {"299 and 299.9", Snapshot(PORT_USB, {{1048, 1}, {1049, 1}}, {{1039, "299.9"}, {1040, "299"}}), ""},
        {"300 and 300", Snapshot(PORT_USB, {{1048, 1}, {1049, 1}}, {{1039, "300"}, {1040, "300"}}), start + cutter},
        {"cutter 299.5", Snapshot(PORT_USB, {{1049, 1}}, {{1040, "299.5"}}), cutter},
        {"negative start", Snapshot(PORT_USB, {{1048, 1}}, {{1039, "-1"}}), start},
        // In the order of the checks: the offsets around the Bluetooth texts.
        {"start, name, cutter", Snapshot(PORT_USB, {{1048, 1}, {1045, 1}, {1049, 1}}, {{1039, "400"}, {1040, "400"}}),
         start + name + cutter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // collected is the messages of every failed check joined in check order, with no
        // separator, which is why the expected values are plain sums of strings.
        EXPECT_EQ(page.ValidateSettingInputs(c.snapshot).collected, c.collected);
    }

    // With the checks bypassed an offset that fits the printer's units goes out as typed; one
    // that does not (20000 mm) fails the build whatever the flag says.
    const PageState fits = Snapshot(PORT_USB, {{1048, 1}}, {{1039, "300"}});
    // 300 mm at 5.68 units per mm is 1704, that is 0x06A8, written low byte first as A806 after
    // the 1D2846040001 header.
    EXPECT_EQ(Hex(*Build(page, fits)), Hex(Envelope(QByteArray::fromHex("1D284604000100A806")))); // 1704 units
    QString why;
    // An offset of 20000 mm fails in BuildSettings itself, so no setting of the skip flag lets it
    // through, and the build still gives a reason.
    EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1049, 1}}, {{1040, "20000"}}), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(PosB5Page, ARefusedOffsetSendsNothingEvenWithTheChecksBypassed)
{
    auto page = MakePage();
    Choose(*page, 1000, kCom);
    Choose(*page, 1048, 1);
    Type(*page, 1039, "20000");
    // The fixture runs with the input checks bypassed. Tests that need the checks set the flag to
    // 0 and put it back themselves.
    ASSERT_EQ(theApp.m_bSkipValidation.load(), 1); // the program's: the checks are bypassed
    BoxRecorder boxes;
    Click(*page, 1030);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // With the checks bypassed, the only box is the build failure, and its text names the typed
    // value.
    EXPECT_TRUE(boxes.Texts().front().contains("20000"));
    // COM3 is backed by this scratch file, so an empty file proves that Set wrote nothing to the
    // port.
    QFile com(tree.ScratchPath("com3-target"));
    ASSERT_TRUE(com.open(QIODevice::ReadOnly));
    EXPECT_TRUE(com.readAll().isEmpty());
    ExpectIdle(*page);
}

// Unlike the bypassed case above, here the check messages are collected into a single box, start
// first, and the port stays untouched.
TEST_F(PosB5Page, OffsetsOutOfRangeStopTheSetWhileTheChecksApply)
{
    auto page = MakePage();
    Choose(*page, 1000, kCom);
    Choose(*page, 1048, 1);
    Choose(*page, 1049, 1);
    Type(*page, 1039, "300");
    Type(*page, 1040, "300");
    theApp.m_bSkipValidation = 0;
    BoxRecorder boxes;
    Click(*page, 1030);
    // The flag is put back before the ASSERT below, so an early return from that ASSERT cannot
    // leave later tests with the checks in force.
    theApp.m_bSkipValidation = 1;
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::StartOffsetRange)
                                          + platform::LoadStringId(sid::CutterOffsetRange)}));
    QFile com(tree.ScratchPath("com3-target"));
    ASSERT_TRUE(com.open(QIODevice::ReadOnly));
    EXPECT_TRUE(com.readAll().isEmpty());
    ExpectIdle(*page);
}

// --- Model, defaults, sub-setting, offsets ---

TEST_F(PosB5Page, TheModelDecidesMovementSpacingAndModelTextAndItsPicture)
{
    // Records each model picture the page asks the main window to show. Creating the page asks
    // once, for POSB5.
    ModelPictureRecorder mainWindow;
    auto page = MakePage();
    EXPECT_EQ(page->IndexOf(kModel), kPosB5);
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSB5"})); // at creation

    Choose(*page, kModel, kPosB2III);
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSB5", "POSB2III"}));
    // Default Settings loads the defaults of the model that is now chosen, POSB2III: its movement,
    // its spacing, its model text and its manufacturer text.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1023)->currentText(), "DP332机芯");
    EXPECT_EQ(page->IndexOf(1029), 2); // "3 space"
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSB2III");
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");

    // While Default Settings stays on, each model change reloads that model's defaults.
    Choose(*page, kModel, kPosB2II);
    EXPECT_EQ(page->IndexOf(1023), 1); // "DP330"
    EXPECT_EQ(page->IndexOf(1029), 3); // "0 space"
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSB2II");

    // Showing the page again asks for the current model's picture once more, which is why POSB2II
    // appears twice.
    page->OnDialogShown(); // the main window shows the page again
    EXPECT_EQ(mainWindow.pictures, QStringList({"POSB5", "POSB2III", "POSB2II", "POSB2II"}));
}

// With Default Settings off, the cutter is at index 0, so the movement combo is disabled.
// Bluetooth is off, so every control listed below that depends on it is disabled too.
TEST_F(PosB5Page, WithoutDefaultSettingsTheCutterIsOffAndTheDateStillSet)
{
    auto page = MakePage();
    ASSERT_FALSE(page->IsChecked(1181));
    EXPECT_EQ(page->IndexOf(1022), 0);
    EXPECT_EQ(page->IndexOf(1023), 0); // "DP330 Two-color"
    EXPECT_FALSE(page->GetDlgItem(1023)->isEnabled());
    EXPECT_EQ(page->IndexOf(1053), 1); // "set"
    EXPECT_EQ(page->IndexOf(1057), 1); // Bluetooth "off"
    for (int id : {1041, 1045, 1046, 1047, 1037, 1038, 1042})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    // The cutter enables the movement.
    Choose(*page, 1022, 3);
    EXPECT_TRUE(page->GetDlgItem(1023)->isEnabled());
    Choose(*page, 1022, 0);
    EXPECT_FALSE(page->GetDlgItem(1023)->isEnabled());
}

TEST_F(PosB5Page, TheMovementChangedAloneCountsTheCutterAndTakesItsDefaultOnEveryLoad)
{
    auto page = MakePage();
    // Both port kinds are run to show that loading the defaults does not depend on the port.
    for (int entry : {kUsb, kCom}) {
        SCOPED_TRACE(entry);
        Choose(*page, 1000, entry);
        Click(*page, 1181); // on: the model's defaults, whatever the port
        ASSERT_TRUE(page->IsChecked(1181));
        EXPECT_EQ(page->IndexOf(1023), 1);
        EXPECT_FALSE(page->IsChosen(1022));

        // The movement has no item of its own. Changing it marks it red and changed, but it is the
        // cutter, its head, that counts as chosen and carries both values out.
        Choose(*page, 1023, 2); // "M-U110II"
        EXPECT_FALSE(page->IsChosen(1023)); // not counted itself
        EXPECT_TRUE(page->IsChosen(1022));  // its head is
        EXPECT_TRUE(page->IsChanged(1023));
        EXPECT_TRUE(Red(page->GetDlgItem(1023)));
        const std::optional<QByteArray> batch = Build(*page, page->TakeSnapshot());
        ASSERT_TRUE(batch);
        // The low digit 2 of the cutter item matches the movement index just chosen.
        EXPECT_TRUE(batch->contains(QByteArray::fromHex("1B1902")));

        // Turning Default Settings off reloads the plain defaults, which resets the movement and
        // clears the cutter's chosen mark.
        Click(*page, 1181); // off: the defaults without Default Settings
        EXPECT_EQ(page->IndexOf(1023), 0);
        EXPECT_FALSE(page->IsChosen(1022));
    }
}

// The offset edits read 0 after every load. Default Settings enables them and turning it off
// disables them again. Typing into one marks its switch (1049 for the cutter) as chosen.
TEST_F(PosB5Page, OffsetsAreNumberEditsThatReadZeroAfterEveryLoad)
{
    auto page = MakePage();
    for (int id : {1039, 1040}) {
        EXPECT_NE(qobject_cast<CNumberEdit*>(page->GetDlgItem(id)), nullptr) << id;
        EXPECT_EQ(page->EditCtrl(id)->text(), "0") << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Click(*page, 1181);
    for (int id : {1039, 1040}) {
        EXPECT_EQ(page->EditCtrl(id)->text(), "0") << id;
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Type(*page, 1040, "7.5");
    EXPECT_TRUE(page->IsChanged(1040));
    EXPECT_TRUE(page->IsChosen(1049));
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    EXPECT_FALSE(page->GetDlgItem(1040)->isEnabled());
}

TEST_F(PosB5Page, FirstRunPresetsThePrinterSerialItemsOnAUsbEntry)
{
    // Without COM3, USB1 becomes the first and only entry, and that puts the page on the first-run
    // path for a USB entry.
    tree.RemoveDosDevice("com3"); // the USB printer is the first entry
    ForgetPorts();
    auto page = std::make_unique<CDialog_PosB5>();
    page->Create();
    ASSERT_EQ(page->ComboCtrl(1000)->currentText(), "USB1");
    EXPECT_EQ(page->IndexOf(1005), 0); // "Not Set"
    EXPECT_EQ(page->IndexOf(1006), 0); // "NONE"
    EXPECT_EQ(page->IndexOf(1007), 1); // "8"
    EXPECT_EQ(page->IndexOf(1008), 1); // "RTS/CTS"
    EXPECT_EQ(page->IndexOf(1009), 0); // untouched: the serial defaults load over COM only
    EXPECT_EQ(page->IndexOf(1001), 3); // the PC side: "9600", "NONE", "8", "RTS/CTS"
    EXPECT_EQ(page->IndexOf(1004), 2);
}

// --- Panels, labels, Enter ---

TEST_F(PosB5Page, PanelsWidthsSubPageAndEnterKey)
{
    auto page = MakePage();
    for (int id : {1290, 1291, 1292, 1293})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    // These rows set their drop-down widths in pixels.
    const std::pair<int, int> widths[] = {{1015, 200}, {1018, 150}, {1025, 120}};
    for (const auto& [id, width] : widths)
        EXPECT_EQ(page->RowOf(id)->dropWidth, width) << id;
    // 420 dots is the widest bitmap the page accepts, which the bitmap width test checks on both
    // sides of the limit.
    EXPECT_EQ(page->Table().bitmapMaxWidth, 420);
    EXPECT_EQ(page->ComboCtrl(1015)->count(), 48);
    EXPECT_EQ(page->ComboCtrl(1026)->count(), 26);
    // These controls are absent from this page's template, so GetDlgItem returns null for them.
    for (int id : {1209, 1210, 1076})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    // The MAC edits take two characters each.
    for (int id : {1050, 1051, 1052, 1054, 1055, 1056})
        EXPECT_EQ(page->EditCtrl(id)->maxLength(), 2) << id;
    // The network sub-page lives with the page and never gets a window.
    EXPECT_EQ(page->m_netSetPage.GetSafeHwnd(), nullptr);

    // The Enter key sets the automation's flag; no box.
    BoxRecorder boxes;
    // A full press and release is one Enter, so the automation's counter reads 1.
    page->OnEnterKeyPress();
    page->OnEnterKeyRelease();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(page->EnterPressed(), 1);
}

TEST_F(PosB5Page, BitmapsUpTo420DotsWidePassTheWidthCheck)
{
    auto page = MakePage();
    // There are no ASSERTs before the restore at the end, so the loop always reaches it and the
    // flag is put back.
    theApp.m_bSkipValidation = 0; // the limits apply
    const struct {
        int width;
        bool passes;
    } cases[] = {{400, true}, {420, true}, {430, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        testbmp::Shape shape;
        shape.width = c.width;
        const QString path = tree.ScratchPath(QStringLiteral("logo%1.bmp").arg(c.width));
        // Writes a BMP of the case's width to its own scratch file. encodeName gives the local
        // 8-bit path the writer needs.
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        BoxRecorder boxes;
        // At 430 dots the check fails and shows the too-wide box; at 400 and 420 it passes with no
        // box.
        EXPECT_EQ(page->CheckBitmapForDownload(path, true), c.passes);
        EXPECT_EQ(boxes.Texts(), c.passes ? QStringList() : QStringList({platform::LoadStringId(sid::BitmapTooWide)}));
    }
    theApp.m_bSkipValidation = 1;
}

TEST_F(PosB5Page, EnglishUiHasTheEnglishTemplatesLabelsAndEveryChineseControl)
{
    // The English locale must exist before MakePage, because the template and its labels are
    // picked when the page is created.
    const Locale english(false, 1033);
    auto page = MakePage();
    EXPECT_EQ(page->LabelOf(kModel)->text(), "Model:");
    EXPECT_EQ(page->LabelOf(1023)->text(), "Movement:");
    EXPECT_EQ(page->ComboCtrl(1023)->itemText(0), "DP330 Two-color");
    EXPECT_EQ(page->ComboCtrl(1010)->itemText(4), "GB Traditional");
    EXPECT_EQ(page->LabelOf(1057)->text(), "Bluetooth Open:");
    EXPECT_EQ(page->ButtonCtrl(1202)->text(), "Print BID adjustment spline");
    EXPECT_EQ(page->ButtonCtrl(1036)->text(), "Two-tone Test");
    // What only the Chinese template has is there, with its labels.
    EXPECT_EQ(page->LabelOf(1020)->text(), "黑标灵敏度:");
    EXPECT_EQ(page->ButtonCtrl(1182)->text(), "接口测试");
    EXPECT_NE(page->ComboCtrl(1014), nullptr);
    EXPECT_EQ(page->ButtonCtrl(2116)->text(), "当日累计");
    // The English template has no control 1231, and it is not brought across from the Chinese
    // template either.
    EXPECT_EQ(page->GetDlgItem(1231), nullptr);
}

// --- Buttons, print test and Set against fake printers ---

namespace {

// On top of the shared COM and USB fake printers, this fixture checks that the page lists all
// three entries.
class PosB5Timed : public ComUsbPageTest<CDialog_PosB5> {
protected:
    void MakePage(int entry)
    {
        ComUsbPageTest::MakePage(entry);
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 3);
    }
};

} // namespace

TEST_F(PosB5Timed, BidPatternReportsTheSendsOutcome)
{
    const QByteArray bid = QByteArray::fromHex("1B091B1AFF1B15");
    const struct {
        const char* name;
        bool error;
        int text;
    } cases[] = {
        {"silent printer", false, sid::SetCompleted},
        {"ERROR", true, sid::SetFailed},
    };
    MakePage(kCom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are cleared first, so ExpectReceived sees only the bytes of this click. The
        // ERROR reply is set only in the last case, so it cannot affect the silent case.
        com.ClearRecords();
        if (c.error)
            com.ReplyToAny("ERROR");
        BoxRecorder boxes;
        Click(*page, 1202);
        ExpectReceived(com, bid);
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(c.text)}));
        ExpectIdle(*page);
    }
    // Ties the two result ids to their Chinese texts under this locale.
    EXPECT_EQ(platform::LoadStringId(sid::SetCompleted), QString::fromUtf8("设置完成！"));
    EXPECT_EQ(platform::LoadStringId(sid::SetFailed), QString::fromUtf8("设置失败！"));
}

TEST_F(PosB5Timed, PaperPathButtonsWriteTheirBytesWithoutABox)
{
    const struct {
        int button;
        QByteArray bytes;
        int length;
    } cases[] = {
        {1203, QByteArray::fromHex("1D0C") + Gbk("起始打印位置") + QByteArray::fromHex("0A0D"), 16},
        {1204, Gbk("打印结束并走纸到撕 / 切纸线") + QByteArray::fromHex("0A0D1D564200"), 33},
        {1036, QByteArray::fromHex("1B7201") + Gbk("本行应打印红色") + QByteArray::fromHex("0D0A0A1B7200")
                   + Gbk("本行应打印正常色") + QByteArray::fromHex("0D0A"),
         41},
        {1205, QByteArray::fromHex("1D6730001400") + QByteArray::fromHex("1D6730003200"), 12},
    };
    MakePage(kUsb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The lengths guard the GBK conversion. For 1203: 2 + 12 bytes for six characters + 2 =
        // 16. For 1204: 18 + 3 + 6 + 6 = 33. For 1036: 3 + 14 + 6 + 16 + 2 = 41. For 1205: 6 + 6 =
        // 12.
        ASSERT_EQ(c.bytes.size(), c.length);
        usb.ClearRecords();
        BoxRecorder boxes;
        Click(*page, c.button);
        ExpectReceived(usb, c.bytes);
        // Only the counter reset says how it went.
        EXPECT_EQ(boxes.Texts(), c.button == 1205 ? QStringList({platform::LoadStringId(sid::CounterCleared)})
                                                  : QStringList());
        ExpectIdle(*page);
    }
}

TEST_F(PosB5Timed, ReceiptTestOverComIsTenLinesThenTheCutAndDrawerPulses)
{
    MakePage(kCom);
    QByteArray expected;
    // Five lines of 40 bytes plus CRLF, then five lines of 40 'a' plus CRLF, give 10 × 42. The cut
    // and drawer tail adds 18 bytes.
    for (int i = 0; i < 5; ++i)
        expected += QByteArray::fromHex(QByteArray("CBBC").repeated(20)) + "\r\n";
    for (int i = 0; i < 5; ++i)
        expected += QByteArray(40, 'a') + "\r\n";
    expected += QByteArray::fromHex("1D5642001D69201B700032321B700132320A");
    ASSERT_EQ(expected.size(), 10 * 42 + 18);
    BoxRecorder boxes;
    Click(*page, 1208);
    ExpectReceived(com, expected);
    // The test goes to the chosen COM port only; the USB printer receives nothing.
    EXPECT_TRUE(usb.Received().isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

TEST_F(PosB5Timed, InterfaceTestWithoutUsbOrNetPrinterPrintsOverComAndReportsTheNetLegOnce)
{
    tree.Remove("usb/lp0");
    ForgetPorts();
    // The page is built directly here, not through MakePage, because without USB the list no
    // longer has three entries.
    page = std::make_unique<CDialog_PosB5>();
    page->Create();
    ASSERT_EQ(page->ComboCtrl(1000)->currentText(), "COM3");
    // Nobody listens at this address, so the network leg of the interface test fails.
    page->IpCtrl(1217)->SetText(QStringLiteral("127.0.0.61")); // nobody listens there
    page->SetCheck(1182, true);
    BoxRecorder boxes;
    Click(*page, 1208);
    // Exactly 44 bytes arrive over COM, and no 45th byte comes in the following second. The
    // network failure is reported in a single box.
    EXPECT_TRUE(com.WaitForReceived(44, 2000));
    EXPECT_FALSE(com.WaitForReceived(45, 1000));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(185)}));
    ExpectIdle(*page);
}

TEST_F(PosB5Timed, SetWaitsThePauseWithThePortOpenThenWritesTheBatchOnce)
{
    MakePage(kCom);
    Click(*page, 1181);
    SettingBatch expected(SettingBatch::kSettingCapacity);
    QString message;
    // Builds the same batch that Set will send, so the bytes at COM3 can be compared exactly. It
    // also confirms the batch carries the settle pause.
    ASSERT_TRUE(page->PrepareSettingBatch(expected, message));
    EXPECT_EQ(expected.pauseMs(), CDialog_PosB5::kSettleMs);

    // The GUI thread answers during the pause: a timer of its own keeps firing.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // The timer fires every 10 ms. Three or more ticks during Click prove the GUI thread kept
    // handling events through the pause instead of blocking.
    tick.start(10);
    BoxRecorder boxes;
    const WaitBoxProbe probe;
    const ArrivalWatch arrival(com);
    Click(*page, 1030);
    ASSERT_GE(arrival.Ms(), 0);
    // The first byte arrives no earlier than the pause, because the port is held open and silent
    // until the pause ends.
    EXPECT_GE(arrival.Ms(), CDialog_PosB5::kSettleMs);
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(probe.Text().isEmpty()); // the wait box was up, ticking
    ExpectReceived(com, expected.bytes());
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
}

TEST_F(PosB5Timed, DestroyingThePageInThePauseEndsTheSetAtOnceWithNothingWritten)
{
    MakePage(kCom);
    Click(*page, 1181);
    BoxRecorder boxes;
    // One second (program time) into the 3000 ms pause the page goes, from inside the wait box.
    int64_t destroyMs = -1;
    // Fires while Click is still inside the wait box's pause and destroys the page from there.
    QTimer::singleShot(platform::Clock::ScaledMs(1000), [&] {
        const auto start = platform::Clock::Now();
        page.reset();
        destroyMs = platform::Clock::ElapsedMs(start);
    });
    Click(*page, 1030);
    ASSERT_EQ(page, nullptr);
    EXPECT_GE(destroyMs, 0);
    // The destruction returns well before the 2000 ms of pause still left, so tearing down the
    // page does not wait out the pause.
    EXPECT_LT(destroyMs, 2000); // well inside the pause still left
    EXPECT_FALSE(com.WaitForReceived(1, 3000));
    EXPECT_TRUE(boxes.boxes.empty());
    // The busy flag is cleared even though the set never finished, and no result box is shown.
    EXPECT_EQ(theApp.m_bBusy.load(), 0);
}
