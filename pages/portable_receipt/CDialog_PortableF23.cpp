/*
 * Builds the table of the F23 page and of pages that are variants of it. PortableTable reads a
 * Variant: with serialRoleAndRf set, it adds the serial groups, the master/slave row, the hidden
 * date and the RF address row, and allows COM besides USB. Each page keeps its Variant in
 * m_variant, which controls the RF defaults in InitOrDefault, the class rule in validation, and
 * the pause and role item in BuildSettings. The print test prints width lines, then downloads a
 * test bitmap and prints it with FS P.
 */
#include "pages/portable_receipt/CDialog_PortableF23.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

constexpr int kRfSwitch = CDialog_PortableF23::kRfSwitch;
constexpr int kBtRole = 1042;       // the module's master/slave role (F23 only)
constexpr int kDateSwitch = 1049;   // the hidden factory date: never shown, checked or sent
constexpr int kClearButton = 1287;  // the feed-counter reset, in every edition
// Counted with AnsiLength over the fields joined together. For example, "00", "84", "00" and "01"
// give 8.
constexpr int kRfBytes = 8;         // four hexadecimal pairs
// Written into the first four RF edits by InitOrDefault, only while Default Settings is checked.
constexpr const char* kRfDefaults[4] = {"00", "84", "00", "01"};
// Between the download's reply window and FS P: the printer stores the bitmap first.
constexpr int kStoreBitmapMs = 2000;

// Must get the same panel that PortableTable passes to WithAutomationPanel, so that the automation
// ids match the rows.
FrameIds PortableIds(const CDialog_PortableF23::Variant& v, const AutomationPanelOptions& panel)
{
    FrameIds ids = AutomationIds(panel);
    // 1017, 1050-1056 and 1040/1049 are settings here (or absent), not the network panel or the
    // hex and file send; the print test has no count (1039 is an RF field).
    ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    ids.countEdit = 0;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    ids.btClassSwitch = 1047;
    // In this variant 1042 is the role setting, so the Bluetooth on/off switch moves to 1050, the
    // same choice as btSwitch in PortableTable.
    if (v.serialRoleAndRf) {
        // The serial groups stay in place: their controls are enabled for a COM entry only.
        ids.pcSerialGroup = 0;
        ids.btSwitch = 1050;
    } else {
        ids.WithoutPcSerial();
    }
    return ids;
}

} // namespace

PageTable CDialog_PortableF23::PortableTable(int templateId, const Variant& v)
{
    const std::vector<const char*> switchItemsEn{"Not Set", "Set"};
    // Must match ids.btSwitch from PortableIds for the same variant.
    const int btSwitch = v.serialRoleAndRf ? 1050 : 1042;

    // These rows set the display order; BuildSettings sends the items in its own order.
    std::vector<std::vector<ControlRow>> settings{
        // The language default follows the system locale (ModelDefaults).
        {frame::PosSetting(1010)},
        {frame::PosSetting(1015).DropWidth(200)},
        // The font item goes by the text up to "(".
        {Setting(1011, "字体:", {"不设置", "6×12(12×12)", "8×16(16×16)"}, 1, 0)
             .En(nullptr, {"Not Set", "6×12(12×12)", "8×16(16×16)"})},
        {frame::PosSetting(1012)},
        {frame::PosSetting(1019).Defaults(1, 0)},
        {frame::PosSetting(1036)},
    };
    if (v.serialRoleAndRf)
        settings.push_back({Setting(kBtRole, "主从模式:", {"不设置", "从模式", "主模式"}, 1, 0)
                                .En("Master-slave Mode:", {"Not Set", "Slave Mode", "Master Mode"})});
    // Default index 2, "开背光".
    settings.push_back({Setting(1053, "液晶背光:", {"不设置", "关背光", "开背光"}, 2, 0)
                            .En("LCD Backlight:", {"not set", "off", "on"})});
    settings.push_back({Setting(1054, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)
                            .En("Auto Shutdown Mode:",
                                {"not set", "never", v.powerOffEn[0], v.powerOffEn[1], v.powerOffEn[2]})});

    std::vector<std::vector<ControlRow>> maker{
        {Switch(1043, "制造商名称:", 1027, 1, 0).En("Manufacturer:", switchItemsEn), TextSetting(1027, 1043, "Verano")},
        {Switch(1044, "打印机型号:", 1028, 1, 0).En("Printer Model:", switchItemsEn), TextSetting(1028, 1044, "F23")},
    };
    // The date row is hidden and is never sent. The RF switch enables its edits through the
    // enableGroups entry below.
    if (v.serialRoleAndRf) {
        maker.push_back({Switch(kDateSwitch, "出厂日期:", 1275, 0, 0).With(Hidden), Date(1275).With(Hidden)});
        std::vector<ControlRow> rf{Setting(kRfSwitch, "射频地址:", Items(kSwitchItems), 0, 0, On::EnableGroup)
                                       .En("RF Address:", Items(kSwitchItemsEn))};
        // One hexadecimal pair per edit.
        for (int id : kRfFields)
            rf.push_back(Edit(id).MaxLength(2));
        maker.push_back(std::move(rf));
    }

    // The block's defaults come from the Bluetooth switch; none of them is a default exchange.
    std::vector<GroupRow> bluetooth{frame::BluetoothGroup(v.serialRoleAndRf ? 2 : 1, {1045, 1046, 1047},
                                                          {1029, 1035, 1038}, btSwitch, {.defaultExchange = false})};
    bluetooth = WithControlChanged(std::move(bluetooth), btSwitch, [&v](ControlRow& c) { c.label = v.btSwitchLabel; });
    // The device-type edit takes digits only.
    bluetooth = WithControlChanged(std::move(bluetooth), 1038, [](ControlRow& c) { c.flags |= Digits; });

    std::vector<GroupRow> groups{PortTypeGroup(0)};
    if (v.serialRoleAndRf) {
        SerialGroupOptions serial;
        serial.pcGroupId = 0;
        groups.push_back(PcSerialGroup(0, serial));
        groups.push_back(PrinterSerialGroup(0, serial));
    }
    groups.push_back({0, nullptr, nullptr, v.serialRoleAndRf ? 1 : 0, std::move(settings), {}});
    groups.push_back({0, nullptr, nullptr, 1, std::move(maker), {}});
    // BluetoothGroup's result is the vector's single group, moved into place.
    groups.push_back(std::move(bluetooth.front()));
    groups.push_back({0,
                      nullptr,
                      nullptr,
                      2,
                      {
                          DefaultsAndSetRow(),
                          {Button(1208, "打印测试", On::PrintTest).En("Print Test"),
                           Button(kClearButton, "清除走纸距离与切刀次数", On::ClearPaperDistance)
                               .En("Clear paper walk And Cut")},
                      },
                      {}});
    groups.push_back(BitmapGroup(2));

    // Built once and used both for the groups and for PortableIds.
    const AutomationPanelOptions panel = WithRunButtons(PortableAutomationPanel());
    // English labels and items of the templates where the shared rows have others.
    groups = WithEnglish(WithAutomationPanel(std::move(groups), panel),
                         {
                             {1010, "Language:"},
                             {1015, "Code Page:"},
                             {1011, "Font:"},
                             {1012, "Paper Sensor:"},
                             {1019, "Black Mark Check:"},
                             {1036, "Print Direction:"},
                             {btSwitch, "Bluetooth Open:", {"on", "off"}},
                             {1041, v.btAuthLabelEn, {"Not Set", "NO", "YES"}},
                             {1045, "Bluetooth Name:", switchItemsEn},
                             {1046, "Bluetooth Password:", switchItemsEn},
                             {1047, "Bluetooth Device Type:", switchItemsEn},
                         });

    // Without serialRoleAndRf the page is USB only, has no serial preset, and has no RF enable
    // group.
    return {
        .automationForm = v.automationForm,
        .templateId = templateId,
        .modelType = v.modelType,
        .ports = v.serialRoleAndRf ? unsigned(PortsCom | PortsUsb) : unsigned(PortsUsb),
        .testBitmap = v.testBitmap,
        .englishTemplate = true,
        .enterKey = EnterKey::Forward,
        .btName = v.btName,
        .btStartsOn = true, // the module is on until the operator switches it off
        .bitmapMaxWidth = v.bitmapMaxWidth,
        .firstRunSerialPreset = v.serialRoleAndRf,
        .ids = PortableIds(v, panel),
        .printTest = v.printTest,
        .groups = std::move(groups),
        .enableGroups = v.serialRoleAndRf
                            ? std::vector<EnableGroup>{{.switchId = kRfSwitch,
                                                        .controls = {std::begin(kRfFields), std::end(kRfFields)}}}
                            : std::vector<EnableGroup>{},
    };
}

namespace {
// Defined above kTable in the same file, so it is initialized before PortableTable reads it.
const CDialog_PortableF23::Variant kF23;
} // namespace

const PageTable CDialog_PortableF23::kTable = PortableTable(IDD, kF23);

CDialog_PortableF23::CDialog_PortableF23()
    : CDialog_PortableF23(kTable, kF23)
{
}

// A variant page passes a table built by PortableTable from that same variant, because
// BuildSettings and validation read m_variant and assume those rows exist.
CDialog_PortableF23::CDialog_PortableF23(const PageTable& table, const Variant& variant)
    : CModelPage(table)
    , m_variant(variant)
{
}

void CDialog_PortableF23::ModelDefaults(bool withDefaults)
{
    frame::LocaleAndEditionDefaults(*this, withDefaults);
}

// Runs after the base initialization, so the RF texts written here take the place of whatever the
// base put in those edits.
void CDialog_PortableF23::InitOrDefault(int init)
{
    CModelPage::InitOrDefault(init);
    const FrameIds& ids = Ids();
    if (m_variant.serialRoleAndRf && IsChecked(ids.defaultSettings)) {
        for (int i = 0; i < 4; ++i)
            SetWindowText(kRfFields[i], QString::fromLatin1(kRfDefaults[i]));
    }
}

void CDialog_PortableF23::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

// Joins the RF edits in order. For example, "00", "84", "00" and "01" give "00840001".
QString CDialog_PortableF23::RfText(const PageState& s)
{
    QString text;
    for (int id : kRfFields)
        text += s.text(id);
    return text;
}

CModelPage::InputCheck CDialog_PortableF23::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    FrameIds ids = Ids();
    // Setting the id to 0 makes CheckBluetoothTexts skip the device-type text. BuildSettings still
    // reads the real ids.
    if (!m_variant.classRule)
        ids.btClassSwitch = 0;
    frame::CheckBluetoothTexts(s, ids, check);
    // An RF address of the wrong length refuses the Set by itself, whatever the bypass flag says.
    if (s.index(kRfSwitch) > 0 && AnsiLength(RfText(s)) != kRfBytes)
        return {QString(), platform::LoadStringId(sid::RfAddressInvalid)};
    // The manufacturer and model are limited to 16 bytes here.
    frame::CheckManufacturerAndModel(s, check, 16);
    return check;
}

bool CDialog_PortableF23::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const FrameIds& ids = Ids();
    const int type = m_modelType;
    // Each chosen item after the page's pause (waited before the batch's one write).
    const auto item = [&](bool chosen, const auto& append) {
        if (!chosen)
            return;
        if (m_variant.itemPauseMs > 0)
            b.AddPause(m_variant.itemPauseMs);
        append();
    };
    const auto index = [&s](int id) { return s.index(id); };

    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b); // COM only; the F23i page has no serial parameters
    item(index(1010) > 0, [&] { b.AddSettingLanguage(index(1010) - 1, 0, type); });
    // Sends the font text before "(": "6×12(12×12)" sends "6×12".
    item(index(1011) > 0, [&] { b.AddSettingFont(s.text(1011).section(QLatin1Char('('), 0, 0), 0, type); });
    item(index(1012) > 0, [&] { b.AddSettingPaperSensitivity(index(1012) - 1); });
    item(index(1036) > 0, [&] { b.AddSettingPrintDirection(index(1036) - 1); });
    // The code page is sent only while its combo is enabled.
    item(index(1015) > 0 && s.enabled(1015), [&] { b.AddSettingCodePage(index(1015) - 1); });
    item(index(1019) > 0, [&] { b.AddSettingBlackMark(index(1019) - 1); });
    item(index(ids.btAuth) > 0, [&] { b.AddSettingBtAuth(index(ids.btAuth) - 1, 0, type); });
    if (m_variant.serialRoleAndRf)
        item(index(kBtRole) > 0, [&] { b.AddSettingBtRole(index(kBtRole) - 1, 0, type); });
    item(index(ids.btNameSwitch) > 0, [&] { b.AddSettingBtName(s.text(ids.btName), 0, type); });
    item(index(ids.btPinSwitch) > 0, [&] { b.AddSettingBtPassword(s.text(ids.btPin), 0, type); });
    // Uses the page's real class ids, so the device type is sent whenever its switch is on, even
    // if classRule is off.
    item(index(ids.btClassSwitch) > 0, [&] { b.AddSettingBtClass(s.text(ids.btClass), 0, type); });
    // Fails the build (string 229) unless the fields read as four hexadecimal pairs.
    item(index(kRfSwitch) > 0, [&] { b.AddSettingRfAddress(RfText(s)); });
    item(index(1043) > 0, [&] { b.AddSettingManufacturer(s.text(1027)); });
    item(index(1044) > 0, [&] { b.AddSettingModelName(s.text(1028)); });
    item(index(1053) > 0, [&] { b.AddSettingLcdBacklight(index(1053) - 1); });
    item(index(1054) > 0, [&] { b.AddSettingAutoPowerOff(index(1054) - 1); });
    // Closes the envelope that starts with 1B 09.
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// If the port does not open, nothing is printed. Once it is open, it is closed whether or not the
// bitmap part succeeds.
void CDialog_PortableF23::OnPrintTest()
{
    if (!OpenSelectedPort())
        return;
    const PrintTestRecipe& test = Table().printTest;
    // Passes the recipe's line count as both line counts.
    m_port.PrintWidthTest(test.widthType, test.lines, test.lines);
    DownloadAndPrintTestBitmap();
    m_port.ClosePort();
}

// Returns false with nothing written if the bitmap cannot be prepared. Otherwise it returns true
// after the download is sent, and FS P 0 is sent only when SleepMs returns true.
bool CDialog_PortableF23::DownloadAndPrintTestBitmap()
{
    // Checked and built whole on the GUI thread (its box there) before anything is written.
    QByteArray download;
    if (!PrepareBitmapDownload(QString::fromUtf8(kTestBitmap), 0, download, true))
        return false;
    QString reply;
    // The reply is collected but not examined.
    m_port.SendSettingBatch(download, &reply, false);
    if (platform::Clock::SleepMs(kStoreBitmapMs))
        m_port.SendFsP(0);
    return true;
}
