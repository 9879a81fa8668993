#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageTable.h"

#include <cstddef>
#include <vector>

class PageState;
class SettingBatch;

// Item lists that the K-series label pages share (K60, K37, K71, K49, K14, K38, ...), held once,
// and below them the rows, batch runs and the input check those pages have alike. Each list is
// what follows the "不设置" item on the pages that have one (frame::WithNotSet); item i of a list
// sends the number i. Constant arrays, so that page tables built from them during static
// initialisation can be made in any order.
namespace kseries {

// Fonts of the K printers with the "（雅黑）" table (1B 21 f, by the font's text).
inline constexpr const char* kFonts[] = {"12×24", "9×17", "8×16", "12×24（雅黑）", "16×32（雅黑）"};

// CPCL compatibility (1B 91 n): the command dialect of the label printers the printer imitates.
inline constexpr const char* kCpclCompat[] = {"斑马", "迅驰送", "昊通"};

// Work-mode presets (1B A0 n) of the couriers' and shops' label layouts.
inline constexpr const char* kWorkModes[] = {
    "普通模式", "通用快递", "禾川快递", "远岑快递", "国脉邮递", "物流模式", "启衡物流", "朗途速运",
    "岚川快递", "青屿物流", "泓景物流", "禾屿物流", "沐远物流", "曜川快递", "随取提货码", "晨岚物流",
    "派递星",   "邻栈超市", "翎风快递", "岱宁快递", "渡远物流", "小站管家", "随身递",   "万禾模式",
    "印签客",   "千禾联运", "青禾包裹", "随行吴运", "西岭物流", "寄件帮手", "方舟速递",
};
inline constexpr std::size_t kWorkModeCount = sizeof(kWorkModes) / sizeof(kWorkModes[0]);
static_assert(kWorkModeCount == 31);

// Offset steps of 0.5 mm (1B A1 n: 0 = "0.5" .. 19 = "10").
inline constexpr const char* kOffsetSteps[] = {
    "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5",
    "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10",
};
static_assert(sizeof(kOffsetSteps) / sizeof(kOffsetSteps[0]) == 20);

// Paper and black-mark sensor sensitivity: the number shown is the number sent.
inline constexpr const char* kSensitivities[] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33",
};

// Paper type per paper width: index - 1 sent (0 plain, 1 black mark, 2 label paper).
inline constexpr const char* kPaperTypes[] = {"普通纸", "黑标纸", "标签纸"};
inline constexpr const char* kPaperTypesEn[] = {"Plain paper", "Black mark paper", "Label paper"};

// Paper gap per paper width (1B 67 n): "1" .. "10", index - 1 sent.
inline constexpr const char* kPaperGaps[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// Languages of the K printers (1B 16 n): English, Simplified Chinese, BIG5, GB traditional, Shift_JIS.
inline constexpr const char* kLanguages[] = {"英文", "简体中文", "BIG5繁体中文", "国标繁体中文", "日文Shift_JIS码"};

// The label width of the wide models in dots (1B 4C n: 576, 704, 960, 1536 dots).
inline constexpr const char* kWideLabelWidths[] = {"576点(72mm)", "704点(88mm)", "960点(120mm)", "1536点(192mm)"};
inline constexpr const char* kWideLabelWidthsEn[] = {"576 Dots(72mm)", "704 Dots(88mm)", "960 Dots(120mm)",
                                                     "1536 Dots(192mm)"};

// Print density in five levels (1B FD n).
inline constexpr const char* kDensityLevels[] = {"1", "2", "3", "4", "5"};

// Which side of the paper the black mark is on (1B 17 n).
inline constexpr const char* kBlackMarkPositions[] = {"正面", "反面"};
inline constexpr const char* kBlackMarkPositionsEn[] = {"obverse", "reverse"};

// Print mode (1B 3F n): logistics or standard.
inline constexpr const char* kPrintModes[] = {"物流模式", "标准模式"};
inline constexpr const char* kPrintModesEn[] = {"Logistics mode", "Standard mode"};

// The printer's own wait before the auto power-off item: it is still applying the items before it.
inline constexpr int kPowerOffPauseMs = 3000;
// The printer keeps the model name in 16 bytes.
inline constexpr int kModelNameBytes = 16;
// Controls of the K pages beyond the frame's: the print test's paper width and count.
inline constexpr int kPaperWidth = 1304;
inline constexpr int kCount = 1076;
// The group of the paper gaps ("纸缝隙").
inline constexpr int kPaperGapGroup = 1200;

// --- Rows, batch runs and the input check that the K pages share ---
// The K pages' automation panel: USB only (shown and ticked), settings, print test, clearing the
// paper distance and the self-test, Start and Stop. The hidden parallel box goes to OnCheckLptPort
// only with `lptHandler` (it is never shown, so the handler never runs).
frame::AutomationPanelOptions AutomationPanel(bool lptHandler = false);
// The frame ids of the K pages: Bluetooth switches 1045-1047, no network panel, no hex or file
// send (1017, 1049 and 1050 are settings), the count 1076, the automation panel of `panel`.
frame::FrameIds Ids(const frame::AutomationPanelOptions& panel);
// The table of a K page around `groups`: COM and USB ports, the logo "C:\Temp\Test80.bmp" and
// bitmaps up to 576 dots, the count "1", the Bluetooth switch starting on "开启", the print test
// by the width of 1304, the K pages' ids and automation panel (AutomationPanel, with the parallel
// box's handler) running the K60 form.
frame::PageTable Table(int templateId, bool englishTemplate, const char* btName, std::vector<frame::GroupRow> groups);

// The port panel of the K pages: the port combo, the PC serial group (always shown; a USB entry
// disables it) and the printer's serial group, with the English template's labels when `english`.
std::vector<frame::GroupRow> PortGroups(bool english);
// The K pages' rows of the settings they have alike, with their model defaults and the English
// labels and items of the K pages' English templates: language 1010 (the default follows the
// system locale, LocaleAndEditionDefaults), reprint 1012 (disabled on "不设置"), code page 1015, density 1013 in five levels, paper and
// black-mark sensor sensitivity 1014 and 1016, label width 1017 of the wide models, black-mark
// position 1020 ("正面"), print mode 1021, print direction 1036, auto power-off 1054, CPCL
// compatibility 1024 ("斑马"), offset 1050 (no default), black-mark left/right 1055 ("右边"); an
// empty row for any other id.
frame::ControlRow SettingRow(int id);
// Reprint after paper-out 1012 that the operator sets ("禁止" by default).
frame::ControlRow ReprintRow();
// The work mode 1049 (no default; the page's own handler) with its note 1335 beside it, hidden.
std::vector<frame::ControlRow> WorkModeRow();
// The port combo and the serial groups 1197 and 1198 of a page that lists USB printers alone: the
// serial combos hidden and disabled; HideSerialGroups hides the groups' frames once built.
std::vector<frame::GroupRow> UsbPortGroups();
void HideSerialGroups(CModelPage& page);
// The paper type of one paper width ("普通纸" by default): 1025 112 mm, 1024 100 mm, 1019 80 mm,
// 1022 58 mm, 1023 44 mm.
frame::ControlRow PaperTypeRow(int id);
// The paper gap of one paper width ("4" by default): 1026 112 mm, 1037 100 mm, 1039 80 mm,
// 1040 58 mm, 1049 44 mm.
frame::ControlRow PaperGapRow(int id);
// "纸类型" with the rows of the page's paper widths.
frame::GroupRow PaperTypeGroup(int place, std::vector<std::vector<frame::ControlRow>> rows);
// Manufacturer 1043/1027 ("Verano"), model 1044/1028 (`modelName` as its default text; null: the
// page's ModelDefaults gives it) and factory date 1048/1275 ("设置" whether Default Settings is
// ticked or not), with the English templates' labels.
frame::GroupRow MakerModelDateGroup(int place, const char* modelName = nullptr);
// "蓝牙设置": the on/off 1042 and the name, PIN and class switches 1045-1047 with their edits
// 1029, 1035, 1038; the defaults stay the model's (no DefaultExchange). English labels as above.
frame::GroupRow BluetoothBlock(int place);
// Default Settings and Set, the print test with its paper widths `widths` (1304) and count 1076,
// and the production edition's button 1202 with its caption.
frame::GroupRow SetAndTestGroup(int place, std::vector<const char*> widths, const char* clearCaption);

// The K pages' input check: Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6 (each while its
// switch of `ids` is on "设置"), manufacturer 1-16, model name 1-16.
CModelPage::InputCheck CheckTexts(const PageState& s, const frame::FrameIds& ids);

// 1B 09, the printer's serial parameters (COM only), language, code page (while enabled), font (by
// its text, with `fontModelType`), density, the two sensitivities (the number shown is sent) and
// the print direction.
void AppendHead(const PageState& s, SettingBatch& batch, int fontModelType);
// The paper and label items of the K71 set: the paper types 1019/1022/1023 in one item (sent while
// any is set, "不设置" as 0F), label width 1017, black-mark side 1020 (1B 73), print mode 1021.
void AppendPaperAndLabel(const PageState& s, SettingBatch& batch);
// The Bluetooth items, manufacturer, the auto power-off after its pause, model and factory date.
void AppendTail(const PageState& s, SettingBatch& batch, int modelType, const frame::FrameIds& ids);
// What the wide models send after their paper items: label width 1017, black-mark position 1020,
// print mode 1021, AppendTail, 1B 15.
void AppendWideTail(const PageState& s, SettingBatch& batch, int modelType, const frame::FrameIds& ids);

} // namespace kseries
