#include "pages/portable_label_h/HSeriesItems.h"

#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/PageState.h"
#include "pages/frame/SharedSettings.h"

#include <algorithm>
#include <iterator>

using namespace frame;

namespace hseries {

namespace {
// The "Dot" units beside the label values: statics without an id of their own in the layout,
// numbered here so that each is one control of the page.
constexpr int kStartUnit = 1391, kGapUnit = 1392, kWidthUnit = 1393, kHeightUnit = 1394, kReferenceUnit = 1395,
              kDetectUnit = 1396;

// The number 1B 3E sends for each of kBtModules.
constexpr int kBtModuleNumbers[] = {5, 6, 0};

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

std::vector<std::vector<ControlRow>> LabelRows(const LabelDefaults& d, bool startPosition)
{
    std::vector<std::vector<ControlRow>> rows;
    if (startPosition)
        rows.push_back({Switch(kStartSwitch, "起始打印位置:", kStart, 1, 0), Value(kStart, kStartSwitch, d.start),
                        Static(kStartUnit, "Dot")});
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
                    Static(kDetectUnit, "Dot")});
    return rows;
}

EnableGroup ReferencePointGroup()
{
    return {.switchId = kReferenceSwitch, .controls = {kReferenceX, kReferenceY}};
}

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

void FollowBtSwitch(CModelPage& page)
{
    page.EnableControl(kBtModule, page.IndexOf(page.Ids().btSwitch) == 0);
}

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

std::vector<std::vector<ControlRow>> HiddenCombos(std::initializer_list<int> ids)
{
    std::vector<std::vector<ControlRow>> rows;
    for (int id : ids)
        rows.push_back({Setting(id, nullptr, {kNotSet}, 0, 0).With(Hidden)});
    return rows;
}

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
    CheckManufacturerAndModel(s, check, kModelNameBytes);
    CheckBluetoothTexts(s, ids, check);
    return check;
}

void AppendBtModule(const PageState& s, SettingBatch& b)
{
    if (s.index(kBtModule) <= 0)
        return;
    const QString item = s.text(kBtModule);
    for (size_t i = 0; i < std::size(kBtModules); ++i)
        if (item == Text(kBtModules[i]))
            b.AddSettingBtModule(kBtModuleNumbers[i]);
}

void AppendStartPosition(const PageState& s, SettingBatch& b)
{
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
    if (s.index(kReferenceSwitch) > 0)
        b.AddSettingReferencePoint(s.text(kReferenceX), s.text(kReferenceY));
    if (s.index(kDetectSwitch) > 0)
        b.AddSettingDetectLength(s.text(kDetect));
}

bool SendTsplTestLabel(CommonUtils& port, const TsplTestLabel& label)
{
    // Each piece goes out whatever became of the one before: the printed label shows the result.
    const auto write = [&port](const char* text) {
        return port.SendData(QByteArray(text), REPLY_WRITE_ONLY, 0, &port.m_reply, 0, 0, 0);
    };
    if (label.size && *label.size)
        write(label.size);
    port.SendTsplCls();
    if (label.picture)
        port.SendTsplBitmap(QString::fromLatin1(label.picture));
    for (const TsplText& t : label.texts)
        port.SendTsplText(t.x, t.y, 1, QString::fromUtf8(t.text));
    return label.closing ? write(label.closing) : true;
}

} // namespace hseries
