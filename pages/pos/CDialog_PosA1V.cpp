/*
 * Builds the POSA1V page's table and writes its settings batch. PosA1VTable starts from the shared
 * POS table with this page's switch ids and automation kinds. It then narrows the ports to COM and
 * USB, removes the network, CR, buzzer, black-mark, self-test and hex/file-send controls from the
 * groups, and drops the matching frame ids. kTable holds the result, and each instance's
 * constructor hands it to CDialog_PosA8.
 */
#include "pages/pos/CDialog_PosA1V.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"

using namespace frame;

namespace {

PageTable PosA1VTable()
{
    PageTable t = CDialog_PosA8::PosTable(CDialog_PosA1V::IDD, {
        .model = "POSA1V",
        .uyghur = false,
        .englishTemplate = true,
        .dateSwitch = 1048,
        .btNameSwitch = 1045,
        .btPinSwitch = 1046,
        .btClassSwitch = 1047,
        // The parallel box has no handler on this page.
        .automation = {.shownKinds = {1290, 1292}, .lptKind = Check(1293, "并口")},
        .automationForm = &automation::NoNetworkForm,
    });
    // Model type 2 and the two port kinds replace the values PosTable put in the table.
    t.modelType = 2;
    t.ports = PortsCom | PortsUsb;
    // Only the rows are removed here; the frame ids that point at some of these controls are
    // cleared separately below.
    t.groups = WithoutControls(std::move(t.groups), {
        1217,                                           // the NET target
        1218, 1219, 1220, 1017, 1050, 1051, 1052, 1054, // the network-parameters group
        1055, 1056, 1241, 1242, 1243, 1244, 1245, 1229, 1230,
        1016, 1018, 1019,                               // CR, buzzer, black mark
        1203, 1040, 1049, 1209, 1210,                   // self-test, hex and file send
    });
    t.ids.WithoutNetworkPanel().WithoutHexAndFileSend();
    return t;
}

} // namespace

const PageTable CDialog_PosA1V::kTable = PosA1VTable();

CDialog_PosA1V::CDialog_PosA1V()
    : CDialog_PosA8(kTable)
{
}

// The message is never set, so the Set fails only when the batch itself reports a failure through
// ok().
bool CDialog_PosA1V::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    frame::AppendHead(s, b, m_modelType);
    AppendIndexItems(s, b, {
        {1012, &SettingBatch::AddSettingPaperSensitivity},
        {1036, &SettingBatch::AddSettingPrintDirection},
        {1013, &SettingBatch::AddSettingDensity},
        {1014, &SettingBatch::AddSettingCommandSet},
        {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled},
    });
    frame::AppendBluetooth(s, b, m_modelType, Ids());
    // The factory-date switch is 1048 on this page, as given to PosTable through dateSwitch.
    if (s.index(1048) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

// Does not call the frame's handler: only the serial parameters follow the port entry.
void CDialog_PosA1V::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

void CDialog_PosA1V::OnSelchangeBtSwitch()
{
    SwitchBtBlock(0, false);
}
