#include "pages/pos/CDialog_PosQ9.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"

using namespace frame;

namespace {

constexpr int kDhcp = 1020;
constexpr int kFactoryDateSwitch = 1045;

PageTable PosQ9Table()
{
    PageTable t = CDialog_PosQ6::PosQ6Table({
        .templateId = CDialog_PosQ9::IDD,
        .macMode = 1022,
        .selfTestRow = {},
        .panelDelay = false,
        .automationForm = &automation::PosQ9Form,
    });
    // The serial-number edit has no change handler: its text is not a marked setting, and every
    // InitOrDefault empties it (as POSA4's). The switch's items are Chinese in both templates.
    t.groups = WithRowAfter(std::move(t.groups), kFactoryDateSwitch,
                            {Switch(CDialog_PosQ9::kSerialSwitch, "打印机序列号:", CDialog_PosQ9::kSerialNumber, 0, 0)
                                 .En("Printer Serial Number:"),
                             TextSetting(CDialog_PosQ9::kSerialNumber, CDialog_PosQ9::kSerialSwitch, nullptr,
                                         On::None)});
    t.groups = WithControlChanged(std::move(t.groups), kDhcp, [](ControlRow& c) { c.on = On::None; });
    // The frame's: bitmaps up to 384 dots wide, the PC side on "RTS/CTS".
    const PageTable frameDefaults{};
    t.bitmapMaxWidth = frameDefaults.bitmapMaxWidth;
    t.pcSerialPreset = frameDefaults.pcSerialPreset;
    return t;
}

} // namespace

const PageTable CDialog_PosQ9::kTable = PosQ9Table();

CDialog_PosQ9::CDialog_PosQ9()
    : CDialog_PosQ6(kTable)
{
}

bool CDialog_PosQ9::OnInitDialog()
{
    // POSQ6's without its delay text: 2149 is the serial number here.
    const bool result = CDialog_PosA8::OnInitDialog();
    SetWindowText(kLptBase, QStringLiteral("0"));
    return result;
}

CModelPage::InputCheck CDialog_PosQ9::ValidateSettingInputs(const PageState& s) const
{
    InputCheck check;
    frame::CheckManufacturerAndModel(s, check);
    frame::CheckSerialNumber(s, kSerialNumber, check, kSerialSwitch);
    frame::CheckBluetoothTexts(s, Ids(), check);
    return check;
}

void CDialog_PosQ9::AppendPageItems(const PageState& s, SettingBatch& b) const
{
    if (s.index(kSerialSwitch) > 0)
        b.AddSettingSerialNumber(s.text(kSerialNumber));
}
