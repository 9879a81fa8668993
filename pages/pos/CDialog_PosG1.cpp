#include "pages/pos/CDialog_PosG1.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

constexpr int kCodePageCombo = 1015;
constexpr int kPrintCodePageButton = 1210;

FrameIds PosG1Ids()
{
    FrameIds ids;
    // No Bluetooth block: 1029, 1035, 1038 and 1046 are settings of their own here.
    ids.WithoutBluetooth().WithoutHexAndFileSend();
    ids.macMode = 1020; // 1017 is the print width
    ids.countEdit = 1076;
    return ids;
}

PageTable PosG1Table()
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    using R = PrintTestRecipe;

    // Defaults: item index with Default Settings checked, then without. The automation panel is
    // the POS pages' (USB, network and serial kinds); its hidden parallel box has no handler here.
    std::vector<GroupRow> groups = WithAutomationPanel(
        // The English template lacks the MAC mode, the date switch, the count, the interface-test
        // box and the automation panel, which keep their Chinese labels.
        frame::WithPosEnglish({
            PortTypeGroup(0),
            TargetIpGroup(0),
            PcSerialGroup(0),
            NetParamsGroup(0, {.macModeCombo = 1020, .getCaption = "获取当前参数"}),
            PrinterSerialGroup(0),
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {frame::PosSetting(1010)},
                 {frame::PosSetting(1015)},
                 {frame::PosSetting(1011)},
                 {frame::PosSetting(1012)},
                 {frame::PosSetting(1013)},
                 {frame::PosSetting(1014).Defaults(1, 0)}, // "ESC/POS指令集"
                 {frame::PosSetting(1016)},
                 {Setting(1017, "打印宽度:", {"不设置", "72mm/576Dot", "64mm/512Dot"}, 1, 0)
                      .En("Print Width:", {"Not Set", "72mm/576Dot", "64mm/512Dot"})},
                 {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许", "切纸允许", "缺纸,切纸,错误允许"}, 1, 0)
                      .En("Buzzer:", {"Not set", "Prohibited", "Error allowed", "Cutter allows", "Cutter/Error allowed"})
                      .DropWidth(200)},
                 {frame::PosSetting(1019).Defaults(1, 0)}, // "关"
                 {frame::PosSetting(1036)},
                 {Setting(1037, "打印速度:", {"不设置", "125mm/s", "170mm/s"}, 2, 0)
                      .En("Print Speed:", {"Not Set", "125mm/s", "170mm/s"})},
                 {Setting(1029, "切刀使能:", {"不设置", "关", "开"}, 2, 0).En("Cutter Enable:", {"Not Set", "OFF", "ON"})},
                 {Setting(1035, "USB接口类型:", {"不设置", "打印机", "虚拟串口"}, 0, 0)
                      .En("USB Interface Type:", {"Not Set", "Printer", "Virtual Serial Port"})},
                 {Setting(1038, "USBID使能:", {"不设置", "使用打印机序列号", "使用MCUID自动生成"}, 0, 0)
                      .En("USBID Enable:",
                          {"Not Set", "Using the printer serial number", "Automatically generated using MCUID"})
                      .DropWidth(180)},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", switchEn),
                  TextSetting(1027, 1043, "Verano")},
                 {Switch(1044, "打印机型号:", 1028, 1, 0).En("Printer Type:", switchEn), TextSetting(1028, 1044, "POSG1")},
                 // The serial-number edit has no change handler: its text is not a marked setting.
                 {Switch(1045, "打印机序列号:", 1263, 0, 0).En("Printer Serial Number:", switchEn), Edit(1263)},
                 {Switch(1046, "出厂日期:", 1275, 1, 1), Date(1275)},
             },
             {}},
            DefaultsAndSetGroup(2),
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(1076, "次数:").With(Digits),
                  Check(1182, "接口测试")},
                 {Button(1209, "打印自检", On::PrintSelfTest).En("Print Self-Test Strip"),
                  Button(kPrintCodePageButton, "打印代码页", On::Page).En("Print Code Page")},
                 {Button(1202, "清走纸距离与切刀次数", On::ClearPaperDistance).En("Clear paper walk And Cut")},
             },
             {}},
            BitmapGroup(2),
        }),
        WithRunButtons({.lptKind = Check(1293, "并口")}));

    return {
        .automationForm = &automation::GForm,
        .templateId = CDialog_PosG1::IDD,
        .modelType = 0,
        .ports = PortsCom | PortsUsb | PortsNet,
        .testBitmap = R"(C:\Temp\Test80.bmp)",
        .englishTemplate = true,
        .enterKey = EnterKey::Flag,
        .bitmapMaxWidth = 576,
        .ids = PosG1Ids(),
        // Lines of 48 columns, each page cut, then the tail mark and the drawer kick; with box 1182
        // the interface test, whose USB leg reports a port that does not open.
        .printTest = {.countCheck = true,
                      .interfaceTestBox = 1182,
                      .reportUsbFailure = true,
                      .widthType = 6,
                      .lines = 5,
                      .pages = R::TestPages,
                      .cut = true,
                      .feed = true,
                      .drawer = true},
        .groups = std::move(groups),
    };
}

} // namespace

const PageTable CDialog_PosG1::kTable = PosG1Table();

CDialog_PosG1::CDialog_PosG1()
    : CDialog_PosA8(kTable)
{
}

CModelPage::InputCheck CDialog_PosG1::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    frame::CheckSerialNumber(s, 1263, check);
    return check;
}

bool CDialog_PosG1::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendHead(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {kCodePageCombo, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1017, &SettingBatch::AddSettingPrintWidth},
        {1018, &SettingBatch::AddSettingBuzzer},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1019, &SettingBatch::AddSettingBlackMark},
    });
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    if (const int v = s.index(1035); v > 0)
        b.AddSettingUsbMode(v - 1);
    // The USB serial id's source: 0 the printer serial number, 1 made from the microcontroller's id.
    if (const int v = s.index(1038); v > 0)
        b.Raw({0x1B, 0x2C, static_cast<uint8_t>(v - 1)});
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    if (s.index(1045) > 0)
        b.AddSettingSerialNumber(s.text(1263));
    if (s.index(1046) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosG1::InitOrDefault(int init)
{
    CDialog_PosA8::InitOrDefault(init);
    LimitMacEdits();
}

void CDialog_PosG1::OnPrintSelfTest()
{
    OnDropdownPortType();
    OnSelchangePortType();
    CDialog_PosA8::OnPrintSelfTest();
}

void CDialog_PosG1::OnPrintCodePage()
{
    if (!OpenSelectedPort())
        return;
    if (const int v = IndexOf(kCodePageCombo); v > 0) {
        // Select the code page (FS . leaves the Chinese mode), then its 128 upper characters.
        QByteArray bytes("\x1C\x2E\x1B\x74", 4);
        bytes.append(static_cast<char>(v - 1));
        for (int c = 0x80; c <= 0xFF; ++c)
            bytes.append(static_cast<char>(c));
        bytes.append('\x0A');
        m_port.SendData(bytes, REPLY_DEFAULT, 0, &m_port.m_reply, 0, 0, 0);
    }
    m_port.ClosePort();
}

void CDialog_PosG1::OnPageCommand(int id)
{
    if (id == kPrintCodePageButton)
        OnPrintCodePage();
}
