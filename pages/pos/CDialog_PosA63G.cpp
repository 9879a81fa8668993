#include "pages/pos/CDialog_PosA63G.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/pos/CDialog_POSE4.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <algorithm>

using namespace frame;

namespace {

constexpr int kFactoryDateSwitch = 1045;
// The largest serial number the printer takes.
constexpr unsigned long long kMaxSerialNumber = 4294967296ULL;
constexpr int kMaxHeartbeat = 255;

// Strings of the serial-number checks (Chinese only).
constexpr int kSerialNumberDigits = 258;
constexpr int kSerialNumberTooLarge = 259;

bool AllDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A text of digits whose value is above the largest serial number (leading zeros count for nothing).
bool AboveMaxSerialNumber(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const QString significant = digits.mid(first);
    return significant.size() > 10 || significant.toULongLong() > kMaxSerialNumber;
}

PageTable PosA63GTable()
{
    using Page = CDialog_PosA63G;
    PageTable t = CDialog_PosA8::PosTable(Page::IDD, {
        .uyghur = false,
        .buzzerAndBlackMark = true,
        .buzzerWith = 2,    // "错误允许"
        .blackMarkWith = 1, // "关"
        .englishTemplate = true,
        // U口 and 网口; the parallel box has no handler on this page.
        .automation = {.shownKinds = {1290, 1291}, .lptKind = Check(1293, "并口")},
        .automationForm = &automation::ReferenceForm,
    });
    // No self-test button, no hex edit and no file send: 1049 is the serial-number switch here.
    t.groups = WithoutControls(std::move(t.groups), {1203, 1040, 1049, 1209, 1210});
    t.ids.WithoutHexAndFileSend();

    const std::vector<const char*> switches = Items(kSwitchItems);
    // The serial-number and heartbeat texts are not loaded by the defaults (Role::None); the
    // serial number has no change handler, the heartbeat is marked against m_strDefHeartbeat.
    t.groups = WithRowAfter(
        std::move(t.groups), kFactoryDateSwitch,
        {Switch(Page::kSerialSwitch, "打印机序列号:", Page::kSerialNumber, 0, 0),
         TextSetting(Page::kSerialNumber, Page::kSerialSwitch, nullptr, On::None).As(Role::None)});
    t.groups = WithRowAfter(std::move(t.groups), Page::kSerialSwitch,
                            {Switch(Page::kHeartbeatSwitch, "心跳间隔：", Page::kHeartbeat, 0, 0),
                             TextSetting(Page::kHeartbeat, Page::kHeartbeatSwitch).As(Role::None).With(Digits)});
    t.groups = WithRowAfter(std::move(t.groups), Page::kHeartbeatSwitch,
                            {Setting(Page::kCloudSwitch, "云打印IP地址端口：", switches, 0, 0, On::EnableGroup),
                             IpAddress(Page::kCloudAddress).Named("云打印IP地址"),
                             Edit(Page::kCloudPort).With(Digits).Named("云打印端口")});
    // The address and the port keep their texts when the switch goes back to "不设置".
    t.enableGroups = {{.switchId = Page::kCloudSwitch, .controls = {Page::kCloudAddress, Page::kCloudPort}}};

    // The English layout's labels and items; the controls it lacks keep their Chinese ones.
    const std::vector<const char*> notSetSet{"Not Set", "Set"};
    t.groups = WithEnglish(frame::WithPosEnglish(std::move(t.groups)),
                           {
                               {1018, "Buzzer:"},
                               {1043, "Manufacturer:", notSetSet},
                               {1044, "Printer Type:", notSetSet},
                               {kFactoryDateSwitch, "Factory Date:"},
                               {1042, "Bluetooth Open:"},
                               {1041, "Enable Bluetooth Password:"},
                               {1046, "Bluetooth Name:"},
                               {1047, "Bluetooth Password:"},
                               {1048, "Bluetooth Type:"},
                               {Page::kSerialSwitch, "Serial Number:", Items(kSwitchItemsEn)},
                               {Page::kHeartbeatSwitch, "KeepAlive:"},
                               {Page::kCloudSwitch, "IPAddressPort"},
                           });
    return t;
}

} // namespace

const PageTable CDialog_PosA63G::kTable = PosA63GTable();

CDialog_PosA63G::CDialog_PosA63G()
    : CDialog_PosA8(kTable)
{
}

void CDialog_PosA63G::InitOrDefault(int init)
{
    if (init == 1)
        SetWindowText(kCloudAddress, QStringLiteral("192.168.1.114"));
    CDialog_PosA8::InitOrDefault(init);
    SetWindowText(kCloudPort, QStringLiteral("10"));
}

void CDialog_PosA63G::OnSelchangeBtSwitch()
{
    CDialog_PosA8::OnSelchangeBtSwitch();
    if (IndexOf(Ids().btSwitch) != 0) // "关闭"
        return;
    m_strDefHeartbeat = IsChecked(Ids().defaultSettings) ? QStringLiteral("10") : QString();
    // The heartbeat edit's change handler marks against the page's default text of it.
    m_defaultTexts[kHeartbeat] = m_strDefHeartbeat;
}

CModelPage::InputCheck CDialog_PosA63G::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    frame::CheckBluetoothTexts(s, Ids(), check);
    if (s.index(kSerialSwitch) == 1) {
        // One text can collect all three messages.
        const QString serial = s.text(kSerialNumber);
        if (frame::LengthOutside(serial, 10))
            check.collected += platform::LoadStringId(sid::SerialNumberLength);
        const bool digits = AllDigits(serial);
        if (!digits)
            check.collected += platform::LoadStringId(kSerialNumberDigits);
        if (digits && !serial.isEmpty() && AboveMaxSerialNumber(serial))
            check.collected += platform::LoadStringId(kSerialNumberTooLarge);
    }
    if (s.index(kHeartbeatSwitch) == 1) {
        const QString heartbeat = s.text(kHeartbeat);
        if (heartbeat.isEmpty() || DecimalValue(heartbeat) > kMaxHeartbeat)
            check.collected += platform::LoadStringId(sid::HeartbeatOutOfRange);
    }
    return check;
}

bool CDialog_PosA63G::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // The reference order up to the model; the language is the item index - 1 throughout.
    frame::AppendUpToModel(s, b, m_modelType, Ids());
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber(s.text(kSerialNumber));
    // A value that does not fit its field fails the whole build (the batch refuses it).
    if (s.index(kHeartbeatSwitch) > 0)
        b.AddSettingKeepAlive(DecimalValue(s.text(kHeartbeat)));
    if (s.index(kCloudSwitch) > 0) {
        const std::array<int, 4> f = frame::IpFields(s.text(kCloudAddress));
        const QString port = s.text(kCloudPort);
        b.AddSettingCloudServer(f[0], f[1], f[2], f[3], port.isEmpty() ? kDefaultCloudPort : DecimalValue(port));
    }
    b.Raw({0x1B, 0x15});
    return b.ok();
}
