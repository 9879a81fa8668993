// What the production tools' pages take of the frame: pages without settings roles, whose own
// controls at the ids of the model pages' settings the frame leaves alone; Set buttons of a page's
// own that send without the refusal of a Set with nothing chosen. Test pages of the toolbox's
// VID/PID shape and of the WiFi module page's shape, over a fake printer behind a pty as COM3.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QListWidget>

#include <vector>

using namespace pagetest;
using frame::On;

namespace {

constexpr int kCom = 0; // port entries: COM3, USB1
constexpr int kUsb = 1;

// Every block of the frame left out, settings included: no role is left.
frame::FrameIds NoRoles()
{
    frame::FrameIds ids;
    ids.WithoutEveryBlock();
    return ids;
}

// The toolbox's VID/PID group: its own port combo 2158 and baud combo 2161 are the only roles; the
// page's other controls sit at ids that are the settings, Set, Default Settings, count edit,
// download button, network button and automation list of the model pages.
class VidPidShapePage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        static const frame::PageTable table = [] {
            frame::FrameIds ids = NoRoles();
            ids.portCombo = 2158;
            ids.pcBaud = 2161;
            return frame::PageTable{
                .templateId = 176,
                .ports = frame::PortsCom | frame::PortsUsb,
                .pcSerialPreset = {0, 0, 0, 0}, // "9600"
                .ids = ids,
                .groups = {{0,
                            "VID/PID",
                            nullptr,
                            0,
                            {
                                {frame::Combo(2158, "端口", {}, On::PortType),
                                 frame::Combo(2161, nullptr, {"9600", "19200", "38400", "57600", "115200"})},
                                {frame::Button(1232, "设置", On::Page)},
                            },
                            {}},
                           {0,
                            "其他",
                            nullptr,
                            1,
                            {
                                {frame::Combo(1005, "A:", {"a0", "a1", "a2"}, On::Page)},
                                {frame::Combo(1010, "B:", {"b0", "b1", "b2"}, On::Page)},
                                {frame::Combo(1017, "C:", {"c0", "c1", "c2"})},
                                {frame::Button(1030, "设置")},
                                {frame::Button(1032, "下载")},
                                {frame::Edit(1039, "次数:")},
                                {frame::Check(1181, "勾选")},
                                {frame::Button(1229, "读取")},
                                {frame::List(1282)},
                            },
                            {}}},
            };
        }();
        return table;
    }

    VidPidShapePage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09, 0x1B, 0x15});
    }
    void OnPageCommand(int id) override
    {
        if (id == 1232)
            SendSettingsFromControls(false);
    }
};

// The WiFi module page's shape: the PC serial combos at 1014-1017, two Set buttons of its own
// (1203 the mode, 1208 the parameters) whose batch depends on the button, and the frame's Set 1030.
class TwoSetButtonsPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        static const frame::PageTable table = [] {
            frame::FrameIds ids = NoRoles();
            ids.portCombo = 1000;
            ids.pcBaud = 1014;
            ids.pcParity = 1015;
            ids.pcDataBits = 1016;
            ids.pcFlow = 1017;
            return frame::PageTable{
                .templateId = 198,
                .ports = frame::PortsCom | frame::PortsUsb,
                .ids = ids,
                .groups = {{0,
                            nullptr,
                            nullptr,
                            0,
                            {
                                {frame::Combo(1000, "端口:", {}, On::PortType)},
                                {frame::Combo(1014, "波特率:",
                                              {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})},
                                {frame::Combo(1015, "校验:", {"NONE", "ODD", "EVEN"})},
                                {frame::Combo(1016, "数据位:", {"7", "8"})},
                                {frame::Combo(1017, "流控制:", {"NONE", "XON/XOFF", "RTS/CTS"})},
                                {frame::Combo(1002, "Wi-Fi模式:", {"STA", "AP"}),
                                 frame::Button(1203, "设置Wi-Fi模式", On::Page)},
                                {frame::Button(1208, "设置", On::Page), frame::Button(1030, "Set", On::SetSettings)},
                            },
                            {}}},
            };
        }();
        return table;
    }

    TwoSetButtonsPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState& s, SettingBatch& b, QString&) const override
    {
        b.Raw({0x1B, 0x09});
        if (m_nSetKind == 0)
            b.Raw({0x1B, 0x46, static_cast<uint8_t>(s.index(1002))});
        b.Raw({0x1B, 0x15});
        return b.ok();
    }
    void OnPageCommand(int id) override
    {
        m_nSetKind = id == 1203 ? 0 : 1;
        SendSettingsFromControls(false);
    }

    int m_nSetKind = 1; // 0: the Wi-Fi mode, 1: the parameters
};

class PageWithoutSettingsTimed : public ComUsbPageTest<VidPidShapePage> {};
class OwnSetButtonsTimed : public ComUsbPageTest<TwoSetButtonsPage> {};

} // namespace

TEST_F(PageWithoutSettingsTimed, FrameOperationsLeaveThePagesOwnControlsAlone)
{
    page = MakeCreatedPage<VidPidShapePage>();
    EXPECT_EQ(ComboItems(*page, 2158), QStringList({"COM3", "USB1"}));
    EXPECT_EQ(page->IndexOf(2161), 0); // "9600"
    EXPECT_TRUE(page->GetDlgItem(2161)->isEnabled());
    // Nothing of the first InitOrDefault: the download button enabled, no count text.
    EXPECT_TRUE(page->GetDlgItem(1032)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1039)->text(), "");

    // What the page's own operations would leave in its controls.
    page->SetIndex(1005, 2);
    page->EnableControl(1005, false);
    page->SetIndex(1010, 1);
    page->SetIndex(1017, 2);
    page->EnableControl(1030, false);
    page->SetWindowText(1039, "7");
    page->SetCheck(1181, true);
    page->EnableControl(1229, true);
    QListWidget* list = page->ListCtrl(1282);
    list->addItems({"x", "y"});
    list->setCurrentRow(1);
    const auto expectKept = [&] {
        EXPECT_EQ(page->IndexOf(1005), 2);
        EXPECT_FALSE(page->GetDlgItem(1005)->isEnabled());
        EXPECT_EQ(page->IndexOf(1010), 1);
        EXPECT_EQ(page->IndexOf(1017), 2);
        EXPECT_FALSE(page->GetDlgItem(1030)->isEnabled());
        EXPECT_TRUE(page->GetDlgItem(1032)->isEnabled());
        EXPECT_EQ(page->EditCtrl(1039)->text(), "7");
        EXPECT_TRUE(page->IsChecked(1181));
        EXPECT_TRUE(page->GetDlgItem(1229)->isEnabled());
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(page->IndexOf(1282), 1);
    };

    page->InitOrDefault(1);
    page->InitOrDefault(0);
    page->UpdateData(false);
    expectKept();
    EXPECT_EQ(page->IndexOf(2158), 0);

    // The baud combo follows the port entry; nothing else does.
    Choose(*page, 2158, kUsb);
    EXPECT_FALSE(page->GetDlgItem(2161)->isEnabled());
    expectKept();
    page->OnDropdownPortType();
    EXPECT_EQ(page->IndexOf(2158), kUsb);
    EXPECT_FALSE(page->GetDlgItem(2161)->isEnabled());
    Choose(*page, 2158, kCom);
    EXPECT_TRUE(page->GetDlgItem(2161)->isEnabled());
    expectKept();

    // The Set flow over COM3 at the page's baud rate.
    Choose(*page, 2161, 0);
    BoxRecorder boxes;
    Click(*page, 1232);
    EXPECT_TRUE(com.WaitForReceived(4, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 15");
    EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    ExpectIdle(*page);
    expectKept();
}

TEST_F(OwnSetButtonsTimed, EachButtonSendsItsBatchWithoutTheNothingChosenRefusal)
{
    MakePage(kCom);
    BoxRecorder boxes;

    // The mode button: its own batch, job kind 1 behind the wait box, the result box after it.
    Choose(*page, 1002, 1); // "AP"
    {
        const WaitBoxProbe probe;
        Click(*page, 1203);
        EXPECT_TRUE(probe.Text().startsWith("正在设置.")) << probe.Text().toStdString();
    }
    EXPECT_TRUE(com.WaitForReceived(7, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 46 01 1B 15");
    ASSERT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    EXPECT_FALSE(boxes.boxes[0].waitBoxOpen);
    EXPECT_TRUE(boxes.boxes[0].onGuiThread);
    ExpectIdle(*page);

    // The parameters button with nothing chosen sends the bare envelope.
    com.ClearRecords();
    {
        const WaitBoxProbe probe;
        Click(*page, 1208);
        EXPECT_TRUE(probe.Text().startsWith("正在设置.")) << probe.Text().toStdString();
    }
    EXPECT_TRUE(com.WaitForReceived(4, 1000));
    EXPECT_EQ(Hex(com.Received()), "1B 09 1B 15");
    ASSERT_EQ(boxes.Texts(), QStringList({"设置完成！", "设置完成！"}));
    EXPECT_FALSE(boxes.boxes[1].waitBoxOpen);
    ExpectIdle(*page);

    // The frame's Set keeps its refusal: nothing was chosen, nothing is opened or sent.
    com.ClearRecords();
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::NoSettingItems));
    ExpectReceived(com, {});
    ExpectIdle(*page);
}
