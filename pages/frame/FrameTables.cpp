/*
 * Builds the control tables of the shared frame panels as GroupRow trees (a group holds rows of
 * ControlRow and nested `inner` groups), plus transformers that take a group list by value and
 * return an edited copy: controls dropped, one control changed, a row inserted, English texts put
 * in. Because each function returns a new value, a page can chain them, e.g.
 * WithEnglish(WithoutControls(WithAutomationPanel(groups), ids), labels). AutomationIds reads the
 * same AutomationPanelOptions that AutomationPanel builds from, so a page passing one options
 * value to both gets FrameIds that name the controls actually built. The transformers that walk
 * groups recurse into `inner`.
 */
#include "pages/frame/FrameTables.h"

#include "pages/frame/FrameItems.h"

#include <cstring>

#include <algorithm>

namespace frame {

GroupRow PortTypeGroup(int place)
{
    return {0, "端口", "Port", place, {{Combo(1000, "类型:", {}, On::PortType).En("Port Type:")}}, {}};
}

GroupRow TargetIpGroup(int place)
{
    return {0, "IP地址", "IP Address", place, {{IpAddress(1217)}}, {}};
}

// Starts from the defaults, so the baud list, baudWith and pcFlowEn stay the POS values; only the
// group id, the English switch and 1009's English items change.
SerialGroupOptions MicroSerial()
{
    SerialGroupOptions o;
    o.pcGroupId = 0;
    o.english = true;
    // Replaces the default second item, which keeps the Chinese text, with an all-English one.
    o.errorItemsEn = {"Ignore", "Print\"?\""};
    return o;
}

namespace {
// The English label of a serial row, on a family that has them.
ControlRow SerialEn(const ControlRow& row, const SerialGroupOptions& o, const char* english,
                    std::vector<const char*> items = {})
{
    return row.En(o.english ? english : nullptr, std::move(items));
}
} // namespace

GroupRow PcSerialGroup(int place, const SerialGroupOptions& o)
{
    // The trailing kPortParamsSlot puts this group in the same slot as NetParamsGroup; the English
    // caption is given only when the family has English texts.
    return {o.pcGroupId,
            "打印机当前串口",
            o.english ? "Printer Current Serial Port" : nullptr,
            place,
            {
                {SerialEn(Combo(1001, "波特率:", o.bauds).LabelId(1232), o, "Baud Rate:")},
                {SerialEn(Combo(1002, "校验:", {"NONE", "ODD", "EVEN"}).LabelId(1233), o, "Verify:")},
                {SerialEn(Combo(1003, "数据位:", {"7", "8"}).LabelId(1234), o, "Data Bits:")},
                // CBN_SELCHANGE of 1004 goes to an empty handler.
                {SerialEn(Combo(1004, "流控制:", {"NONE", "XON/XOFF", "RTS/CTS"}).LabelId(1235), o, o.pcFlowEn)},
            },
            {},
            kPortParamsSlot};
}

GroupRow PrinterSerialGroup(int place, const SerialGroupOptions& o)
{
    // Both lists start with their "not set" item, so item i + 1 is bauds[i]; with the default
    // bauds, baudWith 4 selects bauds[3], "9600", and item 0 sends nothing.
    std::vector<const char*> baudItems{kNotSet};
    std::vector<const char*> baudItemsEn{kNotSetEn};
    baudItems.insert(baudItems.end(), o.bauds.begin(), o.bauds.end());
    baudItemsEn.insert(baudItemsEn.end(), o.bauds.begin(), o.bauds.end());
    return {1198,
            "串口参数",
            o.english ? "Serial Port Parameters" : nullptr,
            place,
            {
                {SerialEn(SerialSetting(1005, "波特率:", baudItems, o.baudWith, 0, On::BaudRate), o, "Baud Rate:", baudItemsEn)},
                {SerialEn(SerialSetting(1006, "校验:", {"NONE", "ODD", "EVEN"}, 0, 0), o, "Verify:")},
                {SerialEn(SerialSetting(1007, "数据位:", {"7", "8"}, 1, 1), o, "Data Bits:")},
                {SerialEn(SerialSetting(1008, "流控制:", {"XON/XOFF", "RTS/CTS"}, 1, 1), o, "Flow Control:")},
                {SerialEn(SerialSetting(1009, "错误处理:", {"忽略", "打印\"?\""}, 1, 1), o, "Error Hanldling:",
                          o.errorItemsEn)},
            },
            {}};
}

GroupRow NetParamsGroup(int place, const NetParamsOptions& o)
{
    // Flags shared by all six MAC edits.
    const unsigned octet = UpperCase | Centered;
    std::vector<std::vector<ControlRow>> rows{
        {IpAddress(1218, "IP地址:").En("IP Address:").LabelId(1236)},
        {IpAddress(1219, "子网掩码:").En("Subnet Mask:").LabelId(1237)},
        {IpAddress(1220, "网关:").En("Gateway:").LabelId(1238)},
    };
    // The MAC-mode combo row exists only when the page names a combo id.
    if (o.macModeCombo != 0)
        rows.push_back(
            {Combo(o.macModeCombo, nullptr, {"自动MAC", "留前一项", "留前两项", "留前三项", "自定义"}, On::MacMode)});
    // With macEditChain each MAC edit but the last gets On::MacEditChange; the last edit, 1056, is
    // always built with On::None.
    const On chain = o.macEditChain ? On::MacEditChange : On::None;
    auto mac = [&](int id, On on) {
        ControlRow edit = Edit(id).With(octet);
        edit.on = on;
        return edit;
    };
    // The first edit is built apart so it can take the label when no combo row stands above it.
    ControlRow first = mac(1050, chain);
    if (o.macModeCombo == 0) {
        // Without a MAC-mode row above them the edits carry their own label.
        first.label = "MAC地址:";
        first = first.En("MAC Address:");
    }
    // One row: six MAC edits separated by five "-" statics.
    rows.push_back({first, Static(1241, "-"), mac(1051, chain), Static(1242, "-"), mac(1052, chain),
                    Static(1243, "-"), mac(1054, chain), Static(1244, "-"), mac(1055, chain), Static(1245, "-"),
                    mac(1056, On::None)});
    // A null getCaption falls back to the reference caption.
    std::vector<ControlRow> buttons{
        Button(1229, o.getCaption ? o.getCaption : "获取网口参数", On::GetNetParams).En("Get Praram"),
        Button(1230, "设置", On::SetNetParams).En("Set"),
    };
    if (o.randomMacButton)
        buttons.push_back(Button(1231, "生成随机MAC", On::RandomMac).En("Random MAC"));
    rows.push_back(std::move(buttons));
    return {1240, "网口参数设置", "Network port parameter settings", place, std::move(rows), {}, kPortParamsSlot};
}

GroupRow DeviceButtonsGroup(int place)
{
    return {0,
            nullptr,
            nullptr,
            place,
            {
                {Button(1208, "打印测试", On::PrintTest).En("Print Test"), Edit(1039, "次数:"),
                 Button(1203, "打印自检", On::PrintSelfTest)},
                {Button(1202, "清走纸距离与切刀次数", On::ClearPaperDistance).En("Clear paper walk And Cut")},
                // EN_CHANGE of 1040 goes to an empty handler.
                {Edit(1040, "十六进制编辑框")},
                {Edit(1049), Button(1209, "选择文件", On::BrowseSendFile), Button(1210, "设置", On::SendFile)},
            },
            {}};
}

std::vector<ControlRow> DefaultsAndSetRow()
{
    return {Check(1181, "默认设置", On::DefaultSettings).En("Default Settings"),
            Button(1030, "设置", On::SetSettings).En("Set")};
}

GroupRow DefaultsAndSetGroup(int place)
{
    return {0, nullptr, nullptr, place, {DefaultsAndSetRow()}, {}};
}

GroupRow BitmapGroup(int place)
{
    return {0,
            "位图操作",
            "Bitmap Option",
            place,
            {
                {Picture(1034)},
                {Combo(1211, "存储位置:", {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"},
                       On::BitmapPos)
                     .En("Save position:", {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"})},
                {Button(1031, "浏览", On::BrowseBitmap).En("Browse"),
                 Button(1032, "下载", On::DownloadBitmap).En("Download"),
                 Button(1033, "打印", On::PrintNvBitmap).En("Print")},
            },
            {}};
}

std::vector<GroupRow> AutomationPanel(const AutomationPanelOptions& o)
{
    // A box missing from shownKinds is still built, only flagged Hidden, so its id stays on the
    // page; with the defaults {1290, 1291, 1292} the parallel box 1293 is the hidden one.
    const auto kind = [&o](const ControlRow& box) {
        const bool shown = std::find(o.shownKinds.begin(), o.shownKinds.end(), box.id) != o.shownKinds.end();
        return std::vector<ControlRow>{shown ? box : box.With(Hidden)};
    };
    // Kind boxes are listed USB, network, serial, parallel, one per row.
    GroupRow kinds{0, "通信口", nullptr, 0, {kind(o.usbKind), kind(o.netKind), kind(o.comKind), kind(o.lptKind)}, {}};
    GroupRow items{0, "自动化项", nullptr, 0, {{o.settingsItem}}, {}};
    for (const ControlRow& item : o.items)
        items.rows.push_back({item});
    // The kind and item groups are nested inside the debug group, not placed beside it.
    GroupRow debug{0,
                   "自动化调试",
                   nullptr,
                   Bottom,
                   {
                       {o.start, o.stop, o.dailyTotal},
                       {Static(1321, "成功0台"), Static(1322, "失败0台")},
                   },
                   {kinds, items}};
    // The count edit goes under the counters and above any moreRows.
    if (o.countEdit != 0)
        debug.rows.push_back({Edit(o.countEdit, "次数:").With(Digits)});
    debug.rows.insert(debug.rows.end(), o.moreRows.begin(), o.moreRows.end());
    GroupRow status{0, "自动化状态", nullptr, Bottom, {{List(1282)}}, {}};
    GroupRow footer{0, nullptr, nullptr, Footer, {{Progress(1260).Named("自动化调试")}}, {}};
    // Returned in the order debug, status, footer, which WithAutomationPanel appends as they come.
    return {debug, status, footer};
}

std::vector<GroupRow> WithAutomationPanel(std::vector<GroupRow> groups, const AutomationPanelOptions& options)
{
    for (GroupRow& g : AutomationPanel(options))
        groups.push_back(std::move(g));
    return groups;
}

namespace {
bool HasControls(const GroupRow& group)
{
    // Recursive: a group with no rows of its own still counts when any nested group has a row.
    return !group.rows.empty() || std::any_of(group.inner.begin(), group.inner.end(), HasControls);
}
} // namespace

std::vector<GroupRow> WithoutControls(std::vector<GroupRow> groups, const std::vector<int>& ids)
{
    const auto listed = [&ids](const ControlRow& c) { return std::find(ids.begin(), ids.end(), c.id) != ids.end(); };
    std::vector<GroupRow> kept;
    // Per group: listed controls removed from each row, then rows left empty, then the nested
    // groups filtered the same way; a group left with no control anywhere is dropped. E.g. the
    // untitled DefaultsAndSetGroup with ids {1181, 1030} disappears entirely.
    for (GroupRow& group : groups) {
        for (std::vector<ControlRow>& row : group.rows)
            row.erase(std::remove_if(row.begin(), row.end(), listed), row.end());
        group.rows.erase(std::remove_if(group.rows.begin(), group.rows.end(),
                                        [](const std::vector<ControlRow>& row) { return row.empty(); }),
                         group.rows.end());
        group.inner = WithoutControls(std::move(group.inner), ids);
        if (HasControls(group))
            kept.push_back(std::move(group));
    }
    return kept;
}

std::vector<GroupRow> WithControlChanged(std::vector<GroupRow> groups, int id,
                                         const std::function<void(ControlRow&)>& change)
{
    for (GroupRow& group : groups) {
        for (std::vector<ControlRow>& row : group.rows)
            for (ControlRow& control : row)
                if (control.id == id)
                    change(control);
        // Every control with the id is changed, in nested groups too, not just the first.
        group.inner = WithControlChanged(std::move(group.inner), id, change);
    }
    return groups;
}

std::vector<GroupRow> WithRowAfter(std::vector<GroupRow> groups, int afterId, const std::vector<ControlRow>& row)
{
    for (GroupRow& group : groups) {
        // Only top-level rows are searched, and only the first row holding `afterId` gets the new
        // row before returning.
        for (auto it = group.rows.begin(); it != group.rows.end(); ++it) {
            if (std::any_of(it->begin(), it->end(), [afterId](const ControlRow& c) { return c.id == afterId; })) {
                group.rows.insert(it + 1, row);
                return groups;
            }
        }
    }
    return groups;
}

FrameIds AutomationIds(const AutomationPanelOptions& o, FrameIds ids)
{
    // Overwrites the automation fields of `ids`; the other fields the caller passed stay as given.
    ids.autoStart = o.start.id;
    ids.autoStop = o.stop.id;
    ids.autoDailyTotal = o.dailyTotal.id;
    // Here the kinds are ordered USB, serial, network, unlike the panel's display order.
    ids.autoKinds = {o.usbKind.id, o.comKind.id, o.netKind.id};
    ids.autoLpt = o.lptKind.id;
    ids.autoTickedKinds = o.tickedKinds;
    ids.autoSettingsItem = o.settingsItem.id;
    // Cleared first so items already in `ids` are replaced, not added to.
    ids.autoItems.clear();
    for (const ControlRow& item : o.items)
        ids.autoItems.push_back(item.id);
    // A panel without a count edit leaves the caller's countEdit in place.
    if (o.countEdit != 0)
        ids.countEdit = o.countEdit;
    return ids;
}

namespace {
void PutEnglish(GroupRow& group, const std::vector<EnglishLabel>& labels, const std::vector<EnglishCaption>& captions)
{
    // Group captions match by Chinese text; a group with no caption never matches, and with
    // duplicate entries the last one wins.
    for (const EnglishCaption& c : captions)
        if (group.caption && std::strcmp(group.caption, c.chinese) == 0)
            group.captionEn = c.english;
    for (std::vector<ControlRow>& row : group.rows)
        for (ControlRow& control : row)
            for (const EnglishLabel& l : labels) {
                if (control.id != l.id)
                    continue;
                // If several labels share an id the last one sets the text; items are replaced
                // only when the label gives some, so an empty list keeps the row's.
                control.labelEn = l.text;
                if (!l.items.empty())
                    control.itemsEn = l.items;
            }
    for (GroupRow& inner : group.inner)
        PutEnglish(inner, labels, captions);
}
} // namespace

std::vector<GroupRow> WithEnglish(std::vector<GroupRow> groups, const std::vector<EnglishLabel>& labels,
                                  const std::vector<EnglishCaption>& captions)
{
    for (GroupRow& g : groups)
        PutEnglish(g, labels, captions);
    return groups;
}

AutomationPanelOptions PortableAutomationPanel(const char* counterClearCaption)
{
    AutomationPanelOptions panel;
    // Only the USB box 1290 is shown and ticked; the default network, serial and parallel boxes
    // stay built but hidden.
    panel.shownKinds = {1290};
    panel.tickedKinds = {1290};
    // Replaces the default settings box 1296, whose id this panel gives to the self-test item.
    panel.settingsItem = Check(1297, "设置").With(Disabled);
    panel.items = {Check(1305, "打印测试"), Check(1295, counterClearCaption), Check(1296, "打印自检")};
    panel.dailyTotal = Button(2117, "当日累计", On::DailyTotal);
    return panel;
}

AutomationPanelOptions LabelAutomationPanel()
{
    AutomationPanelOptions o;
    o.shownKinds = {1294, 1299, 1300};
    o.usbKind = Check(1294, "U口");
    o.netKind = Check(1299, "网口");
    o.comKind = Check(1300, "串口");
    o.lptKind = Check(1301, "并口"); // hidden and without a handler: never ticked
    // Id 1305 becomes the settings box here, so print test moves to 1306.
    o.settingsItem = Check(1305, "设置").With(Disabled);
    o.items = {Check(1306, "打印测试"), Check(1302, "清走纸距离"), Check(1303, "打印自检")};
    // Start and Stop stay unbuilt until WithRunButtons replaces them.
    o.start = Button(2124, "开始").With(NotBuilt);
    o.stop = Button(2118, "结束").With(NotBuilt);
    o.dailyTotal = Button(2117, "当日累计", On::DailyTotal);
    o.moreRows = {{Check(1324, "下载位图").With(Hidden)}};
    return o;
}

AutomationPanelOptions WithRunButtons(AutomationPanelOptions options)
{
    // Each button is rebuilt whole from its id, so the NotBuilt flag is dropped and the handler
    // set in one step.
    options.start = Button(options.start.id, "开始", On::StartAutomation);
    options.stop = Button(options.stop.id, "结束", On::StopAutomation);
    return options;
}

} // namespace frame
