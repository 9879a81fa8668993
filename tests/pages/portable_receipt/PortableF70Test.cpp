// The F70 page: the golden batches of both board revisions, the revision lists that take turns in
// one place, the model list, the dates and the serial number, its layouts and automation panel, and
// Sets and the print test against fake printers behind ptys presented as COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "core/IMainWindowServices.h"
#include "pages/frame/FrameItems.h"
#include "pages/portable_receipt/CDialog_PortableF70.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QDateEdit>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using F70 = CDialog_PortableF70;
// The two revisions are 0 and 1 so that `1 - board` gives the other one;
// RevisionSwapsCarryThePosition relies on this.
constexpr int kC926 = 1, kN517 = 0;

// The main window's radios: the board revision, and the shown page told about it.
void SwitchBoard(F70& page, int version)
{
    // Asking for the revision already in force does nothing, so the page's handler runs only on a
    // real change. MakeOnBoard(kC926) under this fixture therefore never calls it.
    if (g_nBoardVersion.load() == version)
        return;
    // The global is set before the page is told, so the handler runs with the new revision already
    // current.
    g_nBoardVersion = version;
    page.OnHardwareVersionChanged();
}

// A built page on board revision `version` (the radio switched before Default Settings).
std::unique_ptr<CModelPage> MakeOnBoard(int version)
{
    // The page is created first and then switched. When this is used as the factory for
    // DefaultSettingsBatch, the radio change comes before Default Settings.
    auto page = std::make_unique<F70>();
    page->Create();
    SwitchBoard(*page, version);
    return page;
}

// Each test starts and ends on C-926, so a test that leaves g_nBoardVersion on N-517 cannot change
// the next test's page.
class PortableF70Page : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        g_nBoardVersion = kC926;
    }
    void TearDown() override
    {
        g_nBoardVersion = kC926;
        PageTest::TearDown();
    }
    // COM3 and USB1 are plugged into the fake tree before the page is created, so its port list
    // reads "COM3", "USB1" and entry 1 is USB.
    std::unique_ptr<F70> Make()
    {
        PlugComFileAndUsb(tree);
        return MakeCreatedPage<F70>();
    }
    // The batch the page builds from its controls as they stand, with its pause.
    static QByteArray Batch(const F70& page, int* pauseMs = nullptr, QString* why = nullptr)
    {
        SettingBatch batch;
        QString message;
        // A build counts only when BuildSettings returns true and the batch also reports ok().
        if (!page.BuildSettings(page.TakeSnapshot(), batch, message) || !batch.ok()) {
            if (why)
                *why = message.isEmpty() ? batch.failureText() : message;
            return {};
        }
        if (pauseMs)
            *pauseMs = batch.pauseMs();
        return batch.bytes();
    }

    // Every test in this fixture runs under a Chinese UI with locale 2052, unless it makes its own
    // Locale.
    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

// Three runs against golden files: USB and COM at 1033, and USB at 2052. Only the first run
// records the pause the batch asks for.
TEST_F(PortableF70Page, DefaultSettingsOnC926GiveTheGoldenBatches)
{
    int pauseMs = 0;
    const auto pause = [&pauseMs](CModelPage& page) {
        Batch(static_cast<F70&>(page), &pauseMs);
    };
    // The `after` hook runs once Default Settings has filled the page, so the pause comes from the
    // finished page.
    EXPECT_EQ(Hex(DefaultSettingsBatch<F70>({.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB, .after = pause})),
              Hex(ReadFixture("portablef70_c926_usb_1033.hex")));
    // A USB batch on C-926 asks for the shutdown pause after sending.
    EXPECT_EQ(pauseMs, F70::kShutdownPauseMs);
    EXPECT_EQ(Hex(DefaultSettingsBatch<F70>({.lcid = 1033, .entry = 0, .entries = 2})),
              Hex(ReadFixture("portablef70_c926_com_1033.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<F70>({.lcid = 2052, .entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("portablef70_c926_usb_2052.hex")));
}

TEST_F(PortableF70Page, DefaultSettingsOnN517GiveTheBareBatch)
{
    // N-517 chosen first: the hidden language list 1010 takes "English" too, so the code page goes
    // out, last.
    int pauseMs = 0;
    // This factory builds the page already on N-517, so Default Settings fills the N-517 lists.
    const QByteArray n517 = DefaultSettingsBatch(
        [] { return MakeOnBoard(kN517); },
        {.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB, .after = [&pauseMs](CModelPage& page) {
             Batch(static_cast<F70&>(page), &pauseMs);
         }});
    EXPECT_EQ(Hex(n517), Hex(ReadFixture("portablef70_n517_usb_1033.hex")));
    EXPECT_EQ(pauseMs, F70::kShutdownPauseMs);

    // Default Settings first, N-517 after: 1010 goes back to "不设置", and the code page with it.
    g_nBoardVersion = kC926;
    const QByteArray after = DefaultSettingsBatch<F70>(
        {.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB, .after = [](CModelPage& page) {
             SwitchBoard(static_cast<F70&>(page), kN517);
         }});
    // N-517 has no 1B09 envelope, so the batch opens straight with the N-517 items.
    EXPECT_TRUE(after.startsWith(QByteArray::fromHex("1C2E1B2100"))) << Hex(after);
    // Neither the code page item 1B74 nor the 1B15 trailer may appear.
    EXPECT_FALSE(after.contains(QByteArray::fromHex("1B74"))) << Hex(after);
    EXPECT_FALSE(after.contains(QByteArray::fromHex("1B15")));
}

// Entry 1 is USB1. Clicking 1181 ticks Default Settings.
TEST_F(PortableF70Page, TheAutomationBuildsForTheRevisionOfItsCall)
{
    auto page = Make();
    Choose(*page, 1000, 1);
    Click(*page, 1181);
    // The board goes C-926, N-517, then back to C-926, to show the batch follows the revision
    // current at each call, including after a return.
    for (int board : {kC926, kN517, kC926}) {
        SCOPED_TRACE(board);
        SwitchBoard(*page, board);
        SettingBatch batch;
        QString message;
        ASSERT_EQ(page->PrepareAutomationSettings(PORT_USB, batch, message), IAutomationPage::Settings::Ready);
        // Only C-926 batches are wrapped in 1B09 … 1B15. The pause is the same on both revisions.
        EXPECT_EQ(batch.bytes().startsWith(QByteArray::fromHex("1B09")), board == kC926) << Hex(batch.bytes());
        EXPECT_EQ(batch.bytes().endsWith(QByteArray::fromHex("1B15")), board == kC926);
        EXPECT_EQ(batch.pauseMs(), F70::kShutdownPauseMs);
    }
}

TEST_F(PortableF70Page, EachRevisionSendsItsOwnListsAndForms)
{
    // The page is never created: Build works from snapshots alone. The spaces in the hex strings
    // are skipped by QByteArray::fromHex.
    F70 page;
    const struct {
        const char* name;
        int board;
        PageState s;
        const char* bytes;
    } cases[] = {
        {"C-926 languages", kC926, Snapshot(PORT_USB, {{1010, 5}, {1012, 2}}), "1B09 1B1604 1B15"},
        {"N-517 Simplified Chinese", kN517, Snapshot(PORT_USB, {{1010, 1}, {1012, 2}}), "1C261B21D2"},
        {"N-517 BIG5", kN517, Snapshot(PORT_USB, {{1012, 3}}), "1C261B21D4"},
        {"C-926 fonts", kC926, Snapshot(PORT_USB, {{1011, 4}, {1014, 2}}, {{1011, "9×24"}, {1014, "9×24"}}),
         "1B09 1B2107 1B15"},
        {"N-517 9×24", kN517, Snapshot(PORT_USB, {{1011, 1}, {1014, 2}}, {{1011, "12×24"}, {1014, "9×24"}}), "1B2101"},
        {"N-517 code page last", kN517, Snapshot(PORT_USB, {{1015, 3}, {1013, 3}, {1054, 2}}), "1BFD02 1B2601 1B7402"},
        {"C-926 code page after the density", kC926, Snapshot(PORT_USB, {{1015, 3}, {1013, 3}, {1016, 1}}),
         "1B09 1BFD02 1B7402 1B1800 1B15"},
        {"N-517 Bluetooth as AT texts", kN517,
         Snapshot(PORT_USB, {{1041, 1}, {1047, 1}}, {{1038, "602469"}}),
         "41542B415554483D300D0A 41542B434C4153533D3630323436390D0A"},
        {"C-926 Bluetooth as ESC items", kC926, Snapshot(PORT_USB, {{1041, 1}, {1047, 1}}, {{1038, "602469"}}),
         "1B09 1B2700 1B1406363032343639 1B15"},
        {"the serial item on COM only", kN517, Snapshot(PORT_COM, {{1005, 8}, {1007, 1}}), "1B2337"},
        {"black-mark sensor disabled", kC926, Snapshot(PORT_USB, {{1020, 2}}), "1B09 1B15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageState s = c.s;
        // The snapshot's own revision decides the build, so one page serves both boards.
        s.boardVersion = c.board; // the revision of the snapshot, whatever the radios say now
        // Control 1020 is kept disabled in every case, so the value 2 in the last case never goes
        // out. Only the envelope remains.
        s[1020].enabled = false; // as the page has it, for good
        // A failed build shows up as the hex of "failed", which can never match an expected batch.
        EXPECT_EQ(Hex(Build(page, s).value_or(QByteArray("failed"))), Hex(QByteArray::fromHex(c.bytes)));
    }
}

TEST_F(PortableF70Page, BothDatesAndTheSerialNumber)
{
    auto page = Make();
    Choose(*page, 1000, 1);
    // Both the serial number and the create date are switched on. The serial edit is left empty,
    // so its item goes out with length 0 (1B1D00).
    Choose(*page, F70::kSerialSwitch, 1);
    Choose(*page, F70::kCreateDateSwitch, 1);
    // The factory-date switch starts on "设置".
    ASSERT_EQ(page->IndexOf(F70::kFactoryDateSwitch), 1);
    const QString shown = page->DateCtrl(F70::kCreateDate)->text();
    ASSERT_FALSE(shown.isEmpty());
    // Factory date first, then the empty serial, then the create date: 1B3C, one length byte, and
    // the shown text's UTF-8 bytes. char(size) holds only while the text is under 256 bytes.
    EXPECT_EQ(Hex(Batch(*page)), Hex(QByteArray::fromHex("1B09 1B3C03343033 1B1D00") + QByteArray("\x1B\x3C", 2) +
                                     char(shown.toUtf8().size()) + shown.toUtf8() + QByteArray::fromHex("1B15")));

    // A serial number goes out as typed.
    Type(*page, F70::kSerialNumber, "SN0042");
    // The serial item is 1B1D, the length 06, and the six typed bytes, nine bytes in all.
    EXPECT_TRUE(Batch(*page).contains(QByteArray("\x1B\x1D\x06SN0042", 9)));
    // Off again: the fields are disabled and nothing of them is sent.
    Choose(*page, F70::kSerialSwitch, 0);
    Choose(*page, F70::kCreateDateSwitch, 0);
    EXPECT_FALSE(page->GetDlgItem(F70::kSerialNumber)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(F70::kCreateDate)->isEnabled());
    // With both switches off, only the factory date stays inside the envelope.
    EXPECT_EQ(Hex(Batch(*page)), Hex(QByteArray::fromHex("1B09 1B3C03343033 1B15")));
}

TEST_F(PortableF70Page, RevisionSwapsCarryThePosition)
{
    const struct {
        const char* name;
        int startBoard;
        int list;          // the shown list the operator sets
        int index;
        int otherList;     // the other revision's list
        int otherIndex;    // where it lands
        int backIndex;     // `list` after switching back
    } cases[] = {
        {"Shift_JIS has no place on N-517", kC926, 1010, 5, 1012, 0, 0},
        {"BIG5 carries both ways", kC926, 1010, 3, 1012, 3, 3},
        {"8×16 has no place on N-517", kC926, 1011, 3, 1014, 0, 0},
        {"9×24 of N-517 becomes 9×17", kN517, 1014, 2, 1011, 2, 2},
        {"BIG5 of N-517", kN517, 1012, 3, 1010, 3, 3},
    };
    // USB1 with Default Settings ticked, so each list's default ("英文", "12×24") sits at index 1.
    auto page = Make();
    Choose(*page, 1000, 1);
    Click(*page, 1181);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchBoard(*page, c.startBoard);
        Choose(*page, c.list, c.index);
        // The control is checked only when the page itself is shown; an unshown page makes every
        // child report not visible.
        ASSERT_TRUE(page->GetDlgItem(c.list)->isVisible() || !page->isVisible());
        // Each case picks an index other than the default 1, so the shown list is marked red.
        EXPECT_TRUE(Red(page->GetDlgItem(c.list))); // differs from "英文"/"12×24"
        // The other revision is derived as 1 - board. This works only because kC926 is 1 and kN517
        // is 0.
        const int other = 1 - c.startBoard;
        SwitchBoard(*page, other);
        // The position carries to the other list where that list has a matching entry, and
        // otherwise lands on 0. The list just left is reset to 0 and hidden.
        EXPECT_EQ(page->IndexOf(c.otherList), c.otherIndex);
        EXPECT_EQ(page->IndexOf(c.list), 0);
        EXPECT_FALSE(page->GetDlgItem(c.list)->isVisibleTo(page.get()));
        EXPECT_TRUE(page->GetDlgItem(c.otherList)->isVisibleTo(page.get()));
        // The hidden list is never red; the shown one is, while it differs from the default.
        EXPECT_FALSE(Red(page->GetDlgItem(c.list)));
        // Index 1 is the default in both lists, so any other landing index, 0 included, marks the
        // newly shown list red.
        EXPECT_EQ(Red(page->GetDlgItem(c.otherList)), c.otherIndex != 1);
        // The code page follows the C-926 language list, whichever is shown.
        EXPECT_EQ(page->GetDlgItem(1015)->isEnabled(), page->IndexOf(1010) == 1);
        // Only the language cases with no matching entry check this: neither revision's language
        // items (1C2E, 1C26) may go out.
        if (c.otherIndex == 0 && (c.list == 1010 || c.otherList == 1012)) {
            const QByteArray batch = Batch(*page);
            EXPECT_FALSE(batch.contains(QByteArray::fromHex("1C2E")) || batch.contains(QByteArray::fromHex("1C26")));
        }
        // Switching back restores `backIndex` in the first list and clears the other list to 0,
        // without red.
        SwitchBoard(*page, c.startBoard);
        EXPECT_EQ(page->IndexOf(c.list), c.backIndex);
        EXPECT_EQ(page->IndexOf(c.otherList), 0);
        EXPECT_FALSE(Red(page->GetDlgItem(c.otherList)));
        // Back to the defaults for the next case.
        Click(*page, 1181);
        Click(*page, 1181);
        SwitchBoard(*page, kC926);
    }
}

TEST_F(PortableF70Page, TheModelListDrivesSelfTestNamesAndPicture)
{
    auto page = Make();
    Choose(*page, 1000, 1);
    // All five models are listed under the Chinese UI; English lists only two (see
    // LayoutsAndAutomationPanel).
    ASSERT_EQ(ComboItems(*page, F70::kModel), QStringList({"F70", "F48", "F53", "F57", "F59"}));
    EXPECT_FALSE(page->GetDlgItem(F70::kSelfTest)->isEnabled()); // "F70" at start
    // Records the model pictures the main window is asked to show, from the moment it is made.
    const ModelPictureRecorder mainWindow;
    // The loop starts by choosing index 0, which is already chosen. That choice still reports a
    // picture, so five choices give five pictures.
    for (int model = 0; model < 5; ++model) {
        SCOPED_TRACE(model);
        Choose(*page, F70::kModel, model);
        // Only model 3, "F57", enables the self-test button.
        EXPECT_EQ(page->GetDlgItem(F70::kSelfTest)->isEnabled(), model == 3);
    }
    EXPECT_EQ(mainWindow.pictures, QStringList({"F70", "F48", "F53", "F57", "F59"}));

    // Ticked: the model's text and Bluetooth name.
    Click(*page, 1181);
    Choose(*page, F70::kModel, 3);
    EXPECT_TRUE(page->GetDlgItem(F70::kSelfTest)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-F57");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "F57 BT Printer");
    // The Bluetooth name equals the model's default, so it is not marked red.
    EXPECT_FALSE(Red(page->GetDlgItem(1029)));
    const QByteArray batch = Batch(*page);
    // 1B1C, length 06, and "KX-F57": 3 + 6 = 9 bytes.
    EXPECT_TRUE(batch.contains(QByteArray("\x1B\x1C\x06KX-F57", 9))) << Hex(batch);
    // 1B13, length 0E (14), and the 14-byte name: 17 bytes.
    EXPECT_TRUE(batch.contains(QByteArray("\x1B\x13\x0E" "F57 BT Printer", 17))) << Hex(batch);
    EXPECT_EQ(mainWindow.pictures.last(), "F57");
    // Default Settings again keeps the model and its self-test.
    Click(*page, 1181);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(F70::kModel), 3);
    EXPECT_TRUE(page->GetDlgItem(F70::kSelfTest)->isEnabled());
}

TEST_F(PortableF70Page, BluetoothOffSendsNoBluetoothItem)
{
    auto page = Make();
    Choose(*page, 1000, 1);
    // The block starts switched on, empty.
    EXPECT_EQ(page->IndexOf(1042), 0);
    EXPECT_TRUE(page->GetDlgItem(1045)->isEnabled());
    Click(*page, 1181);
    Choose(*page, 1047, 1);
    // The 1B13 item is present before the block is turned off. This shows the check below is not
    // vacuous.
    ASSERT_TRUE(Batch(*page).contains(QByteArray::fromHex("1B13")));
    // Index 1 turns the block off. None of its four item codes may remain, whatever its switches
    // hold.
    Choose(*page, 1042, 1);
    const QByteArray batch = Batch(*page);
    for (const char* code : {"1B27", "1B13", "1B10", "1B14"})
        EXPECT_FALSE(batch.contains(QByteArray::fromHex(code))) << code;
    // The black-mark sensor stays disabled whatever it holds.
    EXPECT_FALSE(page->GetDlgItem(F70::kBlackMarkSensor)->isEnabled());
    // Even with a value forced in, the disabled sensor adds no 1B3D item.
    page->SetIndex(F70::kBlackMarkSensor, 2);
    EXPECT_FALSE(Batch(*page).contains(QByteArray::fromHex("1B3D")));
}

TEST_F(PortableF70Page, AtTextsRefuseLineBreaksOnN517Only)
{
    F70 page;
    PageState s = Snapshot(PORT_USB, {{1045, 1}}, {{1029, "A\r\nAT+ROLE=1"}});
    s.boardVersion = kC926;
    // C-926 sends the name with its line break untouched: length 0C = 1 + 2 + 9 bytes.
    EXPECT_EQ(Hex(Build(page, s).value_or(QByteArray())),
              Hex(QByteArray::fromHex("1B09 1B130C") + QByteArray("A\r\nAT+ROLE=1") + QByteArray::fromHex("1B15")));
    s.boardVersion = kN517;
    QString why;
    // N-517 refuses the same text and gives a reason.
    EXPECT_FALSE(Build(page, s, &why).has_value());
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(PortableF70Page, TextsThatDoNotFitTheBatchFailTheBuild)
{
    // Neither the serial number nor the create date is limited by the page: the 300-byte batch is.
    F70 page;
    // A one-byte length can carry at most 255 bytes, so a 256-byte serial must fail.
    const QByteArray serial(200, '7');
    const QByteArray created(100, '1');
    // 200 + 100 bytes of text plus two 3-byte headers and the 4-byte envelope come to 310 bytes,
    // over the 300-byte limit.
    for (const auto& [name, s] : {
             std::pair{"serial number over 255 bytes",
                       Snapshot(PORT_USB, {{1018, 1}}, {{1039, QByteArray(256, '7').constData()}})},
             std::pair{"serial number and create date over 300 bytes",
                       Snapshot(PORT_USB, {{1018, 1}, {1017, 1}}, {{1039, serial.constData()}, {1294, created.constData()}})},
         }) {
        SCOPED_TRACE(name);
        QString why;
        EXPECT_FALSE(Build(page, s, &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
    // What fits goes out whole.
    const PageState fits = Snapshot(PORT_USB, {{1018, 1}}, {{1039, serial.constData()}});
    // 1B09 (2) + 1B1D and length (3) + 200 bytes + 1B15 (2) = 207.
    EXPECT_EQ(Build(page, fits).value_or(QByteArray()).size(), 2 + 3 + 200 + 2);
}

TEST_F(PortableF70Page, BitmapDownloadsKeepTheEnvelopeOnBothRevisions)
{
    const QString logo = WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    auto page = Make();
    for (int board : {kN517, kC926}) {
        SCOPED_TRACE(board);
        SwitchBoard(*page, board);
        QByteArray download;
        // Unlike the settings batches, the logo download keeps its 1B09 … 1B15 envelope on N-517
        // too.
        ASSERT_TRUE(page->PrepareBitmapDownload(logo, 2, download, false));
        EXPECT_TRUE(download.startsWith(QByteArray::fromHex("1B09 1BFE02"))) << Hex(download.left(8));
        EXPECT_TRUE(download.endsWith(QByteArray::fromHex("1B15")));
    }
}

TEST_F(PortableF70Page, APageBuiltOnN517ShowsItsLists)
{
    // The global is set before Make, so Create itself builds the page with the N-517 lists shown.
    g_nBoardVersion = kN517;
    auto page = Make();
    EXPECT_TRUE(page->GetDlgItem(1012)->isVisibleTo(page.get()));
    EXPECT_TRUE(page->GetDlgItem(1014)->isVisibleTo(page.get()));
    EXPECT_FALSE(page->GetDlgItem(1010)->isVisibleTo(page.get()));
    EXPECT_FALSE(page->GetDlgItem(1011)->isVisibleTo(page.get()));
    SwitchBoard(*page, kC926);
    EXPECT_TRUE(page->GetDlgItem(1010)->isVisibleTo(page.get()));
    EXPECT_FALSE(page->GetDlgItem(1012)->isVisibleTo(page.get()));
}

TEST_F(PortableF70Page, InputChecks)
{
    F70 page;
    const struct {
        const char* name;
        PageState s;
        bool refused;
    } cases[] = {
        {"nothing switched on", Snapshot(PORT_USB, {}), false},
        {"name of 21 bytes", Snapshot(PORT_USB, {{1045, 1}}, {{1029, "123456789012345678901"}}), true},
        {"PIN of 11 bytes", Snapshot(PORT_USB, {{1046, 1}}, {{1035, "12345678901"}}), true},
        {"class of 5 bytes", Snapshot(PORT_USB, {{1047, 1}}, {{1038, "60246"}}), true},
        {"manufacturer of 17 bytes", Snapshot(PORT_USB, {{1043, 1}}, {{1027, "12345678901234567"}}), true},
        {"model of 17 bytes", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "12345678901234567"}}), true},
        {"model of 16 bytes", Snapshot(PORT_USB, {{1044, 1}}, {{1028, "1234567890123456"}}), false},
        {"serial number is not checked", Snapshot(PORT_USB, {{1018, 1}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case counts as refused when ValidateSettingInputs collects any message. The limits
        // shown are 20 bytes for the name, 10 for the PIN, 6 for the class and 16 for the model.
        EXPECT_EQ(!page.ValidateSettingInputs(c.s).collected.isEmpty(), c.refused);
    }
}

TEST_F(PortableF70Page, LayoutsAndAutomationPanel)
{
    // A fresh page is made under each UI language, because labels and lists are filled when the
    // page is created.
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        EXPECT_EQ(page->LabelOf(1010)->text(), chinese ? "语言:" : "Language:");
        EXPECT_EQ(ComboItems(*page, 1010).last(), chinese ? "日文Shift_JIS码" : "Shift_JIS");
        EXPECT_EQ(ComboItems(*page, 1012).size(), 4);
        EXPECT_EQ(ComboItems(*page, F70::kModel),
                  chinese ? QStringList({"F70", "F48", "F53", "F57", "F59"}) : QStringList({"F70", "F48"}));
        // The create-date switch keeps its Chinese items under either UI.
        EXPECT_EQ(ComboItems(*page, F70::kCreateDateSwitch), QStringList({"不设置", "设置"}));
        EXPECT_EQ(ComboItems(*page, 1041), chinese ? QStringList({"不设置", "否", "是"})
                                                   : QStringList({"Not Set", "NO", "YES"}));
        EXPECT_FALSE(page->GetDlgItem(1012)->isVisibleTo(page.get()));
        EXPECT_FALSE(page->GetDlgItem(1014)->isVisibleTo(page.get()));
        EXPECT_TRUE(page->GetDlgItem(1010)->isVisibleTo(page.get()));
        // The Chinese template's own controls, with their captions, under either language.
        EXPECT_EQ(page->ButtonCtrl(F70::kSelfTest)->text(), "打印自检");
        EXPECT_EQ(page->EditCtrl(F70::kCount)->text(), "1");
        EXPECT_EQ(page->ButtonCtrl(2117)->text(), "当日累计");
        EXPECT_TRUE(page->GetDlgItem(1290)->isVisibleTo(page.get()));
        for (int hidden : {1291, 1292, 1293})
            EXPECT_FALSE(page->GetDlgItem(hidden)->isVisibleTo(page.get())) << hidden;
        for (int ticked : {1290, 1295, 1296, 1297, 1305})
            EXPECT_TRUE(page->IsChecked(ticked)) << ticked;
        EXPECT_EQ(page->StaticCtrl(1321)->text(), "成功0台");
        // The first run: Bluetooth on, factory date "set", the printer's serial details disabled.
        EXPECT_EQ(page->IndexOf(1042), 0);
        EXPECT_EQ(page->IndexOf(F70::kFactoryDateSwitch), 1);
        EXPECT_EQ(page->IndexOf(1005), 0);
        EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
        for (int id : {1010, 1011, 1013, 1015, 1016, 1019, 1054, 1043, 1044, 1045, 1046, 1047})
            EXPECT_EQ(page->IndexOf(id), 0) << id;
        EXPECT_FALSE(page->GetDlgItem(1202)->isHidden());
    }
}

// --- Against fake printers ---

namespace {

// Same as PortableF70Page, but the page talks to fake printers, and g_nBoardVersion is reset
// around each test for the same reason.
class PortableF70Timed : public ComUsbPageTest<F70> {
protected:
    void SetUp() override
    {
        ComUsbPageTest<F70>::SetUp();
        g_nBoardVersion = kC926;
    }
    void TearDown() override
    {
        g_nBoardVersion = kC926;
        ComUsbPageTest<F70>::TearDown();
    }
    // How the printer on COM3 takes a batch.
    enum class Printer {
        Silent,
        Answering, // "OK"
        Error,     // "ERROR"
        Stalled,   // it reads nothing: the write never ends
    };
    // A Set of the density "高" over COM3 on board revision `board`: what it sent checked (all of
    // it but where the write stalled), the boxes shown.
    QStringList SetOnCom(int board, Printer printer)
    {
        // Entry 0 is COM3. The page is made before the board switch, so the switch goes through
        // the page's handler.
        MakePage(0);
        // Rules and records are cleared so one case's replies and bytes never leak into the next.
        com.ClearRules();
        com.ClearRecords();
        if (printer == Printer::Answering)
            com.ReplyToAny("OK");
        if (printer == Printer::Error)
            com.ReplyToAny("ERROR");
        com.SetStalled(printer == Printer::Stalled);
        SwitchBoard(*page, board);
        ChooseText(*page, 1013, "高");
        // The recorder is created before the click so it catches the result box the Set shows.
        BoxRecorder boxes;
        Click(*page, 1030);
        // A stalled printer reads nothing, so its bytes are not checked; only the result box
        // tells.
        if (printer != Printer::Stalled) {
            // The factory date is on "设置" from the start.
            const QByteArray items = QByteArray::fromHex("1BFD02 1B3C03343033");
            // Density "高" is sent as 1BFD02, followed by the factory date. Only C-926 wraps them
            // in the envelope.
            const QByteArray sent = board == kN517 ? items : Envelope(items);
            EXPECT_TRUE(com.WaitForReceived(sent.size(), 1000));
            EXPECT_EQ(Hex(com.Received()), Hex(sent));
        }
        ExpectIdle(*page);
        // The stall is lifted and C-926 restored, so the next case starts from a printer that
        // reads and a C-926 page.
        com.SetStalled(false);
        SwitchBoard(*page, kC926);
        return boxes.Texts();
    }
};

} // namespace

TEST_F(PortableF70Timed, AnsweringN517AndSilentC926Complete)
{
    const struct {
        const char* name;
        int board;
        Printer printer;
        const char* result;
    } cases[] = {
        {"N-517 answering", kN517, Printer::Answering, "设置完成！"},
        {"C-926 silent", kC926, Printer::Silent, "设置完成！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetOnCom(c.board, c.printer), QStringList({c.result}));
    }
}

TEST_F(PortableF70Timed, SilentN517CompletesAnErrorReplyOrALateWriteFails)
{
    // A board left out of setting mode cannot be told from one that took its items: silence is
    // success on N-517 as on C-926.
    const struct {
        const char* name;
        Printer printer;
        const char* result;
    } cases[] = {
        {"silent", Printer::Silent, "设置完成！"},
        {"answering ERROR", Printer::Error, "设置失败！"},
        {"write stalled", Printer::Stalled, "设置失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetOnCom(kN517, c.printer), QStringList({c.result}));
    }
}

TEST_F(PortableF70Timed, AnAtTextWithALineBreakIsRefusedBeforeThePortOpens)
{
    MakePage(0);
    SwitchBoard(*page, kN517);
    Choose(*page, 1045, 1);
    // A pasted name keeps its line break in the edit.
    page->SetWindowText(1029, "A\r\nAT+ROLE=1");
    BoxRecorder boxes;
    Click(*page, 1030);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(boxes.Texts().front().isEmpty());
    // The refusal is its own message, not the generic failure, and nothing reaches COM3 within 300
    // ms.
    EXPECT_NE(boxes.Texts().front(), "设置失败！");
    EXPECT_FALSE(com.WaitForReceived(1, 300));
    ExpectIdle(*page);
}

TEST_F(PortableF70Timed, TwoSetsAroundARadioChange)
{
    MakePage(1);
    usb.ReplyToAny("OK");
    Click(*page, 1181);
    // Index 1 of 1042 turns Bluetooth off, so no Bluetooth items go into either batch.
    Choose(*page, 1042, 1); // no Bluetooth
    BoxRecorder boxes;
    Click(*page, 1030);
    const QByteArray c926 = ReadFixture("portablef70_c926_usb_1033.hex");
    // The test waits until the first Set has started sending before switching to N-517, so the
    // switch falls between the two Sets.
    ASSERT_TRUE(usb.WaitForReceived(1, 1000));
    SwitchBoard(*page, kN517);
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置完成！"}));
    const QByteArray received = usb.Received();
    // 2052: Simplified Chinese, no code page on either revision.
    const QByteArray first = QByteArray::fromHex("1B09 1B1601 1B2100 1BFD01 1B1801 1B2200 1B2600");
    ASSERT_TRUE(received.startsWith(first)) << Hex(received);
    // The second batch begins right after the first 1B15 trailer; +2 skips the trailer's two
    // bytes.
    const int second = received.indexOf(QByteArray::fromHex("1B15")) + 2;
    // The 8 bytes are 1C26 (2) + 1B21D2 (3) + 1B2100 (3): the N-517 language items, with no
    // envelope.
    EXPECT_EQ(Hex(received.mid(second, 8)), Hex(QByteArray::fromHex("1C26 1B21D2 1B2100")));
    EXPECT_FALSE(received.mid(second).contains(QByteArray::fromHex("1B09")));
    EXPECT_FALSE(received.mid(second).contains(QByteArray::fromHex("1B15")));
    ExpectIdle(*page);
}

TEST_F(PortableF70Timed, PrintTestSendsTheLinesTheLogoOnUsbAndThePages)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test58.bmp)");
    ASSERT_FALSE(logoPath.isEmpty());
    // USB1 first, then COM3. The page is made anew for each entry.
    for (int entry : {1, 0}) {
        SCOPED_TRACE(entry);
        MakePage(entry);
        com.ClearRecords();
        usb.ClearRecords();
        // The print test needs the logo read from the file written above.
        ASSERT_GT(page->m_port.m_testLogoLen, 0);
        page->SetWindowText(F70::kCount, "2");
        Click(*page, 1208);
        // The logo goes out only on USB. On COM only the lines and the two numbered pages remain,
        // one page per count.
        const QByteArray logo = entry == 1 ? page->m_port.m_testLogo.left(page->m_port.m_testLogoLen) : QByteArray();
        ExpectReceived(entry == 1 ? usb : com,
                       WidthTestLines(32, 5) + logo + NumberedTestPage(1, false) + NumberedTestPage(2, false));
        ExpectIdle(*page);
    }
    // An empty count stops the test before the port opens.
    MakePage(1);
    usb.ClearRecords();
    // An empty count shows its message, and nothing is written within 300 ms.
    page->SetWindowText(F70::kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    EXPECT_FALSE(usb.WaitForReceived(1, 300));
}
