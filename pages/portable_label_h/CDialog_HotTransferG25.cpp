/*
 * Describes the G25 thermal-transfer page's table (control ids, setting groups with their English
 * captions, print test) and turns its state into a settings batch. It also runs the authorization
 * exchange on a separate port object that only reaches USB printers. The auth button ends any
 * earlier opening and opens the port. Without a registration it sends a fixed sequence and closes
 * once the write is reported or the timer fires. With one it sends the request, gathers reply
 * bytes until kReplyLength, then runs Register on a worker behind a wait box. Each worker write
 * waits for the queued write report through m_writeReported and m_nWritten.
 */
#include "pages/portable_label_h/CDialog_HotTransferG25.h"

#include "comm/CloudAuthorization.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/SharedSettings.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QPointer>

#include <array>
#include <optional>

using namespace frame;

namespace {

using Page = CDialog_HotTransferG25;

// "不设置", then the densities 0-15 (the first three on the Bluetooth and WiFi pages).
constexpr const char* kDensities[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                      "8", "9", "10", "11", "12", "13", "14", "15"};

// WithNotSet puts the not-set item before the 16 densities, giving 17 items. Cutting to 4 keeps
// the not-set item plus "0", "1" and "2".
std::vector<const char*> Densities(const char* notSet, bool all)
{
    std::vector<const char*> items = WithNotSet(notSet, kDensities);
    if (!all)
        items.resize(4);
    return items;
}

// The two Bluetooth switches are given their ids; class switch and class stay 0, so the page has
// neither.
FrameIds G25Ids()
{
    FrameIds ids;
    // 1040 shows the exchange's reply, 1049 and 1050 are the network connection's, 1217 its
    // server address: none of them is the frame's. No automation panel.
    ids.WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.countEdit = Page::kCount;
    ids.btNameSwitch = 1045;
    ids.btPinSwitch = 1046;
    // No Bluetooth class: 1048 is the factory date.
    ids.btClassSwitch = 0;
    ids.btClass = 0;
    return ids;
}

// Builds the rows from the variant, then attaches English captions and items by control id. The
// caption clearing and flag changes run after WithEnglish, so nothing it sets is put back.
// WithControlChanged and WithRowAfter take the groups by value, so each result is assigned back.
std::vector<GroupRow> G25Groups(const Page::Variant& v)
{
    const std::vector<const char*> switchEn{"Not Set", "Set"};
    const SerialGroupOptions serial{.english = true};

    std::vector<GroupRow> groups = WithEnglish(
        WithPosEnglish({
            PortTypeGroup(0),
            PcSerialGroup(0, serial),
            PrinterSerialGroup(0, serial),
            {0,
             nullptr,
             nullptr,
             1,
             {
                 // The language default follows the system locale (ModelDefaults).
                 {PosSetting(1010)},
                 {PosSetting(1011)},
                 {PosSetting(1012).With(Disabled)},
                 {PosSetting(1036)},
                 {Setting(1013, "打印浓度:", Densities(kNotSet, v.densities0To15), 2, 0)},
                 {PosSetting(1014).Defaults(1, 0).With(Disabled)}, // "ESC/POS指令集"
                 {PosSetting(1015).DropWidth(200)},
                 {Setting(Page::kAutoShutdown, "自动关机模式:", {"不设置", "从不", "10分钟", "20分钟", "30分钟"}, 1, 0)
                      .With(Disabled)},
                 {PosSetting(1019).Defaults(1, 0).With(Disabled)}, // "关"
                 {Setting(Page::kBlackMarkPosition, "黑标位置:", {"不设置", "右边", "左边"}, 0, 0).With(Disabled)},
             },
             {}},
            // The network connection: the template has it in Chinese only.
            {0,
             nullptr,
             nullptr,
             1,
             {
                 {Setting(Page::kNetSwitch, "网络连接参数:", Items(kSwitchItems), 1, 0, On::EnableGroup)
                      .With(v.netSwitchDisabled ? unsigned(Disabled) : 0u)},
                 {Setting(Page::kNetProtocol, "协议类型:", {"TCP", "UDP"}, 1, 0, On::None)},
                 {Setting(Page::kNetMode, "CS类型:", {"Client", "Server"}, 1, 0, On::None)},
                 {IpAddress(Page::kNetAddress, "IP地址")},
                 {Edit(Page::kNetPort, "端口").With(Disabled)},
             },
             {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano").With(Disabled)},
                 {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, "F31").With(Disabled)},
                 {Switch(Page::kDateSwitch, "出厂日期:", 1275, 0, 0), Date(1275)},
             },
             {}},
            BluetoothGroup(2, {1045, 1046, 0}, {1029, 1035, 0}, 1042, {.defaultExchange = false, .classRow = false}),
            {0, nullptr, nullptr, 2, {DefaultsAndSetRow()}, {}},
            {0,
             nullptr,
             nullptr,
             2,
             {
                 {Button(1208, "打印测试", On::PrintTest), Edit(Page::kCount, "次数:").With(Digits)},
                 {Button(1287, "清除走纸距离与切刀次数", On::ClearPaperDistance)},
                 {Button(Page::kAuthButton, v.authCaption, On::Page), Edit(Page::kReplyEdit), Edit(Page::kResultEdit)},
             },
             {}},
            BitmapGroup(2),
        }),
        {
            {1013, "Print Density:", Densities(kNotSetEn, v.densities0To15)},
            {Page::kAutoShutdown, "Auto Shutdown:", {"not set", "never", "10mins", "20mins", "30mins"}},
            {Page::kBlackMarkPosition, "Black Mark Position:", {"Not Set", "Right", "Left"}},
            {1042, "Bluetooth Open:"},
            {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
            {1045, "Bluetooth Name:", switchEn},
            {1046, "Bluetooth Password:", switchEn},
            {1043, "Manufacturer:", switchEn},
            {1044, "Printer Type:", switchEn},
            {Page::kDateSwitch, "Factory Date:", switchEn},
            {1208, "Print Test"},
            {1287, "Clear paper walk And Cut"},
        });
    // The serial group boxes exist in the Chinese template only: their captions stay Chinese.
    for (GroupRow& g : groups) {
        if (g.id == 1197 || g.id == 1198)
            g.captionEn = nullptr;
    }
    // Hidden and unchecked: the page starts with every setting on "不设置".
    groups = WithControlChanged(std::move(groups), 1181, [](ControlRow& c) { c.flags |= Hidden; });
    // 1029 and 1035 are the edits passed to BluetoothGroup beside switches 1045 and 1046; they
    // start disabled.
    for (int edit : {1029, 1035})
        groups = WithControlChanged(std::move(groups), edit, [](ControlRow& c) { c.flags |= Disabled; });
    // The print-mode row exists only in this variant, right after the black-mark row.
    // BuildSettings sends its index minus one, so the default 2 ("热转印模式") goes out as 1.
    if (v.printMode) {
        // The printer's default mode is thermal transfer.
        groups = WithRowAfter(std::move(groups), Page::kBlackMarkPosition,
                              {Setting(Page::kPrintMode, "打印模式:", {"不设置", "热敏模式", "热转印模式"}, 2, 0)});
    }
    return groups;
}

} // namespace

// With testPagesOnly the test prints no lines, only the numbered pages. The kNetSwitch entry in
// enableGroups ties protocol, mode, port and address to that switch.
PageTable CDialog_HotTransferG25::ThermalTable(const Variant& v)
{
    // The lines of 32 columns, no logo, the numbered pages without cut, feed or drawer; or the
    // pages alone.
    const PrintTestRecipe test{.countCheck = true, .widthType = 1, .lines = v.testPagesOnly ? 0 : 5,
                               .pages = PrintTestRecipe::TestPages};
    return {
        .templateId = v.templateId,
        .modelType = 10,
        .ports = PortsCom | PortsUsb,
        .englishTemplate = v.englishTemplate,
        .enterKey = EnterKey::Forward,
        .btName = "F31 BT Printer",
        .btStartsOn = true,
        .waitBoxProgress = false,
        .firstRunSerialPreset = true,
        .ids = G25Ids(),
        .printTest = test,
        .groups = G25Groups(v),
        .enableGroups = {{.switchId = Page::kNetSwitch,
                          .controls = {Page::kNetProtocol, Page::kNetMode, Page::kNetPort, Page::kNetAddress}}},
    };
}

// request is the last byte of the 1B 09 1B request in OnSetAuthCode. cacheFile is the file
// Register looks up and appends to, and kind goes to AuthorizePrinter. writesTicket picks the
// ticket rather than the device id as the result, and writeCode is the second byte of the result
// command.
const CDialog_HotTransferG25::Registration CDialog_HotTransferG25::kBluetooth{
    .request = 0x29,
    .cacheFile = R"(d:\BT.txt)",
    .kind = 1,
    .writesTicket = true,
    .writeCode = 0xFF,
    .successText = "二维码下载完成",
};
// Unlike kBluetooth, this writes the device id back to the printer, not the ticket.
const CDialog_HotTransferG25::Registration CDialog_HotTransferG25::kWifi{
    .request = 0x54,
    .cacheFile = R"(d:\WIFI.txt)",
    .kind = 0,
    .writesTicket = false,
    .writeCode = 0x52,
    .successText = "设置DeviceID 成功",
};

const CDialog_HotTransferG25::Variant CDialog_HotTransferG25::kVariant{};
// Built at static initialisation from kVariant, which is defined just above in this file and so is
// already initialised.
const PageTable CDialog_HotTransferG25::kTable = ThermalTable(kVariant);

// The default page: the default variant, and the registration left to its default argument.
CDialog_HotTransferG25::CDialog_HotTransferG25()
    : CDialog_HotTransferG25(kTable, kVariant)
{
}

CDialog_HotTransferG25::CDialog_HotTransferG25(const PageTable& table, const Variant& variant,
                                               const Registration* registration)
    : CModelPage(table)
    , m_variant(variant)
    , m_registration(registration)
{
    // A single-shot fallback for SendAndCloseExchange: if no write report comes, the timeout still
    // closes the port.
    m_exchangeCloseTimer.setSingleShot(true);
    m_exchangeCloseTimer.setTimerType(Qt::PreciseTimer); // never before its time
    connect(&m_exchangeCloseTimer, &QTimer::timeout, this, &CDialog_HotTransferG25::CloseExchange);
    // Queued, so write reports reach the page on its own thread; the worker only sees their effect
    // through m_nWritten and m_writeReported.
    connect(&m_exchange, &AsyncPortBase::PortDataSent, this, &CDialog_HotTransferG25::OnExchangeWritten,
            Qt::QueuedConnection);
    // The settings port object's notifications are another signal: they never reach the reply.
    if (m_registration)
        connect(&m_exchange, &AsyncPortBase::PortDataReceived, this, &CDialog_HotTransferG25::OnAuthReplyByte,
                Qt::QueuedConnection);
}

CDialog_HotTransferG25::~CDialog_HotTransferG25()
{
    // The registration job reads this page's members: it ends before they go.
    StopWorker();
    // Closed only after the worker has stopped, so no write of the job is still pending on it.
    m_exchange.Close();
}

void CDialog_HotTransferG25::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
}

void CDialog_HotTransferG25::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

void CDialog_HotTransferG25::OnPageCommand(int id)
{
    // The authorization button is the only page command handled here; other ids are ignored.
    if (id == kAuthButton)
        OnSetAuthCode();
}

// Messages are collected in check rather than returned at the first problem. A network switch past
// "不设置" with an empty port adds BtNetPortEmpty.
CModelPage::InputCheck CDialog_HotTransferG25::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check, 16);
    CheckBluetoothTexts(s, Ids(), check); // no class switch: 171 and 176 only
    if (s.index(kNetSwitch) > 0 && s.text(kNetPort).isEmpty())
        check.collected += platform::LoadStringId(sid::BtNetPortEmpty);
    return check;
}

// Switch index 0 ("不设置") adds nothing and succeeds. Protocol index 1 means UDP and mode index 1
// means server; each is sent as 1 or 0.
bool CDialog_HotTransferG25::AppendNetworkItem(const PageState& s, SettingBatch& b, QString& message)
{
    if (s.index(kNetSwitch) <= 0)
        return true;
    const bool udp = s.index(kNetProtocol) == 1;
    const bool server = s.index(kNetMode) == 1;
    // A server listens on every address: the item's blank-address form.
    const std::array<int, 4> f = server ? std::array<int, 4>{} : IpFields(s.text(kNetAddress));
    if (!server && f[0] == 0) {
        message = QStringLiteral("请设置IP地址！");
        return false;
    }
    const QString port = s.text(kNetPort);
    // An empty port or one whose decimal value is 0 (such as "0") is refused; otherwise its value
    // is the item's port.
    if (port.isEmpty() || DecimalValue(port) == 0) {
        message = QStringLiteral("请设置端口！");
        return false;
    }
    return b.AddSettingNetworkParams(udp ? 1 : 0, server ? 1 : 0, f[0], f[1], f[2], f[3], DecimalValue(port));
}

// Items go into the batch in a fixed order and the batch ends with 1B 15, which closes setting
// mode. A refused network item stops the build with its message and nothing after it is added. The
// result is the batch's own ok().
bool CDialog_HotTransferG25::BuildSettings(const PageState& s, SettingBatch& b, QString& message) const
{
    AppendHead(s, b, m_modelType);
    AppendSensorToMarkPosition(s, b);
    if (m_variant.printMode) {
        // Index 0 sends nothing; index 1 sends 1B 4F 00 and index 2 sends 1B 4F 01.
        if (const int v = s.index(kPrintMode); v > 0)
            b.Raw({0x1B, 0x4F, static_cast<unsigned char>(v - 1)});
    }
    AppendBtAuthMakerModelBt(s, b, m_modelType, Ids());
    if (!AppendNetworkItem(s, b, message))
        return false;
    if (s.index(kDateSwitch) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// Returns 1 when the exchange is open and 0 after showing a message. A missing entry or PORT_NONE
// gives NoPorts; a non-USB entry or a failed USB open gives OpenPortFailed.
int CDialog_HotTransferG25::OpenSelectedPortReceiving()
{
    const PortEntry* entry = SelectedPortEntry();
    if (!entry || entry->kind == PORT_NONE) {
        ShowPageMessage(platform::LoadStringId(sid::NoPorts));
        return 0;
    }
    // The exchange port object reaches USB printers only: no other entry is opened for it.
    if (entry->kind != PORT_USB || !m_exchange.OpenUsbPort(this, entry->device)) {
        ShowPageMessage(platform::LoadStringId(sid::OpenPortFailed));
        return 0;
    }
    return 1;
}

// Without a registration, the fixed sequence goes out and the port closes when the write is
// reported or the timer runs out. With one, the reply, device id and ticket are cleared before the
// port opens, so a refused open leaves no stale values.
void CDialog_HotTransferG25::OnSetAuthCode()
{
    // An opening still waiting for its report or reply is ended first: the open replaces the
    // device, and bytes of the old opening never enter the new reply.
    CloseExchange();
    if (!m_registration) {
        if (OpenSelectedPortReceiving())
            SendAndCloseExchange(QByteArray::fromHex("1B091B291B15"));
        return;
    }
    m_strReply.clear();
    m_strDeviceId.clear();
    m_strTicket.clear();
    if (!OpenSelectedPortReceiving())
        return;
    // For kBluetooth the request is 1B 09 1B 29; the reply arrives byte by byte in
    // OnAuthReplyByte.
    const char request[] = {0x1B, 0x09, 0x1B, static_cast<char>(m_registration->request)};
    m_exchange.Send(request, sizeof request);
}

// Bytes from an older opening, or bytes arriving while the registration runs, are dropped. Zero
// bytes are skipped and do not count toward kReplyLength.
void CDialog_HotTransferG25::OnAuthReplyByte(int value, AsyncPortBase*, quint64 session)
{
    if (!m_exchange.IsCurrentSession(session) || m_bRegistering)
        return;
    const auto byte = static_cast<unsigned char>(value & 0xFF);
    if (byte == 0)
        return;
    m_strReply.append(QChar(byte));
    if (m_strReply.size() != kReplyLength)
        return;
    // The reply edit shows everything after the first four characters. The printer identifier is
    // the 17 characters from offset 4.
    SetWindowText(kReplyEdit, m_strReply.mid(4));
    m_strPrinterId = m_strReply.mid(4, 17);
    // Cleared before the registration, so bytes arriving after it begin a new reply.
    m_strReply.clear();
    RunRegistration();
}

// RunBehindWaitBox returns only after the job has ended. The QPointer catches a page that was
// destroyed meanwhile, and then no member is touched.
void CDialog_HotTransferG25::RunRegistration()
{
    m_bRegistering = true;
    m_outcome = {};
    m_strMessage.clear();
    const QPointer<CDialog_HotTransferG25> alive(this);
    // m_bRegistering stays true for the whole wait, so OnAuthReplyByte ignores any byte that comes
    // in during it.
    RunBehindWaitBox(&CDialog_HotTransferG25::RegistrationWorker);
    if (!alive)
        return;
    m_bRegistering = false;
    // Every write of the job has been reported or given up on.
    CloseExchange();
    m_strPrinterId.clear();
    if (m_outcome.haveResult)
        SetWindowText(kResultEdit, m_outcome.result);
    ShowPlainMessage(m_outcome.text);
    // The cache-append message is shown only after the main message, and only when there is one.
    if (!m_outcome.appendMessage.isEmpty())
        ShowPlainMessage(m_outcome.appendMessage);
}

// Runs on the worker thread. The ScopedRunStop ties it to the page's worker stop, and
// BeginWorkerJob and EndWorkerJob bracket it.
int CDialog_HotTransferG25::RegistrationWorker(CModelPage* base)
{
    auto* page = static_cast<CDialog_HotTransferG25*>(base);
    const platform::ScopedRunStop stopWith(page->WorkerStop());
    page->BeginWorkerJob(page->Table().waitBoxProgress);
    page->Register();
    // The results are in m_outcome; the frame's result box shows nothing.
    page->m_strMessage.clear();
    page->EndWorkerJob();
    return 0;
}

// Each early return still sends 1B 15 so the printer leaves the setting mode that the request's 1B
// 09 started.
void CDialog_HotTransferG25::Register()
{
    const Registration& r = *m_registration;
    const QByteArray endBatch = QByteArray::fromHex("1B15");
    const QString cache = QString::fromUtf8(r.cacheFile);
    Outcome& o = m_outcome;

    // An identifier the cache and the library would refuse is neither looked up nor registered.
    if (!CheckPrinterIdentifier(m_strPrinterId, &o.text)) {
        SendExchangeAndWait(endBatch);
        return;
    }
    QString deviceId;
    QString ticket;
    // The cache is checked first; AuthorizePrinter is asked only on a miss. A new result goes into
    // the cache, and a failed append with no message of its own gets AuthRecordSaveFailed.
    bool found = LookupAuthorization(cache, m_strPrinterId, &deviceId, &ticket);
    if (!found && AuthorizePrinter(m_strPrinterId, &deviceId, &ticket, r.kind)) {
        found = true;
        if (!AppendAuthorization(cache, m_strPrinterId, deviceId, ticket, &o.appendMessage) && o.appendMessage.isEmpty())
            o.appendMessage = platform::LoadStringId(sid::AuthRecordSaveFailed);
    }
    if (!found) {
        SendExchangeAndWait(endBatch);
        o.text = QStringLiteral("授权失败, 请重试!");
        return;
    }
    m_strDeviceId = deviceId;
    m_strTicket = ticket;
    o.haveResult = true;
    // The result is shown in the result edit even if writing it then fails.
    o.result = r.writesTicket ? ticket : deviceId;

    const std::optional<QByteArray> bytes = platform::ToGbk(o.result);
    const int n = bytes ? static_cast<int>(bytes->size()) : 0;
    // The GBK length goes out as a single count byte, so a conversion failure (n = 0), an empty
    // result or more than kMaxResultBytes is refused before anything is written.
    if (n < 1 || n > kMaxResultBytes) {
        SendExchangeAndWait(endBatch);
        o.text = platform::LoadStringId(sid::SetFailed);
        return;
    }
    // For kWifi with a 16-byte device id, the command is 1B 52 10, then the 16 bytes, then 1B 15:
    // 21 bytes in one write.
    QByteArray command;
    command.append(char(0x1B)).append(static_cast<char>(r.writeCode)).append(static_cast<char>(n));
    command.append(*bytes).append(endBatch);
    // Success only once the printer has the whole result; a cached result is written again next time.
    o.text = SendExchangeAndWait(command) ? QString::fromUtf8(r.successText) : platform::LoadStringId(sid::SetFailed);
}

// Called from the worker thread. The event is reset and the count set to -1 before sending, so a
// report from an earlier write cannot count. Success needs a report within kExchangeWriteMs whose
// count equals the full size; for example, 20 of 21 bytes fails.
bool CDialog_HotTransferG25::SendExchangeAndWait(const QByteArray& bytes)
{
    m_writeReported.Reset();
    m_nWritten = -1;
    m_exchange.Send(bytes);
    return m_writeReported.Wait(kExchangeWriteMs) && m_nWritten.load() == bytes.size();
}

// The flag is set before the send, so OnExchangeWritten closes the port on the report. The scaled
// timer closes it anyway if no report arrives.
void CDialog_HotTransferG25::SendAndCloseExchange(const QByteArray& bytes)
{
    m_bCloseWhenWritten = true;
    m_exchange.Send(bytes);
    m_exchangeCloseTimer.start(static_cast<int>(platform::Clock::ScaledMs(kExchangeWriteMs)));
}

// Reports from an older opening are ignored. The count is stored before the event is set, so the
// waiting worker reads this write's count.
void CDialog_HotTransferG25::OnExchangeWritten(int count, AsyncPortBase*, quint64 session)
{
    if (!m_exchange.IsCurrentSession(session))
        return;
    // The registration job waits for the report on its thread.
    m_nWritten = count;
    m_writeReported.Set();
    // The writer has ended the hand-over: nothing more is to go out on this opening.
    if (m_bCloseWhenWritten)
        CloseExchange();
}

// Stops the timer and clears the flag, so a late timeout or report from this opening cannot close
// a later one.
void CDialog_HotTransferG25::CloseExchange()
{
    m_exchangeCloseTimer.stop();
    m_bCloseWhenWritten = false;
    m_exchange.Close();
}
