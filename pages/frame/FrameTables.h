#pragma once
#include "pages/frame/FrameItems.h"
#include "pages/frame/PageTable.h"

#include <functional>
#include <iterator>
#include <vector>

// The control tables of the frame's panels as the reference page has them (template 286), with
// the English captions and items the English templates give them: the port panel, the
// network-parameters group, the device buttons, the bitmap panel and the automation panel. A page
// puts them into its own PageTable; a family with other ids or captions writes its own groups
// instead.
namespace frame {

GroupRow PortTypeGroup(int place);      // "端口": port combo 1000
GroupRow TargetIpGroup(int place);      // "IP地址": IP control 1217
// The PC serial group and the network-parameters group take the same place (slot kPortParamsSlot).
constexpr int kPortParamsSlot = 1;
// The PC serial group (1001-1004) and the printer serial group (1005-1009) as a family has them.
// The defaults are the POS and portable pages': the PC group 1197, shown only for a COM entry,
// Chinese labels (an English template names them through WithEnglish), the baud rates 1200-115200.
struct SerialGroupOptions {
    int pcGroupId = 1197;          // 0: the PC group has no id and stays shown for every entry
    bool english = false;          // the family's English captions and labels
    const char* pcFlowEn = "Flow control:"; // English label of 1004 (its case differs by page)
    std::vector<const char*> bauds{std::begin(kBaudRates), std::end(kBaudRates)};
    int baudWith = 4; // the printer baud 1005's default item with Default Settings ("9600")
    std::vector<const char*> errorItemsEn{"Ignore", "打印\"?\""}; // English items of 1009
};
// The micro pages': no PC group id, English labels and captions ("Verify:", "Error Hanldling:" as
// their templates spell them), 1009 "Ignore" / "Print"?"".
SerialGroupOptions MicroSerial();
// 1197 "打印机当前串口": 1001-1004, with their labels 1232-1235.
GroupRow PcSerialGroup(int place, const SerialGroupOptions& options = {});
// 1198 "串口参数": the printer's serial parameters 1005-1009 (Role::SerialSetting) with the model
// defaults the families share: baudWith ("9600") with Default Settings, "不设置" without; "NONE",
// "8", "RTS/CTS" and print "?" either way.
GroupRow PrinterSerialGroup(int place, const SerialGroupOptions& options = {});
// What the network-parameters group of a page has of its own.
struct NetParamsOptions {
    int macModeCombo = 1017;          // the MAC-mode combo (0: none); the page's FrameIds::macMode names it too
    const char* getCaption = nullptr; // caption of the read button 1229 (null: "获取网口参数")
    bool randomMacButton = false;     // button 1231 "生成随机MAC" after 1230 (OnRandomMac)
    bool macEditChain = false;        // the MAC edits but the last move the focus on (On::MacEditChange)
};
// 1240 "网口参数设置": 1218-1220, the MAC-mode combo, the six MAC edits, 1229 and 1230.
GroupRow NetParamsGroup(int place, const NetParamsOptions& options = {});
GroupRow DeviceButtonsGroup(int place); // print test, self-test, counter clear, hex/file send
GroupRow BitmapGroup(int place);        // "位图操作"
// "默认设置" 1181 and "设置" 1030 side by side: the row, and an untitled group of it alone.
std::vector<ControlRow> DefaultsAndSetRow();
GroupRow DefaultsAndSetGroup(int place);
// What the automation panel of a page has of its own. The defaults are the reference page's panel;
// its boxes and buttons are table rows, so a page gives them other ids, captions, handlers or flags.
struct AutomationPanelOptions {
    // The kind boxes shown; the others are hidden (the parallel box on every POS page).
    std::vector<int> shownKinds{1290, 1291, 1292};
    // The kind boxes InitOrDefault ticks (FrameIds::autoTickedKinds); the POS pages tick none.
    std::vector<int> tickedKinds{};
    // "通信口": the USB, network, serial and parallel kinds.
    ControlRow usbKind = Check(1290, "U口");
    ControlRow netKind = Check(1291, "网口");
    ControlRow comKind = Check(1292, "串口");
    ControlRow lptKind = Check(1293, "并口", On::CheckLptPort);
    // "自动化项": the settings box (ticked by InitOrDefault and never read: the loop always sets),
    // then the items the loop runs when ticked.
    ControlRow settingsItem = Check(1296, "设置").With(Disabled);
    std::vector<ControlRow> items{Check(1305, "打印测试"), Check(1294, "清走纸切刀"), Check(1295, "打印自检")};
    // Start and Stop: built on a page that runs a form (WithRunButtons). Day Total shows the day log.
    ControlRow start = Button(2123, "开始").With(NotBuilt);
    ControlRow stop = Button(2118, "结束").With(NotBuilt);
    ControlRow dailyTotal = Button(2116, "当日累计", On::DailyTotal);
    // A "次数:" count edit in the panel, for a page whose print-test row has none (0: the panel has
    // none; a POS page's count edit is in its print-test row). One count edit per page.
    int countEdit = 0;
    // Rows of the page's own under the counters (widgets the frame gives no behaviour).
    std::vector<std::vector<ControlRow>> moreRows{};
};
// The panel of a page that runs a production form: Start and Stop built, with their handlers.
AutomationPanelOptions WithRunButtons(AutomationPanelOptions options);
// The portable pages' panel: the USB kind alone, ticked; the settings step 1297 (always set, so
// disabled), print test 1305, counter clear 1295 with the page's caption, self-test 1296; the day
// total on 2117.
AutomationPanelOptions PortableAutomationPanel(const char* counterClearCaption = "清走纸距离");
// The panel of the label and all-in-one pages: Start 2124 and Stop 2118 (not built), day total
// 2117; kinds 1294 "U口", 1299 "网口", 1300 "串口" shown and 1301 "并口" hidden without a handler,
// none ticked; the settings box 1305 (disabled), the items 1306 "打印测试", 1302 "清走纸距离",
// 1303 "打印自检"; the hidden box 1324 "下载位图" (no handler) under the counters. A page hides
// more through shownKinds and WithControlChanged.
AutomationPanelOptions LabelAutomationPanel();
// "自动化调试" (buttons, counters, kind and item boxes) and "自动化状态" in the bottom row,
// progress bar 1260 in the footer.
std::vector<GroupRow> AutomationPanel(const AutomationPanelOptions& options = {});
// English labels (captions of buttons and check boxes) and items by control id, and English group
// captions by the group's Chinese caption, for a page whose English template gives them where the
// frame's panels have none or others; they replace what the rows say.
struct EnglishLabel {
    int id;
    const char* text;
    std::vector<const char*> items{}; // none: the row's
};
struct EnglishCaption {
    const char* chinese;
    const char* english;
};
std::vector<GroupRow> WithEnglish(std::vector<GroupRow> groups, const std::vector<EnglishLabel>& labels,
                                  const std::vector<EnglishCaption>& captions = {});
// `groups` followed by the automation panel.
std::vector<GroupRow> WithAutomationPanel(std::vector<GroupRow> groups, const AutomationPanelOptions& options = {});
// `groups` without the controls `ids`, and without the groups that are left with no control: a
// page that has a family's panels less some of their controls.
std::vector<GroupRow> WithoutControls(std::vector<GroupRow> groups, const std::vector<int>& ids);
// `groups` with `change` made to the control `id` wherever it stands: a page whose panels are
// another page's with some controls made otherwise (items, flags, handler) states only that.
std::vector<GroupRow> WithControlChanged(std::vector<GroupRow> groups, int id,
                                         const std::function<void(ControlRow&)>& change);
// `groups` with `row` added under the row that holds the control `afterId` (unchanged when no row
// holds it).
std::vector<GroupRow> WithRowAfter(std::vector<GroupRow> groups, int afterId, const std::vector<ControlRow>& row);
// `ids` with the ids of the panel of `options`: its buttons, kind and item boxes, the kinds
// InitOrDefault ticks and the panel's count edit when it has one. A page with a panel of other ids
// states them once, in its options, and takes its FrameIds from here.
FrameIds AutomationIds(const AutomationPanelOptions& options, FrameIds ids = {});

} // namespace frame
