#include "pages/all_in_one/CDialog_J49.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/LabelFiles.h"
#include "pages/frame/PageState.h"
#include "pages/frame/SharedSettings.h"
#include "platform/DebugTrace.h"
#include "platform/RunStop.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLineEdit>

#include <cstdint>
#include <iterator>
#include <utility>

using namespace frame;
using Page = CDialog_J49;

namespace {

constexpr const char* kCommandSets[] = {"ESC/POS指令集", "KXMP指令集", "其他指令集", "CPCL/CPCLU指令集", "TSPL指令集"};
constexpr const char* kOffOn[] = {"关", "开"};
constexpr const char* kClosedOpen[] = {"关闭", "开启"};
constexpr const char* kLabelSensitivities[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                               "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                               "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
constexpr const char* kSlots[] = {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"};

// The mark width that goes with each paper type (index of 1041: "不设置", "普通纸", "黑标纸",
// "标签纸"): the model default, and what a change of the paper type writes with Default Settings.
constexpr const char* kDefaultMarkWidths[] = {"", "0", "40", "24"};
constexpr const char* kPaperTypeMarkWidths[] = {"", "40", "40", "24"};

// The label values' units. The printer takes them in dots, the detection length in millimetres.
constexpr int kDotsPerMm = 8;
const QString kUnitMmText = QStringLiteral("mm");
const QString kUnitDotText = QStringLiteral("dot");

// The static in front of the unit switch; numbered here, it has no id of its own.
constexpr int kUnitSwitchLabel = 1398;

// The label values in the order the unit switch rewrites them: switch, edit.
constexpr std::pair<int, int> kConvertedValues[] = {
    {Page::kStartSwitch, Page::kStart},         {Page::kDetectSwitch, Page::kDetect},
    {Page::kReferenceSwitch, Page::kReferenceX}, {Page::kReferenceSwitch, Page::kReferenceY},
    {Page::kGapSwitch, Page::kGap},             {Page::kWidthSwitch, Page::kWidth},
    {Page::kHeightSwitch, Page::kHeight},       {Page::kMarkWidthSwitch, Page::kMarkWidth},
};

// A "不设置"/"设置" switch that enables its edits (PageTable::enableGroups).
ControlRow EnableSwitch(int id, const char* label)
{
    return Setting(id, label, Items(kSwitchItems), 0, 0, On::EnableGroup);
}

// A label value: digits only, disabled until its switch is on, marked by nothing.
ControlRow Value(int id, int switchId, const char* defText = nullptr)
{
    return TextSetting(id, switchId, defText, On::None).With(Digits | Disabled);
}

ControlRow Unit(int id)
{
    return Static(id, "Dot");
}

std::vector<GroupRow> J49Groups(const Page::Variant& v)
{
    std::vector<const char*> speeds{kNotSet};
    speeds.insert(speeds.end(), v.speeds.begin(), v.speeds.end());

    // The port panel: the port, the LPT edit and the command set the printer uses now.
    GroupRow port = PortTypeGroup(0);
    port.rows.front().push_back(Edit(Page::kLptEdit).With(Disabled));
    port.rows.push_back({Combo(Page::kCommandSet, "当前指令集:", Items(kCommandSets), On::Page)});

    // The bitmap panel: slots for the receipt sets, named files for TSPL (ShowFileControls).
    GroupRow bitmap{0,
                    "位图操作",
                    nullptr,
                    0,
                    {
                        {Picture(1034)},
                        {Combo(1211, "存储位置:", Items(kSlots), On::BitmapPos).LabelId(Page::kSlotLabel),
                         Edit(Page::kDownloadName)},
                        {Check(1291, "是否直接下载到FLASH")},
                        {Button(1031, "浏览", On::BrowseBitmap), Button(1032, "下载", On::DownloadBitmap),
                         Button(1033, "打印", On::PrintNvBitmap), Edit(Page::kPrintName)},
                        {Button(frame::kMoveFilesButton, "移动", On::Page),
                         Button(frame::kListFilesButton, "FILES", On::Page)},
                        {Button(frame::kDeleteFileButton, "删除", On::Page), Edit(Page::kDeleteName),
                         Check(1290, "是否删除FLASH中的文件")},
                    },
                    {}};

    std::vector<std::vector<ControlRow>> buttons{
        {Button(1030, "设置", On::SetSettings), Check(1181, "默认设置", On::DefaultSettings)},
        {Button(1208, "打印测试", On::PrintTest), Edit(1076, "次数:").With(Digits)},
        // A click on 1182 goes to an empty handler: the print test reads it.
        {Check(Page::kInterfaceTest, "接口测试")},
        {Button(1202, "清走纸距离与切刀次数", On::ClearCounters).With(ProductionOnly)},
        {Static(kUnitSwitchLabel, "切换单位:"), Check(Page::kUnitMm, "MM", On::Page)},
    };

    // Defaults: item index with Default Settings checked, then without.
    std::vector<std::vector<ControlRow>> printer{
        // The language default follows the system locale (ModelDefaults).
        {Setting(1010, "语言:", {kNotSet, "英文", "简体中文", "繁体中文"}, 0, 0, On::Language)},
        {Setting(1011, "字体:", {kNotSet, "12×24", "9×17"}, 1, 0)},
        {Setting(1012, "连续纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
        {Setting(1013, "打印浓度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0)},
        {Setting(1014, "指令集:", WithNotSet(kNotSet, kCommandSets), 1, 0)},
        {Setting(1015, "代码页:", WithNotSet(kNotSet, kCodePageNames), 1, 0).DropWidth(220)},
        {Setting(1016, "回车指令:", {kNotSet, "0D指令无效", "0D指令有效"}, 1, 0)},
        {Setting(1017, "打印宽度:", {kNotSet, "72mm/576Dot", "64mm/512Dot"}, 1, 0)},
        {Setting(1018, "蜂鸣器:", {kNotSet, "禁止", "错误允许", "切刀允许", "错误、切刀允许"}, 4, 0)},
        {Setting(1019, "标记检测:", WithNotSet(kNotSet, kOffOn), 0, 0)},
        {Combo(Page::kDhcp, "DHCP设置:", {kNotSet, "关", "开"}).With(Disabled)},
        {Setting(1021, "机头型号:", {kNotSet, "顶尖机芯", "维拉诺机芯", "精芯机芯"}, 3, 0)},
        {Setting(1022, "黑标位置:", {kNotSet, "下黑标", "上黑标"}, 0, 0)},
        {Setting(1036, "打印方向:", {kNotSet, "正向", "反向"}, 1, 0)},
        {Setting(1037, "打印速度:", speeds, v.speedDefault, 0)},
        {Setting(1214, "缺纸重打:", {kNotSet, "禁止", "允许"}, 1, 0)},
        {Setting(1029, "切刀使能:", WithNotSet(kNotSet, kOffOn), 2, 0)},
        {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
        {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, v.modelName)},
        {Switch(1045, "出厂日期:", 1275, 1, 0), Date(1275)},
        {Setting(1025, "纸将尽灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 0, 0)},
        {Setting(1024, "纸将尽:", WithNotSet(kNotSet, kClosedOpen), 0, 0)},
    };

    // The label settings, each value with its unit; the gap row is hidden.
    ControlRow x = Value(Page::kReferenceX, Page::kReferenceSwitch);
    x.label = "X:";
    ControlRow y = Value(Page::kReferenceY, Page::kReferenceSwitch);
    y.label = "Y:";
    std::vector<std::vector<ControlRow>> label{
        {EnableSwitch(Page::kStartSwitch, "起始打印位置:"), Value(Page::kStart, Page::kStartSwitch, "208"), Unit(1306)},
        {EnableSwitch(Page::kDetectSwitch, "标记有效检测长度:"), Value(Page::kDetect, Page::kDetectSwitch), Unit(1311)},
        // The reference point's values under its switch: the column keeps to a small screen's width.
        {EnableSwitch(Page::kReferenceSwitch, "打印参考点:")},
        {x, y, Unit(1310)},
        {EnableSwitch(Page::kGapSwitch, "标签缝隙设置:").With(Hidden), Value(Page::kGap, Page::kGapSwitch).With(Hidden),
         Unit(1307).With(Hidden)},
        {EnableSwitch(Page::kWidthSwitch, "标签纸宽设置:"), Value(Page::kWidth, Page::kWidthSwitch), Unit(1308)},
        {EnableSwitch(Page::kHeightSwitch, "标签纸高设置:"), Value(Page::kHeight, Page::kHeightSwitch), Unit(1309)},
        // The mark width's default text goes with the default paper type (ModelDefaults).
        {EnableSwitch(Page::kMarkWidthSwitch, "标记宽度:"), Value(Page::kMarkWidth, Page::kMarkWidthSwitch),
         Unit(1313)},
        // The marking of the paper type is the frame's, after the page's handler.
        {Setting(Page::kPaperType, "纸类型:", {kNotSet, "普通纸", "黑标纸", "标签纸"}, 1, 0, On::Page)},
        {Setting(1047, "按键功能:", {kNotSet, "打印", "走纸"}, 2, 0)},
        {Setting(1046, "开盖报警使能:", WithNotSet(kNotSet, kClosedOpen), 2, 0)},
        {Setting(1048, "打印后动作:", {kNotSet, "无", "打印后走到撕纸位置"}, 0, 0)},
        {EnableSwitch(Page::kCopiesSwitch, "打印键单次数量:"), Value(Page::kCopies, Page::kCopiesSwitch, "1")},
        {Setting(1042, "标签纸灵敏度:", WithNotSet(kNotSet, kLabelSensitivities), 0, 0)},
    };
    if (v.serialNumber)
        label.push_back({EnableSwitch(Page::kSerialSwitch, "序列号:"),
                         TextSetting(Page::kSerialNumber, Page::kSerialSwitch, nullptr, On::None).With(Disabled)});

    std::vector<GroupRow> groups{
        port,
        PcSerialGroup(0),
        bitmap,
        {0, nullptr, nullptr, 0, std::move(buttons), {}},
        PrinterSerialGroup(1),
        {0, "打印机设置", nullptr, 1, std::move(printer), {}},
        {0, nullptr, nullptr, 2, std::move(label), {}},
    };
    for (const auto& [id, index] : v.defaults)
        groups = WithControlChanged(std::move(groups), id, [index = index](ControlRow& c) { c.defWith = index; });
    for (const auto& [id, text] : v.texts)
        groups = WithControlChanged(std::move(groups), id, [text = text](ControlRow& c) { c.defText = text; });
    return groups;
}

std::vector<EnableGroup> J49EnableGroups(const Page::Variant& v)
{
    std::vector<EnableGroup> groups;
    const std::pair<int, std::vector<int>> switches[] = {
        {Page::kStartSwitch, {Page::kStart}},
        {Page::kGapSwitch, {Page::kGap}},
        {Page::kWidthSwitch, {Page::kWidth}},
        {Page::kHeightSwitch, {Page::kHeight}},
        {Page::kDetectSwitch, {Page::kDetect}},
        {Page::kCopiesSwitch, {Page::kCopies}},
        {Page::kMarkWidthSwitch, {Page::kMarkWidth}},
        {Page::kSerialSwitch, {Page::kSerialNumber}},
        {Page::kReferenceSwitch, {Page::kReferenceX, Page::kReferenceY}},
    };
    for (const auto& [id, edits] : switches)
        if (id != Page::kSerialSwitch || v.serialNumber)
            groups.push_back({.switchId = id, .controls = edits, .emptyEditsAtZero = true});
    return groups;
}

// The ×8 of a value typed in millimetres, as 32-bit arithmetic gives it (the items take its low
// 16 bits or its low byte).
QString MmToDots(const QString& text)
{
    const uint32_t mm = static_cast<uint32_t>(CModelPage::DecimalValue(text));
    return QString::number(static_cast<int32_t>(mm * static_cast<uint32_t>(kDotsPerMm)));
}

} // namespace

PageTable CDialog_J49::J49Table(const Variant& v)
{
    FrameIds ids;
    // 1035, 1038, 1040, 1041, 1042 and 1046-1049 are other controls here.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutAutomationPanel().WithoutHexAndFileSend();
    ids.countEdit = 1076;
    return {
        .templateId = v.templateId,
        .modelType = kModelType,
        .ports = PortsAll,
        .englishTemplate = false,
        .bitmapMaxWidth = 576,
        .pcSerialPreset = {3, 0, 1, 0}, // "9600", "NONE", "8", "NONE"
        .ids = ids,
        .groups = J49Groups(v),
        .enableGroups = J49EnableGroups(v),
    };
}

const CDialog_J49::Variant CDialog_J49::kVariant{};
const PageTable CDialog_J49::kTable = J49Table(kVariant);

CDialog_J49::CDialog_J49()
    : CDialog_J49(kTable, kVariant)
{
}

CDialog_J49::CDialog_J49(const PageTable& table, const Variant& variant)
    : CTsplFilePage(table, {.download = kDownloadName, .print = kPrintName, .remove = kDeleteName})
    , m_variant(variant)
{
}

CDialog_J49::~CDialog_J49()
{
    // The worker's named-file download uses the page's request.
    StopWorker();
}

void CDialog_J49::Trace(const char* what) const
{
    DebugTrace("devtag %s::%s", m_variant.traceClass, what);
}

bool CDialog_J49::OnInitDialog()
{
    Trace("OnInitDialog enter! \r\n");
    InitPortCombo(0);
    Trace("OnInitDialog First!\r\n");
    OnSelchangePortType();
    Trace("OnInitDialog Second! \r\n");
    InitOrDefault(1);
    SetIndex(kCommandSet, EscPos);
    m_strTestCount = Table().defaultTestCount;
    UpdateData(false);
    return true;
}

void CDialog_J49::OnSelchangePortType()
{
    Trace("OnInitDialog First! 111\r\n");
    CModelPage::OnSelchangePortType();
    if (SelectedPortKind() == PORT_LPT)
        EnableControl(kLptEdit, true);
}

void CDialog_J49::InitOrDefault(int init)
{
    Trace("InitOrDefault enter \r\n");
    CModelPage::InitOrDefault(init);
    ShowFileControls(CurrentCommandSet() == Tspl);
    Trace("InitOrDefault leave \r\n");
}

void CDialog_J49::ModelDefaults(bool withDefaults)
{
    LocaleAndEditionDefaults(*this, withDefaults);
    const int paper = DefaultIndex(kPaperType);
    m_defaultTexts[kMarkWidth] =
        withDefaults && paper >= 0 && paper < static_cast<int>(std::size(kDefaultMarkWidths))
            ? QString::fromUtf8(kDefaultMarkWidths[paper])
            : QString();
}

int CDialog_J49::CurrentCommandSet() const
{
    return IndexOf(kCommandSet);
}

void CDialog_J49::OnPageCommand(int id)
{
    switch (id) {
    case kUnitMm:
        OnToggleUnitMm();
        break;
    case kPaperType:
        OnSelchangePaperType();
        break;
    case kCommandSet:
        OnSelchangeCommandSet();
        break;
    default:
        CTsplFilePage::OnPageCommand(id);
        break;
    }
}

// --- Unit, paper type and command set ---

void CDialog_J49::OnToggleUnitMm()
{
    m_nUnitMm = m_nUnitMm ? 0 : 1;
    const QString& unit = m_nUnitMm ? kUnitMmText : kUnitDotText;
    for (int id : kUnitLabels)
        SetWindowText(id, unit);
    for (const auto& [switchId, edit] : kConvertedValues) {
        if (IndexOf(switchId) <= 0)
            continue; // a value switched off keeps its text
        const QLineEdit* e = EditCtrl(edit);
        const qint64 v = DecimalValue(e ? e->text() : QString());
        SetWindowText(edit, QString::number(m_nUnitMm ? v / kDotsPerMm : v * kDotsPerMm));
    }
}

void CDialog_J49::OnSelchangePaperType()
{
    if (!IsChecked(Ids().defaultSettings))
        return;
    const int paper = IndexOf(kPaperType);
    if (paper <= 0) {
        SetWindowText(kMarkWidth, QString());
        SetIndex(kMarkWidthSwitch, 0);
        EnableControl(kMarkWidth, false);
        return;
    }
    if (paper < static_cast<int>(std::size(kPaperTypeMarkWidths)))
        SetWindowText(kMarkWidth, QString::fromUtf8(kPaperTypeMarkWidths[paper]));
}

void CDialog_J49::OnSelchangeCommandSet()
{
    ShowFileControls(CurrentCommandSet() == Tspl);
}

void CDialog_J49::ShowFileControls(bool show)
{
    // The name edit takes the place of the slot combo.
    ShowControl(Ids().bitmapSlot, !show);
    frame::ShowFileControls(*this, kFileControls, show, false);
}

// --- Checks and the batch ---

CModelPage::InputCheck CDialog_J49::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    CheckManufacturerAndModel(s, check, 16);
    const bool mm = InMillimetres(s);
    const auto value = [&s](int id) { return DecimalValue(s.text(id)); };
    if (s.index(kReferenceSwitch) > 0) {
        const int x = value(kReferenceX);
        const int y = value(kReferenceY);
        if (mm && (x > 72 || y > 270))
            check.collected += QStringLiteral("X参考点最大为72毫米，Y参考点最大为270毫米!");
        else if (!mm && (x > 576 || y > 2160))
            check.collected += QStringLiteral("X参考点最大为576点，Y参考点最大为2160点!");
    }
    struct Limit {
        int switchId;
        int edit;
        int mostMm;
        const char* messageMm;
        int mostDots;
        const char* messageDots;
    };
    static const Limit kLimits[] = {
        {kWidthSwitch, kWidth, 72, "标签宽度最大为72mm！", 576, "标签宽度最大为576点！"},
        {kHeightSwitch, kHeight, 270, "标签高度最大为270mm！", 2160, "标签高度最大为2160点！"},
        {kMarkWidthSwitch, kMarkWidth, 32, "标记宽度最大为32mm！", 256, "标记宽度最大为256点！"},
    };
    for (const Limit& l : kLimits) {
        if (s.index(l.switchId) <= 0)
            continue;
        if (value(l.edit) > (mm ? l.mostMm : l.mostDots))
            check.collected += QString::fromUtf8(mm ? l.messageMm : l.messageDots);
    }
    // A serial number the printer cannot keep stops the Set whatever the bypass flag says, and
    // shows everything collected with it.
    if (s.index(kSerialSwitch) > 0 && LengthOutside(s.text(kSerialNumber), 1, 32)) {
        check.always = check.collected + QStringLiteral("序列号为1到32位！");
        check.collected.clear();
    }
    return check;
}

bool CDialog_J49::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const bool mm = InMillimetres(s);
    // The printer takes the label values in dots and the detection length in millimetres.
    const auto dots = [&s, mm](int id) { return mm ? MmToDots(s.text(id)) : s.text(id); };
    const auto detectMm = [&s, mm]() {
        return mm ? s.text(kDetect) : QString::number(DecimalValue(s.text(kDetect)) / kDotsPerMm);
    };

    AppendUpToBlackMark(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1021, &SettingBatch::AddSettingHeadModel},
        {1022, &SettingBatch::AddSettingBlackMarkSide},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    AppendMakerModelDate(s, b);
    AppendIndexItems(s, b, {
        {1025, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {1024, &SettingBatch::AddSettingPaperNearEnd},
    });
    if (s.index(kStartSwitch) > 0)
        b.AddSettingStartPosition(dots(kStart));
    if (s.index(kDetectSwitch) > 0)
        b.AddSettingDetectLength(detectMm());
    if (s.index(kReferenceSwitch) > 0)
        b.AddSettingReferencePoint(dots(kReferenceX), dots(kReferenceY));
    if (s.index(kGapSwitch) > 0)
        b.AddSettingLabelGap(dots(kGap));
    if (s.index(kWidthSwitch) > 0)
        b.AddSettingLabelPaperWidth(dots(kWidth));
    if (s.index(kHeightSwitch) > 0)
        b.AddSettingLabelPaperHeight(dots(kHeight));
    if (s.index(kMarkWidthSwitch) > 0)
        b.AddSettingMarkWidth(dots(kMarkWidth));
    // These combos pass their index: the appenders know their items.
    if (const int k = s.index(kPaperType); k > 0)
        b.AddSettingPaperTypes3(k, k, k);
    if (const int k = s.index(1047); k > 0)
        b.AddSettingKeyFunction(k);
    if (const int k = s.index(1046); k > 0)
        b.AddSettingCoverOpenAlarm(k);
    if (const int k = s.index(1048); k > 0)
        b.AddSettingAfterPrintAction(k);
    if (s.index(kCopiesSwitch) > 0)
        b.AddSettingPrintKeyCopies(DecimalValue(s.text(kCopies)));
    // The item of "1" … "32" is the number chosen, which is its index.
    if (const int k = s.index(1042); k > 0)
        b.AddSettingLabelSensitivity(k);
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber(s.text(kSerialNumber));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// --- Bitmap panel ---

void CDialog_J49::ShowBitmapPreview(const QString& path, bool valid)
{
    CModelPage::ShowBitmapPreview(path, valid);
    m_bLastPreviewValid = valid;
    if (!valid) {
        m_strDownloadName.clear();
        SetWindowText(kDownloadName, m_strDownloadName);
    }
}

void CDialog_J49::OnBitmapBrowsed(const QString& path)
{
    // The name goes with a bitmap the check accepted; a refused one has none.
    m_strDownloadName = m_bLastPreviewValid ? frame::BitmapDownloadName(path) : QString();
    SetWindowText(kDownloadName, m_strDownloadName);
}

void CDialog_J49::OnDownloadBitmap()
{
    switch (CurrentCommandSet()) {
    case Cpcl:
        // CPCL has no bitmap download: refused before any port is opened.
        ShowPageMessage(platform::LoadStringId(sid::BitmapDownloadFailed));
        return;
    case Tspl:
        break;
    default:
        CModelPage::OnDownloadBitmap(); // into the chosen slot
        return;
    }
    // TSPL: the bitmap as a named file, its whole request built before the port opens.
    UpdateData(true);
    QByteArray request;
    if (!frame::StartTsplDownload(*this, request))
        return;
    m_storeRequest = std::move(request);
    StartWorker(0);
}

void CDialog_J49::SettingsWorker()
{
    if (m_nJobKind != 0 || m_storeRequest.isEmpty()) {
        CModelPage::SettingsWorker();
        return;
    }
    const platform::ScopedRunStop stopWith(WorkerStop());
    BeginWorkerJob(Table().waitBoxProgress);
    m_strMessage = frame::SendTsplDownload(m_port, m_storeRequest);
    m_storeRequest.clear();
    EndWorkerJob();
}

void CDialog_J49::OnPrintNvBitmap()
{
    const int set = CurrentCommandSet();
    if (set == Tspl)
        frame::PrintStoredTsplBitmap(*this, frame::EmptyPrintName::MessageOnOpenPort, kPrintName);
    else
        frame::PrintSlotBitmap(*this, set != Cpcl); // CPCL prints no stored bitmap
}

// --- Print test (on the GUI thread; write failures are not reported) ---

void CDialog_J49::OnPrintTest()
{
    if (!TestCountGiven())
        return;
    if (IsChecked(kInterfaceTest)) {
        RunInterfaceTest(false);
        return;
    }
    if (!OpenSelectedPort())
        return;
    switch (CurrentCommandSet()) {
    case Cpcl:
        m_port.PrintCpclTestLabel(QStringLiteral("Print test OK"));
        break;
    case Tspl:
        m_port.PrintTsplTestLabel(QStringLiteral("Print test OK"));
        break;
    default: {
        constexpr int kWidthType48 = 6;
        constexpr int kLines = 5;
        m_port.PrintWidthTest(kWidthType48, kLines, kLines);
        m_port.PrintTextPages(QStringLiteral("Print test OK\r\n\n\n"), 1, 1, 1, DecimalValue(m_strTestCount));
        break;
    }
    }
    m_port.ClosePort();
}
