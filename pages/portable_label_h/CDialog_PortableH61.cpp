/*
 * Builds and runs the settings page of the H61 printer, whose port-panel combo picks the command
 * language (ESC/POS, KXMP, other, CPCL/CPCLU or TSPL) that decides the bitmap panel's mode, the
 * tests and which jobs the frame runs. Button clicks are handled on the GUI thread: they record
 * the operation in m_printerOp, prepare the request in m_storeRequest or m_jobBatch, open the port
 * and start the worker. SettingsWorker either passes the job to the frame or runs the page's own
 * clock, file-store or TSPL download job, then empties both buffers. The printer's answers arrive
 * through a queued connection in OnPrinterFileReply, which reads them by the m_printerOp still
 * recorded. A spreadsheet run feeds serial numbers through m_serialNumbers into m_strSerialNumber,
 * and BuildSettings sends that number in job kind 0.
 */
#include "pages/portable_label_h/CDialog_PortableH61.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/LabelFiles.h"
#include "pages/frame/SharedSettings.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "parsers/HexText.h"
#include "res/StringIds.h"
#include "ui/ProgramResources.h"

#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace frame;
using Page = CDialog_PortableH61;

namespace {

// The same list fills two combos: the setting combo puts "不设置" first, so its index is one more
// than the port-panel combo's index for the same set.
constexpr const char* kCommandSets[] = {"ESC/POS指令集", "KXMP指令集", "其他指令集", "CPCL/CPCLU指令集", "TSPL指令集"};
// Items of the hidden width combos 1017 and 1026.
constexpr const char* kPrintWidths[] = {"56mm/448dot", "40mm/320dot", "30mm/200dot"};
// The item index is the medium byte sent in the download, format, capacity, query and delete
// requests; OnInitDialog selects "FLASH", item 0, in all four medium combos.
constexpr const char* kMedia[] = {"FLASH", "RAM"};
// The item index is the mode byte of the format request, 1B 86.
constexpr const char* kFormatModes[] = {"标准格式化", "快速格式化"};

// The short signal-line check of the self-test page.
PrintTestRecipe SelfTestCheck()
{
    // Only the signal check is set; every other field keeps its default, so the recipe runs the
    // short line check and prints nothing.
    PrintTestRecipe check;
    check.signalCheck = PrintTestRecipe::Short;
    return check;
}

// Paper type label and gap detection, with the zero byte that ends the text.
constexpr char kCalibrationScript[] = "PAPER \"l\", 0\r\nGAPDETECT\r\n";

// The automation panel: USB alone for a first run (the network and serial kinds disabled), no
// parallel kind; Start is the spreadsheet run's (OnStartExcelAutomation).
AutomationPanelOptions H61Panel()
{
    // Start keeps its id but goes through OnPageCommand, so a click opens a workbook before the
    // run begins.
    AutomationPanelOptions panel = WithRunButtons(hseries::AutomationPanel({1301}));
    panel.start = Button(panel.start.id, "开始", On::Page);
    // A run can only use USB: the network, serial and parallel kinds are disabled.
    panel.netKind = panel.netKind.With(Disabled);
    panel.comKind = panel.comKind.With(Disabled);
    panel.lptKind = panel.lptKind.With(Disabled);
    return panel;
}

FrameIds H61Ids(const AutomationPanelOptions& panel)
{
    // Starts from the H-series ids and removes the Bluetooth, printer-baud and printer-serial
    // controls, whose ids this page uses for other purposes.
    FrameIds ids = hseries::Ids(panel);
    // 1005-1009, 1035, 1038, 1041 and 1046 are settings and the file store's controls here.
    ids.WithoutBluetooth();
    ids.printerBaud = 0;
    ids.printerSerial.clear();
    // Matches the macModeCombo passed to NetParamsGroup in H61Table.
    ids.macMode = 1215;
    return ids;
}

// Every control of `group` hidden: the port panel's parameters, which this page never shows.
GroupRow HiddenGroup(GroupRow group)
{
    // Slot 0, and every control hidden, so the group is kept in the page but never shown.
    group.slot = 0;
    for (std::vector<ControlRow>& row : group.rows)
        for (ControlRow& c : row)
            c = c.With(Hidden);
    return group;
}

PageTable H61Table()
{
    // The printer items of the page's own, with the receipt settings the template keeps hidden.
    std::vector<std::vector<ControlRow>> printer{
        // The language default follows the system locale (ModelDefaults).
        {Setting(1010, "语言:", WithNotSet(kNotSet, hseries::kLanguages), 0, 0, On::Language)},
        {Setting(1011, "字体:", WithNotSet(kNotSet, hseries::kFonts), 1, 0)},
        {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, hseries::kSensitivities), 5, 0)},
        {Setting(1013, "打印浓度:", WithNotSet(kNotSet, hseries::kDensityLevels), 3, 0)},
        {Setting(Page::kCommandSetSetting, "指令集:", WithNotSet(kNotSet, kCommandSets), 5, 0, On::Page)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(1020, "黑标灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
        {Setting(1036, "打印方向:", {kNotSet, "正向", "反向"}, 1, 0)},
        {Setting(1061, "纸类型:", WithNotSet(kNotSet, hseries::kPaperTypes), 1, 0)},
        {Setting(1005, "标记检测:", WithNotSet(kNotSet, hseries::kOffOn), 1, 0)},
    };
    // Appended after the page's own items, so they follow 1005 in the column.
    for (std::vector<ControlRow>& row : hseries::PrinterItemRows(1, 4)) // "108mm", "150mm/s"
        printer.push_back(std::move(row));
    std::vector<std::vector<ControlRow>> hidden{
        {Setting(1016, "回车指令:", {kNotSet, "0D指令无效", "0D指令有效"}, 1, 0).With(Hidden)},
        {Setting(1064, "黑标位置:", {kNotSet, "正面", "反面"}, 0, 0).With(Hidden)},
        {Setting(1021, "纸将尽传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0).With(Hidden)},
        {Setting(1022, "纸将尽灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0).With(Hidden)},
        {Setting(1023, "取纸传感器:", WithNotSet(kNotSet, hseries::kOffOn), 0, 0).With(Hidden)},
        {Setting(1024, "取纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0).With(Hidden)},
        {Setting(1037, "打印速度:", {kNotSet, "150mm/s", "200mm/s", "220mm/s"}, 1, 0).With(Hidden)},
        {Setting(1214, "缺纸重打:", {kNotSet, "禁止", "允许"}, 1, 0).With(Hidden)},
        {Setting(1029, "切刀使能:", WithNotSet(kNotSet, hseries::kOffOn), 2, 0).With(Hidden)},
        {Setting(hseries::kBtModule, "蓝牙型号:", WithNotSet(kNotSet, hseries::kBtModules), 0, 0).With(Hidden)},
        // Held and given defaults, never sent; 1026 is not even given a default.
        {Setting(1017, "打印宽度:", WithNotSet(kNotSet, kPrintWidths), 1, 0).With(Hidden)},
        {Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许"}, 1, 0).With(Hidden)},
        {Setting(1025, "卡纸检测:", WithNotSet(kNotSet, hseries::kOffOn), 1, 0).With(Hidden)},
        {Setting(1062, "标签横向宽度:", {kNotSet, "864点(108mm)", "800点(100mm)", "640点(80mm)", "464点(58mm)"}, 1, 0)
             .With(Hidden)},
        {Combo(1026, "打印宽度:", WithNotSet(kNotSet, kPrintWidths)).With(Hidden)},
    };
    // The hidden receipt items go after the visible ones; they keep their defaults and are still
    // read by BuildSettings.
    for (std::vector<ControlRow>& row : hidden)
        printer.push_back(std::move(row));

    // The label settings in dots (the detection length in millimetres) and the mark print offset.
    std::vector<std::vector<ControlRow>> label = hseries::LabelRows(
        {.start = "4", .gap = "24", .width = "800", .height = "1440", .referenceX = "0", .referenceY = "0",
         .detect = "30", .detectUnit = "mm"});
    // Mark offset default "56"; BuildSettings sends it only while its switch is on.
    label.push_back(hseries::MarkOffsetRow("56"));
    // The operator's serial number: a Set sends the edit's text only while the switch is past
    // "不设置" and the edit is not empty.
    label.push_back({Setting(Page::kSerialSwitch, "打印机序列号:", Items(kSwitchItems), 0, 0),
                     Edit(Page::kSerialNumber).With(Digits).Named("打印机序列号:"),
                     Button(1231, "设置序列号").With(Hidden)});
    // Set goes through OnPageCommand (case 1030) to OnSetSettings, which marks the job as the
    // operator's before the frame's Set runs.
    label.push_back({Check(1181, "默认设置", On::DefaultSettings), Button(1030, "设置", On::Page)});
    label.push_back(
        {Button(Page::kSetClock, "RTC设定", On::Page), Button(Page::kIgnoreAutoSpl, "忽略auto.spl", On::Page)});

    // The port panel: the combo and the command language; the rest stays hidden.
    GroupRow port = PortTypeGroup(0);
    // Items without "不设置", so its index is what CurrentCommandSet returns.
    port.rows.push_back({Combo(Page::kCommandSet, "当前指令集:", Items(kCommandSets), On::Page)});
    GroupRow net = NetParamsGroup(0, {.macModeCombo = 1215});
    // Edit 1217 goes first, then the whole group is hidden.
    net.rows.insert(net.rows.begin(), {IpAddress(1217)});
    net = HiddenGroup(std::move(net));
    // After hiding, 1229 and 1230 are also disabled, and each MAC edit 1050-1056 takes at most two
    // characters.
    for (std::vector<ControlRow>& row : net.rows)
        for (ControlRow& c : row)
            if (c.id == 1229 || c.id == 1230)
                c = c.With(Disabled);
            else if (c.id >= 1050 && c.id <= 1056)
                c = c.MaxLength(2); // a MAC octet

    // The bitmap panel: slots for the receipt sets, named files for TSPL (ShowFileControls).
    const GroupRow bitmap = hseries::FileBitmapGroup(0);

    // The width combo 1304 chooses the receipt test; CPCL and TSPL ignore it.
    std::vector<std::vector<ControlRow>> tests{
        {Edit(hseries::kCount, "次数:").With(Digits), Combo(Page::kPaperWidthTest, "纸宽", {"100mm", "80mm", "58mm"})},
        {Button(1208, "打印测试", On::PrintTest), Button(Page::kSelfTestPage, "打印自检页", On::Page)},
        {Button(Page::kCalibration, "标签纸标定功能", On::Page),
         Button(1202, "清走纸距离", On::ClearCounters).With(ProductionOnly)},
        {Button(Page::kLabelTest30mm, "30mm宽度标签纸打印测试", On::Page)},
        {Button(Page::kLabelTest110mm, "110mm标签纸打印测试", On::Page)},
        {Button(Page::kPlainTest110mm, "110mm普通纸打印测试", On::Page)},
    };
    for (std::vector<ControlRow>& row : hseries::HiddenTestRows())
        tests.push_back(std::move(row));

    // The printer's file store: its operations are the file store's own. Its four parts stand two
    // by two, in two frames one above the other, so that the column keeps a normal width.
    GroupRow files{0,
                   "档案管理",
                   nullptr,
                   0,
                   {},
                   {
                       {0,
                        "下载文件",
                        nullptr,
                        0,
                        {{Edit(Page::kStoreFileName).With(Disabled), Button(Page::kStoreBrowse, "浏览", On::Page)},
                         {Combo(Page::kDownloadMedium, "存储介质:", Items(kMedia)),
                          Button(Page::kStoreDownload, "下载", On::Page)}},
                        {}},
                       {0,
                        "格式化文件系统",
                        nullptr,
                        0,
                        {{Combo(Page::kFormatMedium, nullptr, Items(kMedia)).Named("存储介质:"),
                          Combo(Page::kFormatMode, nullptr, Items(kFormatModes)).Named("格式化"),
                          Button(Page::kFormatStore, "格式化", On::Page)}},
                        {}},
                   }};
    // The capacity and query frames stand in a second group, so each column keeps a normal width.
    GroupRow moreFiles{0,
                       nullptr,
                       nullptr,
                       0,
                       {},
                       {
                           {0,
                            "存储容量",
                            nullptr,
                            0,
                            // Each capacity on a row of its own: the column keeps to a small
                            // screen's width.
                            {{Edit(Page::kTotalCapacity, "总容量:").With(Disabled)},
                             {Edit(Page::kFreeCapacity, "剩余容量:").With(Disabled)},
                             {Combo(Page::kCapacityMedium, nullptr, Items(kMedia)).Named("存储介质:"),
                              Button(Page::kQueryCapacity, "查询", On::Page)}},
                            {}},
                           {0,
                            "查询和删除文件",
                            nullptr,
                            0,
                            {{Edit(Page::kQueryName, "文件名:"),
                              Combo(Page::kQueryMedium, nullptr, Items(kMedia)).Named("存储介质:")},
                             {Edit(Page::kQueryAnswer).With(Disabled), Button(Page::kQueryFile, "查询", On::Page),
                              Button(Page::kDeleteStoreFile, "删除", On::Page)}},
                            {}},
                       }};

    // The slot number of each group picks its column: the printer settings and the maker group go
    // in column 1, the label group and the file store in column 2 where there is room.
    std::vector<GroupRow> groups{
        port,
        HiddenGroup(PcSerialGroup(0)),
        net,
        bitmap,
        {0, nullptr, nullptr, 0, std::move(tests), {}},
        {0, "打印机设置", nullptr, 1, std::move(printer), {}},
        hseries::MakerModelDateGroup(1, "H61"),
        // Where there is room the label group and the file store stand in a third column.
        GroupRow{0, nullptr, nullptr, 0, std::move(label), {}}.Wide(2),
        files.Wide(2),
        moreFiles.Wide(2),
    };
    // The same panel fixes the ids and is added to the groups, so the two always match.
    const AutomationPanelOptions panel = H61Panel();
    return {
        .automationForm = &automation::H61Form,
        .templateId = Page::IDD,
        .modelType = 0,
        .ports = PortsAll,
        .testBitmap = R"(C:\Temp\TestH6x.bmp)",
        .englishTemplate = false,
        .enterKey = EnterKey::Flag,
        .defaultTestCount = QStringLiteral("1"),
        .bitmapMaxWidth = 864,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = H61Ids(panel),
        .printTest = hseries::WidthComboReceiptTest(),
        .groups = WithAutomationPanel(std::move(groups), panel),
        .enableGroups = {hseries::ReferencePointGroup()},
    };
}

} // namespace

// Built once, when the program starts; every instance of the page shares it.
const PageTable CDialog_PortableH61::kTable = H61Table();

// The callback may run off the GUI thread, so the serial number is assigned through
// RunOnGuiThread.
CDialog_PortableH61::CDialog_PortableH61()
    : CTsplFilePage(kTable),
      // The text BuildSettings reads on the GUI thread, set there.
      m_serialNumbers([this](const QString& serial) { platform::RunOnGuiThread([&] { m_strSerialNumber = serial; }); })
{
    // Queued: the port's I/O thread reads the answers, the edits belong to the GUI thread.
    connect(&m_port, &CommonUtils::PortDataReceived, this, &CDialog_PortableH61::OnPrinterFileReply,
            Qt::QueuedConnection);
}

CDialog_PortableH61::~CDialog_PortableH61()
{
    // A run uses the page's serial numbers, and the worker's clock job the page's members.
    StopAutomation();
    // After the run stops, the worker is stopped as well, so no job is still using members while
    // the page is destroyed.
    StopWorker();
}

bool CDialog_PortableH61::OnInitDialog()
{
    // The frame builds and fills the page first; the settings below overwrite its choices.
    const bool done = CModelPage::OnInitDialog();
    // Groups 1197 and 1240 are hidden here.
    ShowGroup(1197, false);
    ShowGroup(1240, false);
    for (int id : {kDownloadMedium, kFormatMedium, kCapacityMedium, kQueryMedium})
        SetIndex(id, 0); // "FLASH"
    SetIndex(kFormatMode, 1); // "快速格式化"
    // The page starts in the named-file mode of TSPL, without running the choice's handler.
    SetIndex(kCommandSet, Tspl);
    // Arranges the bitmap panel for TSPL: the named-file controls shown and the slot combo hidden.
    ShowBitmapMode();
    return done;
}

// An empty body: a change of the port type runs no page-specific handling.
void CDialog_PortableH61::OnSelchangePortType()
{
}

void CDialog_PortableH61::ModelDefaults(bool withDefaults)
{
    // The hidden cut offset gets "0" even when the other defaults are not applied.
    LocaleAndEditionDefaults(*this, withDefaults);
    // The hidden cut offset holds "0" whether Default Settings is ticked or not.
    m_defaultTexts[kCutOffsetEdit] = QStringLiteral("0");
}

int CDialog_PortableH61::CurrentCommandSet() const
{
    // The port panel's combo, not the setting 1014; the jobs read this value as it was when
    // StartWorker recorded it.
    return IndexOf(kCommandSet);
}

void CDialog_PortableH61::OnPageCommand(int id)
{
    // Page-specific buttons and combos are handled here; every other id goes to the TSPL file
    // page.
    switch (id) {
    case 1030:
        OnSetSettings();
        break;
    case kSetClock:
        OnSetPrinterClock();
        break;
    case kCommandSetSetting:
        OnSelchangeCommandSetSetting();
        break;
    case kCommandSet:
        OnSelchangeCommandSet();
        break;
    case kStartAutomation:
        OnStartExcelAutomation();
        break;
    case kSelfTestPage:
        OnPrintSelfTestPage();
        break;
    case kCalibration:
        OnLabelCalibration();
        break;
    case kLabelTest30mm:
        // Only the 30mm script is sent as written; the 110mm scripts are hex text that
        // SendResourceScript converts into bytes.
        OnResourceLabelTest(kScript30mm, true);
        break;
    case kLabelTest110mm:
        OnResourceLabelTest(kScript110mm, false);
        break;
    case kPlainTest110mm:
        OnResourceLabelTest(kScriptPlain110mm, false);
        break;
    case kStoreBrowse:
        OnFileStoreBrowse();
        break;
    case kStoreDownload:
        OnFileStoreDownload();
        break;
    case kFormatStore:
        OnFileStoreFormat();
        break;
    case kQueryCapacity:
        OnFileStoreCapacity();
        break;
    case kQueryFile:
        OnFileStoreQuery();
        break;
    case kDeleteStoreFile:
        OnFileStoreDelete();
        break;
    case kIgnoreAutoSpl:
        OnIgnoreAutoSpl();
        break;
    default:
        CTsplFilePage::OnPageCommand(id);
        break;
    }
}

// --- The instruction sets ---

void CDialog_PortableH61::OnSelchangeCommandSetSetting()
{
    // The setting combo's index: 1 is "ESC/POS指令集", because item 0 is "不设置".
    const int set = IndexOf(kCommandSetSetting);
    for (int id : kSensors)
        EnableControl(id, set == 1); // "ESC/POS指令集"
    // Unlike the port-panel combo, this combo reloads the defaults only while Default Settings is
    // ticked.
    if (IsChecked(Ids().defaultSettings))
        OnDefaultSettings();
}

void CDialog_PortableH61::OnSelchangeCommandSet()
{
    // The port-panel choice: the sensors are enabled only for ESC/POS.
    const int set = CurrentCommandSet();
    for (int id : kSensors)
        EnableControl(id, set == EscPos);
    // The self-test button is enabled only for the two sets in which OnPrintSelfTestPage sends
    // anything.
    EnableControl(kSelfTestPage, set == EscPos || set == Tspl);
    // Always reloads the defaults, whatever the Default Settings check says.
    OnDefaultSettings();
    UpdateModelPicture(kCommandSet);
    ShowBitmapMode();
}

void CDialog_PortableH61::ShowBitmapMode()
{
    const bool tspl = CurrentCommandSet() == Tspl;
    // The slot combo is shown for every set except TSPL, CPCL included.
    ShowControl(Ids().bitmapSlot, !tspl);
    ShowFileControls(tspl);
    // Enabled after ShowFileControls has run, so that call cannot leave the two switches disabled
    // in TSPL; in the other sets they stay as that call left them.
    if (tspl) {
        EnableControl(frame::kStartPositionSwitch, true);
        EnableControl(frame::kMarkOffsetSwitch, true);
    }
}

void CDialog_PortableH61::ShowFileControls(bool show)
{
    frame::ShowFileControls(*this, hseries::kFileControls, show, true);
}

// --- Bitmap panel ---

void CDialog_PortableH61::OnBitmapBrowsed(const QString& path)
{
    // The name the printer will store, taken from the chosen path and shown in the download-name
    // edit 1292, where the operator can change it before downloading.
    m_strDownloadName = frame::BitmapDownloadName(path);
    SetWindowText(1292, m_strDownloadName);
}

void CDialog_PortableH61::OnDownloadBitmap()
{
    // CPCL has no bitmap download: refused before any port is opened.
    if (CurrentCommandSet() == Cpcl) {
        ShowPageMessage(platform::LoadStringId(sid::BitmapDownloadFailed));
        return;
    }
    // A file-store operation left in m_printerOp would otherwise make OnPrinterFileReply read the
    // download's replies as file answers; with SetSettings no edit changes.
    m_printerOp = PrinterOp::SetSettings;
    // ESC/POS, KXMP and other use the frame's slot download; SettingsWorker passes their kind-0
    // jobs to the frame.
    if (CurrentCommandSet() != Tspl) {
        CModelPage::OnDownloadBitmap();
        return;
    }
    // The named file: the name the edit shows now, the request read whole before the port opens.
    m_strDownloadName = EditCtrl(frame::kDownloadNameEdit)->text();
    QByteArray request;
    // Nothing is started when preparing the request fails; otherwise the worker, started as kind 0
    // with the TSPL set recorded, sends m_storeRequest.
    if (!frame::StartTsplDownload(*this, request))
        return;
    m_storeRequest = std::move(request);
    StartWorker(0);
}

void CDialog_PortableH61::OnPrintNvBitmap()
{
    const int set = CurrentCommandSet();
    // TSPL prints the stored file named in the print edit; an empty name shows a message once the
    // port is open.
    if (set == Tspl) {
        frame::PrintStoredTsplBitmap(*this, frame::EmptyPrintName::MessageOnOpenPort); // takes the edits itself
        return;
    }
    frame::PrintSlotBitmap(*this, set != Cpcl); // CPCL prints no stored bitmap
}

// --- The file store (setting mode) ---

void CDialog_PortableH61::OnFileStoreBrowse()
{
    // An empty path means the dialog was cancelled, and the earlier choice stays.
    const QString chosen =
        platform::GetOpenFileName(this, QString(), QStringLiteral(".bmp"),
                                  FileDialogFilter(QStringLiteral("BMP File(*.bmp)|*.bmp| All Files (*.*) |*.*||")),
                                  QStringLiteral("bmp"));
    if (chosen.isEmpty())
        return;
    m_strStorePath = chosen;
    // Either separator can end the folder part. "C:\d\a.bmp" gives 4 and the name "a.bmp"; a path
    // without one gives -1, so mid(0) keeps the whole text.
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('\\')), chosen.lastIndexOf(QLatin1Char('/')));
    m_strStoreFileName = chosen.mid(slash + 1);
    SetWindowText(kStoreFileName, m_strStoreFileName);
}

void CDialog_PortableH61::OnFileStoreDownload()
{
    // The edit is disabled, so the name is the one OnFileStoreBrowse put there.
    const QString name = EditCtrl(kStoreFileName)->text();
    // A name shorter than 1 or longer than kMaxStoreDownloadName characters is refused before
    // anything is read or opened.
    if (LengthOutside(name, 1, kMaxStoreDownloadName)) {
        ShowPlainMessage(QStringLiteral("文件名长度不合法"));
        return;
    }
    // The whole request before the port opens: a file that cannot be read opens nothing.
    QString why;
    QByteArray request;
    if (!CommonUtils::BuildDownloadFileCmd(m_strStorePath, name, IndexOf(kDownloadMedium), request, &why)) {
        // Uses the builder's reason when it gives one, otherwise the general download failure
        // string.
        ShowPageMessage(why.isEmpty() ? platform::LoadStringId(sid::FileDownloadFailed) : why);
        return;
    }
    m_storeRequest = std::move(request);
    StartFileStoreJob(PrinterOp::DownloadFile);
}

void CDialog_PortableH61::OnFileStoreFormat()
{
    SettingBatch batch(SettingBatch::kSettingCapacity);
    // Setting mode in, 1B 86 with the medium and mode bytes, setting mode out: FLASH with "快速格式化"
    // gives 1B 09 1B 86 00 01 1B 15.
    batch.Raw({0x1B, 0x09, 0x1B, 0x86, static_cast<uint8_t>(IndexOf(kFormatMedium)),
               static_cast<uint8_t>(IndexOf(kFormatMode)), 0x1B, 0x15});
    m_jobBatch = std::move(batch);
    StartFileStoreJob(PrinterOp::FormatStore);
}

void CDialog_PortableH61::OnIgnoreAutoSpl()
{
    SettingBatch batch(SettingBatch::kSettingCapacity);
    // The explicit length of 16 (2 + 2 + 1 + 1 + 8 + 2) keeps the 0x00 medium byte in the array.
    // It is the delete request BuildNamedStoreRequest builds with code 0x87: FLASH, length 8,
    // "auto.spl", inside 1B 09 ... 1B 15.
    batch.Raw(QByteArray("\x1B\x09\x1B\x87\x00\x08" "auto.spl" "\x1B\x15", 16));
    m_jobBatch = std::move(batch);
    StartFileStoreJob(PrinterOp::IgnoreAutoSpl);
}

bool CDialog_PortableH61::BuildNamedStoreRequest(char code, QByteArray& request)
{
    // Cleared first, so a failed or empty name never leaves an earlier request behind.
    request.clear();
    const QString name = EditCtrl(kQueryName)->text();
    // An empty request still starts the job: a query then reports the empty name, while a delete
    // sends nothing.
    if (name.isEmpty())
        return true; // the worker tells
    QString why;
    // Converts the name into the printer's bytes, at most kMaxStoreName; on failure the
    // converter's reason is shown and no job starts.
    const std::optional<QByteArray> bytes = CommonUtils::PrinterFileName(name, kMaxStoreName, false, &why);
    if (!bytes) {
        ShowPageMessage(why);
        return false;
    }
    // ESC, the code, the medium index, one length byte and the name: "ab" queried on RAM gives 1B
    // 88 01 02 'a' 'b'.
    request = QByteArray("\x1B", 1) + code + static_cast<char>(IndexOf(kQueryMedium)) +
              static_cast<char>(bytes->size()) + *bytes;
    return true;
}

void CDialog_PortableH61::OnFileStoreQuery()
{
    // Emptied first, so a query with no answer never shows the previous result.
    SetWindowText(kQueryAnswer, QString());
    if (BuildNamedStoreRequest(static_cast<char>(0x88), m_storeRequest))
        StartFileStoreJob(PrinterOp::QueryFile);
}

void CDialog_PortableH61::OnFileStoreDelete()
{
    if (BuildNamedStoreRequest(static_cast<char>(0x87), m_storeRequest))
        StartFileStoreJob(PrinterOp::DeleteFile);
}

void CDialog_PortableH61::OnFileStoreCapacity()
{
    // Only ESC, 89 and the medium byte; the reply is two words that InterpretFileReply reads.
    m_storeRequest = QByteArray("\x1B\x89", 2) + static_cast<char>(IndexOf(kCapacityMedium));
    StartFileStoreJob(PrinterOp::QueryCapacity);
}

void CDialog_PortableH61::StartFileStoreJob(PrinterOp op)
{
    m_bAutomationJob = false;
    // Recorded before the port opens, so the replies of this job are read as its kind.
    m_printerOp = op;
    // A port that fails to open starts no worker; m_storeRequest or m_jobBatch keeps the request
    // until the next job overwrites it.
    if (!OpenSelectedPort())
        return;
    StartWorker(1);
}

bool CDialog_PortableH61::SettingModeExchange(const QByteArray& request, int requestText, int requestAnswer,
                                              int requestDelay, int envelopeAnswer, QString& last)
{
    // Enter and exit go out whatever the request does, so the printer leaves setting mode after a
    // failed request; only the request's result is returned, and each of the three writes may
    // overwrite last.
    m_port.SendData(QByteArray("\x1B\x09", 2), REPLY_DEFAULT, sid::EnterSetupFailed, &last, 0, envelopeAnswer, 200);
    const bool ok = m_port.SendData(request, REPLY_DEFAULT, requestText, &last, 0, requestAnswer, requestDelay);
    m_port.SendData(QByteArray("\x1B\x15", 2), REPLY_DEFAULT, sid::ExitSetupFailed, &last, 0, envelopeAnswer, 200);
    return ok;
}

void CDialog_PortableH61::FileStoreJob()
{
    QString last;
    switch (m_printerOp) {
    case PrinterOp::DownloadFile: {
        // The download waits longer (4000) for its answer than the other store requests (200).
        const bool ok = SettingModeExchange(m_storeRequest, sid::BitmapDownloadFailed, 10, 4000, 10, last);
        m_strMessage = platform::LoadStringId(ok ? sid::FileDownloadDone : sid::FileDownloadFailed);
        break;
    }
    case PrinterOp::FormatStore:
    case PrinterOp::IgnoreAutoSpl:
        // The write's outcome: nothing on success.
        if (m_port.SendSettingBatch(m_jobBatch, &WorkerStop(), &m_strMessage, true))
            m_strMessage.clear();
        break;
    case PrinterOp::QueryFile:
        // The only case with an empty request that reports anything; a delete with an empty
        // request sends nothing and shows nothing.
        if (m_storeRequest.isEmpty()) {
            m_strMessage = QStringLiteral("要查询的文件名为空");
        } else {
            SettingModeExchange(m_storeRequest, sid::FileQueryFailed, 100, 200, 10, last);
            // The query's result is the text of the last exchange, shown as the job's message.
            m_strMessage = last;
        }
        break;
    case PrinterOp::DeleteFile:
        if (!m_storeRequest.isEmpty())
            SettingModeExchange(m_storeRequest, sid::FileDeleteFailed, 100, 200, 10, last);
        break;
    case PrinterOp::QueryCapacity:
        // Capacity passes 100, not 10, as the envelope's answer value.
        SettingModeExchange(m_storeRequest, sid::FileQueryFailed, 100, 200, 100, last);
        break;
    default:
        break;
    }
}

void CDialog_PortableH61::OnPrinterFileReply(const QByteArray& bytes, CommonUtils* port, quint64 session)
{
    // Data from another port object or from an earlier session of this port is ignored.
    if (port != &m_port || !m_port.IsCurrentSession(session))
        return;
    // The reply is read by the operation recorded now; settings, the clock and bitmap downloads
    // give no edits.
    for (const EditText& e : InterpretFileReply(m_printerOp, bytes))
        SetWindowText(e.id, e.text);
}

QString CDialog_PortableH61::CapacityText(quint32 bytes)
{
    // Binary units. 1572864 bytes give " 1.50MB" (%5.2f pads to five characters), 2048 give "
    // 2.00KB", 512 give "512B".
    constexpr quint32 kMb = 1048576, kKb = 1024;
    if (bytes >= kMb)
        return QString::asprintf("%5.2fMB", static_cast<double>(bytes) / kMb);
    if (bytes >= kKb)
        return QString::asprintf("%5.2fKB", static_cast<double>(bytes) / kKb);
    return QString::asprintf("%uB", bytes);
}

std::vector<CDialog_PortableH61::EditText> CDialog_PortableH61::InterpretFileReply(PrinterOp op,
                                                                                   const QByteArray& bytes)
{
    // A big-endian 32-bit value from four bytes at `at`: 00 10 00 00 gives 1048576. The caller
    // must make sure at + 4 bytes exist.
    const auto word = [&bytes](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<quint8>(bytes[at + i]);
        return v;
    };
    // An empty reply becomes '\0', which matches no case, so nothing changes.
    const char first = bytes.isEmpty() ? '\0' : bytes[0];
    switch (op) {
    case PrinterOp::QueryCapacity:
        // Only an exact eight-byte reply is read: total capacity then free capacity. Any other
        // length leaves both edits as they are.
        if (bytes.size() == 8)
            return {{kTotalCapacity, CapacityText(word(0))}, {kFreeCapacity, CapacityText(word(4))}};
        break;
    case PrinterOp::QueryFile:
        // Only the first byte counts: 'O' means the file exists, 'E' means it does not; anything
        // else changes nothing.
        if (first == 'O')
            return {{kQueryAnswer, QStringLiteral("文件存在")}};
        if (first == 'E')
            return {{kQueryAnswer, QStringLiteral("文件不存在")}};
        break;
    case PrinterOp::DeleteFile:
        if (first == 'O')
            return {{kQueryAnswer, QStringLiteral("删除成功")}};
        if (first == 'E')
            return {{kQueryAnswer, QStringLiteral("删除失败")}};
        break;
    default:
        break;
    }
    return {};
}

// --- Set, clock and the worker ---

void CDialog_PortableH61::OnSetSettings()
{
    // The job kind decides where a run's serial numbers come from: a run keeps kind 0.
    if (RefusedDuringRun())
        return;
    // The serial number comes from edit 1059 for the operator's Set (job kind 1).
    m_printerOp = PrinterOp::SetSettings;
    // Kind 1 with SetSettings makes SettingsWorker pass the job to the frame, and BuildSettings
    // take the serial number from the edit rather than from the run.
    m_nJobKind = 1;
    CModelPage::OnSetSettings();
}

void CDialog_PortableH61::OnSetPrinterClock()
{
    // The clock job goes to SettingsWorker as kind 1 with SetClock; a failed open starts nothing.
    m_bAutomationJob = false;
    m_printerOp = PrinterOp::SetClock;
    if (!OpenSelectedPort())
        return;
    StartWorker(1);
}

void CDialog_PortableH61::StartWorker(int kind)
{
    // Recorded before the worker starts, so a job keeps the command set chosen when it was
    // clicked, even if the combo changes while it runs.
    m_jobCommandSet = CurrentCommandSet();
    CModelPage::StartWorker(kind);
}

void CDialog_PortableH61::SettingsWorker()
{
    const bool settings = m_nJobKind == 1 && m_printerOp == PrinterOp::SetSettings;
    const int set = m_jobCommandSet;
    // Kind-0 slot downloads of ESC/POS, KXMP and other go to the frame; CPCL and TSPL kind-0 jobs
    // stay here.
    const bool slotDownload = m_nJobKind == 0 && (set == EscPos || set == Kxmp || set == Other);
    if (settings || slotDownload) {
        CModelPage::SettingsWorker();
        return;
    }
    const platform::ScopedRunStop stopWith(WorkerStop());
    BeginWorkerJob(Table().waitBoxProgress);
    m_strMessage.clear();
    // Kind 1 with SetClock runs the clock; any other kind-1 job is a file-store operation, read
    // from m_printerOp.
    if (m_nJobKind == 1 && m_printerOp == PrinterOp::SetClock)
        SetClockJob();
    else if (m_nJobKind == 1)
        FileStoreJob();
    else if (set == Tspl && !m_storeRequest.isEmpty())
        m_strMessage = frame::SendTsplDownload(m_port, m_storeRequest);
    // Any other operation, and a bitmap job in CPCL, sends nothing.
    m_jobBatch = SettingBatch(0);
    // Both buffers are emptied after every job run here, so a later job never resends a request
    // prepared for an earlier one.
    m_storeRequest.clear();
    EndWorkerJob();
}

void CDialog_PortableH61::SetClockJob()
{
    SettingBatch batch(SettingBatch::kSettingCapacity);
    // Setting mode wraps the printer's date and time item.
    batch.Raw({0x1B, 0x09});
    batch.AddSettingDateTime();
    batch.Raw({0x1B, 0x15});
    // Success shows nothing; a failure, the write's own text.
    if (m_port.SendSettingBatch(batch, &WorkerStop(), &m_strMessage, true))
        m_strMessage.clear();
}

// --- The production run with serial numbers from a workbook ---

void CDialog_PortableH61::OnStartExcelAutomation()
{
    if (IsAutomationRunning())
        return;
    // Set before the run starts, so BuildSettings takes the run's serial numbers instead of the
    // operator's edit.
    m_nJobKind = 0;
    const QString path = platform::GetOpenFileName(this, QStringLiteral("导入数据"), QStringLiteral("FileList"),
                                                   FileDialogFilter(QStringLiteral("Excel 文件(*.xls)|*.xls||")),
                                                   QStringLiteral("xls"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Opening the workbook runs the reader program, which may take up to its time limit: behind the
    // wait box, so the window never stands still.
    QString message;
    bool prepared = false;
    // Prepare fills message on failure; the flag tells whether the workbook can be used.
    const auto open = [this, &path, &message, &prepared] { prepared = m_serialNumbers.Prepare(path, message); };
    // When the wait box returns false, the run does not start and no message is shown.
    if (!RunTaskBehindWaitBox(open))
        return;
    if (!prepared) {
        ShowPageMessage(message);
        return;
    }
    OnStartAutomation();
}

// --- Checks and the batch ---

CModelPage::InputCheck CDialog_PortableH61::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    // Only the manufacturer and model texts are checked here, against hseries::kModelNameBytes;
    // this page has no Bluetooth texts.
    CheckManufacturerAndModel(s, check, hseries::kModelNameBytes);
    return check;
}

bool CDialog_PortableH61::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    // The index less one: the first language after "不设置" sends 0.
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, m_modelType);
    // The font goes out as the combo's text, not its index.
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, m_modelType);
    if (const int v = s.index(1012); v > 0)
        b.AddSettingPaperSensitivity(v); // the item itself: "1" sends 1
    AppendIndexItems(s, b, {
        {1013, &SettingBatch::AddSettingDensity},
        {kCommandSetSetting, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
        {1016, &SettingBatch::AddSettingCrCommand},
        {1064, &SettingBatch::AddSettingBlackMarkPosition},
        {1020, &SettingBatch::AddSettingBlackMarkSensitivity},
    });
    hseries::AppendSensorsToReprint(s, b);
    // The cutter item is sent as the index less one, like the language.
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    hseries::AppendBtModule(s, b);
    frame::AppendMakerModelDate(s, b);
    // The automation's number for its own run (job kind 0), the operator's edit for a Set.
    if (m_nJobKind == 0) {
        // An empty run number sends no serial item; the run's number is never checked against the
        // switch.
        if (!m_strSerialNumber.isEmpty())
            b.AddSettingSerialNumber2(m_strSerialNumber);
    } else if (s.index(kSerialSwitch) > 0 && !s.text(kSerialNumber).isEmpty()) {
        b.AddSettingSerialNumber2(s.text(kSerialNumber));
    }
    if (s.index(kMarkOffsetSwitch) > 0)
        b.AddSettingPrintStartPosition(s.text(kMarkOffset));
    hseries::AppendStartPosition(s, b);
    // The one paper type is sent for all three paper slots.
    if (const int k = s.index(1061); k > 0)
        b.AddSettingPaperTypes3(k, k, k);
    // "关闭" (index 1) sends 0.
    if (const int v = s.index(1005); v > 0)
        b.AddSettingBlackMark(v - 1);
    // A label value goes out only with its text: an empty edit sends no item, whatever its switch.
    hseries::AppendGivenLabelGeometry(s, b);
    hseries::AppendPrinterItems(s, b);
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// --- The tests (on the GUI thread; the print test, self-test page and calibration report no
// failed write) ---

void CDialog_PortableH61::OnPrintTest()
{
    const int set = CurrentCommandSet();
    // ESC/POS, KXMP and other use the table's receipt test, chosen by the width combo.
    if (set != Cpcl && set != Tspl) {
        RunPrintTest(Table().printTest);
        return;
    }
    // One label whatever the count; the count must still be given.
    if (!TestCountGiven() || !OpenSelectedPort())
        return;
    m_strMessage.clear();
    if (set == Cpcl)
        m_port.PrintCpclTestLabel(QStringLiteral("Print test OK"));
    else
        SendTsplPictureTest();
    m_port.ClosePort();
}

void CDialog_PortableH61::OnPrintSelfTestPage()
{
    if (!OpenSelectedPort())
        return;
    m_strMessage.clear();
    // The short line check comes first; when it fails, nothing is printed.
    if (!RunSignalLineCheck(SelfTestCheck()))
        return;
    // Only ESC/POS and TSPL send a self-test; any other set only opens, checks and closes the
    // port.
    switch (CurrentCommandSet()) {
    case EscPos:
        m_port.PrintSelfTest();
        break;
    case Tspl:
        m_port.SendSelfTestText();
        break;
    default:
        break;
    }
    m_port.ClosePort();
}

void CDialog_PortableH61::OnLabelCalibration()
{
    if (!OpenSelectedPort())
        return;
    // Only TSPL sends the calibration script; in any other set the port is opened and closed with
    // nothing sent.
    if (CurrentCommandSet() == Tspl) {
        // The text goes with the zero byte that ends it.
        m_port.SendData(reinterpret_cast<const unsigned char*>(kCalibrationScript),
                        static_cast<int>(sizeof kCalibrationScript), REPLY_LONG_WRITE, 0, &m_port.m_reply, 0, 0, 0);
    }
    m_port.ClosePort();
}

bool CDialog_PortableH61::LoadTxtResource(int id, QByteArray& text)
{
    // Reads text resource `id` into `text` through the program's resources.
    return ui::LoadTxtResource(id, text);
}

void CDialog_PortableH61::OnResourceLabelTest(int id, bool raw)
{
    // Cleared first, so a failed load never sends the previous script.
    m_strTestScript.clear();
    if (!LoadTxtResource(id, m_strTestScript)) {
        ShowPlainMessage(QStringLiteral("加载文件资源失败"));
        return;
    }
    SendResourceScript(raw);
}

void CDialog_PortableH61::SendResourceScript(bool raw)
{
    if (!OpenSelectedPort()) {
        // Unlike the other tests, this one shows its own message when the port fails to open.
        ShowPlainMessage(QStringLiteral("打开端口失败"));
        return;
    }
    QByteArray bytes;
    if (raw) {
        bytes = m_strTestScript;
    } else {
        std::string converted;
        // Hex text such as "1B 40" becomes two bytes; a count of 0 or less leaves `bytes` empty.
        const int count = parsers::HexTextToBytes(
            std::string_view(m_strTestScript.constData(), static_cast<size_t>(m_strTestScript.size())), converted);
        if (count > 0)
            bytes = QByteArray(converted.data(), count);
    }
    // Nothing usable to send: the message is shown and the port closed.
    if (bytes.isEmpty()) {
        ShowPlainMessage(QStringLiteral("数据转换返回长度有误"));
        m_port.ClosePort();
        return;
    }
    // A single write; a failure is reported as the first attempt.
    if (!m_port.SendData(bytes, REPLY_DEFAULT, 0, &m_port.m_reply, 0, 0, 0))
        ShowPlainMessage(QStringLiteral("第%1次发送失败").arg(1));
    m_port.ClosePort();
}
