#include "pages/pos/CDialog_PosA1V.h"

#include "comm/SettingBatch.h"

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
    });
    t.modelType = 2;
    t.ports = PortsCom | PortsUsb;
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

bool CDialog_PosA1V::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    const int type = m_modelType;
    b.Raw({0x1B, 0x09});
    if (s.index(1005) > 0 && s.portKind == PORT_COM)
        b.AddSettingSerialParams(s.index(1005) - 1, s.index(1006), s.index(1007), s.index(1008), s.index(1009));
    if (const int v = s.index(1010); v > 0)
        b.AddSettingLanguage(v - 1, 0, type);
    if (s.index(1011) > 0)
        b.AddSettingFont(s.text(1011), 0, type);
    if (const int v = s.index(1012); v > 0)
        b.AddSettingPaperSensitivity(v - 1);
    if (const int v = s.index(1036); v > 0)
        b.AddSettingPrintDirection(v - 1);
    if (const int v = s.index(1013); v > 0)
        b.AddSettingDensity(v - 1);
    if (const int v = s.index(1014); v > 0)
        b.AddSettingCommandSet(v - 1);
    if (const int v = s.index(1015); v > 0 && s.enabled(1015))
        b.AddSettingCodePage(v - 1);
    if (const int v = s.index(1041); v > 0)
        b.AddSettingBtAuth(v - 1, 0, type);
    if (s.index(1045) > 0)
        b.AddSettingBtName(s.text(1029), 0, type);
    if (s.index(1046) > 0)
        b.AddSettingBtPassword(s.text(1035), 0, type);
    if (s.index(1047) > 0)
        b.AddSettingBtClass(s.text(1038), 0, type);
    if (s.index(1048) > 0)
        b.AddSettingFactoryDate(FactoryDateText(s.date(1275)));
    if (s.index(1043) > 0)
        b.AddSettingManufacturer(s.text(1027));
    if (s.index(1044) > 0)
        b.AddSettingModelName(s.text(1028));
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosA1V::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

void CDialog_PosA1V::OnSelchangeBtSwitch()
{
    SwitchBtBlock(0, false);
}
