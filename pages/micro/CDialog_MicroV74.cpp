/*
 * Builds the V74/V76 page by passing a Variant to CDialog_MicroV70::MicroTable, so the page
 * inherits V70's controls, batch steps and model-name check, and adds only what the Variant and
 * the overrides state. The constructor hands the V74 model ids to the V70 base, so
 * ModelTextOutside and AppendModelAndEnd read 1016 and 1027. BuildSettings places its own items
 * between V70's printer-setup run and the model-name tail, which keeps the closing 1B 15 last.
 */
#include "pages/micro/CDialog_MicroV74.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/SharedSettings.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

PageTable MicroV74Table()
{
    using V = CDialog_MicroV74;
    // Index 0 of each list is "不设置"; BuildSettings sends nothing for the power level or the cutter
    // at that index.
    const std::vector<const char*> offOn{"不设置", "关", "开"};
    const std::vector<const char*> offOnEn{"NoSet", "close", "open"};
    const std::vector<const char*> lowMidHigh{"不设置", "低", "中", "高"};
    const std::vector<const char*> lowMidHighEn{"NoSet", "low", "mid", "height"};

    // Defaults: item index with Default Settings checked, then without.
    GroupRow v76{0,
                 "V76适用设置项",
                 "V76",
                 2,
                 {
                     {Setting(V::kCutter, "切刀使能:", offOn, 2, 0).En("Cutter Enable:", offOnEn)},
                     {Setting(V::kNearEnd, "纸将尽传感器:", offOn, 1, 0, On::EnableGroup)
                          .En("Paper Run Out Sensor:", offOnEn)},
                     {Setting(V::kNearEndSensitivity, "纸将尽灵敏度:", lowMidHigh, 0, 0)
                          .En("Paper Run Out Sensitive:", lowMidHighEn)},
                     {Setting(V::kPaperTaken, "取纸传感器:", offOn, 0, 0).En("Task Paper Sensor:", offOnEn)},
                     {Setting(V::kPaperTakenSensitivity, "取纸灵敏度:", lowMidHigh, 0, 0)
                          .En("Task Paper Sensitive:", lowMidHighEn)},
                     {Setting(V::kPowerLevel, "功耗级别:", {"不设置", "0级", "1级(最低)", "2级", "3级", "4级"}, 4, 0)
                          .En("Power level:", {"NoSet", "0", "1", "2", "3", "4"})},
                 },
                 {}};

    // Because modelGroup is set, MicroTable leaves the model rows out of the printer-setup group.
    // It appends them as a group of their own after moreGroups, so the V76 group stands before the
    // V74III group.
    return CDialog_MicroV70::MicroTable(V::IDD, {
        .modelType = 15,
        .modelSwitch = V::kModelSwitch,
        .modelText = V::kModelText,
        .modelSwitchEn = "Print Type:",
        .switchItemsEn = {"NoSet", "Set"},
        .model = "V74III",
        .modelTextHandler = On::SettingEdit,
        // The English caption is the template's.
        .modelGroup = "V74III适用设置项",
        .modelGroupEn = "V74III?????",
        .moreSetupRows = {{frame::PosSetting(V::kBlackMark).Defaults(1, 0)}}, // "关"
        .moreGroups = {v76},
        // The template creates the three combos enabled; only the operator's choice in 1021 greys
        // them, and loading the defaults leaves them as that choice left them.
        .enableGroups = {{.switchId = V::kNearEnd,
                          .controls = {V::kNearEndSensitivity, V::kPaperTaken, V::kPaperTakenSensitivity},
                          .onlyAtIndex2 = true,
                          .reapplyOnDefaults = false}},
        .feedAndDrawer = true,
    });
}

} // namespace

const PageTable CDialog_MicroV74::kTable = MicroV74Table();

CDialog_MicroV74::CDialog_MicroV74()
    : CDialog_MicroV70(kTable, kModelSwitch, kModelText)
{
}

// Uses check.always where V70 uses check.collected. The length rule from ModelTextOutside is the
// same, applied to this page's ids.
CModelPage::InputCheck CDialog_MicroV74::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    if (ModelTextOutside(s))
        check.always = platform::LoadStringId(sid::PrinterTypeLength);
    return check;
}

bool CDialog_MicroV74::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // For example, cutter "开" is index 2 and is sent as AddSettingCutterMechanism(1, 0); power
    // level "2级" is index 3 and is sent as level 1.
    AppendPrinterSetup(s, b);
    AppendIndexItems(s, b, {{kBlackMark, &SettingBatch::AddSettingBlackMark}});
    // "0级" is the printer's level 4; "1级(最低)" to "4级" are 0 to 3.
    if (const int v = s.index(kPowerLevel); v > 0)
        b.AddSettingPowerLevel(v == 1 ? 4 : v - 2);
    // The cutter choice in the high nibble, no mechanism.
    if (const int v = s.index(kCutter); v > 0)
        b.AddSettingCutterMechanism(v - 1, 0);
    // Sent as chosen, even while 1021 greys them.
    AppendIndexItems(s, b, {
        {kNearEnd, &SettingBatch::AddSettingPaperNearEnd},
        {kNearEndSensitivity, &SettingBatch::AddSettingPaperNearEndSensitivity},
        {kPaperTaken, &SettingBatch::AddSettingReceiptDetect},
        {kPaperTakenSensitivity, &SettingBatch::AddSettingTakePaperSensitivity},
    });
    // Adds the model name only while 1016 is past "不设置", then the closing 1B 15.
    return AppendModelAndEnd(s, b);
}
