// The POSG4 page: POSQ6's settings with ticket detection, take-paper sensitivity and encoding,
// DHCP on 1024, its own speed and buzzer lists in both languages, its panels, and the production
// and cutter tests against a fake printer on COM3 (silent, ERROR, a stalled write).
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosG4.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Used as the network target in NetworkResultsInABox, so fetching the network parameters from it
// fails.
const char* const kNobody = "127.0.0.121"; // no web server there

// Reads every item text of combo id in list order, so a test can compare a whole list at once; a
// combo with no items gives an empty list.
QStringList ItemsOf(CModelPage& page, int id)
{
    QStringList out;
    for (int i = 0; i < page.ComboCtrl(id)->count(); ++i)
        out << page.ComboCtrl(id)->itemText(i);
    return out;
}

class PosG4Batch : public PageTest {};

class PosG4Page : public PageTest {
protected:
    // The page is destroyed before the base teardown runs, so it never outlives what PageTest set
    // up.
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    // Ports are plugged before Create so the page's port list is built from them; tests call this
    // after setting their Locale, because the texts are fixed at creation.
    void Make()
    {
        PlugComFileAndUsb(tree);
        page = std::make_unique<CDialog_PosG4>();
        page->Create();
    }

    DeviceFixture tree;
    std::unique_ptr<CDialog_PosG4> page;
};

// The page on COM3, a pty with the fake printer behind it.
class PosG4DeviceTimed : public PageTest {
protected:
    // COM3 is registered as a DOS device backed by the fake printer's pty before the page is
    // created, so COM3 is the selected entry and every click below talks to that printer.
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(tree.AddDosDevice("com3", printer.OpenPty()));
        page = std::make_unique<CDialog_PosG4>();
        page->Create();
        ASSERT_EQ(page->SelectedPortKind(), PORT_COM);
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // Kept for the whole fixture, so each case runs under the scaled timing and the Chinese 2052
    // locale that the expected box texts assume.
    const ScaledTime time;
    const Locale locale{true, 2052};
    DeviceFixture tree;
    FakePrinter printer;
    std::unique_ptr<CDialog_PosG4> page;
};

} // namespace

TEST_F(PosG4Batch, DefaultSettingsGiveTheGoldenBatch)
{
    // The second argument 0 picks the COM entry, matching the fixture's name.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosG4>(2052, 0)), Hex(ReadFixture("posg4_default_com_2052.hex")));
}

TEST_F(PosG4Batch, EachSettingGoesOutAsItsItem)
{
    CDialog_PosG4 page; // the batch needs no window
    // Each row pairs a snapshot of one combo index with the item bytes it must produce; index 0
    // means not set and sends nothing, and higher indexes send index minus one, e.g. 1020 at index
    // 3 gives 1B5402.
    ExpectItems(page, {
        {"ticket detection off", Snapshot(PORT_USB, {{1020, 1}}), "1B5400"},
        {"ticket detection for waiting receipts", Snapshot(PORT_USB, {{1020, 3}}), "1B5402"},
        {"take-paper sensitivity high", Snapshot(PORT_USB, {{1021, 3}}), "1B5702"},
        {"encoding ANSI", Snapshot(PORT_USB, {{1022, 1}}), "1B5200"},
        {"encoding UTF-8", Snapshot(PORT_USB, {{1022, 4}}), "1B5203"},
        {"DHCP on 1024", Snapshot(PORT_USB, {{1024, 2}}), "1B6401"},
        {"MAC mode is no setting", Snapshot(PORT_USB, {{1023, 4}}), ""},
        {"speed 300", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"buzzer on error", Snapshot(PORT_USB, {{1018, 2}}), "1B1F01"},
    });

    // The three items of the page between the black mark and DHCP, then the direction.
    const PageState s = Snapshot(PORT_USB, {{1019, 1}, {1020, 2}, {1021, 1}, {1022, 3}, {1024, 1}, {1036, 2}});
    // Ids are given out of order on purpose: the batch still emits 1019, 1020, 1021, 1022, 1024,
    // then 1036, e.g. 1022 at index 3 becomes 1B5202, and the whole run is wrapped in the
    // envelope.
    EXPECT_EQ(Hex(*Build(page, s)),
              Hex(Envelope(QByteArray::fromHex("1B2200" "1B5401" "1B5700" "1B5202" "1B6400" "1B6301"))));
}

TEST_F(PosG4Page, ItsOwnListsUnderBothLanguages)
{
    const QStringList speeds{"180mm/s", "220mm/s", "260mm/s", "300mm/"};
    const struct {
        bool chinese;
        int lcid;
        const char* notSet;
        QStringList buzzer;
        const char* speedLabel;
    } cases[] = {
        {true, 2052, "不设置", {"不设置", "禁止", "错误允许"}, "打印速度:"},
        {false, 1033, "Not Set", {"Not set", "Prohibited", "Error allowed"}, "Print Speed:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        // The locale is set before Make so the page is created under that language.
        const Locale locale(c.chinese, c.lcid);
        ForgetPorts();
        Make();
        // The speed list is the language's not-set item followed by the four shared speeds.
        EXPECT_EQ(ItemsOf(*page, 1037), QStringList{c.notSet} + speeds);
        EXPECT_EQ(ItemsOf(*page, 1018), c.buzzer);
        EXPECT_EQ(page->LabelOf(1037)->text(), c.speedLabel);
        // Controls the English template lacks keep their Chinese texts.
        EXPECT_EQ(page->LabelOf(1020)->text(), "单据检测:");
        EXPECT_EQ(page->ButtonCtrl(1204)->text(), "生产测试");
        EXPECT_EQ(page->ButtonCtrl(1205)->text(), "切刀测试");
        // Destroyed at the end of each pass so the next Make starts a fresh page under the next
        // locale.
        page.reset();
    }
}

TEST_F(PosG4Page, ControlsAndDefaultsAfterCreation)
{
    const Locale locale(true, 2052);
    Make();
    for (int id : {1020, 1021, 1022, 1023, 1024})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // 1181 loads the model defaults; the indexes checked below are the values it sets.
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1020), 1);
    EXPECT_EQ(page->IndexOf(1021), 2); // "中"
    EXPECT_EQ(page->IndexOf(1022), 1); // "ANSI"
    EXPECT_EQ(page->IndexOf(1024), 0); // DHCP has no default
    EXPECT_EQ(page->IndexOf(1037), 2); // "220mm/s"
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSG4");
    // 1023 is the MAC-mode combo, which is why it produces no batch item.
    EXPECT_EQ(page->Ids().macMode, 1023);
    EXPECT_EQ(page->EditCtrl(1040)->text(), "0");
    // No self-test, no hidden 1203, no automation delay or download box; the parallel kind hidden.
    for (int absent : {1203, 1209, 2149, 1324})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    // 1293 exists but is hidden, and its row is bound to no port kind.
    EXPECT_TRUE(page->GetDlgItem(1293)->isHidden());
    EXPECT_EQ(page->RowOf(1293)->on, frame::On::None);
    EXPECT_EQ(page->Table().bitmapMaxWidth, 576);
    // An operator change of a setting of the page's own is marked.
    Choose(*page, 1022, 4);
    EXPECT_TRUE(page->IsChosen(1022));
}

TEST_F(PosG4Page, NetworkResultsInABox)
{
    const Locale locale(true, 2052);
    Make();
    Choose(*page, 1000, 2); // NET
    page->IpCtrl(1217)->SetText(kNobody);
    BoxRecorder boxes;
    // 1229 fetches the network parameters; on this page the failure goes to a box and the list
    // 1282 stays empty.
    Click(*page, 1229);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::GetNetParamsFailed)}));
    EXPECT_EQ(page->ListCtrl(1282)->count(), 0);
}

TEST_F(PosG4DeviceTimed, ProductionTestSendsItsFourBytesAlone)
{
    const struct {
        const char* name;
        std::function<void()> script;
        const char* text;
    } cases[] = {
        {"silent printer", [] {}, "设置完成！"},
        {"ERROR reply", [this] { printer.ReplyToAny("ERROR"); }, "设置失败！"},
        {"write stalls", [this] { printer.SetStalled(true); }, "设置失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer's rules, stall and records are reset each pass so one case's behaviour
        // cannot leak into the next.
        printer.ClearRules();
        printer.SetStalled(false);
        printer.ClearRecords();
        c.script();
        BoxRecorder boxes;
        Click(*page, 1204);
        // ASSERT rather than EXPECT, because boxes[0] is read on the next line.
        ASSERT_EQ(boxes.Texts(), QStringList({c.text}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        ExpectIdle(*page);
        // The stall is lifted before the printer is checked, and the stalled case checks only the
        // failure box, not what reached the printer.
        printer.SetStalled(false);
        if (std::string(c.name) != "write stalls")
            ExpectReceived(printer, QByteArray::fromHex("1D673400"));
    }
}

TEST_F(PosG4DeviceTimed, CutterTestSendsFiftyCuts)
{
    BoxRecorder boxes;
    Click(*page, 1205);
    // Fifty cuts of 1D564260 make 200 bytes in one stream.
    ExpectReceived(printer, QByteArray::fromHex("1D564260").repeated(50));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    ExpectIdle(*page);

    printer.ClearRecords();
    // One recorder spans both clicks, so after the ERROR reply the list holds the earlier success
    // and then the failure.
    printer.ReplyToAny("ERROR");
    Click(*page, 1205);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置失败！"}));
    ExpectIdle(*page);
}
