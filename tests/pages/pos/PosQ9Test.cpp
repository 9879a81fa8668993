// The POSQ9 page (a page object of the main window that no tree item shows): its batch with the
// serial number last and DHCP sent without being marked, its input checks, and the created page
// driven by id: the base address that an LPT entry opens for good, the serial-number switch, the
// panels it has and lacks, and the network results that go to the automation list.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosQ9.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

const char* const kNobody = "127.0.0.119"; // no web server there

class PosQ9Batch : public PageTest {};

// The created page on a fake device tree: COM3 (a file), LPT1 (a file), USB1, NET.
class PosQ9Page : public PageTest {
protected:
    void TearDown() override
    {
        page.reset();
        theApp.m_bSkipValidation = 1;
        theApp.m_bProductionEdition = 1;
        PageTest::TearDown();
    }

    void Make()
    {
        PlugComFileAndUsb(tree);
        QFile lpt(tree.ScratchPath("lpt1-target"));
        ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
        page = std::make_unique<CDialog_PosQ9>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 4); // COM3, LPT1, USB1, NET
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_PosQ9> page;
};

} // namespace

TEST_F(PosQ9Batch, DefaultSettingsGiveTheGoldenBatch)
{
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosQ9>(2052, 0)), Hex(ReadFixture("posq9_default_com_2052.hex")));
}

TEST_F(PosQ9Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PosQ9 page; // the batch needs no window
    ExpectItems(page, {
        {"font 12×24", Snapshot(PORT_USB, {{1011, 1}}, {{1011, "12×24"}}), "1B2100"},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
        {"print width 64 mm", Snapshot(PORT_USB, {{1017, 2}}), "1B2001"},
        {"buzzer cutter and error", Snapshot(PORT_USB, {{1018, 4}}), "1B1F03"},
        {"DHCP off", Snapshot(PORT_USB, {{1020, 1}}), "1B6400"},
        {"DHCP on", Snapshot(PORT_USB, {{1020, 2}}), "1B6401"},
        {"speed 250", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"serial number", Snapshot(PORT_USB, {{1021, 1}}, {{2149, "SN01"}}), "1B1D04534E3031"},
        {"serial number switched off", Snapshot(PORT_USB, {}, {{2149, "SN01"}}), ""},
        {"MAC mode is no setting", Snapshot(PORT_USB, {{1022, 4}}), ""},
    });

    // The serial number is the last item, after the factory date; DHCP stands between the black
    // mark and the direction.
    PageState s = Snapshot(PORT_USB, {{1021, 1}, {1045, 1}, {1019, 2}, {1020, 2}, {1036, 1}}, {{2149, "A"}});
    s[1275].date = QDate(2019, 12, 1);
    EXPECT_EQ(Hex(*Build(page, s)), Hex(Envelope(QByteArray::fromHex("1B2201" "1B6401" "1B6300" "1B3C03393132"
                                                                     "1B1D0141"))));
}

TEST_F(PosQ9Batch, InputChecksInTheirOrder)
{
    const Locale locale(true, 2052);
    CDialog_PosQ9 page;
    const auto text = [](int id) { return platform::LoadStringId(id); };
    const QByteArray n32(32, '7');
    const QByteArray n33(33, '7');
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"serial number of 32", Snapshot(PORT_USB, {{1021, 1}}, {{2149, n32.constData()}}), ""},
        {"serial number of 33", Snapshot(PORT_USB, {{1021, 1}}, {{2149, n33.constData()}}), text(sid::SerialNumberLength)},
        {"serial number empty", Snapshot(PORT_USB, {{1021, 1}}, {{2149, ""}}), text(sid::SerialNumberLength)},
        {"switch off", Snapshot(PORT_USB, {}, {{2149, n33.constData()}}), ""},
        {"model, serial number, Bluetooth PIN",
         Snapshot(PORT_USB, {{1047, 1}, {1021, 1}, {1044, 1}}, {{1038, "12345678901"}, {2149, ""}, {1028, ""}}),
         text(sid::PrinterTypeLength) + text(sid::SerialNumberLength) + text(sid::BtPasswordLength)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty());
    }
}

TEST_F(PosQ9Page, LongSerialNumberStopsTheSetOnlyWithTheBypassFlagCleared)
{
    Make();
    Choose(*page, 1021, 1);
    Type(*page, 2149, QString(33, QLatin1Char('7')));
    const struct {
        int skip;
        bool built;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        theApp.m_bSkipValidation = c.skip;
        SettingBatch batch;
        QString message;
        EXPECT_EQ(page->BuildBatchFromControls(batch, message, true), c.built);
        if (!c.built) {
            EXPECT_EQ(message, platform::LoadStringId(sid::SerialNumberLength));
        }
    }
}

TEST_F(PosQ9Page, AnLptEntryOpensTheBaseAddressForGood)
{
    Make();
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    EXPECT_FALSE(page->EditCtrl(1040)->isEnabled());
    EXPECT_FALSE(page->EditCtrl(1040)->isHidden());
    Choose(*page, 1000, 1);
    ASSERT_EQ(page->SelectedPortKind(), PORT_LPT);
    EXPECT_TRUE(page->EditCtrl(1040)->isEnabled());
    for (int entry : {0, 2, 3}) {
        Choose(*page, 1000, entry);
        EXPECT_TRUE(page->EditCtrl(1040)->isEnabled()) << entry;
    }
}

TEST_F(PosQ9Page, ControlsAndDefaultsAfterCreation)
{
    theApp.m_bProductionEdition = 0;
    Make();
    // The frame's PC side (RTS/CTS), the MAC mode on 1022 with two-character MAC edits.
    EXPECT_EQ(page->IndexOf(1004), 2);
    EXPECT_EQ(page->Ids().macMode, 1022);
    EXPECT_EQ(page->IndexOf(1022), 0);
    EXPECT_EQ(page->EditCtrl(1050)->maxLength(), 2);
    // Serial number off and its edit closed; the count "20"; counter clear only in the
    // production edition.
    EXPECT_EQ(page->IndexOf(1021), 0);
    EXPECT_FALSE(page->EditCtrl(2149)->isEnabled());
    EXPECT_EQ(page->EditCtrl(2149)->text(), "");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "20");
    EXPECT_TRUE(page->GetDlgItem(1202)->isHidden());
    // No self-test, no send-file panel, no automation delay; the panel's four kinds and its
    // download box.
    for (int absent : {1203, 1204, 1209, 1210, 1072})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    for (int shown : {1290, 1291, 1292, 1293, 1324, 1182})
        EXPECT_FALSE(page->GetDlgItem(shown)->isHidden()) << shown;
    EXPECT_EQ(page->RowOf(1293)->on, frame::On::CheckLptPort);
    EXPECT_EQ(page->Table().bitmapMaxWidth, 384);
}

TEST_F(PosQ9Page, SerialNumberSwitchAndUnmarkedDhcp)
{
    Make();
    Choose(*page, 1021, 1);
    EXPECT_TRUE(page->EditCtrl(2149)->isEnabled());
    EXPECT_TRUE(page->IsChosen(1021));
    Type(*page, 2149, "SN7");

    // DHCP is sent but marks nothing: alone it is "nothing to send".
    Choose(*page, 1021, 0);
    Choose(*page, 1020, 2);
    EXPECT_FALSE(page->IsChosen(1020));
    SettingBatch batch;
    QString message;
    EXPECT_FALSE(page->BuildBatchFromControls(batch, message, true));

    Choose(*page, 1021, 1);
    ASSERT_TRUE(page->BuildBatchFromControls(batch, message, true)) << message.toStdString();
    EXPECT_EQ(Hex(batch.bytes()), Hex(Envelope(QByteArray::fromHex("1B6401" "1B3C03343033" "1B1D03534E37"))));

    // Default Settings empties the typed number.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(2149)->text(), "");
    EXPECT_EQ(page->IndexOf(1021), 0);
    EXPECT_EQ(page->IndexOf(1020), 0);
}

TEST_F(PosQ9Page, NetworkResultsGoToTheAutomationList)
{
    Make();
    Choose(*page, 1000, 3); // NET
    page->IpCtrl(1217)->SetText(kNobody);
    BoxRecorder boxes; // none expected
    Click(*page, 1229);
    const QListWidget* list = page->ListCtrl(1282);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), platform::LoadStringId(sid::GetNetParamsFailed));
    Click(*page, 1230);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), platform::LoadStringId(sid::SetNetParamsFailed));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PosQ9Page, BitmapsUpToTheFramesWidth)
{
    Make();
    theApp.m_bSkipValidation = 0; // the size is checked only with the bypass flag cleared
    const struct {
        int width;
        bool ok;
    } cases[] = {{384, true}, {500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        testbmp::Shape shape;
        shape.width = c.width;
        shape.height = 300;
        shape.pixel = [](int, int) { return uint8_t{0x55}; };
        const QString path = tree.ScratchPath(QStringLiteral("w%1.bmp").arg(c.width));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        EXPECT_EQ(page->CheckBitmapForDownload(path, false), c.ok);
    }
}

TEST_F(PosQ9Page, EnglishLabelsWhereTheEnglishTemplateHasThem)
{
    const Locale english(false, 1033);
    Make();
    EXPECT_EQ(page->LabelOf(1021)->text(), "Printer Serial Number:");
    EXPECT_EQ(page->ComboCtrl(1021)->itemText(1), "设置");
    EXPECT_EQ(page->LabelOf(1017)->text(), "Print Width:");
    EXPECT_EQ(page->LabelOf(1020)->text(), "DHCP设置:");
    EXPECT_EQ(page->ComboCtrl(1010)->itemText(1), "English");
}
