/*
 * Builds the control rows, groups and frame ids that the H-series page tables are made of, and the
 * batch appenders that turn a page's state into printer setting items. The row builders tie each
 * switch to the edit it governs by id. The Append functions then read that switch's combo index
 * and send the edit's text only while it is above 0. For the combos built with WithNotSet, index 0
 * is treated as "send nothing", and the appenders mostly send the index minus one. The row order,
 * the appenders' order and the parallel arrays here must stay matched.
 */
#include "pages/portable_label_h/HSeriesItems.h"

#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/LabelFiles.h"
#include "pages/frame/PageState.h"
#include "pages/frame/SharedSettings.h"

#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace frame;

namespace hseries {

namespace {
// The "Dot" units beside the label values: statics without an id of their own in the layout,
// numbered here so that each is one control of the page.
constexpr int kStartUnit = 1391, kGapUnit = 1392, kWidthUnit = 1393, kHeightUnit = 1394, kReferenceUnit = 1395,
              kDetectUnit = 1396;

// The number 1B 3E sends for each of kBtModules.
constexpr int kBtModuleNumbers[] = {5, 6, 0};

// The "Dot" beside the mark print offset, numbered as the label values' units are.
constexpr int kMarkOffsetUnit = 1397;

// AppendPrinterItems sends the volume index as it is, without subtracting one, so "1级" at index 1
// goes out as 1.
constexpr const char* kVolumes[] = {"1级", "2级", "3级", "4级", "5级"};
// Item v of the receipt-width combo sends kReceiptWidthModes[v-1]. For example, "108mm" at index 1
// sends 5 and "100mm" at index 2 sends 0, so both arrays must keep the same length and order.
constexpr const char* kReceiptWidths[] = {"108mm", "100mm", "72mm", "64mm", "48mm", "40mm"};
// The number 1B 20 sends for each receipt width.
constexpr int kReceiptWidthModes[] = {5, 0, 1, 2, 3, 4};
// Sent as index minus one, so "60mm/s" sends 0 and "150mm/s" sends 3.
constexpr const char* kSpeeds[] = {"60mm/s", "100mm/s", "127mm/s", "150mm/s"};
// After the minus-one step, "关闭" sends 0 and "开启" sends 1.
constexpr const char* kClosedOpen[] = {"关闭", "开启"};

// A label value: any text, read for the batch as its leading decimal digits.
ControlRow Value(int id, int switchId, const char* defText)
{
    return TextSetting(id, switchId, defText);
}
} // namespace

ControlRow ModelKindRow(On on)
{
    return Combo(kModelKind, "机型:", Items(kModelKinds), on);
}

// Each Switch names the edit it governs and defaults to 1 or 0 by the Default Settings state. The
// reference point uses a Setting with On::EnableGroup instead, because one switch governs two
// edits; ReferencePointGroup must name the same ids.
std::vector<std::vector<ControlRow>> LabelRows(const LabelDefaults& d, bool startPosition)
{
    std::vector<std::vector<ControlRow>> rows;
    // Without startPosition there is no 1049/1053 row, and the gap row comes first.
    if (startPosition)
        rows.push_back({Switch(kStartSwitch, "起始打印位置:", kStart, 1, 0), Value(kStart, kStartSwitch, d.start),
                        Static(kStartUnit, "Dot")});
    // X and Y are built ahead of their row only to set labels that Value does not take; both
    // follow kReferenceSwitch.
    ControlRow x = Value(kReferenceX, kReferenceSwitch, d.referenceX);
    x.label = "X:";
    ControlRow y = Value(kReferenceY, kReferenceSwitch, d.referenceY);
    y.label = "Y:";
    rows.push_back({Switch(kGapSwitch, "标签缝隙设置:", kGap, 1, 0), Value(kGap, kGapSwitch, d.gap), Static(kGapUnit, "Dot")});
    rows.push_back({Switch(kWidthSwitch, "标签纸宽设置:", kWidth, 1, 0), Value(kWidth, kWidthSwitch, d.width),
                    Static(kWidthUnit, "Dot")});
    rows.push_back({Switch(kHeightSwitch, "标签纸高设置:", kHeight, 1, 0), Value(kHeight, kHeightSwitch, d.height),
                    Static(kHeightUnit, "Dot")});
    rows.push_back({Setting(kReferenceSwitch, "打印参考点:", Items(kSwitchItems), 1, 0, On::EnableGroup), x, y,
                    Static(kReferenceUnit, "Dot")});
    rows.push_back({Switch(kDetectSwitch, "有效检测长度:", kDetect, 1, 0), Value(kDetect, kDetectSwitch, d.detect),
                    Static(kDetectUnit, d.detectUnit)});
    return rows;
}

// Takes the rows by value and returns the changed copy. For example, {switch, X, Y, Dot} becomes
// {switch} followed by a new row {X, Y, Dot}. Rows with fewer than two controls are skipped, and
// if no row starts with kReferenceSwitch the rows come back unchanged.
std::vector<std::vector<ControlRow>> ReferenceValuesBelow(std::vector<std::vector<ControlRow>> rows)
{
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (row->size() < 2 || row->front().id != kReferenceSwitch)
            continue;
        // The values are copied out before the erase, which would otherwise drop them.
        std::vector<ControlRow> values(row->begin() + 1, row->end());
        row->erase(row->begin() + 1, row->end());
        // The insert invalidates `row`, so the loop must stop right after it.
        rows.insert(row + 1, std::move(values));
        break;
    }
    return rows;
}

std::vector<ControlRow> MarkOffsetRow(const char* defText)
{
    return {Switch(kMarkOffsetSwitch, "标记打印偏移量:", kMarkOffset, 1, 0),
            TextSetting(kMarkOffset, kMarkOffsetSwitch, defText), Static(kMarkOffsetUnit, "Dot")};
}

// Defaults with Default Settings are volume 3 ("3级"), auto calibrate 1 ("关闭"), gap search 2 ("开启")
// and voice 1 ("关闭"). These are counted after the not-set item, so voice 1 ends up sending 0. The
// row order matches AppendPrinterItems.
std::vector<std::vector<ControlRow>> PrinterItemRows(int receiptWidthWith, int speedWith)
{
    return {
        {Setting(kVolume, "音量大小:", WithNotSet(kNotSet, kVolumes), 3, 0)},
        {Setting(kReceiptWidth, "票据打印宽度:", WithNotSet(kNotSet, kReceiptWidths), receiptWidthWith, 0)},
        {Setting(kSpeed, "设置速度:", WithNotSet(kNotSet, kSpeeds), speedWith, 0)},
        {Setting(kAutoCalibrate, "自动标定:", WithNotSet(kNotSet, kClosedOpen), 1, 0)},
        {Setting(kGapSearch, "上电找缝隙使能:", WithNotSet(kNotSet, kClosedOpen), 2, 0)},
        {Setting(kVoice, "语音开关:", WithNotSet(kNotSet, kClosedOpen), 1, 0)},
    };
}

// The slot combo's caption gets kSlotLabel as its own id instead of staying an unnumbered static.
GroupRow FileBitmapGroup(int place)
{
    return {0,
            "位图操作",
            nullptr,
            place,
            {
                {Picture(1034)},
                {Combo(1211, "存储位置:", {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"},
                       On::BitmapPos)
                     .LabelId(kSlotLabel)},
                {Button(1031, "浏览", On::BrowseBitmap), Button(1032, "下载", On::DownloadBitmap),
                 Button(1033, "打印", On::PrintNvBitmap)},
                {Edit(1292), Check(1291, "是否直接下载到FLASH")},
                {Edit(2149), Button(frame::kMoveFilesButton, "移动", On::Page),
                 Button(frame::kListFilesButton, "FILES", On::Page)},
                {Edit(2150), Button(frame::kDeleteFileButton, "删除", On::Page), Check(1290, "是否删除FLASH中的文件")},
            },
            {}};
}

// kByWidthCombo takes the test width from the combo named by widthCombo, so the two fields are set
// together.
PrintTestRecipe WidthComboReceiptTest()
{
    PrintTestRecipe test;
    test.widthType = PrintTestRecipe::kByWidthCombo;
    test.widthCombo = kPaperWidthTest;
    test.lines = 5;
    test.pages = PrintTestRecipe::TestPages;
    test.cut = true;
    test.feed = true;
    test.drawer = true;
    return test;
}

EnableGroup ReferencePointGroup()
{
    return {.switchId = kReferenceSwitch, .controls = {kReferenceX, kReferenceY}};
}

// The frame's Bluetooth group is patched after it is built. Every control with id 1039 is made
// digits-only, and the module row is inserted at index 1, which needs the group to have at least
// one row.
GroupRow BluetoothBlock(int place, bool module)
{
    GroupRow bluetooth = BluetoothGroup(place, {1046, 1047, 1048}, {1035, 1038, 1039}, 1042,
                                        BluetoothGroupOptions{.defaultExchange = false});
    bluetooth.caption = "蓝牙设置";
    for (std::vector<ControlRow>& row : bluetooth.rows)
        for (ControlRow& c : row)
            if (c.id == 1039)
                c = c.With(Digits);
    if (module)
        bluetooth.rows.insert(bluetooth.rows.begin() + 1,
                              {Setting(kBtModule, "蓝牙型号:", WithNotSet(kNotSet, kBtModules), 0, 0)});
    return bluetooth;
}

// Index 0 of the Bluetooth switch is its on item, so the module is enabled exactly then.
void FollowBtSwitch(CModelPage& page)
{
    page.EnableControl(kBtModule, page.IndexOf(page.Ids().btSwitch) == 0);
}

// The print mode is read by index: 1 enables the receipt paper and 2 the label paper. Index 0, the
// not-set item, disables both.
void EnablePaperByPrintMode(CModelPage& page)
{
    const int mode = page.IndexOf(kPrintMode);
    page.EnableControl(kReceiptPaper, mode == 1);
    page.EnableControl(kLabelPaper, mode == 2);
    page.EnableControl(kThirdPaper, false);
}

// The date switch defaults to 1 with and without Default Settings, while the manufacturer and
// model switches drop to 0 without them.
GroupRow MakerModelDateGroup(int place, const char* modelName)
{
    return {0,
            nullptr,
            nullptr,
            place,
            {
                {Switch(1043, "制造商名称:", 1027, 1, 0), TextSetting(1027, 1043, "Verano")},
                {Switch(1044, "打印机型号:", 1028, 1, 0), TextSetting(1028, 1044, modelName)},
                {Switch(1045, "出厂日期:", 1275, 1, 1), Date(1275)},
            },
            {}};
}

// The cut-offset switch defaults to 0 both ways, and its edit takes numbers only and has no
// handler.
std::vector<std::vector<ControlRow>> HiddenTestRows()
{
    return {
        {Button(kSensorTest, "纸将尽和取纸传感器测试", On::SensorTest).With(Hidden)},
        {Button(kLabelTest, "星柜标签纸打印测试", On::CustomerLabelTest).With(Hidden)},
        {Switch(kOffsetSwitch, "切纸偏移量(mm):", CModelPage::kCutOffsetEdit, 0, 0).With(Hidden),
         TextSetting(CModelPage::kCutOffsetEdit, kOffsetSwitch, "0", On::None).Number().With(Hidden),
         Spin(kOffsetSpin).With(Hidden)},
    };
}

// A combo whose only item is kNotSet always sits at index 0. Appenders that skip index 0 therefore
// send nothing for it.
std::vector<std::vector<ControlRow>> HiddenCombos(std::initializer_list<int> ids)
{
    std::vector<std::vector<ControlRow>> rows;
    for (int id : ids)
        rows.push_back({Setting(id, nullptr, {kNotSet}, 0, 0).With(Hidden)});
    return rows;
}

// Listed kinds are removed from shownKinds, but matching items are only hidden, so their ids stay
// on the page. Ids in `hidden` that match nothing have no effect, and duplicates do no harm.
AutomationPanelOptions AutomationPanel(std::initializer_list<int> hidden)
{
    AutomationPanelOptions panel = LabelAutomationPanel();
    const auto listed = [&hidden](int id) { return std::find(hidden.begin(), hidden.end(), id) != hidden.end(); };
    panel.shownKinds.erase(std::remove_if(panel.shownKinds.begin(), panel.shownKinds.end(), listed),
                           panel.shownKinds.end());
    for (ControlRow& item : panel.items)
        if (listed(item.id))
            item = item.With(Hidden);
    return panel;
}

FrameIds Ids(const AutomationPanelOptions& panel)
{
    FrameIds ids;
    // 1040 is the model kind and 1049 a switch here.
    ids.WithoutHexAndFileSend();
    // These must be the same edits BluetoothBlock builds, because CheckTexts and AppendBluetooth
    // find them through these ids.
    ids.btName = 1035;
    ids.btPin = 1038;
    ids.btClass = 1039;
    ids.macMode = 1264;
    ids.countEdit = kCount;
    return AutomationIds(panel, ids);
}

CModelPage::InputCheck CheckTexts(const PageState& s, const FrameIds& ids)
{
    CModelPage::InputCheck check;
    // Manufacturer and model are limited to kModelNameBytes (16) bytes.
    CheckManufacturerAndModel(s, check, kModelNameBytes);
    CheckBluetoothTexts(s, ids, check);
    return check;
}

// The module is matched by its item text rather than its index, and kBtModuleNumbers runs parallel
// to kBtModules. For example, "I482E" matches at i = 1 and sends 6. An index of 0 or below, or a
// text that matches nothing, sends nothing.
void AppendBtModule(const PageState& s, SettingBatch& b)
{
    if (s.index(kBtModule) <= 0)
        return;
    const QString item = s.text(kBtModule);
    for (size_t i = 0; i < std::size(kBtModules); ++i)
        if (item == Text(kBtModules[i]))
            b.AddSettingBtModule(kBtModuleNumbers[i]);
}

void AppendPrintModeToReprint(const PageState& s, SettingBatch& b)
{
    // The paper types get the mode index itself, while the print mode gets index minus one. For
    // example, the label mode at index 2 marks mode 2 and sends 1. The sensors run whether or not
    // a mode is chosen.
    if (const int mode = s.index(kPrintMode); mode > 0) {
        b.AddSettingPaperTypesMarked(mode, s.index(kReceiptPaper), s.index(kLabelPaper), s.index(kThirdPaper));
        b.AddSettingPrintMode(mode - 1);
    }
    AppendSensorsToReprint(s, b);
}

void AppendSensorsToReprint(const PageState& s, SettingBatch& b)
{
    // AppendIndexItems pairs each combo id with the SettingBatch member its index is given to.
    AppendIndexItems(s, b, {
        {1021, &SettingBatch::AddSettingPaperNearEnd},
        {1022, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {1023, &SettingBatch::AddSettingReceiptDetect},
        {1024, &SettingBatch::AddSettingTakePaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1037, &SettingBatch::AddSettingPrintSpeed},
        {1214, &SettingBatch::AddSettingReprintAfterPaperOut},
    });
}

void AppendCutterToMakerModelDate(const PageState& s, SettingBatch& b, int modelType, const FrameIds& ids)
{
    // The cutter sends index minus one, with 0 as the second argument. The module is appended
    // after the Bluetooth items and before the maker group.
    if (const int v = s.index(1029); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    AppendBluetooth(s, b, modelType, ids);
    AppendBtModule(s, b);
    frame::AppendMakerModelDate(s, b);
}

void AppendStartPosition(const PageState& s, SettingBatch& b)
{
    // Only the switch gates the value; the edit text goes to the batch as it stands.
    if (s.index(kStartSwitch) > 0)
        b.AddSettingStartPosition(s.text(kStart));
}

void AppendLabelGeometry(const PageState& s, SettingBatch& b)
{
    if (s.index(kGapSwitch) > 0)
        b.AddSettingLabelGap(s.text(kGap));
    if (s.index(kWidthSwitch) > 0)
        b.AddSettingLabelPaperWidth(s.text(kWidth));
    if (s.index(kHeightSwitch) > 0)
        b.AddSettingLabelPaperHeight(s.text(kHeight));
    // A single switch gates X and Y, so they are always sent together.
    if (s.index(kReferenceSwitch) > 0)
        b.AddSettingReferencePoint(s.text(kReferenceX), s.text(kReferenceY));
    if (s.index(kDetectSwitch) > 0)
        b.AddSettingDetectLength(s.text(kDetect));
}

void AppendGivenLabelGeometry(const PageState& s, SettingBatch& b)
{
    // The state is copied so that clearing switches here leaves the caller's state untouched. For
    // example, with the gap switch on, the gap empty and the width "80", only the width is sent.
    // An empty X or Y clears the shared reference switch, so the point needs both texts.
    PageState given = s;
    for (const auto& [switchId, edit] : {std::pair{kGapSwitch, kGap}, std::pair{kWidthSwitch, kWidth},
                                         std::pair{kHeightSwitch, kHeight}, std::pair{kDetectSwitch, kDetect},
                                         std::pair{kReferenceSwitch, kReferenceX},
                                         std::pair{kReferenceSwitch, kReferenceY}})
        if (s.text(edit).isEmpty())
            given[switchId].index = 0;
    AppendLabelGeometry(given, b);
}

void AppendPrinterItems(const PageState& s, SettingBatch& b)
{
    if (const int v = s.index(kVolume); v > 0)
        b.AddSettingVolume(v);
    // The upper bound keeps an index past the table from reading beyond kReceiptWidthModes.
    if (const int v = s.index(kReceiptWidth); v > 0 && v <= static_cast<int>(std::size(kReceiptWidthModes)))
        b.AddSettingPaperWidthMode(kReceiptWidthModes[v - 1]);
    // For example, "100mm/s" at index 2 sends 1.
    if (const int v = s.index(kSpeed); v > 0)
        b.AddSettingPrintSpeed1(v - 1);
    if (const int v = s.index(kAutoCalibrate); v > 0)
        b.AddSettingAutoCalibrate(v - 1);
    if (const int v = s.index(kGapSearch); v > 0)
        b.AddSettingGapSearchAtPowerOn(v - 1);
    if (const int v = s.index(kVoice); v > 0)
        b.AddSettingVoice(v - 1);
}

} // namespace hseries
