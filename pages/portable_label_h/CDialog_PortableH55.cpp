#include "pages/portable_label_h/CDialog_PortableH55.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "comm/TsplSamples.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/LabelFiles.h"
#include "pages/frame/SharedSettings.h"
#include "pages/portable_label_h/CDialog_PortableH08.h"
#include "platform/RunStop.h"
#include "res/StringIds.h"

#include <utility>

using namespace frame;
using Page = CDialog_PortableH55;

namespace {

// The print mode's items: nothing, the receipt mode, the label mode.
constexpr int kReceiptMode = 1, kLabelMode = 2;
constexpr int kPlainPaper = 1, kLabelPaperItem = 3; // "普通纸", "标签纸"

// The label values whose texts the receipt kind empties.
constexpr int kLabelTexts[] = {hseries::kGap,        hseries::kWidth,      hseries::kHeight,
                               hseries::kReferenceX, hseries::kReferenceY, hseries::kDetect};

// Initialise, then GS ( A with n = 0 and m = 2: the printer tests its charging circuit.
constexpr char kChargingCommand[] = {0x1B, 0x40, 0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02};

PageTable H55Table()
{
    const auto shared = &CDialog_PortableH08::SharedRow;
    const std::vector<const char*> lowMidHigh = WithNotSet(kNotSet, kLowMidHigh);
    const std::vector<const char*> papers = WithNotSet(kNotSet, hseries::kPaperTypes);
    std::vector<std::vector<ControlRow>> settings{
        {shared(1010)}, // by the system locale (ModelDefaults)
        {shared(1011)},
        {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, hseries::kSensitivities), 5, 0)},
        {shared(1013)},
        {Setting(1062, "标签横向宽度:", {kNotSet, "864点(108mm)", "800点(100mm)", "640点(80mm)", "464点(58mm)"}, 1, 0)},
        {shared(1015)},
        {shared(1016).With(Hidden)},
        {Setting(1064, "黑标位置:", {kNotSet, "正面", "反面"}, 0, 0).With(Hidden)},
        {Setting(Page::kDhcp, "DHCP设置:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0)},
        {Setting(1020, "黑标灵敏度:", lowMidHigh, 2, 0)},
        // The paper of each print mode, enabled while its mode is chosen; the receipt kind's
        // defaults come from ModelDefaults.
        {Setting(hseries::kPrintMode, "打印模式:", {kNotSet, "票据模式(ESCPOS)", "标签模式(TSPL)"}, kLabelMode, 0,
                 On::Page)},
        {Setting(hseries::kReceiptPaper, "票据模式:", papers, 0, 0)},
        {Setting(hseries::kLabelPaper, "标签模式:", papers, kLabelPaperItem, 0)},
        {Setting(hseries::kThirdPaper, nullptr, papers, kPlainPaper, 0).With(Hidden | Disabled)},
        // The sensors are never given a value here: "不设置" whatever the kind.
        {Setting(1021, "纸将尽传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0).With(Hidden)},
        {Setting(1022, "纸将尽灵敏度:", lowMidHigh, 0, 0).With(Hidden)},
        {Setting(1023, "取纸传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0).With(Hidden)},
        {Setting(1024, "取纸灵敏度:", lowMidHigh, 0, 0).With(Hidden)},
        {shared(1036)},
        {Setting(1037, "打印速度:", {kNotSet, "150mm/s", "200mm/s", "220mm/s"}, 1, 0).With(Hidden)},
        {shared(1214).With(Hidden)},
        {shared(1029).With(Hidden)},
    };
    for (std::vector<ControlRow>& row : hseries::PrinterItemRows(2, 2)) // "100mm", "100mm/s"
        settings.push_back(std::move(row));
    // Held and given defaults, never sent (1026 not even a default).
    for (int id : {1014, 1017, 1018, 1025, 1026})
        settings.push_back({shared(id).With(Hidden)});

    // Maker, model and date, then the label values in dots (the detection length in millimetres)
    // with the start position and the mark print offset.
    GroupRow label = hseries::MakerModelDateGroup(2, "H6X");
    label.rows.push_back(hseries::MarkOffsetRow("88"));
    for (std::vector<ControlRow>& row : hseries::LabelRows({.start = "8",
                                                            .gap = "24",
                                                            .width = "800",
                                                            .height = "1440",
                                                            .referenceX = "0",
                                                            .referenceY = "0",
                                                            .detect = "15",
                                                            .detectUnit = "mm"}))
        label.rows.push_back(std::move(row));
    label.rows.push_back(DefaultsAndSetRow());

    std::vector<std::vector<ControlRow>> tests{
        {Edit(hseries::kCount, "次数:").With(Digits), Button(Page::kPrintTest, "打印测试", On::PrintTest)},
        // Set on their first items by every InitOrDefault, read only by the tests.
        {Setting(hseries::kPaperWidthTest, "纸宽", {"100mm", "80mm", "58mm"}, 0, 0, On::None),
         Setting(Page::kTestLabel, nullptr, {"默认", "40mm x 30mm"}, 0, 0, On::None).Named("测试标签")},
        {Button(Page::kClearCounters, "清走纸距离", On::ClearCounters).With(ProductionOnly),
         Button(Page::kChargingTest, "J58一键测试充电电路", On::Page)},
    };
    for (std::vector<ControlRow>& row : hseries::HiddenTestRows())
        tests.push_back(std::move(row));

    // The model kind beside the port combo.
    GroupRow port = PortTypeGroup(0);
    port.rows.push_back({hseries::ModelKindRow(On::Page)});

    GroupRow bluetooth = hseries::BluetoothBlock(2);
    std::vector<GroupRow> groups{
        std::move(port),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0, {.macModeCombo = 1215, .getCaption = "获取当前参数"}),
        hseries::FileBitmapGroup(0),
        // Where there is room the printer settings and the tests stand in a column of their own.
        GroupRow{0, "打印机设置", nullptr, 0, std::move(settings), {}}.Wide(1),
        GroupRow{0, nullptr, nullptr, 0, std::move(tests), {}}.Wide(1),
        std::move(bluetooth),
        std::move(label),
        PrinterSerialGroup(2),
    };
    // The module choice stays out of sight on "不设置"; a MAC edit holds one octet.
    groups = WithControlChanged(std::move(groups), hseries::kBtModule, [](ControlRow& c) { c = c.With(Hidden); });
    for (int id : {1050, 1051, 1052, 1054, 1055, 1056})
        groups = WithControlChanged(std::move(groups), id, [](ControlRow& c) { c = c.MaxLength(2); });

    const AutomationPanelOptions panel = WithRunButtons(hseries::AutomationPanel({1301}));
    FrameIds ids = hseries::Ids(panel);
    ids.macMode = 1215; // 1264 is the receipt print width here
    return {
        .automationForm = &automation::H55Form,
        .templateId = Page::IDD,
        .modelType = 0,
        .ports = PortsAll,
        .testBitmap = R"(C:\Temp\TestH6x.bmp)",
        .englishTemplate = false,
        .enterKey = EnterKey::Flag,
        .btName = "H6X BT Printer",
        .btStartsOn = true,
        .btBlockAlwaysLoaded = true,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 864,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = ids,
        .printTest = hseries::WidthComboReceiptTest(),
        .groups = WithAutomationPanel(std::move(groups), panel),
        .enableGroups = {hseries::ReferencePointGroup()},
    };
}

} // namespace

const PageTable CDialog_PortableH55::kTable = H55Table();

CDialog_PortableH55::CDialog_PortableH55()
    : CTsplFilePage(kTable)
{
}

bool CDialog_PortableH55::IsLabelKind() const
{
    return IndexOf(hseries::kModelKind) == hseries::kLabelKind;
}

bool CDialog_PortableH55::OnInitDialog()
{
    const bool done = CModelPage::OnInitDialog();
    // The page opens on the label kind: named files, no slot combo.
    ShowControl(Ids().bitmapSlot, false);
    return done;
}

void CDialog_PortableH55::InitOrDefault(int init)
{
    if (init == 1)
        SetIndex(hseries::kModelKind, hseries::kLabelKind);
    CModelPage::InitOrDefault(init);
    hseries::EnablePaperByPrintMode(*this);
}

void CDialog_PortableH55::ModelDefaults(bool c)
{
    LocaleAndEditionDefaults(*this, c);
    // The hidden cut offset holds "0" whether Default Settings is ticked or not.
    m_defaultTexts[kCutOffsetEdit] = QStringLiteral("0");
    if (IsLabelKind())
        return;
    m_defaults[hseries::kPrintMode] = c ? kReceiptMode : 0;
    for (int id : {hseries::kReceiptPaper, hseries::kLabelPaper, hseries::kThirdPaper})
        m_defaults[id] = c ? kPlainPaper : 0;
    m_defaults[hseries::kGapSearch] = c ? 1 : 0; // "关闭"
    // A receipt printer: no start position or mark offset, no label values.
    m_defaults[hseries::kStartSwitch] = 0;
    m_defaults[hseries::kMarkOffsetSwitch] = 0;
    if (c)
        m_defaultTexts[hseries::kStart] = QStringLiteral("118");
    for (int id : kLabelTexts)
        m_defaultTexts[id] = QString();
}

void CDialog_PortableH55::OnPageCommand(int id)
{
    switch (id) {
    case hseries::kModelKind:
        OnSelchangePrinterKind();
        break;
    case hseries::kPrintMode:
        OnSelchangePrintMode(); // the frame marks the change after it
        break;
    case kChargingTest:
        OnChargingCircuitTest();
        break;
    default:
        CTsplFilePage::OnPageCommand(id);
        break;
    }
}

// --- The model kind and the print mode ---

void CDialog_PortableH55::OnSelchangePrinterKind()
{
    for (int id : kSensors)
        EnableControl(id, !IsLabelKind());
    // Every control takes the new kind's defaults, or "不设置" while 1181 is not ticked.
    OnDefaultSettings();
    // "标签" and "票据" have no picture: the main window's is cleared.
    UpdateModelPicture(hseries::kModelKind);
    ShowBitmapMode();
}

void CDialog_PortableH55::ShowBitmapMode()
{
    const bool label = IsLabelKind();
    if (label)
        ShowFileControls(1);
    ShowControl(Ids().bitmapSlot, !label);
    EnableControl(kStartPositionSwitch, true);
    EnableControl(kMarkOffsetSwitch, true);
    // The receipt kind's file controls go last: hiding them disables both switches again.
    if (!label)
        ShowFileControls(0);
}

void CDialog_PortableH55::ShowFileControls(int show)
{
    frame::ShowFileControls(*this, hseries::kFileControls, show != 0, true);
}

void CDialog_PortableH55::OnSelchangePrintMode()
{
    hseries::EnablePaperByPrintMode(*this);
}

// --- The bitmap panel ---

void CDialog_PortableH55::OnBitmapBrowsed(const QString& path)
{
    m_strDownloadName = BitmapDownloadName(path);
    SetWindowText(kDownloadNameEdit, m_strDownloadName);
}

void CDialog_PortableH55::OnDownloadBitmap()
{
    if (!IsLabelKind()) {
        CModelPage::OnDownloadBitmap();
        return;
    }
    // The name the edit shows now; the request read whole before the port opens.
    m_bAutomationJob = false;
    if (!CheckBitmapForDownload(m_strBitmapPath, true))
        return;
    m_strDownloadName = EditCtrl(kDownloadNameEdit)->text();
    QByteArray request;
    if (!PrepareTsplDownload(*this, m_strBitmapPath, request) || !OpenSelectedPort())
        return;
    m_downloadRequest = std::move(request);
    StartWorker(0);
}

void CDialog_PortableH55::SettingsWorker()
{
    if (m_nJobKind != 0 || m_downloadRequest.isEmpty()) {
        CModelPage::SettingsWorker();
        return;
    }
    const platform::ScopedRunStop stopWith(WorkerStop());
    BeginWorkerJob(Table().waitBoxProgress);
    m_strMessage = SendTsplDownload(m_port, m_downloadRequest);
    m_downloadRequest.clear();
    EndWorkerJob();
}

void CDialog_PortableH55::OnPrintNvBitmap()
{
    if (IsLabelKind()) {
        PrintStoredTsplBitmap(*this, EmptyPrintName::Nothing); // takes the edits itself
        return;
    }
    UpdateData(true);
    CModelPage::OnPrintNvBitmap();
}

// --- Checks and the batch ---

CModelPage::InputCheck CDialog_PortableH55::ValidateSettingInputs(const PageState& s) const
{
    return hseries::CheckTexts(s, Ids());
}

bool CDialog_PortableH55::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    AppendHead(s, b, m_modelType); // 1B 09, the serial item (COM only), language and font
    if (const int v = s.index(1012); v > 0)
        b.AddSettingPaperSensitivity(v); // the item itself: "1" sends 1
    AppendIndexItems(s, b, {{1013, &SettingBatch::AddSettingDensity}});
    if (const int v = s.index(1062); v > 0)
        b.AddSettingLabelWidth(v); // the index, the appender takes one off
    AppendIndexItems(s, b, {
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1064, &SettingBatch::AddSettingBlackMarkPosition},
        {kDhcp, &SettingBatch::AddSettingDhcp},
        {1020, &SettingBatch::AddSettingBlackMarkSensitivity},
    });
    hseries::AppendPrintModeToReprint(s, b);
    hseries::AppendCutterToMakerModelDate(s, b, m_modelType, Ids());
    if (s.index(hseries::kMarkOffsetSwitch) > 0)
        b.AddSettingPrintStartPosition(s.text(hseries::kMarkOffset));
    hseries::AppendStartPosition(s, b);
    hseries::AppendGivenLabelGeometry(s, b);
    // The later speed item (1B 1E) is the operator's 1298, after the hidden 1037's.
    hseries::AppendPrinterItems(s, b);
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// --- The buttons (on the GUI thread; the print test reports no failed write) ---

void CDialog_PortableH55::OnChargingCircuitTest()
{
    SendFixedCommand(QByteArray(kChargingCommand, sizeof kChargingCommand), sid::ChargingTestSucceeded, sid::ChargingTestFailed);
}

void CDialog_PortableH55::OnPrintTest()
{
    if (!IsLabelKind()) {
        RunPrintTest(Table().printTest);
        return;
    }
    // One label whatever the count says; the count must be given all the same.
    if (!TestCountGiven() || !OpenSelectedPort())
        return;
    m_strMessage.clear();
    if (IndexOf(kTestLabel) == 0) {
        SendTsplPictureTest();
        // The file keeps its printer-side name for the panel's next download and print, which
        // read their edits when clicked.
        m_strDownloadName = QString::fromLatin1(kTestPictureName);
        m_strPrintName = m_strDownloadName;
        SetWindowText(kDownloadNameEdit, m_strDownloadName);
        SetWindowText(kPrintNameEdit, m_strPrintName);
    } else {
        m_port.SendData(TsplSample40x30(), REPLY_WRITE_ONLY, 0, &m_port.m_reply, 0, 0, 0);
    }
    m_port.ClosePort();
}
