// The WiFi module page: its controls under both UI languages, the Wi-Fi mode's effect on them, its
// two Set buttons end to end over a fake printer behind a pty as COM3, its input checks, its items
// built from snapshots, and the texts it refuses to put into the module's AT commands.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/tools/CDialog_WiFi.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Indexes into the port combo 1000, in the order its entries appear.
constexpr int kCom = 0; // port entries: COM3, USB1, NET
constexpr int kUsb = 1;
constexpr int kNet = 2;

// The single message that every failed input check and every refused text produces.
const char* const kWrong = "参数错误！";

class WifiPageTimed : public ComUsbPageTest<CDialog_WiFi> {
protected:
    void TearDown() override
    {
        // One test turns the bypass flag off, and another asserts it is on at its start, so each
        // test ends by putting it back to 1.
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
};

// Under a Chinese UI, but for the pages made English.
class WifiPage : public PageTest {
protected:
    // A page with its window created, in the UI language of `chinese`.
    std::unique_ptr<CDialog_WiFi> Make(bool chinese)
    {
        std::unique_ptr<CDialog_WiFi> page;
        {
            // The language override holds only while the page is created, so the page keeps the
            // captions of that language.
            const Locale ui(chinese, chinese ? 2052 : 1033);
            page = MakeCreatedPage<CDialog_WiFi>();
        }
        // After creation, every test runs under a Chinese UI and LCID 2052, whichever language the
        // page was made in.
        platform::SetChineseUiOverride(true);
        platform::SetSystemLcidOverride(2052);
        return page;
    }
    void TearDown() override
    {
        // Clears both overrides so later tests start from the system's own settings.
        platform::SetChineseUiOverride(std::nullopt);
        platform::SetSystemLcidOverride(std::nullopt);
        PageTest::TearDown();
    }
};

bool Enabled(const CModelPage& page, int id)
{
    return page.GetDlgItem(id)->isEnabled();
}

QStringList GroupCaptions(const CModelPage& page)
{
    // Untitled group boxes are skipped and the titles sorted, so the comparison ignores creation
    // order.
    QStringList captions;
    for (const QGroupBox* box : page.findChildren<QGroupBox*>())
        if (!box->title().isEmpty())
            captions << box->title();
    captions.sort();
    return captions;
}

// A parameters snapshot: the controls given and the network key edit, all enabled unless named in
// `disabled`.
PageState Params(std::initializer_list<std::pair<int, int>> indexes,
                 std::initializer_list<std::pair<int, const char*>> texts,
                 std::initializer_list<int> disabled = {})
{
    // Snapshots always use the COM port entry.
    PageState s = Snapshot(PORT_COM, indexes, texts);
    s[1032]; // the network key edit, present (and enabled) as on the page in STA mode
    // operator[] creates an entry when the id is missing, so a control can be listed as disabled
    // without being given a value.
    for (int id : disabled)
        s[id].enabled = false;
    return s;
}

int Count(const QString& text, const QString& part)
{
    // Failed checks are concatenated into one string, so this count is the number of messages.
    return static_cast<int>(text.count(part));
}

} // namespace

// --- Controls ---------------------------------------------------------------------------------

TEST_F(WifiPage, BothLanguagesHaveTheSameControlsWithTheirCaptionsAndItems)
{
    const auto chinese = Make(true);
    const auto english = Make(false);
    // Both pages, made in different languages, must expose the same set of control ids.
    EXPECT_EQ(chinese->ControlIds(), english->ControlIds());
    for (int id : {1000, 1209, 1217, 1014, 1015, 1016, 1017, 1002, 1203, 1007, 1029, 1222, 1011, 1033, 1282, 1266,
                   1031, 1032, 1003, 1005, 1035, 1009, 1030, 1006, 1223, 1224, 1221, 1010, 1027, 1001, 1028, 1012,
                   1219, 1220, 1208, 1181})
        EXPECT_NE(chinese->GetDlgItem(id), nullptr) << id;

    const struct {
        int id;
        const char* zh;
        const char* en;
    } labels[] = {
        {1000, "端口:", "Port:"},
        {1217, "IP地址:", "IP Address:"},
        {1014, "波特率:", "Baud Rate:"},
        {1017, "流控制:", "Flow control:"},
        {1002, "Wi-Fi模式:", "Wi-Fi Mode:"},
        {1029, "端口(小于65535):", "port:"},
        {1011, "TCP超时时间(t≤600s)：", "TCP Timeout Value(t=600s):"},
        {1031, "名称:", "SSID:"},
        {1032, "密码:", "key:"},
        {1003, "Auth:", "Auth:"},
        {1009, "名称(长度小于20):", "SSID(length less than<10):"},
        {1006, "IP模式:", "IP Mode:"},
        {1223, "IP 地址:", "IP Address:"},
        {1224, "子网掩码:", "Net Mask:"},
        {1010, "名称(长度小于20):", "SSID:"},
        {1001, "加密方式:", "auth:"},
        {1028, "密码(长度大于8，小于20):", "key(length less than 64 and more than 8):"},
        {1012, "网络参数:", "Net Param:"},
        {1220, "子网掩码:", "Mask:"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.id);
        ASSERT_NE(chinese->LabelOf(l.id), nullptr);
        EXPECT_EQ(chinese->LabelOf(l.id)->text(), QString::fromUtf8(l.zh));
        EXPECT_EQ(english->LabelOf(l.id)->text(), QString::fromUtf8(l.en));
    }
    const struct {
        int id;
        const char* zh;
        const char* en;
    } buttons[] = {
        {1209, "打开端口(5秒左右)", "Open Port(5s)"}, {1203, "设置Wi-Fi模式", "Set Wi-Fi Mode"},
        {1266, "搜索路由(耗时30秒左右)", "Scanf AP(need 10s)"}, {1208, "设置", "Set"}, {1181, "还原默认", "Default "},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(chinese->ButtonCtrl(b.id)->text(), QString::fromUtf8(b.zh));
        EXPECT_EQ(english->ButtonCtrl(b.id)->text(), QString::fromUtf8(b.en));
    }

    EXPECT_EQ(ComboItems(*chinese, 1002), QStringList({"STA(CLIENT)", "AP(SOFT AP)"}));
    EXPECT_EQ(ComboItems(*english, 1002), QStringList({"STA", "AP"}));
    EXPECT_EQ(ComboItems(*chinese, 1007), QStringList({"不设置", "TCP SERVER", "TCP CLIENT"}));
    EXPECT_EQ(ComboItems(*english, 1007), QStringList({"Not Set", "TCP SERVER", "TCP CLIENT"}));
    // The English page still shows Chinese items for 1011. This expectation pins that as the
    // current behaviour.
    EXPECT_EQ(ComboItems(*english, 1011), QStringList({"不设置", "设置"}));
    EXPECT_EQ(ComboItems(*english, 1006), QStringList({"Not Set", "DHCP", "static"}));
    EXPECT_EQ(ComboItems(*chinese, 1009), QStringList({"不设置", "设置"}));
    EXPECT_EQ(ComboItems(*english, 1012), QStringList({"Not Set", "Set"}));
    EXPECT_EQ(ComboItems(*english, 1001), QStringList({"Not Set", "OPEN", "WPA2PSK"}));
    EXPECT_EQ(ComboItems(*chinese, 1003), QStringList({"OPEN", "SHARED", "WPAPSK", "WPA2PSK"}));
    EXPECT_EQ(ComboItems(*chinese, 1014),
              QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(ComboItems(*english, 1017), QStringList({"NONE", "XON/XOFF", "RTS/CTS"}));

    EXPECT_EQ(GroupCaptions(*chinese), QStringList({"AP(SOFT AP)模式", "STA(CLIENT)模式", "TCP连接", "Wifi模式设置",
                                                    "串口参数", "网口参数", "连接路由"}));
    EXPECT_EQ(GroupCaptions(*english), QStringList({"AP Mode", "Connect WiFi", "Current COM port", "IP Address Set",
                                                    "STA Mode", "TCP/UDP Connection", "Wifi Mode Set"}));

    // The network list: five columns, three shown; the security text hidden; the terminal and
    // the scan usable.
    const QTableWidget* list = chinese->ReportCtrl(1282);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), 5);
    EXPECT_TRUE(list->isColumnHidden(0));
    EXPECT_TRUE(list->isColumnHidden(4));
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), "Security");
    EXPECT_FALSE(chinese->GetDlgItem(1035)->isVisibleTo(chinese.get()));
    EXPECT_TRUE(Enabled(*chinese, 1209));
    // The port and time-out rows carry the Digits flag.
    EXPECT_EQ(chinese->RowOf(1029)->flags & frame::Digits, frame::Digits);
    EXPECT_EQ(chinese->RowOf(1033)->flags & frame::Digits, frame::Digits);
}

TEST_F(WifiPage, StartsInApModeWithThePortPanelsDefaults)
{
    // A local tree supplies the three port entries COM3, USB1 and NET.
    DeviceFixture tree;
    PlugComFileAndUsb(tree);
    const auto page = Make(true);
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    EXPECT_EQ(page->IndexOf(1000), 0);
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
    EXPECT_FALSE(Enabled(*page, 1217));
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "9600");
    EXPECT_EQ(page->ComboCtrl(1015)->currentText(), "NONE");
    EXPECT_EQ(page->ComboCtrl(1016)->currentText(), "8");
    EXPECT_EQ(page->ComboCtrl(1017)->currentText(), "RTS/CTS");
    for (int id : {1014, 1015, 1016, 1017})
        EXPECT_TRUE(Enabled(*page, id));
    EXPECT_EQ(page->m_nModuleType, CDialog_WiFi::kStandardModule);

    // Index 1 of 1002 is AP, so every station control starts greyed.
    EXPECT_EQ(page->IndexOf(1002), 1); // AP
    EXPECT_EQ(page->IndexOf(1007), 0);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "9100");
    EXPECT_FALSE(Enabled(*page, 1029));
    EXPECT_EQ(page->IpCtrl(1222)->Text(), "192.168.1.1");
    EXPECT_FALSE(Enabled(*page, 1222));
    EXPECT_FALSE(Enabled(*page, 1033));
    // Access-point switches usable, their controls and every station control greyed.
    for (int id : {1010, 1001, 1012, 1007, 1011, 1002, 1203, 1208, 1181})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    for (int id : {1027, 1028, 1219, 1220, 1282, 1266, 1031, 1032, 1003, 1005, 1009, 1030, 1006, 1223, 1224, 1221})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_EQ(page->IpCtrl(1219)->Text(), "192.168.1.1");
    EXPECT_EQ(page->IpCtrl(1220)->Text(), "255.255.255.0");
    EXPECT_EQ(page->IpCtrl(1224)->Text(), "255.255.255.0");
    EXPECT_EQ(ComboItems(*page, 1005), QStringList({"None", "WEP-H", "WEP-A"}));

    // The port entry enables the serial combos for COM and the address for NET; the group stays.
    Choose(*page, 1000, kUsb);
    for (int id : {1014, 1015, 1016, 1017, 1217})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    Choose(*page, 1000, kNet);
    EXPECT_TRUE(Enabled(*page, 1217));
    EXPECT_FALSE(Enabled(*page, 1014));
    EXPECT_TRUE(page->GetDlgItem(1014)->isVisibleTo(page.get()));
    Choose(*page, 1000, kCom);
    EXPECT_TRUE(Enabled(*page, 1014));
    EXPECT_FALSE(Enabled(*page, 1217));
}

TEST_F(WifiPage, SwitchesEnableTheirControlsAndTheModeResetsThem)
{
    const auto page = Make(true);
    // The cases run in order on one page. For 1007, index 1 (TCP SERVER) enables only the port
    // edit, index 2 (TCP CLIENT) also enables the address, and index 0 disables both.
    const struct {
        int combo;
        int index;
        std::vector<int> on;
        std::vector<int> off;
    } cases[] = {
        {1001, 2, {1028}, {}},
        {1001, 1, {}, {1028}},
        {1012, 1, {1219, 1220}, {}},
        {1010, 1, {1027}, {}},
        {1007, 1, {1029}, {1222}},
        {1007, 2, {1029, 1222}, {}},
        {1007, 0, {}, {1029, 1222}},
        {1011, 1, {1033}, {}},
    };
    for (const auto& c : cases) {
        // Traces a case as combo*10+index, so 1001 with index 2 shows as 10012.
        SCOPED_TRACE(c.combo * 10 + c.index);
        Choose(*page, c.combo, c.index);
        for (int id : c.on)
            EXPECT_TRUE(Enabled(*page, id)) << id;
        for (int id : c.off)
            EXPECT_FALSE(Enabled(*page, id)) << id;
    }

    // To STA: the access-point switches back on "不设置" and greyed with what they switched; the
    // station side usable; the access-point texts emptied.
    Type(*page, 1027, "KX-AP");
    Choose(*page, 1002, 0);
    for (int id : {1010, 1001, 1012})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    for (int id : {1010, 1001, 1012, 1027, 1028, 1219, 1220})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    for (int id : {1009, 1006, 1003, 1005, 1031, 1032, 1282})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    // The TCP side is the same in both modes.
    EXPECT_TRUE(Enabled(*page, 1033));

    // Index 2 of 1006 (static) enables the three address controls.
    Choose(*page, 1006, 2);
    for (int id : {1223, 1224, 1221})
        EXPECT_TRUE(Enabled(*page, id)) << id;
    Choose(*page, 1009, 1);
    EXPECT_TRUE(Enabled(*page, 1030));
    Choose(*page, 1003, 1); // SHARED
    // The items of 1005 depend on the security in 1003. Changing 1003 reselects the first item.
    EXPECT_EQ(ComboItems(*page, 1005), QStringList({"WEP-H", "WEP-A"}));
    Choose(*page, 1003, 3); // WPA2PSK
    EXPECT_EQ(ComboItems(*page, 1005), QStringList({"TKIP", "AES"}));
    EXPECT_EQ(page->IndexOf(1005), 0);

    // The edits of names and keys take 20 characters.
    Type(*page, 1030, QString(25, 'n'));
    // Typing 25 characters keeps only 20.
    EXPECT_EQ(page->EditCtrl(1030)->text().size(), 20);

    // "Default" puts back the start state, the port panel's included.
    Choose(*page, 1007, 2);
    page->IpCtrl(1217)->SetText("10.1.2.3");
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1002), 1);
    EXPECT_EQ(page->IndexOf(1007), 0);
    EXPECT_FALSE(Enabled(*page, 1222));
    EXPECT_EQ(page->IpCtrl(1217)->Text(), "192.168.1.114");
    EXPECT_EQ(page->IndexOf(1006), 0);
    EXPECT_FALSE(Enabled(*page, 1009));
    EXPECT_EQ(page->EditCtrl(1030)->text(), "");
}

TEST_F(WifiPage, Rn171ModuleKeepsTheSecurityAndStationNameSwitchesGreyed)
{
    const auto page = Make(true);
    // The module type is set directly before the mode switch that applies it.
    page->m_nModuleType = CDialog_WiFi::kRn171Module;
    Choose(*page, 1002, 0);
    for (int id : {1003, 1005, 1009})
        EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_TRUE(Enabled(*page, 1031));
    // Default leaves the module type alone, so 1009 stays greyed after switching back to STA.
    Click(*page, 1181);
    Choose(*page, 1002, 0);
    EXPECT_FALSE(Enabled(*page, 1009));

    // The key alone, and no station name even from a snapshot that has its switch on.
    const PageState s =
        Params({{1009, 1}}, {{1031, "Office"}, {1032, "12345678"}, {1030, "KX"}, {1035, "WPA2PSK/AES"}});
    // Each length byte counts the text after it: 06 for "Office", 08 for the eight-digit key,
    // which goes out without a security prefix.
    ExpectItems(*page, {{"RN171 key alone, no station name", s, "1B 44 06 4F6666696365 1B 45 08 3132333435363738"}});
}

// --- Items ------------------------------------------------------------------------------------

TEST_F(WifiPage, ItemsFromSnapshots)
{
    const auto page = Make(true);
    // Each case gives a name, a snapshot and the expected bytes in hex; an empty string means no
    // item is built. The cases show that disabled controls contribute nothing and that a picked
    // security text in 1035 takes precedence over 1003 and 1005.
    ExpectItems(
        *page,
        {
            {"TCP SERVER whatever 1222 holds",
             Params({{1007, 1}}, {{1007, "TCP SERVER"}, {1029, "9100"}, {1222, "10.0.0.9"}}, {1222}),
             "1B 47 1D 5443502C5345525645522C393130302C3139322E3136382E312E313030"},
            {"TCP CLIENT to 1222's address",
             Params({{1007, 2}}, {{1007, "TCP CLIENT"}, {1029, "4000"}, {1222, "10.0.0.9"}}),
             "1B 47 18 5443502C434C49454E542C343030302C31302E302E302E39"},
            {"protocol disabled", Params({{1007, 1}}, {{1007, "TCP SERVER"}, {1029, "9100"}}, {1007}), ""},
            {"static with the default addresses",
             Params({{1006, 2}}, {{1223, "192.168.1.1"}, {1224, "255.255.255.0"}, {1221, "192.168.1.1"}}),
             "1B 42 01 2C 7374617469632C3139322E3136382E312E312C3235352E3235352E3235352E302C3139322E3136382E312E31"},
            {"static with a blank field",
             Params({{1006, 2}}, {{1223, "10..0.1"}, {1224, "255.0.0.0"}, {1221, "10.0.0.1"}}),
             "1B 42 01 22 7374617469632C31302E302E302E312C3235352E302E302E302C31302E302E302E31"},
            {"DHCP", Params({{1006, 1}}, {}), "1B 42 00"},
            {"access point OPEN whatever the key", Params({{1001, 1}}, {{1001, "OPEN"}, {1028, "abcdefgh"}}),
             "1B 49 09 4F50454E2C4E4F4E45"},
            {"access point WPA2PSK and key", Params({{1001, 2}}, {{1001, "WPA2PSK"}, {1028, "abcdefgh"}}),
             "1B 49 14 5750413250534B2C4145532C6162636465666768"},
            {"access point network parameters", Params({{1012, 1}}, {{1219, "192.168.1.1"}, {1220, "255.255.255.0"}}),
             "1B 4A 19 3139322E3136382E312E312C3235352E3235352E3235352E30"},
            {"time-out", Params({{1011, 1}}, {{1033, "600"}}), "1B 56 03 363030"},
            {"time-out edit disabled", Params({{1011, 1}}, {{1033, "600"}}, {1033}), ""},
            {"station name", Params({{1009, 1}}, {{1030, "KX-01"}}), "1B 41 05 4B582D3031"},
            {"access-point name", Params({{1010, 1}}, {{1027, "KX-AP"}}), "1B 48 0F 313142474E2C4B582D41502C434831"},
            {"picked security WPA2PSK/AES with an 8-character key",
             Params({}, {{1031, "Office"}, {1032, "12345678"}, {1035, "WPA2PSK/AES"}, {1003, "OPEN"}, {1005, "None"}}),
             "1B 44 06 4F6666696365 1B 45 14 5750413250534B2C4145532C3132333435363738"},
            {"picked security mixed: the first names it contains",
             Params({}, {{1031, "A"}, {1032, "12345678"}, {1035, "WPAPSKWPA2PSK/TKIPAES"}}),
             "1B 44 01 41 1B 45 14 57504150534B2C544B49502C3132333435363738"},
            {"typed security when nothing was picked",
             Params({}, {{1031, "A"}, {1032, "12345678"}, {1003, "SHARED"}, {1005, "WEP-A"}}),
             "1B 44 01 41 1B 45 15 5348415245442C5745502D412C3132333435363738"},
            {"name without key: no security item", Params({}, {{1031, "A"}}), "1B 44 01 41"},
            {"key edit disabled: no network items", Params({}, {{1031, "A"}, {1032, "12345678"}}, {1032}), ""},
            {"a name in Chinese goes out in UTF-8", Params({}, {{1031, "网络"}}), "1B 44 06 E7BD91E7BB9C"},
        });

    // A 25-character network name passes the checks (bypass flag set) and is sent.
    const PageState longName = Params({}, {{1031, "ABCDEFGHIJKLMNOPQRSTUVWXY"}});
    // The check reports a single message, while ExpectItems still builds the item. Building items
    // here does not depend on the check's result.
    EXPECT_EQ(page->ValidateSettingInputs(longName).collected, kWrong);
    ExpectItems(*page,
                {{"25-character name", longName, "1B 44 19 4142434445464748494A4B4C4D4E4F50515253545556575859"}});
}

TEST_F(WifiPage, TextsThatWouldBreakAnAtCommandAreRefused)
{
    const auto page = Make(true);
    const struct {
        const char* name;
        PageState s;
    } cases[] = {
        {"network name with a line feed", Params({}, {{1031, "Off\nice"}})},
        {"picked security with a control character",
         Params({}, {{1031, "A"}, {1032, "12345678"}, {1035, "WPA2PSK/\x01" "AES"}})},
        {"network key with a quote", Params({}, {{1031, "A"}, {1032, "1234\"5678"}})},
        {"station name with CR", Params({{1009, 1}}, {{1030, "KX\r"}})},
        {"access-point name with a quote", Params({{1010, 1}}, {{1027, "KX\"AP"}})},
        {"access-point key with a tab", Params({{1001, 2}}, {{1001, "WPA2PSK"}, {1028, "abc\tdefgh"}})},
        {"time-out with a quote", Params({{1011, 1}}, {{1033, "6\"0"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(Build(*page, c.s, &why));
        EXPECT_EQ(why, kWrong);
    }
    // Blanks and "/" are plain text: a picked security that holds them goes out.
    ExpectItems(*page, {{"blank in the picked security",
                         Params({}, {{1031, "A"}, {1032, "12345678"}, {1035, "WPA2 PSK/AES"}}),
                         "1B 44 01 41 1B 45 15 575041322050534B2C4145532C3132333435363738"}});
}

TEST_F(WifiPage, InputChecksCountOneMessagePerFailedCheck)
{
    const auto page = Make(true);
    const struct {
        const char* name;
        PageState s;
        int messages;
    } cases[] = {
        {"nothing chosen", Params({}, {}), 0},
        {"port empty", Params({{1007, 1}}, {{1029, ""}}), 1},
        {"port 0", Params({{1007, 1}}, {{1029, "0"}}), 1},
        {"port 65535", Params({{1007, 2}}, {{1029, "65535"}}), 1},
        {"port 9100", Params({{1007, 1}}, {{1029, "9100"}, {1033, ""}}), 0},
        {"port 65534", Params({{1007, 1}}, {{1029, "65534"}}), 0},
        {"port of many digits", Params({{1007, 1}}, {{1029, "000000009100"}}), 1},
        {"station name empty", Params({{1009, 1}}, {{1030, ""}}), 1},
        {"station name of 20 bytes (10 Chinese)", Params({{1009, 1}}, {{1030, "网络网络网络网络网络"}}), 0},
        {"station name of 21 bytes", Params({{1009, 1}}, {{1030, "网络网络网络网络网络A"}}), 1},
        {"access-point name empty", Params({{1010, 1}}, {{1027, ""}}), 1},
        {"access-point key of 7 for OPEN", Params({{1001, 1}}, {{1028, "1234567"}}), 1},
        {"access-point key of 8", Params({{1001, 2}}, {{1028, "12345678"}}), 0},
        {"access-point key of 21", Params({{1001, 2}}, {{1028, "123456789012345678901"}}), 1},
        {"network name of 21 bytes", Params({}, {{1031, "123456789012345678901"}, {1032, "12345678"}}), 1},
        {"network key of 7", Params({}, {{1031, "A"}, {1032, "1234567"}}), 1},
        {"network name and key both wrong: one check", Params({}, {{1031, "123456789012345678901"}, {1032, ""}}), 1},
        {"all five",
         Params({{1007, 1}, {1009, 1}, {1010, 1}, {1001, 1}}, {{1029, "0"}, {1031, "A"}, {1032, "1"}}), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page->ValidateSettingInputs(c.s);
        EXPECT_EQ(Count(check.collected, kWrong), c.messages);
        // The collected text holds nothing besides the messages, with no separators between them.
        EXPECT_EQ(check.collected.size(), c.messages * QString(kWrong).size());
        // The always-shown part stays empty in every case.
        EXPECT_TRUE(check.always.isEmpty());
    }
}

// --- Set end to end ---------------------------------------------------------------------------

TEST_F(WifiPageTimed, SetButtonsAfterStartSendTheirBatches)
{
    MakePage(kCom);
    BoxRecorder boxes;
    {
        // The probe captures the wait box text only while it is in scope, which covers the click.
        const WaitBoxProbe probe;
        Click(*page, 1208);
        EXPECT_TRUE(probe.Text().startsWith("正在设置.")) << probe.Text().toStdString();
    }
    EXPECT_TRUE(com.WaitForReceived(4, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 15");
    ASSERT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    // The result box appears after the wait box has closed, while busy still reads 1.
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_EQ(boxes.boxes[0].busy, 1);
    ExpectIdle(*page);

    com.ClearRecords();
    // The mode button sends 1B 46 followed by the index of 1002: 01 for AP here, 00 for STA below.
    Click(*page, 1203);
    EXPECT_TRUE(com.WaitForReceived(7, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 46 01 1B 15");
    ExpectIdle(*page);

    // STA with nothing chosen: the envelope alone; the mode button sends STA.
    Choose(*page, 1002, 0);
    com.ClearRecords();
    Click(*page, 1208);
    EXPECT_TRUE(com.WaitForReceived(4, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 15");
    com.ClearRecords();
    Click(*page, 1203);
    EXPECT_TRUE(com.WaitForReceived(7, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 46 00 1B 15");
    // Four Sets so far, each with its own completion box.
    EXPECT_EQ(boxes.Texts().size(), 4);
    ExpectIdle(*page);
}

TEST_F(WifiPageTimed, EveryItemOfEachModeInOneBatch)
{
    MakePage(kCom);
    BoxRecorder boxes;

    // AP mode as it starts.
    Choose(*page, 1007, 1);
    Choose(*page, 1010, 1);
    Type(*page, 1027, "KX-AP");
    Choose(*page, 1001, 2);
    Type(*page, 1028, "abcdefgh");
    Choose(*page, 1012, 1);
    Click(*page, 1208);
    // The expected bytes of a full AP batch come from a fixture file. The length of the file's
    // contents tells WaitForReceived how many bytes to wait for.
    QByteArray golden = ReadFixture("wifi_ap_params_com.hex");
    EXPECT_TRUE(com.WaitForReceived(golden.size(), 1000));
    EXPECT_EQ(Hex(com.Received()), Hex(golden));
    ExpectIdle(*page);

    // To STA: nothing of the access point goes any more; the TCP items stay.
    Choose(*page, 1002, 0);
    Choose(*page, 1007, 2);
    Choose(*page, 1011, 1);
    Type(*page, 1033, "600");
    Type(*page, 1031, "Office");
    Type(*page, 1032, "12345678");
    Choose(*page, 1003, 3);
    Choose(*page, 1005, 1); // AES
    Choose(*page, 1009, 1);
    Type(*page, 1030, "KX-01");
    Choose(*page, 1006, 2);
    com.ClearRecords();
    Click(*page, 1208);
    golden = ReadFixture("wifi_sta_params_com.hex");
    EXPECT_TRUE(com.WaitForReceived(golden.size(), 1000));
    EXPECT_EQ(Hex(com.Received()), Hex(golden));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置完成！"}));
    ExpectIdle(*page);

    // Back to AP: no station item, whatever was chosen before.
    Choose(*page, 1002, 1);
    Choose(*page, 1007, 0);
    Choose(*page, 1011, 0);
    com.ClearRecords();
    Click(*page, 1208);
    EXPECT_TRUE(com.WaitForReceived(4, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 15");
    ExpectIdle(*page);
}

TEST_F(WifiPageTimed, PickedSecurityOutlivesTheModeSwitchAndTheEmptiedList)
{
    MakePage(kCom);
    // Filling the hidden edit directly stands for picking a network in the list.
    page->SetWindowText(1035, "WPA2PSK/AES"); // a network picked in the list
    Choose(*page, 1002, 0);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "WPA2PSK/AES");
    Type(*page, 1031, "Office");
    Type(*page, 1032, "12345678");
    Choose(*page, 1003, 1); // SHARED: the picked security wins
    // Builds the bytes from a snapshot without sending them, so the test can look for one item.
    const std::optional<QByteArray> bytes = Build(*page, page->TakeSnapshot());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains(QByteArray("\x1B\x45\x14WPA2PSK,AES,12345678"))) << Hex(*bytes);
    // Default leaves the picked security in place.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1035)->text(), "WPA2PSK/AES");
}

TEST_F(WifiPageTimed, FailedInputChecksOpenNothingWithoutTheBypassFlag)
{
    MakePage(kCom);
    BoxRecorder boxes;
    // With the flag at 0, a failed check stops the Set before the port opens. TearDown sets it
    // back to 1.
    theApp.m_bSkipValidation = 0;
    Choose(*page, 1007, 1);
    const struct {
        const char* port;
        bool passes;
    } ports[] = {{"", false}, {"0", false}, {"65535", false}, {"9100", true}};
    for (const auto& p : ports) {
        SCOPED_TRACE(p.port);
        com.ClearRecords();
        // Boxes and records are cleared on each pass so the single-box assertion covers only this
        // click.
        boxes.boxes.clear();
        Type(*page, 1029, p.port);
        Click(*page, 1208);
        ASSERT_EQ(boxes.Texts().size(), 1);
        if (p.passes) {
            EXPECT_EQ(boxes.Texts()[0], "设置完成！");
            EXPECT_TRUE(com.WaitForReceived(4, 1000));
        } else {
            EXPECT_EQ(boxes.Texts()[0], kWrong);
            ExpectReceived(com, {});
        }
        ExpectIdle(*page);
    }

    // Two failed checks: two messages in one box.
    Type(*page, 1029, "0");
    Choose(*page, 1010, 1);
    boxes.boxes.clear();
    com.ClearRecords();
    Click(*page, 1203); // the checks run for either button
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(Count(boxes.Texts()[0], kWrong), 2);
    ExpectReceived(com, {});
}

TEST_F(WifiPageTimed, RefusedTextsSendNothingWhateverTheBypassFlag)
{
    MakePage(kCom);
    BoxRecorder boxes;
    // Relies on the fixture leaving the bypass flag on, so the refusal below comes from the text
    // itself, not from a check.
    ASSERT_EQ(theApp.m_bSkipValidation.load(), 1);

    Choose(*page, 1010, 1);
    Type(*page, 1027, "KX\"AP");
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts(), QStringList({kWrong}));
    ExpectReceived(com, {});
    ExpectIdle(*page);

    // A 256-byte network name does not fit its length byte: the batch says so.
    Click(*page, 1181);
    Choose(*page, 1002, 0);
    // 256 bytes do not fit in a one-byte length, whose largest value is 255.
    page->SetWindowText(1031, QString(256, 'N'));
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts().size(), 2);
    // The expected failure text comes from SettingBatch itself, so this test follows that class's
    // wording.
    SettingBatch expected;
    expected.AddSettingWifiEsc44Utf8(QString(256, 'N'));
    EXPECT_EQ(boxes.Texts()[1], expected.failureText());
    EXPECT_FALSE(expected.ok());
    ExpectReceived(com, {});
    ExpectIdle(*page);

    // A name that fits alone but not with the rest of the batch: nothing is sent either.
    page->SetWindowText(1031, QString(255, 'N'));
    // The 20-character key and the TCP SERVER item, added to a 255-byte name, overflow the batch.
    Type(*page, 1032, "12345678901234567890");
    Choose(*page, 1007, 1);
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts().size(), 3);
    EXPECT_NE(boxes.Texts()[2], "设置完成！");
    ExpectReceived(com, {});
    ExpectIdle(*page);
}

TEST_F(WifiPageTimed, FailuresReportAfterTheWaitBoxAndTheNextSetWorks)
{
    MakePage(kCom);
    const struct {
        const char* name;
        std::function<void()> script;
        const char* result;
    } cases[] = {
        {"ERROR reply", [this] { com.ReplyToAny("ERROR"); }, "设置失败！"},
        {"silence", [] {}, "设置完成！"},
        {"write stalls", [this] { com.SetStalled(true); }, "设置失败！"},
        {"silence after a stall", [] {}, "设置完成！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply rule and the stall are cleared before each case's script, so one case cannot
        // carry into the next.
        com.ClearRules();
        com.SetStalled(false);
        c.script();
        BoxRecorder boxes;
        Click(*page, 1203);
        ASSERT_EQ(boxes.Texts(), QStringList({c.result}));
        EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
        EXPECT_EQ(boxes.boxes[0].busy, 1);
        ExpectIdle(*page);
    }

    // A printer that hangs up when a batch arrives: that Set ends at the read; the next finds no
    // port to open and says so before any worker starts.
    com.AddRule({.match = {}, .action = FakePrinter::Rule::Close, .reply = {}, .delayMs = 0, .minBytes = 1,
                 .once = true});
    {
        BoxRecorder boxes;
        Click(*page, 1203);
        // Only the number of boxes is checked, not their text.
        EXPECT_EQ(boxes.boxes.size(), 1u);
        ExpectIdle(*page);
    }
    BoxRecorder boxes;
    Click(*page, 1208);
    ASSERT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::OpenPortFailed)}));
    // busy stays at 0 because the open fails before any worker starts.
    EXPECT_EQ(boxes.boxes[0].busy, 0);
    ExpectIdle(*page);
}
