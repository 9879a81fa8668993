/*
 * Builds and runs the POSA8 page, whose table also serves the other POS pages. PosTable turns a
 * Variant into a full PageTable: the port, network and printer-serial groups, the print-setting
 * rows, the text switches, the Bluetooth block, the buttons and the automation panel. kTable is
 * POSA8's own table, built during static initialisation; pages derived from this one pass their
 * own table through the protected constructor. Checking and batch building go through the shared
 * frame helpers, and both read the Bluetooth switch ids from Ids().
 */
#include "pages/pos/CDialog_PosA8.h"

#include "automation/AutomationForm.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

using namespace frame;

// Each id listed in Ids().macEdits is capped at two characters, so each edit holds one octet.
// Derived pages call this themselves, as PosB5 does at every InitOrDefault.
void CDialog_PosA8::LimitMacEdits()
{
    for (int id : Ids().macEdits)
        LimitText(id, 2); // two hexadecimal digits per octet
}

PageTable CDialog_PosA8::PosTable(int templateId, const Variant& v)
{
    const std::vector<const char*> switchEn = Items(kSwitchItemsEn);
    // Without buzzerAndBlackMark, rows 1018 and 1019 get Hidden|Disabled; with it they get no
    // extra flag. POSA8 leaves it false, so both rows stay hidden, while POSA63G sets it true.
    const unsigned fixedHere = v.buzzerAndBlackMark ? 0u : unsigned(Hidden | Disabled);

    // The Uyghur variant has a five-item language combo (index 2 with Default Settings, 0 without,
    // On::Language handler). Other variants use the shared four-language row.
    const ControlRow language = v.uyghur
        ? Setting(1010, "语言:", {"不设置", "英文", "简体中文", "繁体中文", "维语"}, 2, 0, On::Language)
        : frame::PosSetting(1010);

    // Defaults: item index with Default Settings checked, then without.
    std::vector<GroupRow> groups = WithAutomationPanel({
        PortTypeGroup(0),
        TargetIpGroup(0),
        PcSerialGroup(0),
        NetParamsGroup(0),
        PrinterSerialGroup(0),
        {0,
         nullptr,
         nullptr,
         1,
         {
             // The language default follows the system locale (ModelDefaults).
             {language},
             {frame::PosSetting(1011)},
             {frame::PosSetting(1012)},
             {frame::PosSetting(1013)},
             {frame::PosSetting(1014)},
             {frame::PosSetting(1015)},
             {frame::PosSetting(1016)},
             {frame::PosSetting(1036)},
             // Hidden and never changeable on POSA8, yet part of its batch when on a value.
             {Setting(1018, "蜂鸣器:", {"不设置", "禁止", "错误允许"}, v.buzzerWith, 0)
                  .En(nullptr, {"Not set", "Prohibited", "Error allowed"})
                  .With(fixedHere)},
             {frame::PosSetting(1019).Defaults(v.blackMarkWith, 0).With(fixedHere)},
         },
         {}},
        {0,
         nullptr,
         nullptr,
         1,
         {
             {Switch(1043, "制造商名称:", 1027, 1, 0).En(nullptr, switchEn), TextSetting(1027, 1043, v.manufacturer)},
             {Switch(1044, "打印机型号:", 1028, 1, 0).En(nullptr, switchEn), TextSetting(1028, 1044, v.model)},
             {Switch(v.dateSwitch, "出厂日期:", 1275, 1, 1).En(nullptr, switchEn), Date(1275)},
         },
         {}},
        frame::BluetoothGroup(2, {v.btNameSwitch, v.btPinSwitch, v.btClassSwitch}, {1029, 1035, 1038}),
        DefaultsAndSetGroup(2),
        DeviceButtonsGroup(1),
        BitmapGroup(2),
    }, v.automationForm ? WithRunButtons(v.automation) : v.automation);

    // Only the three Bluetooth switches come from the Variant; every other FrameIds field keeps
    // its default.
    FrameIds ids;
    ids.btNameSwitch = v.btNameSwitch;
    ids.btPinSwitch = v.btPinSwitch;
    ids.btClassSwitch = v.btClassSwitch;

    // modelType 1 and PortsAll are the same for every variant built here; no Variant field can
    // change them.
    return {
        .automationForm = v.automationForm,
        .templateId = templateId,
        .modelType = 1,
        .ports = PortsAll,
        .testBitmap = v.testBitmap,
        .englishTemplate = v.englishTemplate,
        .enterKey = v.enterKey,
        .btName = v.btName,
        .ids = std::move(ids),
        .groups = std::move(groups),
    };
}

// POSA8 differs from the Variant defaults only in naming the reference form, so its Start and Stop
// buttons are built.
const PageTable CDialog_PosA8::kTable = PosTable(IDD, {.automationForm = &automation::ReferenceForm});

CDialog_PosA8::CDialog_PosA8()
    : CDialog_PosA8(kTable)
{
}

// Derived pages pass their own static kTable here, in place of POSA8's.
CDialog_PosA8::CDialog_PosA8(const PageTable& table)
    : CModelPage(table)
{
}

void CDialog_PosA8::ModelDefaults(bool withDefaults)
{
    frame::LocaleAndEditionDefaults(*this, withDefaults);
}

CModelPage::InputCheck CDialog_PosA8::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    // The Bluetooth switches are the page's (FrameIds).
    frame::CheckBluetoothTexts(s, Ids(), check);
    return check;
}

bool CDialog_PosA8::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // The Uyghur language code is passed as 5 so AppendUpToModel can send it; the closing 1B 15
    // follows every item. Since ok() is returned, one item the batch refused fails the whole
    // build.
    frame::AppendUpToModel(s, b, m_modelType, Ids(), 5); // "维语" is language 5
    b.Raw({0x1B, 0x15});
    return b.ok();
}
