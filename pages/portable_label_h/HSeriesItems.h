#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageTable.h"

#include <QByteArray>

#include <initializer_list>
#include <vector>

class CommonUtils;
class PageState;
class SettingBatch;

// What the H-series label pages share (H34, H45/H47, K44, H08, H26/H29, H61, H55, ...), held once:
// their controls beyond the frame's, the rows of the label geometry, the Bluetooth block with the
// module choice, the maker/model/date group, the hidden test controls every H template carries,
// the ids and automation panel of the label pages, the batch runs they have alike, the input check
// and the TSPL test label. Constant arrays, so that page tables built from them during static
// initialisation can be made in any order.
namespace hseries {

// --- Controls of the H pages beyond the frame's ---
inline constexpr int kModelKind = 1040;  // "标签" / "票据": the page's defaults, batch and tests; never sent
inline constexpr int kCount = 1076;      // print-test count
inline constexpr int kBtModule = 1063;   // the printer's Bluetooth module (1B 3E m)
inline constexpr int kPrintMode = 1216;  // "票据模式(ESCPOS)" / "标签模式(...)"
inline constexpr int kSensorTest = 1203; // "纸将尽和取纸传感器测试" (CModelPage::OnSensorTest)
inline constexpr int kLabelTest = 1209;  // "星柜标签纸打印测试" (CModelPage::OnCustomerLabelTest)
inline constexpr int kOffsetSwitch = 1057, kOffsetSpin = 1289; // the cut offset 1058 and its spin
// The label geometry: switch and edit(s) of each value, in dots.
inline constexpr int kStartSwitch = 1049, kStart = 1053;
inline constexpr int kGapSwitch = 1065, kGap = 1066;
inline constexpr int kWidthSwitch = 1067, kWidth = 1068;
inline constexpr int kHeightSwitch = 1069, kHeight = 1070;
inline constexpr int kReferenceSwitch = 1071, kReferenceX = 1072, kReferenceY = 1075;
inline constexpr int kDetectSwitch = 1073, kDetect = 1074;
// The printer keeps the model name in 16 bytes.
inline constexpr int kModelNameBytes = 16;

// The model kinds of 1040 (no "不设置"): item 0 the label printer, item 1 the receipt printer.
inline constexpr const char* kModelKinds[] = {"标签", "票据"};
inline constexpr int kLabelKind = 0;
inline constexpr int kReceiptKind = 1;
// The Bluetooth modules of 1063 after "不设置", and the number each sends.
inline constexpr const char* kBtModules[] = {"FSC816", "I482E", "无"};
// Languages of the H printers (1B 16 n): English, Simplified Chinese, BIG5, GB traditional, Shift_JIS.
inline constexpr const char* kLanguages[] = {"英文", "简体中文", "BIG5繁体中文", "国标繁体中文", "日文Shift_JIS码"};
// Fonts of the first font group (1B 21 00, 01, 04 by the text).
inline constexpr const char* kFonts[] = {"12×24", "9×17", "8×16"};
inline constexpr const char* kDensityLevels[] = {"1", "2", "3", "4", "5"};

// --- Rows and groups ---
// The model kind 1040 ("标签", "票据"), with the page's handler (`on`); not a setting.
frame::ControlRow ModelKindRow(frame::On on = frame::On::None);
// The label geometry's default texts with Default Settings checked (null: the page's ModelDefaults
// gives it).
struct LabelDefaults {
    const char* start = "136";
    const char* gap = "16";
    const char* width = nullptr;
    const char* height = "240";
    const char* referenceX = "0";
    const char* referenceY = "0";
    const char* detect = "800";
};
// Each "…设置" switch ("设置" with Default Settings checked) with its edit and its "Dot" unit: the
// start position 1049/1053 (with `startPosition`), gap 1065/1066, paper width 1067/1068, height
// 1069/1070, reference point 1071 with X 1072 and Y 1075 (an enable group, ReferencePointGroup),
// detection length 1073/1074.
std::vector<std::vector<frame::ControlRow>> LabelRows(const LabelDefaults& defaults, bool startPosition = true);
// The reference point's switch and its two edits (On::EnableGroup on 1071).
frame::EnableGroup ReferencePointGroup();
// "蓝牙设置": the on/off 1042, the module 1063 ("不设置" with and without Default Settings; with
// `module`), PIN use 1041 and the name, PIN and class switches 1046-1048 with their edits 1035,
// 1038 and 1039 (digits only); the defaults stay the model's (no DefaultExchange).
frame::GroupRow BluetoothBlock(int place, bool module = true);
// The module 1063 enabled while the Bluetooth switch 1042 is on "开启", disabled while it is off;
// a page runs it after the frame's OnSelchangeBtSwitch.
void FollowBtSwitch(CModelPage& page);
// Manufacturer 1043/1027 ("Verano"), model 1044/1028 (`modelName`) and factory date 1045/1275
// ("设置" whether Default Settings is ticked or not).
frame::GroupRow MakerModelDateGroup(int place, const char* modelName);
// The controls every H template keeps hidden and bound to the shared operations: the sensor test
// 1203, the customer label test 1209, and the cut offset 1057/1058 ("切纸偏移量(mm):", never sent)
// with its spin 1289.
std::vector<std::vector<frame::ControlRow>> HiddenTestRows();
// Hidden setting combos of a template that the page gives a default and never sends: each holds
// "不设置" alone.
std::vector<std::vector<frame::ControlRow>> HiddenCombos(std::initializer_list<int> ids);

// The label pages' automation panel (frame::LabelAutomationPanel) with the boxes `hidden` hidden
// as well (1301 is hidden on every H page).
frame::AutomationPanelOptions AutomationPanel(std::initializer_list<int> hidden);
// The frame ids of the H pages: the count 1076, Bluetooth edits 1035/1038/1039, MAC mode 1264, no
// hex or file send (1040 and 1049 are settings), the automation panel of `panel`.
frame::FrameIds Ids(const frame::AutomationPanelOptions& panel);

// --- Input check and batch runs ---
// Manufacturer 1-16 bytes, model 1-16, Bluetooth name 1-20, PIN 1-10, class exactly 6, each while
// its switch is on "设置".
CModelPage::InputCheck CheckTexts(const PageState& s, const frame::FrameIds& ids);
// The Bluetooth module by its item text: "FSC816" 1B 3E 05, "I482E" 1B 3E 06, "无" 1B 3E 00.
void AppendBtModule(const PageState& s, SettingBatch& batch);
// Start position 1053 (its low byte), each while its switch is on.
void AppendStartPosition(const PageState& s, SettingBatch& batch);
// Gap, paper width, paper height, reference point and detection length, each while its switch is
// on: 16-bit values, high byte first.
void AppendLabelGeometry(const PageState& s, SettingBatch& batch);

// --- The TSPL test label ---
// One label as a print test sends it, each piece one write without a reply: the SIZE line (none
// when empty), CLS, the picture as BITMAP commands (nothing when it cannot be loaded), the TEXT
// lines in font "TSS24.BF2" (the program's texts end in CR LF inside the quotes), the closing text.
struct TsplText {
    int x;
    int y;
    const char* text; // UTF-8
};
struct TsplTestLabel {
    const char* size = nullptr;    // "SIZE 40mm,30mm\r\n"
    const char* picture = nullptr; // Windows path of the picture
    std::vector<TsplText> texts;
    const char* closing = nullptr; // "\nCASHDRAWER 0,10,0\r\nPRINT 1\r\n"
};
// Sends `label` on the open port; the result of the closing write.
bool SendTsplTestLabel(CommonUtils& port, const TsplTestLabel& label);

} // namespace hseries
