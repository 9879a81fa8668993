#pragma once
#include "automation/LabelTest.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/frame/PageTable.h"

#include <QByteArray>

#include <array>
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
inline constexpr int kReceiptPaper = 1059, kLabelPaper = 1060, kThirdPaper = 1061; // the paper of each mode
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
// Paper sensitivity "1" to "33": 1B 28 sends the item's own number.
inline constexpr const char* kSensitivities[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                                 "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                                 "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33"};

// Off and on of the sensor switches, DHCP and the cutter ("关", "开").
inline constexpr const char* kOffOn[] = {"关", "开"};
// The paper of a print mode (1B 4B), after "不设置".
inline constexpr const char* kPaperTypes[] = {"普通纸", "黑标纸", "标签纸"};

// --- The H6x printers (H61, H55/H58/H63) ---
// The printer items after the label geometry: volume 1019, receipt print width 1264, speed 1298,
// automatic calibration 1297, gap search at power-on 1296, voice 1295.
inline constexpr int kVolume = 1019, kReceiptWidth = 1264, kSpeed = 1298, kAutoCalibrate = 1297,
                     kGapSearch = 1296, kVoice = 1295;
// The mark print offset (1D 28 46, dots) and its switch.
inline constexpr int kMarkOffsetSwitch = 1077, kMarkOffset = 1078;
// The bitmap panel's file controls: download name 1292, "to FLASH" 1291, print name 2149,
// "移动" 1204, "FILES" 2123, delete name 2150, "删除" 2116, "FLASH" 1290; and the slot combo's
// label.
inline constexpr std::array<int, 8> kFileControls{1292, 1291, 2149, 1204, 2123, 2150, 2116, 1290};
inline constexpr int kSlotLabel = 1293;
// The print-test paper width of the receipt kind's test ("100mm", "80mm", "58mm").
inline constexpr int kPaperWidthTest = 1304;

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
    const char* detectUnit = "Dot"; // the unit beside the detection length
};
// Each "…设置" switch ("设置" with Default Settings checked) with its edit and its "Dot" unit: the
// start position 1049/1053 (with `startPosition`), gap 1065/1066, paper width 1067/1068, height
// 1069/1070, reference point 1071 with X 1072 and Y 1075 (an enable group, ReferencePointGroup),
// detection length 1073/1074.
std::vector<std::vector<frame::ControlRow>> LabelRows(const LabelDefaults& defaults, bool startPosition = true);
// The label rows with the reference point's X and Y on a row of their own under its switch: the
// rows then take the width of one value beside a switch rather than of two.
std::vector<std::vector<frame::ControlRow>> ReferenceValuesBelow(std::vector<std::vector<frame::ControlRow>> rows);
// The mark print offset 1077 with its edit 1078 ("设置" and `defText` with Default Settings) and
// its "Dot".
std::vector<frame::ControlRow> MarkOffsetRow(const char* defText);
// The H6x printer items 1019 ("3级"), 1264, 1298, 1297 ("关闭"), 1296 ("开启"), 1295 ("关闭")
// with Default Settings; the receipt width and the speed by the page.
std::vector<std::vector<frame::ControlRow>> PrinterItemRows(int receiptWidthWith, int speedWith);
// "位图操作" of the pages that keep bitmaps as named files or in slots by their language: the
// preview, the slot combo 1211 with its label 1293, browse, download and print, and the file
// controls (kFileControls; the file buttons On::Page, which frame::CTsplFilePage answers).
frame::GroupRow FileBitmapGroup(int place);
// The receipt test of the H6x pages: five lines of each kind as wide as the paper of 1304, the
// test logo (not over COM), the numbered pages with cut, tail mark and drawer pulse.
frame::PrintTestRecipe WidthComboReceiptTest();
// The reference point's switch and its two edits (On::EnableGroup on 1071).
frame::EnableGroup ReferencePointGroup();
// "蓝牙设置": the on/off 1042, the module 1063 ("不设置" with and without Default Settings; with
// `module`), PIN use 1041 and the name, PIN and class switches 1046-1048 with their edits 1035,
// 1038 and 1039 (digits only); the defaults stay the model's (no DefaultExchange).
frame::GroupRow BluetoothBlock(int place, bool module = true);
// The module 1063 enabled while the Bluetooth switch 1042 is on "开启", disabled while it is off;
// a page runs it after the frame's OnSelchangeBtSwitch.
void FollowBtSwitch(CModelPage& page);
// The paper combos by the print mode 1216: 1059 for the receipt mode, 1060 for the label mode,
// 1061 never (a third mode the list has not).
void EnablePaperByPrintMode(CModelPage& page);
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
// The print mode 1216 with the paper of each mode (1B 4B, the chosen mode's marked, then 1B 3F;
// both only while a mode is chosen), the sensors 1021-1024, print direction 1036, speed 1037 and
// reprint after paper out 1214: the run of the H08 and H55 pages.
void AppendPrintModeToReprint(const PageState& s, SettingBatch& batch);
// The same without the print mode: the sensors 1021-1024, 1036, 1037 and 1214 (H61 too).
void AppendSensorsToReprint(const PageState& s, SettingBatch& batch);
// The cutter 1029 (1B 19), the Bluetooth items of `ids`, the module 1063, manufacturer, model and
// factory date: the run of the H08 and H55 pages after it.
void AppendCutterToMakerModelDate(const PageState& s, SettingBatch& batch, int modelType, const frame::FrameIds& ids);
// Start position 1053 (its low byte), each while its switch is on.
void AppendStartPosition(const PageState& s, SettingBatch& batch);
// Gap, paper width, paper height, reference point and detection length, each while its switch is
// on: 16-bit values, high byte first.
void AppendLabelGeometry(const PageState& s, SettingBatch& batch);
// The same, but a value goes out only with its text: an empty edit sends no item whatever its
// switch, the reference point only with both texts.
void AppendGivenLabelGeometry(const PageState& s, SettingBatch& batch);
// The H6x printer items of PrinterItemRows in their order: 1B 6B, 1B 20, 1B 1E (the second speed
// item), 1B 71, 1B 70, 1B 6F.
void AppendPrinterItems(const PageState& s, SettingBatch& batch);

// --- The TSPL test label ---
// One label as a print test sends it (the label automation sends the same).
using TsplText = automation::TsplText;
using TsplTestLabel = automation::TsplTestLabel;
using automation::SendTsplTestLabel;

} // namespace hseries
