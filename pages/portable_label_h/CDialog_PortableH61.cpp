#include "pages/portable_label_h/CDialog_PortableH61.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/LabelFiles.h"
#include "pages/frame/SharedSettings.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "parsers/HexText.h"
#include "res/StringIds.h"
#include "ui/ProgramResources.h"

#include <QLineEdit>

#include <string>
#include <string_view>
#include <utility>

using namespace frame;
using Page = CDialog_PortableH61;

namespace {

constexpr const char* kCommandSets[] = {"ESC/POS指令集", "KXMP指令集", "其他指令集", "CPCL/CPCLU指令集", "TSPL指令集"};
constexpr const char* kSensitivities[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                          "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                          "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33"};
constexpr const char* kOffOn[] = {"关", "开"};
constexpr const char* kClosedOpen[] = {"关闭", "开启"};
constexpr const char* kPrintWidths[] = {"56mm/448dot", "40mm/320dot", "30mm/200dot"};
constexpr const char* kVolumes[] = {"1级", "2级", "3级", "4级", "5级"};
constexpr const char* kReceiptWidths[] = {"108mm", "100mm", "72mm", "64mm", "48mm", "40mm"};
// The number 1B 20 sends for each receipt width.
constexpr int kReceiptWidthModes[] = {5, 0, 1, 2, 3, 4};
constexpr const char* kMedia[] = {"FLASH", "RAM"};
constexpr const char* kFormatModes[] = {"标准格式化", "快速格式化"};

// The receipt sets' print test: five lines of each kind as wide as the paper chosen in 1304, the
// test logo (not over COM), the numbered pages with cut, tail mark and drawer pulse.
PrintTestRecipe ReceiptTest()
{
    PrintTestRecipe test;
    test.widthType = PrintTestRecipe::kByWidthCombo;
    test.widthCombo = Page::kPaperWidthTest;
    test.lines = 5;
    test.pages = PrintTestRecipe::TestPages;
    test.cut = true;
    test.feed = true;
    test.drawer = true;
    return test;
}

// The short signal-line check of the self-test page.
PrintTestRecipe SelfTestCheck()
{
    PrintTestRecipe check;
    check.signalCheck = PrintTestRecipe::Short;
    return check;
}

// Paper type label and gap detection, with the zero byte that ends the text.
constexpr char kCalibrationScript[] = "PAPER \"l\", 0\r\nGAPDETECT\r\n";

// The unit beside the detection length: millimetres on this page.
constexpr int kDetectUnit = 1396;

// The "Dot" statics beside the mark print offset; numbered here as the H pages number theirs.
constexpr int kMarkOffsetUnit = 1397;

// The automation panel: USB alone for a first run (the network and serial kinds disabled), no
// parallel kind; Start is the spreadsheet run's.
AutomationPanelOptions H61Panel()
{
    AutomationPanelOptions panel = hseries::AutomationPanel({1301});
    panel.netKind = panel.netKind.With(Disabled);
    panel.comKind = panel.comKind.With(Disabled);
    panel.lptKind = panel.lptKind.With(Disabled);
    return panel;
}

FrameIds H61Ids(const AutomationPanelOptions& panel)
{
    FrameIds ids = hseries::Ids(panel);
    // 1005-1009, 1035, 1038, 1041 and 1046 are settings and the file store's controls here.
    ids.WithoutBluetooth();
    ids.printerBaud = 0;
    ids.printerSerial.clear();
    ids.macMode = 1215;
    return ids;
}

// Every control of `group` hidden: the port panel's parameters, which this page never shows.
GroupRow HiddenGroup(GroupRow group)
{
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
        {Setting(1012, "纸灵敏度:", WithNotSet(kNotSet, kSensitivities), 5, 0)},
        {Setting(1013, "打印浓度:", WithNotSet(kNotSet, hseries::kDensityLevels), 3, 0)},
        {Setting(Page::kCommandSetSetting, "指令集:", WithNotSet(kNotSet, kCommandSets), 5, 0, On::Page)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(1020, "黑标灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
        {Setting(1036, "打印方向:", {kNotSet, "正向", "反向"}, 1, 0)},
        {Setting(1061, "纸类型:", {kNotSet, "普通纸", "黑标纸", "标签纸"}, 1, 0)},
        {Setting(1005, "标记检测:", WithNotSet(kNotSet, kOffOn), 1, 0)},
        {Setting(1019, "音量大小:", WithNotSet(kNotSet, kVolumes), 3, 0)},
        {Setting(1264, "票据打印宽度:", WithNotSet(kNotSet, kReceiptWidths), 1, 0)},
        {Setting(1298, "设置速度:", {kNotSet, "60mm/s", "100mm/s", "127mm/s", "150mm/s"}, 4, 0)},
        {Setting(1297, "自动标定:", WithNotSet(kNotSet, kClosedOpen), 1, 0)},
        {Setting(1296, "上电找缝隙使能:", WithNotSet(kNotSet, kClosedOpen), 2, 0)},
        {Setting(1295, "语音开关:", WithNotSet(kNotSet, kClosedOpen), 1, 0)},
        {Setting(1016, "回车指令:", {kNotSet, "0D指令无效", "0D指令有效"}, 1, 0).With(Hidden)},
        {Setting(1064, "黑标位置:", {kNotSet, "正面", "反面"}, 0, 0).With(Hidden)},
        {Setting(1021, "纸将尽传感器:", WithNotSet(kNotSet, kOffOn), 0, 0).With(Hidden)},
        {Setting(1022, "纸将尽灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0).With(Hidden)},
        {Setting(1023, "取纸传感器:", WithNotSet(kNotSet, kOffOn), 0, 0).With(Hidden)},
        {Setting(1024, "取纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0).With(Hidden)},
        {Setting(1037, "打印速度:", {kNotSet, "150mm/s", "200mm/s", "220mm/s"}, 1, 0).With(Hidden)},
        {Setting(1214, "缺纸重打:", {kNotSet, "禁止", "允许"}, 1, 0).With(Hidden)},
        {Setting(1029, "切刀使能:", WithNotSet(kNotSet, kOffOn), 2, 0).With(Hidden)},
        {Setting(hseries::kBtModule, "蓝牙型号:", WithNotSet(kNotSet, hseries::kBtModules), 0, 0).With(Hidden)},
        // Held and given defaults, never sent; 1026 is not even given a default.
        {Setting(1017, "打印宽度:", WithNotSet(kNotSet, kPrintWidths), 1, 0).With(Hidden)},
        {Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许"}, 1, 0).With(Hidden)},
        {Setting(1025, "卡纸检测:", WithNotSet(kNotSet, kOffOn), 1, 0).With(Hidden)},
        {Setting(1062, "标签横向宽度:", {kNotSet, "864点(108mm)", "800点(100mm)", "640点(80mm)", "464点(58mm)"}, 1, 0)
             .With(Hidden)},
        {Combo(1026, "打印宽度:", WithNotSet(kNotSet, kPrintWidths)).With(Hidden)},
    };

    // The label settings in dots (the detection length in millimetres) and the mark print offset.
    std::vector<std::vector<ControlRow>> label = hseries::LabelRows(
        {.start = "4", .gap = "24", .width = "800", .height = "1440", .referenceX = "0", .referenceY = "0",
         .detect = "30"});
    for (std::vector<ControlRow>& row : label)
        for (ControlRow& c : row)
            if (c.id == kDetectUnit)
                c.label = "mm";
    label.push_back({Switch(Page::kMarkOffsetSwitch, "标记打印偏移量:", Page::kMarkOffset, 1, 0),
                     TextSetting(Page::kMarkOffset, Page::kMarkOffsetSwitch, "56"), Static(kMarkOffsetUnit, "Dot")});
    label.push_back({Setting(Page::kSerialSwitch, "打印机序列号:", Items(kSwitchItems), 0, 0),
                     Edit(Page::kSerialNumber).With(Digits).Named("打印机序列号:"),
                     Button(1231, "设置序列号").With(Hidden)});
    label.push_back({Check(1181, "默认设置", On::DefaultSettings), Button(1030, "设置", On::Page)});
    label.push_back({Button(Page::kSetClock, "RTC设定", On::Page), Button(Page::kIgnoreAutoSpl, "忽略auto.spl").With(NotBuilt)});

    // The port panel: the combo and the command language; the rest stays hidden.
    GroupRow port = PortTypeGroup(0);
    port.rows.push_back({Combo(Page::kCommandSet, "当前指令集:", Items(kCommandSets), On::Page)});
    GroupRow net = NetParamsGroup(0, {.macModeCombo = 1215});
    net.rows.insert(net.rows.begin(), {IpAddress(1217)});
    net = HiddenGroup(std::move(net));
    for (std::vector<ControlRow>& row : net.rows)
        for (ControlRow& c : row)
            if (c.id == 1229 || c.id == 1230)
                c = c.With(Disabled);
            else if (c.id >= 1050 && c.id <= 1056)
                c = c.MaxLength(2); // a MAC octet

    // The bitmap panel: slots for the receipt sets, named files for TSPL (ShowFileControls).
    GroupRow bitmap{0,
                    "位图操作",
                    nullptr,
                    0,
                    {
                        {Picture(1034)},
                        {Combo(1211, "存储位置:",
                               {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"},
                               On::BitmapPos)
                             .LabelId(Page::kSlotLabel)},
                        {Button(1031, "浏览", On::BrowseBitmap), Button(1032, "下载", On::DownloadBitmap),
                         Button(1033, "打印", On::PrintNvBitmap)},
                        {Edit(1292), Check(1291, "是否直接下载到FLASH")},
                        {Edit(2149), Button(1204, "移动").With(NotBuilt), Button(2123, "FILES").With(NotBuilt)},
                        {Edit(2150), Button(2116, "删除").With(NotBuilt), Check(1290, "是否删除FLASH中的文件")},
                    },
                    {}};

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

    // The printer's file store: its operations are the file store's own.
    GroupRow files{0,
                   "档案管理",
                   nullptr,
                   2,
                   {},
                   {
                       {0,
                        "下载文件",
                        nullptr,
                        0,
                        {{Edit(1035).With(Disabled), Button(1265, "浏览").With(NotBuilt)},
                         {Combo(Page::kDownloadMedium, "存储介质:", Items(kMedia)),
                          Button(1327, "下载").With(NotBuilt)}},
                        {}},
                       {0,
                        "格式化文件系统",
                        nullptr,
                        0,
                        {{Combo(Page::kFormatMedium, nullptr, Items(kMedia)).Named("存储介质:"),
                          Combo(Page::kFormatMode, nullptr, Items(kFormatModes)).Named("格式化"),
                          Button(2119, "格式化").With(NotBuilt)}},
                        {}},
                       {0,
                        "存储容量",
                        nullptr,
                        0,
                        {{Edit(1038, "总容量:").With(Disabled), Edit(1039, "剩余容量:").With(Disabled)},
                         {Combo(Page::kCapacityMedium, nullptr, Items(kMedia)).Named("存储介质:"),
                          Button(2125, "查询").With(NotBuilt)}},
                        {}},
                       {0,
                        "查询和删除文件",
                        nullptr,
                        0,
                        {{Edit(1042, "文件名:"), Combo(Page::kQueryMedium, nullptr, Items(kMedia)).Named("存储介质:")},
                         {Edit(1060).With(Disabled), Button(2126, "查询").With(NotBuilt),
                          Button(2127, "删除").With(NotBuilt)}},
                        {}},
                   }};

    std::vector<GroupRow> groups{
        port,
        HiddenGroup(PcSerialGroup(0)),
        net,
        bitmap,
        {0, nullptr, nullptr, 0, std::move(tests), {}},
        {0, "打印机设置", nullptr, 1, std::move(printer), {}},
        {0, nullptr, nullptr, 2, std::move(label), {}},
        hseries::MakerModelDateGroup(2, "H61"),
        files,
    };
    const AutomationPanelOptions panel = H61Panel();
    return {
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
        .printTest = ReceiptTest(),
        .groups = WithAutomationPanel(std::move(groups), panel),
        .enableGroups = {hseries::ReferencePointGroup()},
    };
}

} // namespace

const PageTable CDialog_PortableH61::kTable = H61Table();

CDialog_PortableH61::CDialog_PortableH61()
    : CModelPage(kTable)
{
}

CDialog_PortableH61::~CDialog_PortableH61()
{
    // The worker's clock job uses the page's members.
    StopWorker();
}

bool CDialog_PortableH61::OnInitDialog()
{
    const bool done = CModelPage::OnInitDialog();
    ShowGroup(1197, false);
    ShowGroup(1240, false);
    for (int id : {kDownloadMedium, kFormatMedium, kCapacityMedium, kQueryMedium})
        SetIndex(id, 0); // "FLASH"
    SetIndex(kFormatMode, 1); // "快速格式化"
    // The page starts in the named-file mode of TSPL, without running the choice's handler.
    SetIndex(kCommandSet, Tspl);
    ShowBitmapMode();
    return done;
}

void CDialog_PortableH61::OnSelchangePortType()
{
}

void CDialog_PortableH61::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    // The hidden cut offset holds "0" whether Default Settings is ticked or not.
    m_defaultTexts[kCutOffsetEdit] = QStringLiteral("0");
}

int CDialog_PortableH61::CurrentCommandSet() const
{
    return IndexOf(kCommandSet);
}

void CDialog_PortableH61::OnPageCommand(int id)
{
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
    case kSelfTestPage:
        OnPrintSelfTestPage();
        break;
    case kCalibration:
        OnLabelCalibration();
        break;
    case kLabelTest30mm:
        OnResourceLabelTest(kScript30mm, true);
        break;
    case kLabelTest110mm:
        OnResourceLabelTest(kScript110mm, false);
        break;
    case kPlainTest110mm:
        OnResourceLabelTest(kScriptPlain110mm, false);
        break;
    default:
        CModelPage::OnPageCommand(id);
        break;
    }
}

void CDialog_PortableH61::DoDataExchange(bool save)
{
    CModelPage::DoDataExchange(save);
    const std::pair<int, QString*> edits[] = {
        {1292, &m_strDownloadName}, {2149, &m_strPrintName}, {2150, &m_strDeleteName}};
    for (const auto& [id, member] : edits) {
        if (QLineEdit* edit = EditCtrl(id)) {
            if (save)
                *member = edit->text();
            else
                edit->setText(*member);
        }
    }
}

// --- The instruction sets ---

void CDialog_PortableH61::OnSelchangeCommandSetSetting()
{
    const int set = IndexOf(kCommandSetSetting);
    for (int id : kSensors)
        EnableControl(id, set == 1); // "ESC/POS指令集"
    if (IsChecked(Ids().defaultSettings))
        OnDefaultSettings();
}

void CDialog_PortableH61::OnSelchangeCommandSet()
{
    const int set = CurrentCommandSet();
    for (int id : kSensors)
        EnableControl(id, set == EscPos);
    EnableControl(kSelfTestPage, set == EscPos || set == Tspl);
    OnDefaultSettings();
    UpdateModelPicture(kCommandSet);
    ShowBitmapMode();
}

void CDialog_PortableH61::ShowBitmapMode()
{
    const bool tspl = CurrentCommandSet() == Tspl;
    ShowControl(Ids().bitmapSlot, !tspl);
    ShowFileControls(tspl);
    if (tspl) {
        EnableControl(frame::kStartPositionSwitch, true);
        EnableControl(frame::kMarkOffsetSwitch, true);
    }
}

void CDialog_PortableH61::ShowFileControls(bool show)
{
    frame::ShowFileControls(*this, kFileControls, show, true);
}

// --- Bitmap panel ---

void CDialog_PortableH61::OnBitmapBrowsed(const QString& path)
{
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
    m_printerOp = PrinterOp::SetSettings;
    CModelPage::OnDownloadBitmap();
}

void CDialog_PortableH61::OnPrintNvBitmap()
{
    UpdateData(true);
    if (!OpenSelectedPort())
        return;
    switch (CurrentCommandSet()) {
    case EscPos:
    case Kxmp:
    case Other:
        m_port.SendFsP(IndexOf(Ids().bitmapSlot));
        break;
    default:
        break; // CPCL prints no stored bitmap; TSPL's print is the file store's
    }
    m_port.ClosePort();
}

// --- Set, clock and the worker ---

void CDialog_PortableH61::OnSetSettings()
{
    // The serial number comes from edit 1059 for the operator's Set (job kind 1).
    m_printerOp = PrinterOp::SetSettings;
    m_nJobKind = 1;
    CModelPage::OnSetSettings();
}

void CDialog_PortableH61::OnSetPrinterClock()
{
    m_bAutomationJob = false;
    m_printerOp = PrinterOp::SetClock;
    if (!OpenSelectedPort())
        return;
    StartWorker(1);
}

void CDialog_PortableH61::StartWorker(int kind)
{
    m_jobCommandSet = CurrentCommandSet();
    CModelPage::StartWorker(kind);
}

void CDialog_PortableH61::SettingsWorker()
{
    const bool settings = m_nJobKind == 1 && m_printerOp == PrinterOp::SetSettings;
    const int set = m_jobCommandSet;
    const bool slotDownload = m_nJobKind == 0 && (set == EscPos || set == Kxmp || set == Other);
    if (settings || slotDownload) {
        CModelPage::SettingsWorker();
        return;
    }
    const platform::ScopedRunStop stopWith(WorkerStop());
    BeginWorkerJob(Table().waitBoxProgress);
    m_strMessage.clear();
    if (m_nJobKind == 1 && m_printerOp == PrinterOp::SetClock)
        SetClockJob();
    // Any other operation, and a bitmap job in CPCL, sends nothing.
    m_jobBatch = SettingBatch(0);
    EndWorkerJob();
}

void CDialog_PortableH61::SetClockJob()
{
    SettingBatch batch(SettingBatch::kSettingCapacity);
    batch.Raw({0x1B, 0x09});
    batch.AddSettingDateTime();
    batch.Raw({0x1B, 0x15});
    // Success shows nothing; a failure, the write's own text.
    if (m_port.SendSettingBatch(batch, &WorkerStop(), &m_strMessage, true))
        m_strMessage.clear();
}

// --- Checks and the batch ---

CModelPage::InputCheck CDialog_PortableH61::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check, hseries::kModelNameBytes);
    return check;
}

bool CDialog_PortableH61::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, m_modelType);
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
        {1021, &SettingBatch::AddSettingPaperNearEnd},
        {1022, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {1023, &SettingBatch::AddSettingReceiptDetect},
        {1024, &SettingBatch::AddSettingTakePaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    hseries::AppendBtModule(s, b);
    frame::AppendMakerModelDate(s, b);
    // The automation's number for its own run (job kind 0), the operator's edit for a Set.
    if (m_nJobKind == 0) {
        if (!m_strSerialNumber.isEmpty())
            b.AddSettingSerialNumber2(m_strSerialNumber);
    } else if (s.index(kSerialSwitch) > 0 && !s.text(kSerialNumber).isEmpty()) {
        b.AddSettingSerialNumber2(s.text(kSerialNumber));
    }
    if (s.index(kMarkOffsetSwitch) > 0)
        b.AddSettingPrintStartPosition(s.text(kMarkOffset));
    hseries::AppendStartPosition(s, b);
    if (const int k = s.index(1061); k > 0)
        b.AddSettingPaperTypes3(k, k, k);
    if (const int v = s.index(1005); v > 0)
        b.AddSettingBlackMark(v - 1);
    // A label value goes out only with its text: an empty edit sends no item, whatever its switch.
    PageState given = s;
    for (const auto& [switchId, edit] : {std::pair{hseries::kGapSwitch, hseries::kGap},
                                         std::pair{hseries::kWidthSwitch, hseries::kWidth},
                                         std::pair{hseries::kHeightSwitch, hseries::kHeight},
                                         std::pair{hseries::kDetectSwitch, hseries::kDetect},
                                         std::pair{hseries::kReferenceSwitch, hseries::kReferenceX},
                                         std::pair{hseries::kReferenceSwitch, hseries::kReferenceY}})
        if (s.text(edit).isEmpty())
            given[switchId].index = 0;
    hseries::AppendLabelGeometry(given, b);
    if (const int v = s.index(1019); v > 0)
        b.AddSettingVolume(v);
    if (const int v = s.index(1264); v > 0 && v <= static_cast<int>(std::size(kReceiptWidthModes)))
        b.AddSettingPaperWidthMode(kReceiptWidthModes[v - 1]);
    if (const int v = s.index(1298); v > 0)
        b.AddSettingPrintSpeed1(v - 1);
    if (const int v = s.index(1297); v > 0)
        b.AddSettingAutoCalibrate(v - 1);
    if (const int v = s.index(1296); v > 0)
        b.AddSettingGapSearchAtPowerOn(v - 1);
    if (const int v = s.index(1295); v > 0)
        b.AddSettingVoice(v - 1);
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// --- The tests (on the GUI thread; the print test, self-test page and calibration report no
// failed write) ---

void CDialog_PortableH61::OnPrintTest()
{
    const int set = CurrentCommandSet();
    if (set != Cpcl && set != Tspl) {
        RunPrintTest(Table().printTest);
        return;
    }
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
    if (!RunSignalLineCheck(SelfTestCheck()))
        return;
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
    if (CurrentCommandSet() == Tspl) {
        // The text goes with the zero byte that ends it.
        m_port.SendData(reinterpret_cast<const unsigned char*>(kCalibrationScript),
                        static_cast<int>(sizeof kCalibrationScript), REPLY_LONG_WRITE, 0, &m_port.m_reply, 0, 0, 0);
    }
    m_port.ClosePort();
}

bool CDialog_PortableH61::LoadTxtResource(int id, QByteArray& text)
{
    return ui::LoadTxtResource(id, text);
}

void CDialog_PortableH61::OnResourceLabelTest(int id, bool raw)
{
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
        ShowPlainMessage(QStringLiteral("打开端口失败"));
        return;
    }
    QByteArray bytes;
    if (raw) {
        bytes = m_strTestScript;
    } else {
        std::string converted;
        const int count = parsers::HexTextToBytes(
            std::string_view(m_strTestScript.constData(), static_cast<size_t>(m_strTestScript.size())), converted);
        if (count > 0)
            bytes = QByteArray(converted.data(), count);
    }
    if (bytes.isEmpty()) {
        ShowPlainMessage(QStringLiteral("数据转换返回长度有误"));
        m_port.ClosePort();
        return;
    }
    if (!m_port.SendData(bytes, REPLY_DEFAULT, 0, &m_port.m_reply, 0, 0, 0))
        ShowPlainMessage(QStringLiteral("第%1次发送失败").arg(1));
    m_port.ClosePort();
}
