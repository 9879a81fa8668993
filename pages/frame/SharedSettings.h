#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/PageTable.h"

#include <array>
#include <initializer_list>
#include <vector>

class PageState;
class SettingBatch;

// Setting rows, batch runs, defaults and input checks that the receipt-printer settings pages of
// several families share: the POS pages, the micro pages and the portable pages state their own
// tables and wire order with these instead of keeping copies. Everything here works on the calling
// page's controls by id; nothing depends on which family calls it.
namespace frame {

// --- Rows ---
// The setting rows 1010 (without "维语"), 1011-1016, 1019 (no default) and 1036 with the
// reference POS page's defaults and the English items of the English POS templates; an empty row
// for any other id.
ControlRow PosSetting(int id);
// What a page's Bluetooth block has of its own.
struct BluetoothGroupOptions {
    // The PIN use and the three switches exchange their index with their model default
    // (DefaultExchange), as on the POS pages; a page whose defaults stay the model's says false.
    bool defaultExchange = true;
    // The device-class row (its switch and edit); a page without one says false and gives
    // FrameIds::btClassSwitch and btClass 0.
    bool classRow = true;
};
// The Bluetooth block: on/off `onOff` ("开启", "关闭"), PIN use 1041, and the name, PIN and class
// switches with the edits they enable. The block's defaults come from the Bluetooth switch
// (OnSelchangeBtSwitch), not from the rows.
GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                        int onOff = 1042, const BluetoothGroupOptions& options = {});
// `groups` with the English labels that the English templates of the 80 mm POS pages (POSG1,
// POSC1) give the frame's panels and the rows of PosSetting (whose English items are theirs too,
// but for 1009).
std::vector<GroupRow> WithPosEnglish(std::vector<GroupRow> groups);

// --- Runs of a batch, each in its wire order ---
// Language 1010 and font 1011. Combo index i is language i - 1, but the fifth item (index 4),
// a page's extra language, is `fifthLanguage` (Korean 4, Uyghur 5); the default 3 is i - 1.
void AppendLanguageAndFont(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
// 1B 09, the printer's serial parameters 1005-1009 (on a COM entry only), language and font.
void AppendHead(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
// Paper sensitivity 1012, density 1013, instruction set 1014, code page 1015 (while enabled)
// and CR handling 1016.
void AppendSensitivityToCr(const PageState& s, SettingBatch& batch);
// AppendHead, AppendSensitivityToCr, then print width 1017, buzzer 1018 and black mark 1019.
void AppendUpToBlackMark(const PageState& s, SettingBatch& batch, int modelType, int fifthLanguage = 3);
// The Bluetooth PIN use, name, PIN and class by the ids of `ids` (on model type 12, AT texts).
void AppendBluetooth(const PageState& s, SettingBatch& batch, int modelType, const FrameIds& ids);
// Manufacturer 1027, factory date 1275 and model 1028, each while its switch (1043, 1045, 1044) is
// past "不设置".
void AppendMakerDateModel(const PageState& s, SettingBatch& batch);
// Manufacturer 1027, model 1028 and factory date 1275, each while its switch (1043, 1044, 1045) is
// past "不设置".
void AppendMakerModelDate(const PageState& s, SettingBatch& batch);
// Paper sensor 1012, print direction 1036, density 1013, instruction set 1014, code page 1015
// (while enabled), auto power-off 1054, black mark 1019 and its position 1020: the run after the
// font of the portable receipt and thermal-transfer pages.
void AppendSensorToMarkPosition(const PageState& s, SettingBatch& batch);
// The Bluetooth PIN use of `ids`, manufacturer 1027 and model 1028 (switches 1043, 1044), then the
// Bluetooth name and PIN of `ids`: the same pages' run before their network and date items.
void AppendBtAuthMakerModelBt(const PageState& s, SettingBatch& batch, int modelType, const FrameIds& ids);
// Direction 1036, speed 1037, reprint after paper-out 1214, cutter 1029, the Bluetooth PIN use,
// name, PIN and class of `ids`, then manufacturer 1027, model 1028 and factory date 1275, each
// while its switch (1043, 1044, 1045) is past "不设置": the 80 mm receipt pages' run after their
// black mark.
void AppendFromDirection(const PageState& s, SettingBatch& batch, int modelType, const FrameIds& ids);
// The reference POS page's batch without its closing 1B 15: AppendHead, sensitivity, density,
// instruction set, the Bluetooth items of `ids`, code page (while enabled), CR, buzzer, black
// mark, direction, then AppendMakerDateModel.
void AppendUpToModel(const PageState& s, SettingBatch& batch, int modelType, const FrameIds& ids,
                     int fifthLanguage = 3);

// --- Defaults that tables cannot hold ---
// The language 1010 by the system locale; in the neutral edition no manufacturer (1043, 1027).
void LocaleAndEditionDefaults(CModelPage& page, bool withDefaults);

// --- IP address controls ---
// The four fields of an IP control's text (CIpAddressCtrl::Text), a blank field as 0.
std::array<int, 4> IpFields(const QString& text);
// The address of an IP control's text as "%d.%d.%d.%d" writes its fields, a blank field as 0.
QString DottedAddress(const QString& text);

// --- Input checks ---
// The length rule of a switched text: while the switch is past "不设置" and the text's length in
// code-page-936 bytes is outside min..max, the string `stringId` is appended to the collected
// messages. A text that has no GBK form is left to the batch, which refuses it with its reason.
struct LengthRule {
    int switchId;
    int textId;
    int min;
    int max;
    int stringId;
};
void CheckLength(const PageState& s, const LengthRule& rule, CModelPage::InputCheck& check);
// The rules in the order given (the order of the page's messages).
void CheckLengths(const PageState& s, std::initializer_list<LengthRule> rules, CModelPage::InputCheck& check);
// The text's length in code-page-936 bytes is outside min..max (a text without a GBK form is not).
bool LengthOutside(const QString& text, int min, int max);
// The text is empty or longer than `most` code-page-936 bytes.
bool LengthOutside(const QString& text, int most);
// Manufacturer 1027 1-16 bytes and model 1028 1-`modelMost` bytes while their switches 1043 and
// 1044 are on "设置" (strings 135 and 136).
void CheckManufacturerAndModel(const PageState& s, CModelPage::InputCheck& check, int modelMost = 30);
// The name holds only the 85 characters a module name may have: the digits, the ASCII letters,
// the blank and !@#$%^&*()_+-=`~,./;[] (an empty name holds none other; a line end is no blank).
bool IsPlainApName(const QString& name);
// Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, each only while its switch (of `ids`) is
// on "设置" (strings 171, 176, 190).
void CheckBluetoothTexts(const PageState& s, const FrameIds& ids, CModelPage::InputCheck& check);
// The printer serial number `editId` 1-32 bytes while its switch (1045 unless given) is on "设置"
// (string 216).
void CheckSerialNumber(const PageState& s, int editId, CModelPage::InputCheck& check, int switchId = 1045);

} // namespace frame
