// The H13 Bluetooth and WiFi pages and the thermal-transfer Bluetooth and WiFi pages: the G25
// page's controls and batch with their differences (Chinese only, densities "0"-"2", the network
// switch, button 1301's caption, the print mode and the shorter print test).
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_label_h/CDialog_HotTransferG25BT.h"
#include "pages/portable_label_h/CDialog_HotTransferG25W.h"
#include "pages/portable_label_h/CDialog_PortableH13BT.h"
#include "pages/portable_label_h/CDialog_PortableH13W.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"

#include <functional>
#include <memory>

using namespace pagetest;

namespace {

using G25 = CDialog_HotTransferG25;

// Fixture for the four thermal pages: the base setup runs first, then the COM file and the USB
// device are plugged into `tree` before any page is created.
class ThermalVariants : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        PlugComFileAndUsb(tree);
    }
    // The device tree that SetUp plugs into; it lives as long as the fixture, so it outlasts every
    // page a test builds.
    testsupport::DeviceFixture tree;
};

} // namespace

TEST_F(ThermalVariants, EachPageHasTheChineseTemplateWithItsDifferences)
{
    // One row per page. `make` builds a fresh page, so each UI language gets its own instance,
    // created while that language's Locale is in force.
    const struct {
        const char* name;
        std::function<std::unique_ptr<CModelPage>()> make;
        const char* authCaption;
        // True only for the two WiFi rows; the Bluetooth rows expect G25::kNetSwitch disabled.
        bool netSwitch; // enabled
        // True only for the two G25 rows; the H13 pages have no print mode control at all.
        bool printMode;
    } pages[] = {
        {"H13 BT", [] { return std::unique_ptr<CModelPage>(new CDialog_PortableH13BT); }, "设置授权二维码", false, false},
        {"H13 WiFi", [] { return std::unique_ptr<CModelPage>(new CDialog_PortableH13W); }, "设置DeviceID", true, false},
        {"G25 BT", [] { return std::unique_ptr<CModelPage>(new CDialog_HotTransferG25BT); }, "设置授权二维码", false, true},
        {"G25 WiFi", [] { return std::unique_ptr<CModelPage>(new CDialog_HotTransferG25W); }, "设置DeviceID", true, true},
    };
    for (const auto& p : pages) {
        // Every expectation below is the same for both languages, so the Chinese texts must appear
        // under the English UI too.
        for (bool chinese : {true, false}) {
            SCOPED_TRACE(std::string(p.name) + (chinese ? ", Chinese UI" : ", English UI"));
            // A Chinese UI pairs with locale 2052 and an English one with 1033; the Locale is held
            // for the whole iteration.
            const Locale ui(chinese, chinese ? 2052 : 1033);
            ForgetPorts();
            const std::unique_ptr<CModelPage> page = p.make();
            page->Create();
            // The auth button's caption depends on the radio: both Bluetooth rows share one text
            // and both WiFi rows share the other.
            EXPECT_EQ(page->ButtonCtrl(G25::kAuthButton)->text(), QString::fromUtf8(p.authCaption));
            EXPECT_NE(page->EditCtrl(G25::kReplyEdit), nullptr);
            EXPECT_NE(page->EditCtrl(G25::kResultEdit), nullptr);
            EXPECT_EQ(page->GetDlgItem(G25::kNetSwitch)->isEnabled(), p.netSwitch);
            // Protocol, mode, address and port start disabled on every page, even on the WiFi
            // pages where the switch above them is enabled.
            for (int id : {G25::kNetProtocol, G25::kNetMode, G25::kNetAddress, G25::kNetPort})
                EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
            EXPECT_EQ(ComboItems(*page, 1013), QStringList({"不设置", "0", "1", "2"}));
            EXPECT_EQ(page->LabelOf(1010)->text(), "语言:");
            EXPECT_EQ(page->ButtonCtrl(1287)->text(), "清除走纸距离与切刀次数");
            // Control 1181 is hidden and unchecked on all four pages.
            EXPECT_TRUE(page->GetDlgItem(1181)->isHidden());
            EXPECT_FALSE(page->IsChecked(1181));
            EXPECT_EQ(page->EditCtrl(G25::kCount)->text(), "20");
            if (p.printMode) {
                EXPECT_EQ(ComboItems(*page, G25::kPrintMode), QStringList({"不设置", "热敏模式", "热转印模式"}));
                EXPECT_EQ(page->IndexOf(G25::kPrintMode), 0);
            } else {
                // On the H13 pages GetDlgItem returns null for the print mode, so the control is
                // absent rather than hidden.
                EXPECT_EQ(page->GetDlgItem(G25::kPrintMode), nullptr);
            }
        }
    }
}

TEST_F(ThermalVariants, ThePrintModeGoesOutAfterTheBlackMarkPosition)
{
    const CDialog_HotTransferG25BT g25bt;
    const CDialog_PortableH13BT h13;
    // One snapshot serves both pages. It picks item 1 of 1020, item 2 of the print mode and item 1
    // of 1041.
    const PageState s = Snapshot(PORT_USB, {{1020, 1}, {G25::kPrintMode, 2}, {1041, 1}});
    // In both G25 rows, item 2 of the print mode yields 1B4F01 and item 1 yields 1B4F00; in the
    // first row, 1B4F01 sits between the 1B1700 and 1B2700 items.
    ExpectItems(g25bt, {
        {"热转印模式", s, "1B1700 1B4F01 1B2700"},
        {"热敏模式", Snapshot(PORT_USB, {{G25::kPrintMode, 1}}), "1B4F00"},
    });
    // From the same snapshot the H13 page sends only the two neighbouring items, because it
    // ignores the print mode choice.
    ExpectItems(h13, {{"no print mode on H13", s, "1B1700 1B2700"}});
}

TEST_F(ThermalVariants, SetWithNothingChosenSendsNothing)
{
    const Locale ui(true, 2052);
    auto page = MakeCreatedPage<CDialog_PortableH13BT>();
    BoxRecorder boxes;
    // Set (1030) with no item chosen shows only the NoSettingItems message, and the page returns
    // to idle without writing anything.
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    ExpectIdle(*page);
}

namespace {

using H13WiFiTimed = ComUsbPageTest<CDialog_PortableH13W>;
using H13BtTimed = ComUsbPageTest<CDialog_PortableH13BT>;
using G25BtTimed = ComUsbPageTest<CDialog_HotTransferG25BT>;

} // namespace

TEST_F(H13WiFiTimed, ASetCarriesTheNetworkItem)
{
    MakePage(1);
    Choose(*page, G25::kNetSwitch, 1);
    Choose(*page, G25::kNetMode, 1); // Server
    Type(*page, G25::kNetPort, "9100");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // Only the network item goes out: the 1B510A prefix, then comma-separated fields ending in the
    // typed port 9100, wrapped in the page's envelope.
    ExpectReceived(usb, Envelope(QByteArray::fromHex("1B510A") + "0,1, ,9100"));
}

TEST_F(H13BtTimed, AnEmptyCountOpensNoPort)
{
    MakePage(1);
    Type(*page, G25::kCount, "");
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_EQ(boxes.Texts(), QStringList({"次数不能为空！"}));
    // An empty count stops the print test before any session opens, so SessionId stays 0 and USB
    // receives nothing within 500 ms.
    EXPECT_EQ(page->m_port.SessionId(), 0u);
    EXPECT_FALSE(usb.WaitForReceived(1, 500));
}

TEST_F(G25BtTimed, ThePrintTestPrintsTheTestPagesAlone)
{
    MakePage(1);
    Type(*page, G25::kCount, "2");
    Click(*page, 1208);
    // With a count of 2, the G25 print test sends numbered pages 1 and 2 and nothing before them,
    // unlike the K pages, which send width lines first.
    ExpectReceived(usb, NumberedTestPage(1, false) + NumberedTestPage(2, false));
    ExpectIdle(*page);
}
