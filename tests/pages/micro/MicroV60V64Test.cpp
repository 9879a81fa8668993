// The V60/V64 page: its batch (the V49 page's with the compatibility and the paper near-end, without
// the mechanism and the font type), the font that follows the compatibility width and refuses
// "6x8" by hand, its layouts, and the self-test and the character-table editor through the page's
// port against a fake printer behind a pty presented as COM3.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV60_V64.h"
#include "pages/micro/CMyModalDialog.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

using V60 = CDialog_MicroV60_V64;

// Same fixture as the V49 tests: Chinese layout 2052 by default, and a device tree presenting COM3
// and USB1.
class MicroV60Page : public PageTest {
protected:
    // Forgets the ports, then builds and creates a fresh page, so each layout pass starts from new
    // controls.
    std::unique_ptr<V60> Make()
    {
        ForgetPorts();
        auto page = std::make_unique<V60>();
        page->Create();
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

} // namespace

TEST_F(MicroV60Page, DefaultSettingsGiveTheGoldenBatches)
{
    // Entry 0 with no portKind is the COM entry, which matches the fixture name. The 1033 case
    // passes USB explicitly.
    EXPECT_EQ(Hex(DefaultSettingsBatch<V60>({.lcid = 2052, .entry = 0, .entries = 2})),
              Hex(ReadFixture("microv60_default_com_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<V60>({.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB})),
              Hex(ReadFixture("microv60_default_usb_1033.hex")));
}

TEST_F(MicroV60Page, ItsOwnItemsGoOutInTheirPlaces)
{
    // A page built without Create is enough for ExpectItems, which works from snapshots only.
    V60 page;
    // Compatibility index n goes out as n-1 (1 gives 00, 7 gives 06). The 6x8 font never produces
    // an item. The last row lists its choices out of order; the bytes come in a fixed order:
    // power, compatibility, paper test, near-end, auto feed, pilot lamp.
    ExpectItems(page, {
        {"thermal", Snapshot(PORT_USB, {{V60::kCompatibility, 1}}), "1B3700"},
        {"240点,40字符15汉字", Snapshot(PORT_USB, {{V60::kCompatibility, 7}}), "1B3706"},
        {"paper near-end 开启", Snapshot(PORT_USB, {{V60::kPaperNearEnd, 2}}), "1B3501"},
        {"6x8 is never sent", Snapshot(PORT_USB, {{V60::kFont, V60::kFont6x8}}, {{V60::kFont, "6x8"}}), ""},
        {"font 8×16", Snapshot(PORT_USB, {{V60::kFont, 3}}, {{V60::kFont, "8×16"}}), "1B2104"},
        // Controls of the V49 page that this one has not.
        {"no mechanism, no font type", Snapshot(PORT_USB, {{V60::kMovement, 1}, {V60::kFontType, 1}}), ""},
        {"in the wire order",
         Snapshot(PORT_USB,
                  {{1026, 1}, {V60::kPaperNearEnd, 1}, {1019, 2}, {V60::kCompatibility, 3}, {V60::kPowerLevel, 1},
                   {V60::kAutoFeed, 1}},
                  {}),
         "1B3604 1B3702 1B3401 1B3500 1B3800 1B3300"},
    });
}

TEST_F(MicroV60Page, ADotMatrixWidthPutsTheFontOn6x8AndGreysIt)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    // Default Settings first, so the font list and the compatibility start from known values.
    Click(*page, 1181);
    ASSERT_EQ(ComboItems(*page, V60::kFont), QStringList({"不设置", "12×24", "9×17", "8×16", "6x8"}));
    // A dot-matrix width forces the font to 6x8 and greys it. Only the compatibility combo is
    // marked red, and the batch carries 1B 37 02 for that width but no 1B 21 font item.
    ChooseText(*page, V60::kCompatibility, "144点,24字符12汉字");
    EXPECT_EQ(page->ComboCtrl(V60::kFont)->currentText(), "6x8");
    EXPECT_FALSE(page->GetDlgItem(V60::kFont)->isEnabled());
    EXPECT_TRUE(Red(page->GetDlgItem(V60::kCompatibility)));
    EXPECT_FALSE(Red(page->GetDlgItem(V60::kFont)));
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
    EXPECT_TRUE(batch.contains(QByteArray("\x1B\x36\x02\x1B\x37\x02", 6)));
    EXPECT_FALSE(batch.contains(QByteArray("\x1B\x21", 2)));

    // Back to the thermal mode: the font is usable again, on "不设置".
    Choose(*page, V60::kCompatibility, 1);
    EXPECT_EQ(page->IndexOf(V60::kFont), 0);
    EXPECT_TRUE(page->GetDlgItem(V60::kFont)->isEnabled());

    // Default Settings after a dot-matrix width gives the thermal defaults with a usable font.
    Choose(*page, V60::kCompatibility, 5);
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(V60::kCompatibility), 0);
    EXPECT_EQ(page->IndexOf(V60::kFont), 0);
    EXPECT_TRUE(page->GetDlgItem(V60::kFont)->isEnabled());
}

TEST_F(MicroV60Page, Choosing6x8ByHandIsRefusedAndLeavesTheFontUnmarked)
{
    PlugComFileAndUsb(tree);
    auto page = Make();
    Click(*page, 1181);
    BoxRecorder boxes;
    // Choosing 6x8 directly shows a 不可选 box and puts the font back on index 0. It is neither
    // chosen nor marked.
    Choose(*page, V60::kFont, V60::kFont6x8);
    EXPECT_EQ(boxes.Texts(), QStringList({"不可选"}));
    EXPECT_EQ(page->IndexOf(V60::kFont), 0);
    EXPECT_FALSE(page->IsChosen(V60::kFont));
    EXPECT_FALSE(Red(page->GetDlgItem(V60::kFont)));
    // Any other font is marked.
    Choose(*page, V60::kFont, 2);
    EXPECT_TRUE(page->IsChosen(V60::kFont));
    EXPECT_TRUE(Red(page->GetDlgItem(V60::kFont)));
    // Only the refusal box appeared, so choosing index 2 shows nothing.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(MicroV60Page, UnderEnglishADotMatrixWidthLeavesNoFontSelected)
{
    PlugComFileAndUsb(tree);
    const Locale ui(false, 1033);
    auto page = Make();
    // The English list has no 6x8 item.
    ASSERT_EQ(ComboItems(*page, V60::kFont), QStringList({"Not Set", "12×24", "9×17", "8×16"}));
    Click(*page, 1181);
    // Forcing the font under English therefore selects nothing (index -1), and the font is still
    // greyed. Compatibility index 2 sends 1B 37 01, and there is no font item.
    Choose(*page, V60::kCompatibility, 2);
    EXPECT_EQ(page->IndexOf(V60::kFont), -1);
    EXPECT_FALSE(page->GetDlgItem(V60::kFont)->isEnabled());
    const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or(QByteArray());
    EXPECT_TRUE(batch.contains(QByteArray("\x1B\x37\x01", 3)));
    EXPECT_FALSE(batch.contains(QByteArray("\x1B\x21", 2)));
}

TEST_F(MicroV60Page, BothLayoutsHaveTheSelfTestTheNoteAndTheCodeTableButton)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        // Neither layout has the mechanism combo or the English font type combo.
        for (int absent : {V60::kMovement, V60::kEnglishFontType})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        EXPECT_EQ(page->ComboCtrl(V60::kFontType), nullptr);
        EXPECT_EQ(page->ButtonCtrl(V60::kCodeTableButton)->text(), chinese ? "码表下载" : "Download Code Table");
        EXPECT_TRUE(page->GetDlgItem(V60::kCodeTableButton)->isEnabled());
        EXPECT_EQ(page->StaticCtrl(V60::kCodeTableLabel)->text(), chinese ? "针打-6兼容:" : "Stylus-6 Compatible:");
        // The firmware note and the self-test caption are Chinese in both layouts.
        EXPECT_EQ(page->StaticCtrl(V60::kFirmwareNote)->text(), "仅限N-613,N-614,C-372程序支持");
        EXPECT_EQ(page->ButtonCtrl(V60::kSelfTest)->text(), "打印自检");
        EXPECT_EQ(page->LabelOf(V60::kCompatibility)->text(), chinese ? "针打点阵兼容:" : "Stylus Compatible:");
        EXPECT_EQ(page->ComboCtrl(V60::kCompatibility)->itemText(3),
                  chinese ? "144点,24字符12汉字" : "144 Point,24Character,12 Chinese character");
        EXPECT_EQ(page->LabelOf(V60::kPaperNearEnd)->text(), chinese ? "纸将尽功能:" : "Paper Will Do:");
        EXPECT_EQ(page->EditCtrl(V60::kCount)->text(), "20");
        // The wait time edit starts greyed in both layouts, as on the V49 page.
        EXPECT_FALSE(page->GetDlgItem(V60::kWaitTime)->isEnabled());
    }
}

// --- Against a fake printer ---

namespace {
using MicroV60Timed = ComUsbPageTest<V60>;
} // namespace

TEST_F(MicroV60Timed, SelfTestSendsTheSelfTestCommand)
{
    // Entry 0 is COM3, so the self-test command must reach the com fake printer.
    MakePage(0);
    BoxRecorder boxes;
    Click(*page, V60::kSelfTest);
    ExpectReceived(com, QByteArray::fromHex("1D284102000002"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
}

TEST_F(MicroV60Timed, TheEditorSendsThroughThePagesSelectedPort)
{
    MakePage(0);
    BoxRecorder boxes;
    bool opened = false;
    // The handler presses the editor's Set button while the dialog is up, then rejects the dialog
    // so Click returns.
    platform::SetDialogHandler([&](QDialog& dialog) {
        auto* editor = qobject_cast<CMyModalDialog*>(&dialog);
        opened = editor != nullptr;
        if (editor)
            editor->ButtonCtrl(CMyModalDialog::kSetButton)->click();
        return static_cast<int>(QDialog::Rejected);
    });
    Click(*page, V60::kCodeTableButton);
    testsupport::FailUnexpectedDialogs();
    ASSERT_TRUE(opened);
    // 1B 09 alone, then the empty table (full-width spaces) between 1B FF and 1B 15.
    ExpectReceived(com, QByteArray::fromHex("1B09") + QByteArray::fromHex("1BFF") +
                            QByteArray::fromHex("A1A1").repeated(144) + QByteArray::fromHex("1B15"));
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::CodeTableSetSuccess)}));
    // The editor writes only to the port chosen on the page; the USB printer receives nothing.
    EXPECT_TRUE(usb.Received().isEmpty());
    // After the editor closes, the page's port type is still 0, the COM entry chosen by
    // MakePage(0).
    EXPECT_EQ(page->m_port.m_portType.load(), 0);
}
