// The K71/K79/K95 page: its batch per model (snapshot in, bytes out, golden transcripts), the two
// control sets, the work-mode presets, the e-ink line and its checks, and the Set, print test and
// label test against a fake printer behind a pty presented as USB1.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"
#include "ui/ProgramResources.h"

#include <QLabel>
#include <QPalette>

#include <memory>

using namespace pagetest;

namespace {

using K71 = CDialog_PortableK71;

// The page lists the USB printer alone.
QByteArray K71Defaults(int model, int* pauseMs = nullptr)
{
    // The batch comes from the default-settings path. The `after` hook switches the model first
    // unless it is K71, and keeps the page's snapshot for the pause check.
    PageState built;
    // The page lists only USB1, so entry 0 of a single entry is the USB printer.
    const QByteArray bytes = DefaultSettingsBatch<K71>({.lcid = 2052,
                                                        .entry = 0,
                                                        .entries = 1,
                                                        .portKind = PORT_USB,
                                                        .after = [&](CModelPage& p) {
                                                            if (model != K71::K71)
                                                                Choose(p, 1025, model);
                                                            built = p.TakeSnapshot();
                                                        }});
    // The pause is not part of the bytes. It is read by building the kept snapshot again on a
    // window-less page and asking the batch for it.
    if (pauseMs) {
        const K71 page;
        SettingBatch batch;
        QString message;
        EXPECT_TRUE(page.BuildSettings(built, batch, message));
        *pauseMs = batch.pauseMs();
    }
    return bytes;
}

// A snapshot of the K79/K95 set (model `model`).
PageState Model(int model, std::initializer_list<std::pair<int, int>> indexes,
                std::initializer_list<std::pair<int, const char*>> texts = {})
{
    PageState s = Snapshot(PORT_USB, indexes, texts);
    // Setting the model combo (1025) makes BuildSettings read the K79/K95 control set instead of
    // the K71 one.
    s[1025].index = model;
    return s;
}

PageState Eink(const char* row, const char* x, const char* y, const char* content)
{
    // The e-ink switch (1018) at index 1 plus its four texts: row, X, Y and content.
    return Snapshot(PORT_USB, {{1018, 1}}, {{1039, row}, {1040, x}, {1051, y}, {1052, content}});
}

// The operator sets the e-ink line.
void TypeEinkLine(CModelPage& page, const char* row, const char* x, const char* y, const char* content)
{
    // The switch is chosen first, because its edits are enabled only while it is on.
    Choose(page, 1018, 1);
    Type(page, 1039, row);
    Type(page, 1040, x);
    Type(page, 1051, y);
    Type(page, 1052, content);
}

class PortableK71Page : public KPage<K71> {
protected:
    // Visibility is measured relative to the page itself, so a row counts as shown whether or not
    // the page window is on screen.
    static bool Shown(const CModelPage& page, int id) { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

} // namespace

// --- The batch ---

TEST_F(PortableK71Page, DefaultSettingsGiveTheGoldenBatchOfEachModel)
{
    const struct {
        int model;
        const char* fixture;
    } cases[] = {
        {K71::K71, "k71_default_usb_2052.hex"},
        {K71::K79, "k79_default_usb_2052.hex"},
        {K71::K95, "k95_default_usb_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        int pauseMs = 0;
        // Each model has its own golden, and all three wait 3000 ms before sending.
        EXPECT_EQ(Hex(K71Defaults(c.model, &pauseMs)), Hex(ReadFixture(c.fixture)));
        EXPECT_EQ(pauseMs, 3000);
    }
}

TEST_F(PortableK71Page, EachSettingGoesOutAsItsItemForTheChosenModelOnly)
{
    const K71 page; // the batch needs no window
    // The e-ink item 1B8A00 012D 0014 02 4142 carries row 0, then X 300 as the base-255 digits 1
    // and 45 (0x2D), then Y 20, the content length 2 and "AB". Mark width 300 sends only 0x2C, the
    // low byte of 0x12C. The e-ink row belongs to the K71 set, so on K79 it is dropped.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"work mode 国脉邮递 with its preset", Snapshot(PORT_USB, {{1049, 5}, {1050, K71::WorkModeOffset(5)}}),
         "1BA004 1BA111"},
        {"e-ink row 0, X 300, Y 20, AB", Eink("0", "300", "20", "AB"), "1B8A00012D0014024142"},
        {"e-ink on K79: not sent", [] {
             // This is the snapshot of the previous case with the K79 model index put in.
             PageState s = Eink("0", "300", "20", "AB");
             s[1025].index = K71::K79;
             return s;
         }(), ""},
        {"80 mm 黑标纸, 58 mm not set", Snapshot(PORT_USB, {{1019, 2}}), "1B4B010F0F"},
        {"mark width 300: its low byte", Snapshot(PORT_USB, {{1053, 1}}, {{1037, "300"}}), "1B752C"},
        {"font 16×32（雅黑）", Snapshot(PORT_USB, {{1011, 5}}, {{1011, "16×32（雅黑）"}}), "1B2107"},
        {"font 12×24（雅黑）", Snapshot(PORT_USB, {{1011, 4}}, {{1011, "12×24（雅黑）"}}), "1B2108"},
        {"code page with 英文", Snapshot(PORT_USB, {{1010, 1}, {1015, 3}}), "1B1600 1B7402"},
        {"no code page without 英文", [] {
             // The language at index 2 disables the code page, so only 1B1601 goes out. With 英文 at
             // index 1, both 1B1600 and the code-page item 1B7402 go out, index 3 being sent as
             // 02.
             PageState s = Snapshot(PORT_USB, {{1010, 2}, {1015, 3}});
             s[1015].enabled = false;
             return s;
         }(), "1B1601"},
        {"K79 print mode not set: no mode, no width", Model(K71::K79, {{1026, 0}, {1056, 1}, {1057, 2}}), ""},
        {"K79 standard mode: the standard width", Model(K71::K79, {{1026, 1}, {1056, 2}, {1057, 3}}), "1B3F00 1BFB01"},
        {"K95 label mode: the label width", Model(K71::K95, {{1026, 2}, {1056, 2}, {1057, 3}}), "1B3F01 1BFB02"},
        {"K79 label mode without its width", Model(K71::K79, {{1026, 2}, {1056, 2}}), "1B3F01"},
        {"K79 font and vector font on", Model(K71::K79, {{1058, 3}, {1346, 2}}, {{1058, "8×16"}}), "1B2104 1BFC01"},
        {"K79 start position 300: its low byte", Model(K71::K79, {{1060, 1}}, {{1061, "300"}}), "1B4F2C"},
        // The hidden set is not read, whatever it holds.
        {"K79 leaves the K71 set out",
         Model(K71::K79, {{1011, 2}, {1014, 5}, {1016, 5}, {1017, 1}, {1019, 1}, {1020, 1}, {1021, 1}, {1053, 1}, {1055, 1}},
               {{1011, "9×17"}, {1037, "40"}}),
         ""},
        {"K71 leaves the K79 set out",
         Snapshot(PORT_USB, {{1058, 2}, {1059, 5}, {1026, 1}, {1056, 1}, {1346, 1}, {1060, 1}, {1062, 1}},
                  {{1058, "9×17"}, {1061, "92"}, {1063, "24"}}),
         ""},
        {"K71 in the wire order",
         WithDate(Snapshot(PORT_USB,
                           {{1050, 1}, {1049, 1}, {1012, 2}, {1048, 1}, {1054, 2}, {1047, 1}, {1044, 1}, {1043, 1},
                            {1046, 1}, {1045, 1}, {1041, 1}, {1024, 2}, {1036, 2}, {1053, 1}, {1055, 2}, {1018, 1},
                            {1021, 1}, {1020, 2}, {1017, 2}, {1022, 3}, {1016, 1}, {1014, 33}, {1013, 5}, {1011, 2},
                            {1015, 1}, {1010, 1}},
                           {{1011, "9×17"}, {1037, "40"}, {1039, "1"}, {1040, "2"}, {1051, "3"}, {1052, "Z"},
                            {1027, "AB"}, {1028, "CD"}, {1029, "N"}, {1035, "P"}, {1038, "602469"}})),
         "1B1600 1B7400 1B2101 1BFD04 1B2821 1B3D01 1B4B0F020F 1B4C01 1B7301 1B3F00 1B8A0100020003015A 1B1701 1B7528 "
         "1B6301 1B9101 1B2700 1B13014E 1B100150 1B1B024142 1B1C024344 1B1406363032343639 1B2601 1B3C03343033 "
         "1B2A01 1BA000 1BA100"},
        {"K95 in the wire order",
         Model(K71::K95,
               {{1062, 1}, {1060, 1}, {1346, 1}, {1057, 1}, {1026, 2}, {1059, 1}, {1013, 1}, {1058, 1}, {1054, 1}},
               {{1058, "12×24"}, {1061, "92"}, {1063, "24"}}),
         "1B2100 1BFD00 1B2801 1B3F01 1BFB00 1BFC00 1B4F5C 1B7518 1B2600"},
    });
}

TEST_F(PortableK71Page, EinkValuesTheLineCannotCarryFailTheBuild)
{
    // X 70000 and Y 65025 exceed 65024 (254×255+254), the most that two base-255 digits can hold.
    // The row must fit a single byte of 0 to 255, so -1 and 256 fail.
    const K71 page;
    const struct {
        const char* name;
        PageState s;
        const char* shown;
    } cases[] = {
        {"X 70000", Eink("0", "70000", "20", "AB"), "70000"},
        {"Y 65025", Eink("1", "0", "65025", "AB"), "65025"},
        {"negative row", Eink("-1", "0", "0", "AB"), "-1"},
        {"row 256", Eink("256", "0", "0", "AB"), "256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingBatch batch;
        QString message;
        // The failure reports ValueOutOfRange together with the offending value exactly as typed.
        EXPECT_FALSE(page.BuildSettings(c.s, batch, message));
        EXPECT_EQ(batch.failure(), SettingBatch::Failure::ValueOutOfRange);
        EXPECT_EQ(batch.failureText(), platform::LoadStringId(sid::SettingValueOutOfRange).arg(c.shown));
    }
    // The largest coordinates the two base-255 digits hold.
    ExpectItems(page, {{"X and Y 65024", Eink("1", "65024", "65024", "A"), "1B8A01FEFEFEFE0141"}});
}

TEST_F(PortableK71Page, InputChecksInTheirOrderWithTheEinkLine)
{
    const K71 page;
    // The e-ink checks run only while its switch is on. Row 2, row 3 and an empty row fail, as do
    // an empty X or Y and an empty content. Twelve Chinese characters plus "A" fit, while thirteen
    // characters make 26 bytes and fail. Unlike on the K60, the class check comes after the model
    // check here.
    ExpectInputChecks(page, {
        {"all within", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}, {1018, 1}},
         {{1029, "K71 BT Printer"}, {1035, "5807"}, {1038, "602469"}, {1027, "Verano"}, {1028, "ABCDEFGHIJKLMNOP"},
          {1039, "1"}, {1040, "0"}, {1051, "0"}, {1052, "一二三四五六七八九十一二A"}},
         {}},
        {"e-ink off: not checked", {}, {{1039, "5"}, {1040, ""}, {1052, ""}}, {}},
        {"row 2, Y empty, 26 bytes", {{1018, 1}},
         {{1039, "2"}, {1040, "1"}, {1051, ""}, {1052, "一二三四五六七八九十一二三"}},
         {sid::EpaperRowInvalid, sid::EpaperXYEmpty, sid::EpaperContentLength}},
        {"row empty, content empty", {{1018, 1}}, {{1039, ""}, {1040, "1"}, {1051, "1"}, {1052, ""}},
         {sid::EpaperRowInvalid, sid::EpaperContentLength}},
        // Bluetooth name and PIN, manufacturer, model (16 bytes here), class, then the e-ink line.
        {"every rule broken", {{1045, 1}, {1046, 1}, {1047, 1}, {1043, 1}, {1044, 1}, {1018, 1}},
         {{1029, "ABCDEFGHIJKLMNOPQRSTU"}, {1035, "12345678901"}, {1038, "60246"}, {1027, ""},
          {1028, "ABCDEFGHIJKLMNOPQ"}, {1039, "3"}, {1040, ""}, {1052, ""}},
         {sid::BtNameLength, sid::BtPasswordLength, sid::ManufacturerLength, sid::PrinterTypeLength,
          sid::BtDeviceTypeLength, sid::EpaperRowInvalid, sid::EpaperXYEmpty, sid::EpaperContentLength}},
    });
}

TEST_F(PortableK71Page, EinkRowMessageStopsTheSetInChineseUnderAnEnglishUi)
{
    // The UI is English (1033) and validation is on (m_bSkipValidation 0). The row message is
    // still expected in its Chinese text, because this string id loads that text even under the
    // English UI.
    const Locale english{false, 1033};
    theApp.m_bSkipValidation = 0;
    auto page = Make();
    // Row 2 lies beyond the two rows the message allows, so Set stops at the checks.
    TypeEinkLine(*page, "2", "10", "10", "AB");
    BoxRecorder boxes;
    Click(*page, 1030);
    const QString row = QString::fromUtf8("墨水屏显示：行序号,即最多可以设置两行显示内容!");
    EXPECT_EQ(platform::LoadStringId(sid::EpaperRowInvalid), row);
    EXPECT_EQ(boxes.Texts(), QStringList({row}));
    ExpectIdle(*page);
}

// --- Start-up, models, presets and the e-ink line ---

TEST_F(PortableK71Page, StartsAsK71OnUsbWithBluetoothOnAndTheSerialGroupsHidden)
{
    auto page = Make();
    // Only USB1 is listed, so port entry 0 is used everywhere else in these tests.
    ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    EXPECT_EQ(page->ComboCtrl(1025)->currentText(), "K71");
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "开启");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "80mm");
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "设置");
    EXPECT_TRUE(page->GetDlgItem(1275)->isEnabled());
    for (int id : {1010, 1011, 1013, 1014, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1026, 1036, 1041, 1043,
                   1044, 1045, 1046, 1047, 1049, 1050, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1062, 1346, 1012})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // All nine serial combos are hidden and disabled on this USB-only page, yet 1007 still holds
    // its preset.
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}) {
        EXPECT_FALSE(Shown(*page, id)) << id;
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_EQ(page->ComboCtrl(1007)->currentText(), "8"); // the first run's serial preset
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 200);
    for (int id : {1039, 1040, 1051, 1052})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(Shown(*page, 1023));
    EXPECT_FALSE(Shown(*page, 1335));
    EXPECT_EQ(page->StaticCtrl(1335)->palette().color(QPalette::WindowText), QColor(182, 12, 12));
    EXPECT_TRUE(Shown(*page, 1202)); // the production edition
    EXPECT_EQ(page->ComboCtrl(1049)->count(), 32);
    EXPECT_EQ(page->ComboCtrl(1050)->count(), 21);
    EXPECT_EQ(page->ComboCtrl(1024)->count(), 4);
    EXPECT_TRUE(page->IsChecked(1290));
    for (int id : {1291, 1292, 1293})
        EXPECT_FALSE(Shown(*page, id)) << id;
}

TEST_F(PortableK71Page, ModelShowsItsSetAndKeepsTheOtherSetsSelections)
{
    auto page = Make();
    // These controls belong to one set only. The shared rows checked last stay shown for every
    // model.
    const int k71Only[] = {1011, 1014, 1016, 1017, 1020, 1021, 1055, 1019, 1022, 1053, 1037, 1018, 1052};
    const int k79Only[] = {1058, 1059, 1026, 1056, 1057, 1060, 1061, 1062, 1063, 1346, 1347, 1366, 1349, 1367, 1332};
    // `asset` is true only for K79, because rows 1373 and 1203 are shown with that model alone.
    const auto expectSet = [&](bool k71, bool asset) {
        for (int id : k71Only)
            EXPECT_EQ(Shown(*page, id), k71) << id;
        for (int id : k79Only)
            EXPECT_EQ(Shown(*page, id), !k71) << id;
        for (int id : {1373, 1203})
            EXPECT_EQ(Shown(*page, id), asset) << id;
        EXPECT_EQ(page->LabelOf(1016)->isVisibleTo(page.get()), k71);
        EXPECT_EQ(page->LabelOf(1367)->isVisibleTo(page.get()), !k71);
        // The two paper-type labels keep their controls and only change their text with the model.
        EXPECT_EQ(page->StaticCtrl(1350)->text(), k71 ? "80mm:" : "普通纸:");
        EXPECT_EQ(page->StaticCtrl(1351)->text(), k71 ? "58mm:" : "标签纸:");
        for (int id : {1350, 1351, 1362, 1363, 1010, 1013, 1049, 1024})
            EXPECT_TRUE(Shown(*page, id)) << id;
    };
    expectSet(true, false);

    // Not ticked: the selections of both sets stay, the batch takes the chosen set's.
    Choose(*page, 1014, 5);
    Choose(*page, 1025, K71::K79);
    expectSet(false, true);
    Choose(*page, 1059, 3);
    Choose(*page, 1025, K71::K95);
    expectSet(false, false);
    EXPECT_EQ(page->IndexOf(1014), 5);
    EXPECT_EQ(page->IndexOf(1059), 3);
    // Unticked, the model change loads no model text.
    EXPECT_EQ(page->EditCtrl(1028)->text(), "");
    const QByteArray k95 = Build(*page, page->TakeSnapshot()).value_or("");
    EXPECT_TRUE(k95.contains(QByteArray::fromHex("1B2803")));
    EXPECT_FALSE(k95.contains(QByteArray::fromHex("1B2805")));
    Choose(*page, 1025, K71::K71);
    expectSet(true, false);
    EXPECT_EQ(page->IndexOf(1059), 3);
    const QByteArray k71 = Build(*page, page->TakeSnapshot()).value_or("");
    EXPECT_TRUE(k71.contains(QByteArray::fromHex("1B2805")));
    EXPECT_FALSE(k71.contains(QByteArray::fromHex("1B2803")));
}

TEST_F(PortableK71Page, TickedModelChangeReloadsThatModelsDefaults)
{
    auto page = Make();
    // Ticking fills the texts of both sets: 40 for the mark width, and 92 and 24 for the K79 set's
    // start-position edits.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K71");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K71 BT Printer");
    EXPECT_EQ(page->EditCtrl(1037)->text(), "40");
    EXPECT_EQ(page->EditCtrl(1061)->text(), "92");
    EXPECT_EQ(page->EditCtrl(1063)->text(), "24");
    // Density is changed to index 5, so that each reload can be seen to reset it and remove its
    // mark.
    Choose(*page, 1013, 5);
    EXPECT_TRUE(Red(page->GetDlgItem(1013)));

    const struct {
        int model;
        const char* modelName;
        const char* btName;
        int switches; // manufacturer, model, Bluetooth name and PIN
    } cases[] = {
        {K71::K95, "KX-K95", "K95 BT Printer", 0},
        {K71::K79, "KX-K79", "K79 BT Printer", 1},
        {K71::K71, "KX-K71", "K71 BT Printer", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelName);
        // Each ticked model change reloads that model's defaults. It sets the model's names and
        // switches (off for K95, on otherwise), turns 1047 off, sets 1041 to index 2 and density
        // to "2", and leaves density unmarked.
        Choose(*page, 1025, c.model);
        EXPECT_EQ(page->EditCtrl(1028)->text(), c.modelName);
        EXPECT_EQ(page->EditCtrl(1029)->text(), c.btName);
        for (int id : {1043, 1044, 1045, 1046})
            EXPECT_EQ(page->IndexOf(id), c.switches) << id;
        EXPECT_EQ(page->IndexOf(1047), 0);
        EXPECT_EQ(page->IndexOf(1041), 2);
        EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "2");
        EXPECT_FALSE(Red(page->GetDlgItem(1013)));
        // The marking compares with this model's texts.
        EXPECT_EQ(page->DefaultText(1028), c.modelName);
        // The marking is exercised only for models whose switches are on.
        if (c.switches == 1) {
            Type(*page, 1028, "X");
            EXPECT_TRUE(Red(page->GetDlgItem(1028)));
            Type(*page, 1028, c.modelName);
            EXPECT_FALSE(Red(page->GetDlgItem(1028)));
        }
    }
}

TEST_F(PortableK71Page, WorkModePresetsTheOffsetWithoutMarkingIt)
{
    auto page = Make();
    Click(*page, 1181);
    const struct {
        int mode;
        const char* offset;
    } presets[] = {{5, "9"}, {1, "0.5"}, {4, "3"}, {26, "0.5"}, {31, "9"}, {2, "不设置"}, {0, "不设置"}};
    for (const auto& p : presets) {
        SCOPED_TRACE(p.mode);
        Choose(*page, 1049, p.mode);
        EXPECT_EQ(page->ComboCtrl(1050)->currentText(), p.offset);
        EXPECT_EQ(Shown(*page, 1335), p.mode > 0);
        EXPECT_EQ(Red(page->GetDlgItem(1049)), p.mode > 0);
        // A preset offset is neither marked red nor counted as chosen, yet the built batch still
        // carries it, as the next check shows.
        EXPECT_FALSE(Red(page->GetDlgItem(1050)));
        EXPECT_FALSE(page->IsChosen(1050));
    }
    Choose(*page, 1049, 5); // "国脉邮递"
    // Mode 5 goes out as 1BA004 (its index minus one), followed by its preset offset 1BA111.
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1BA0041BA111")));
    // Loading the defaults puts the work mode back on "不设置" and hides the note.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1049), 0);
    EXPECT_FALSE(Shown(*page, 1335));
}

TEST_F(PortableK71Page, PrintModeEnablesThePaperWidthOfItsMode)
{
    auto page = Make();
    Click(*page, 1181);
    Choose(*page, 1025, K71::K79);
    // With the ticked defaults only the standard width (1056) is enabled. Choosing label mode
    // (index 2) hands over to the label width (1057).
    EXPECT_TRUE(page->GetDlgItem(1056)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1057)->isEnabled());
    Choose(*page, 1026, 2); // "标签模式"
    EXPECT_FALSE(page->GetDlgItem(1056)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1057)->isEnabled());
    EXPECT_TRUE(Red(page->GetDlgItem(1026)));
    // Setting the mode back to not set disables both widths and resets them to index 0.
    Choose(*page, 1026, 0);
    for (int id : {1056, 1057}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    }
    EXPECT_FALSE(page->IsChosen(1026));
    // Unticked, the defaults leave the mode unset: both widths disabled.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1026), 0);
    EXPECT_FALSE(page->GetDlgItem(1056)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1057)->isEnabled());
}

TEST_F(PortableK71Page, EinkSwitchEnablesItsLineAndDefaultSettingsLeavesIt)
{
    auto page = Make();
    Click(*page, 1181);
    TypeEinkLine(*page, "0", "300", "20", "AB");
    for (int id : {1039, 1040, 1051, 1052})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(Red(page->GetDlgItem(1018)));
    EXPECT_TRUE(page->IsChosen(1018));
    // These are the same e-ink bytes as in the item test, now built from what was typed on the
    // page.
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1B8A00012D0014024142")));

    // Default Settings leaves the line as it is.
    Click(*page, 1181);
    // The switch stays at index 1, and X keeps "300" through the defaults.
    EXPECT_EQ(page->IndexOf(1018), 1);
    EXPECT_EQ(page->EditCtrl(1040)->text(), "300");
    EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());

    // Switched off by the operator, the texts go.
    Choose(*page, 1018, 0);
    for (int id : {1039, 1040, 1051, 1052}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_EQ(page->EditCtrl(id)->text(), "") << id;
    }
    EXPECT_FALSE(page->IsChosen(1018));
}

TEST(PortableK71Resources, TextAndBinaryResourcesByNumber)
{
    QByteArray binary;
    // The third case only means something if binary resource 300 contains at least one zero byte.
    ASSERT_TRUE(ui::LoadBinaryResource(300, binary));
    ASSERT_GT(binary.count('\0'), 0);
    const QByteArray untouched("kept");
    const struct {
        const char* name;
        int id;
        QString module;
        bool result;
        QByteArray text; // empty: untouched
    } cases[] = {
        {"present", 299, QStringLiteral(":/TXT/"), true, {}},
        {"missing", 12345, QStringLiteral(":/TXT/"), true, untouched},
        {"zero byte inside", 300, QStringLiteral(":/binary/"), true, binary.left(binary.indexOf('\0'))},
    };
    // Each case starts from "kept". A missing id still returns true and leaves the buffer
    // unchanged, and loading 300 as text stops at its first zero byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = untouched;
        EXPECT_EQ(ui::LoadTxtResource(c.id, text, c.module), c.result);
        if (c.id == 299) {
            // Only the sample's first and last lines are matched, together with the absence of any
            // zero byte.
            EXPECT_TRUE(text.startsWith("! 0 200 200 720 1\r\nPW 600\r\n"));
            EXPECT_TRUE(text.endsWith("PR 0\r\nFORM\r\nPRINT\r\n"));
            EXPECT_FALSE(text.contains('\0'));
        } else {
            EXPECT_EQ(Hex(text), Hex(c.text));
        }
    }
    EXPECT_TRUE(binary.startsWith("! 0 200 200 320 1\r\nPW 479\r\nCG "));
    EXPECT_TRUE(binary.endsWith("FORM\r\nPRINTTASK 0\r\n"));
    QByteArray data = untouched;
    // A missing binary resource also returns true and leaves the data unchanged, which
    // K71WithoutSamples depends on.
    EXPECT_TRUE(ui::LoadBinaryResource(12345, data));
    EXPECT_EQ(data, untouched);
}

// --- Set, print test and label test against a fake printer ---

namespace {

// The label test's samples as a program without them (missing) or with broken ones (not loadable).
class K71WithoutSamples : public K71 {
public:
    explicit K71WithoutSamples(bool loadable) : m_loadable(loadable) {}
    // When loadable is true, the missing id 12345 is requested, which succeeds but leaves the
    // page's buffer as passed in. When it is false, the load fails outright. Each gives a
    // different message in the failure test.
    bool LoadTxtResource(int, QByteArray& text) override { return m_loadable && ui::LoadTxtResource(12345, text); }
    bool LoadBinaryResource(int, QByteArray& data) override
    {
        return m_loadable && ui::LoadBinaryResource(12345, data);
    }

private:
    bool m_loadable;
};

class PortableK71Timed : public ComUsbPageTest<K71> {
protected:
    void Make()
    {
        // Entry 0 is the only port, and the assertion makes sure each test talks to USB1.
        MakePage(0);
        ASSERT_EQ(PortEntries(*page), QStringList({"USB1"}));
    }
};

} // namespace

TEST_F(PortableK71Timed, SetOverUsbWritesTheDefaultsAfterThePause)
{
    Make();
    Click(*page, 1181);
    BoxRecorder boxes;
    const ArrivalWatch arrival(usb);
    Click(*page, 1030);
    // The arrival time must be available before it is compared. The batch must then reach the
    // printer no sooner than the K60 power-off pause, which the K71 page is held to as well.
    ASSERT_GE(arrival.Ms(), 0);
    EXPECT_GE(arrival.Ms(), CDialog_PortableK60::kPowerOffPauseMs);
    // The USB printer must have received exactly the K71 golden.
    ExpectReceived(usb, ReadFixture("k71_default_usb_2052.hex"));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectIdle(*page);
}

TEST_F(PortableK71Timed, EinkCoordinateOutOfRangeSendsNothing)
{
    Make();
    // X 70000 passes the input checks, since X is not empty, but fails the build. The out-of-range
    // box appears and nothing is written.
    TypeEinkLine(*page, "0", "70000", "20", "AB");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SettingValueOutOfRange).arg("70000")}));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(PortableK71Timed, LabelTestSendsTheModelsSampleWithItsZeroBytes)
{
    QByteArray text;
    QByteArray binary;
    ASSERT_TRUE(ui::LoadTxtResource(299, text));
    ASSERT_TRUE(ui::LoadBinaryResource(300, binary));
    ASSERT_FALSE(text.isEmpty());
    // K71 and K79 send text sample 299, and K95 sends binary sample 300 with its zero bytes.
    for (const auto& [model, sample] : {std::pair{K71::K71, text}, std::pair{K71::K79, text}, std::pair{K71::K95, binary}}) {
        SCOPED_TRACE(model);
        // The records are cleared and the page is made anew for each model, so each comparison
        // sees only that model's sample.
        usb.ClearRecords();
        Make();
        Choose(*page, 1025, model);
        BoxRecorder boxes;
        Click(*page, 1209);
        ExpectReceived(usb, sample); // zero bytes and all
        EXPECT_TRUE(boxes.boxes.empty());
        ExpectIdle(*page);
    }
}

TEST_F(PortableK71Timed, LabelTestFailuresAreReportedAndThePortClosed)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<K71>()> make;
        bool stall;
        const char* message;
    } cases[] = {
        {"sample missing", [] { return std::unique_ptr<K71>(new K71WithoutSamples(true)); }, false, "数据转换返回长度有误"},
        {"sample not loadable", [] { return std::unique_ptr<K71>(new K71WithoutSamples(false)); }, false,
         "加载文件资源失败"},
        {"write stalls", [] { return std::make_unique<K71>(); }, true, "第1次发送失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old page is destroyed before the records and remembered ports are cleared for the
        // next case.
        page.reset();
        usb.ClearRecords();
        ForgetPorts();
        page = c.make();
        page->Create();
        // This page is built outside Make, so port entry 0 has to be chosen here.
        Choose(*page, 1000, 0);
        // With the USB write stalled, the first send attempt fails, which gives "第1次发送失败".
        usb.SetStalled(c.stall);
        BoxRecorder boxes;
        Click(*page, 1209);
        EXPECT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(c.message)}));
        ExpectIdle(*page);
        // The stall is lifted so that the next case starts with a working printer.
        usb.SetStalled(false);
        // Only in the two sample failures must nothing have reached the printer.
        if (!c.stall) {
            EXPECT_FALSE(usb.WaitForReceived(1, 200));
        }
    }
}

TEST_F(PortableK71Timed, PrintTestOn58mmSendsNarrowLinesTheLogoAndNumberedPages)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    Make();
    // The page keeps the logo it loaded in m_port.m_testLogo, and these bytes are expected in the
    // output.
    const QByteArray logo = page->m_port.m_testLogo;
    ASSERT_GT(logo.size(), 6);
    Choose(*page, 1304, 1); // "58mm"
    Type(*page, 1076, "3");
    Click(*page, 1208);
    // 58 mm gives five 32-character lines, then the logo once, then one numbered page for each
    // count from 1 to 3.
    QByteArray expected = WidthTestLines(32, 5) + logo;
    for (int p = 1; p <= 3; ++p)
        expected += NumberedTestPage(p, false);
    ExpectReceived(usb, expected);
    ExpectIdle(*page);
    // The paper width goes back to "80mm" with the defaults.
    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1304)->currentText(), "80mm");
    // The logo file is removed so that later tests start without it.
    QFile::remove(logoPath);
}
