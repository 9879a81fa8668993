// Change marking and defaults: the chosen and changed lists, the red colouring, Default Settings,
// the Bluetooth switch and InitOrDefault.
#include "pages/frame/CModelPage.h"
#include "core/CKestrixApp.h"
#include "core/IMainWindowServices.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "platform/Settings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <utility>

using frame::On;
using frame::Role;

namespace {
// The Bluetooth PIN written by Default Settings is a setting of the installation, shipped with the
// page's PIN as its value.
const char* const kBtPinSetting = "Bluetooth/DefaultPin";
} // namespace

// Erases every copy of w from the list, not just the first, and hands w back so a caller can pass
// it on; a widget that is not in the list leaves the list as it was.
QWidget* CModelPage::Remove(std::vector<QWidget*>& list, QWidget* w)
{
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    return w;
}

// Looks the widget up by id first, so an id the page has no control for is never chosen, whatever
// the list holds.
bool CModelPage::IsChosen(int id) const
{
    const QWidget* w = GetDlgItem(id);
    return w && std::find(m_chosenCtrls.begin(), m_chosenCtrls.end(), w) != m_chosenCtrls.end();
}

bool CModelPage::IsChanged(int id) const
{
    const QWidget* w = GetDlgItem(id);
    return w && std::find(m_changedCtrls.begin(), m_changedCtrls.end(), w) != m_changedCtrls.end();
}

// An id with no stored default counts as index 0, and DefaultText below gives an empty string in
// the same case.
int CModelPage::DefaultIndex(int id) const
{
    const auto it = m_defaults.find(id);
    return it == m_defaults.end() ? 0 : it->second;
}

QString CModelPage::DefaultText(int id) const
{
    const auto it = m_defaultTexts.find(id);
    return it == m_defaultTexts.end() ? QString() : it->second;
}

// Takes the widget out before deciding, so it is never in the chosen list twice. Only a CPageCombo
// at an index other than 0 goes back in; any other widget, or track false, leaves it out.
void CModelPage::UpdateChangedControlList(QWidget* combo, bool track)
{
    if (!combo)
        return;
    Remove(m_chosenCtrls, combo);
    const auto* c = qobject_cast<CPageCombo*>(combo);
    if (track && c && c->currentIndex() != 0)
        m_chosenCtrls.push_back(combo);
}

// The chosen list is kept up to date whatever the state of Default Settings, but the changed list
// and the red colouring are only touched while that box is checked. For example, with defaultIndex
// 2 and the combo moved to 3 the control is listed and drawn red; moved back to 2 it is dropped
// and drawn in the page's colours again.
void CModelPage::MarkSettingChanged(QWidget* control, int defaultIndex, bool track, bool mark)
{
    if (!control)
        return;
    UpdateChangedControlList(control, track);
    if (!IsChecked(Ids().defaultSettings))
        return;
    Remove(m_changedCtrls, control);
    // An unmarked setting (a list the page keeps hidden) is never drawn as changed.
    const auto* c = qobject_cast<CPageCombo*>(control);
    if (mark && c && c->currentIndex() != defaultIndex)
        m_changedCtrls.push_back(control);
    if (QWidget* set = GetDlgItem(Ids().setButton))
        set->setFocus();
    OnCtlColor();
}

// The printer's serial detail lists can only be used once a baud rate other than item 0 is picked.
void CModelPage::OnSelchangeBaudRate()
{
    const frame::FrameIds& ids = Ids();
    const bool chosen = IndexOf(ids.printerBaud) != 0;
    for (int id : ids.printerSerial)
        EnableControl(id, chosen);
    MarkSettingChanged(GetDlgItem(ids.printerBaud), DefaultIndex(ids.printerBaud), true);
}

void CModelPage::OnSelchangeSerialParam(int id, int headId)
{
    // The serial details have no "Not Set" item: a change of one counts its baud combo as chosen.
    MarkSettingChanged(GetDlgItem(id), DefaultIndex(id), false);
    // A headId of 0 falls back to the printer's baud combo.
    UpdateChangedControlList(GetDlgItem(headId != 0 ? headId : Ids().printerBaud), true);
}

void CModelPage::OnSelchangeLanguage()
{
    const frame::FrameIds& ids = Ids();
    EnableControl(ids.codePage, IndexOf(ids.language) == ids.codePageLanguageIndex);
    MarkSettingChanged(GetDlgItem(ids.language), DefaultIndex(ids.language), true);
}

void CModelPage::OnSelchangeSettingCombo(int id)
{
    MarkSettingChanged(GetDlgItem(id), DefaultIndex(id), true);
}

void CModelPage::OnSelchangeEnableEdit(int id)
{
    if (const frame::ControlRow* row = RowOf(id))
        EnableControl(row->pair, IndexOf(id) != 0);
    MarkSettingChanged(GetDlgItem(id), DefaultIndex(id), true);
}

// An edit counts as changed when its text differs from its stored default: with an empty default,
// any typed text marks it red. Its paired combo is counted as chosen even while Default Settings
// is unchecked.
void CModelPage::OnChangeSettingEdit(int id)
{
    const frame::ControlRow* row = RowOf(id);
    QLineEdit* edit = EditCtrl(id);
    if (!row || !edit)
        return;
    if (IsChecked(Ids().defaultSettings)) {
        Remove(m_changedCtrls, edit);
        m_strEditText = edit->text();
        if (m_strEditText != DefaultText(id))
            m_changedCtrls.push_back(edit);
        OnCtlColor();
    }
    UpdateChangedControlList(GetDlgItem(row->pair), true);
}

// Sends a table row to the handler for its role, so a setting is marked just as it would be if the
// operator had changed it.
void CModelPage::MarkSetting(const frame::ControlRow& c)
{
    switch (c.role) {
    case Role::Setting:
    case Role::SerialSetting:
        OnSelchangeSettingCombo(c.id);
        break;
    case Role::TextSetting:
        OnChangeSettingEdit(c.id);
        break;
    case Role::None:
        break;
    }
}

void CModelPage::OnSelchangeMacMode()
{
    const frame::FrameIds& ids = Ids();
    const bool typed = IndexOf(ids.macMode) != 0;
    for (int id : ids.macEdits)
        EnableControl(id, typed);
    MarkSettingChanged(GetDlgItem(ids.macMode), DefaultIndex(ids.macMode), true);
}

void CModelPage::UpdateModelPicture(int comboId)
{
    const CPageCombo* combo = ComboCtrl(comboId);
    if (combo && theApp.m_pMainWnd)
        theApp.m_pMainWnd->ShowModelPicture(combo->currentText());
}

// m_bReloadingForModel stops the reload from starting itself again when InitOrDefault runs this
// handler while it fills the lists.
void CModelPage::OnSelchangeModel()
{
    // The model defaults depend on the model. A page's InitOrDefault that runs this handler for
    // its lists is already inside the reload: it is not started again from there.
    if (m_bReloadingForModel || !IsChecked(Ids().defaultSettings))
        return;
    m_bReloadingForModel = true;
    OnDefaultSettings();
    m_bReloadingForModel = false;
}

void CModelPage::OnSelchangeEnableGroup(int switchId)
{
    for (const frame::EnableGroup& group : m_table.enableGroups)
        if (group.switchId == switchId)
            ApplyEnableGroup(group, true);
    MarkSettingChanged(GetDlgItem(switchId), DefaultIndex(switchId), true);
}

// With onlyAtIndex2 the group is enabled only at index 2, so index 1 leaves it disabled just as
// index 0 does; without it, any index above 0 enables the group.
void CModelPage::ApplyEnableGroup(const frame::EnableGroup& group, bool operatorChange)
{
    const int index = IndexOf(group.switchId);
    const bool on = group.onlyAtIndex2 ? index == 2 : index > 0;
    // Only the operator's switch back to index 0 empties the edits; loading the defaults keeps the
    // texts it has just put there.
    const bool empty = operatorChange && group.emptyEditsAtZero && index == 0;
    for (int id : group.controls) {
        EnableControl(id, on);
        if (empty && EditCtrl(id))
            SetWindowText(id, QString());
    }
}

// Ids of 0 are skipped, so a page that lacks part of the Bluetooth block does not claim control 0
// as Bluetooth.
bool CModelPage::IsBluetoothControl(int id) const
{
    const frame::FrameIds& ids = Ids();
    for (int bt : {ids.btSwitch, ids.btAuth, ids.btNameSwitch, ids.btPinSwitch, ids.btClassSwitch, ids.btName,
                   ids.btPin, ids.btClass})
        if (bt != 0 && bt == id)
            return true;
    return false;
}

void CModelPage::OnSelchangeBtSwitch()
{
    SwitchBtBlock(1, true);
}

// Runs after the Bluetooth default maps are filled and before they are applied, so anything it
// writes to them is what the widgets get.
void CModelPage::BtBlockDefaults(bool)
{
}

// The installation setting wins; the table's PIN is only the fallback value.
QString CModelPage::DefaultBtPin() const
{
    return platform::SettingValue(QString::fromLatin1(kBtPinSetting), frame::Text(m_table.btPin)).toString();
}

// Index 1 is the off item: every Bluetooth switch is set back to 0 and the whole block is
// disabled. Any other index loads the block's defaults.
void CModelPage::SwitchBtBlock(int nameSwitchWith, bool fillSwitchedOff)
{
    const frame::FrameIds& ids = Ids();
    if (!GetDlgItem(ids.btSwitch))
        return;
    const int switches[] = {ids.btAuth, ids.btNameSwitch, ids.btPinSwitch, ids.btClassSwitch};
    if (IndexOf(ids.btSwitch) == 1) { // "关闭": the block is off
        for (int id : switches) {
            SetIndex(id, 0);
            EnableControl(id, false);
        }
        for (int id : {ids.btName, ids.btPin, ids.btClass})
            EnableControl(id, false);
        return;
    }
    LoadBtBlockDefaults(nameSwitchWith, fillSwitchedOff);
}

// yes starts at 2 and is then replaced by where "是" really sits in the authentication list. For
// example, a list of "否", "是" gives 1. With Default Settings unchecked every switch default is 0
// and every text default is empty.
void CModelPage::LoadBtBlockDefaults(int nameSwitchWith, bool fillSwitchedOff)
{
    const frame::FrameIds& ids = Ids();
    const int switches[] = {ids.btAuth, ids.btNameSwitch, ids.btPinSwitch, ids.btClassSwitch};
    const bool c = IsChecked(ids.defaultSettings);
    // "是": the last of "不设置", "否", "是", or of a list without "不设置".
    int yes = 2;
    if (const frame::ControlRow* auth = RowOf(ids.btAuth)) {
        const auto it = std::find_if(auth->items.begin(), auth->items.end(),
                                     [](const char* item) { return frame::Text(item) == QStringLiteral("是"); });
        if (it != auth->items.end())
            yes = static_cast<int>(it - auth->items.begin());
    }
    m_defaults[ids.btAuth] = c ? yes : 0;
    m_defaults[ids.btNameSwitch] = c ? nameSwitchWith : 0;
    m_defaults[ids.btPinSwitch] = c ? 1 : 0;
    m_defaults[ids.btClassSwitch] = 0;
    m_defaultTexts[ids.btPin] = c ? DefaultBtPin() : QString();
    m_defaultTexts[ids.btClass] = c ? frame::Text(m_table.btClass) : QString();
    m_defaultTexts[ids.btName] = c ? frame::Text(m_table.btName) : QString();
    BtBlockDefaults(c);
    for (int id : switches)
        SetIndex(id, DefaultIndex(id));
    const std::pair<int, int> edits[] = {
        {ids.btName, ids.btNameSwitch}, {ids.btPin, ids.btPinSwitch}, {ids.btClass, ids.btClassSwitch}};
    // An edit is enabled only while its switch is not at 0, and it gets its default text then, or
    // whenever fillSwitchedOff asks for it.
    for (const auto& [edit, onSwitch] : edits) {
        const bool on = IndexOf(onSwitch) != 0;
        if (on || fillSwitchedOff)
            SetWindowText(edit, DefaultText(edit));
        EnableControl(edit, on);
    }
    for (int id : switches)
        EnableControl(id, true);
}

// Widgets that were red last time but are no longer changed are reset first; only then are the
// changed ones painted, so none is left red after it drops out of the changed list. m_redCtrls
// keeps the painted set for the next call.
void CModelPage::OnCtlColor()
{
    for (QWidget* w : m_redCtrls)
        if (std::find(m_changedCtrls.begin(), m_changedCtrls.end(), w) == m_changedCtrls.end())
            w->setPalette(QPalette()); // back to the page's colours
    for (QWidget* w : m_changedCtrls) {
        QPalette palette = w->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(role, QColor(0xFF, 0x00, 0x00)); // pure red
        w->setPalette(palette);
    }
    m_redCtrls = m_changedCtrls;
    update();
}

// Both lists are emptied and the colours redrawn before the reload, so no red mark from the old
// values is left; passing 0 skips the first-run block of InitOrDefault.
void CModelPage::OnDefaultSettings()
{
    m_changedCtrls.clear();
    m_chosenCtrls.clear();
    OnCtlColor();
    InitOrDefault(0);
    // Here the Bluetooth block is loaded through the switch handler, so a switch set to off keeps
    // the block disabled and at 0.
    if (!m_table.btBlockAlwaysLoaded)
        OnSelchangeBtSwitch();
}

// init 1 also sets the first-run state of the port, PC serial, bitmap, Bluetooth and MAC controls.
// After that the order counts: the table defaults are stored first, ModelDefaults can then change
// or erase entries, and only then does ApplySettingDefaults write them into the widgets.
void CModelPage::InitOrDefault(int init)
{
    const frame::FrameIds& ids = Ids();
    const bool c = IsChecked(ids.defaultSettings);
    if (init == 1) {
        SetIndex(ids.portCombo, 0);
        if (CIpAddressCtrl* ip = IpCtrl(ids.targetIp))
            ip->SetText(m_port.m_defaultIp);
        SetIndex(ids.pcBaud, m_table.pcSerialPreset[0]);
        SetIndex(ids.pcParity, m_table.pcSerialPreset[1]);
        SetIndex(ids.pcDataBits, m_table.pcSerialPreset[2]);
        SetIndex(ids.pcFlow, m_table.pcSerialPreset[3]);
        SetIndex(ids.bitmapSlot, 0);
        EnableControl(ids.downloadButton, false);
        if (GetDlgItem(ids.btSwitch)) {
            const int start = m_table.btStartsOn ? 0 : 1; // "开启" : "关闭"
            // Stored as the switch's default too, so marking compares the operator's choice
            // against the starting state.
            m_defaults[ids.btSwitch] = start;
            SetIndex(ids.btSwitch, start);
            OnSelchangeBtSwitch();
        }
        // The MAC mode starts on "自动MAC", its edits disabled; without a MAC mode the edits
        // follow the network panel (ShowPortParams).
        if (ids.macMode != 0) {
            SetIndex(ids.macMode, 0);
            for (int id : ids.macEdits)
                EnableControl(id, false);
        }
        if (m_table.firstRunSerialPreset && ids.printerSerial.size() >= 3) {
            // "Not Set", "NONE", "8", "RTS/CTS" by their places in the frame's serial lists.
            SetIndex(ids.printerBaud, 0);
            SetIndex(ids.printerSerial[0], 0);
            SetIndex(ids.printerSerial[1], 1);
            SetIndex(ids.printerSerial[2], 1);
        }
    }
    LoadTableDefaults(c);
    ModelDefaults(c);
    ApplySettingDefaults(c);
    if (m_table.btBlockAlwaysLoaded && GetDlgItem(ids.btSwitch))
        LoadBtBlockDefaults(1, true);
    // A run keeps its panel: its list, counters, progress and Start/Stop as it left them.
    if (!IsAutomationRunning())
        ResetAutomationPanel();
}

// Bluetooth controls are skipped because LoadBtBlockDefaults fills their entries. Without defaults
// each combo gets its defWithout index and each text an empty string.
void CModelPage::LoadTableDefaults(bool withDefaults)
{
    for (const auto& [id, entry] : m_controls) {
        if (IsBluetoothControl(id))
            continue;
        const frame::ControlRow& c = *entry.row;
        switch (c.role) {
        case Role::Setting:
        case Role::SerialSetting:
            m_defaults[id] = withDefaults ? c.defWith : c.defWithout;
            break;
        case Role::TextSetting:
            m_defaultTexts[id] = withDefaults ? frame::Text(c.defText) : QString();
            break;
        case Role::None:
            break;
        }
    }
}

// While no COM entry is selected, the enabled state of the serial lists is left as it stands and
// their indexes are not written.
void CModelPage::ApplySettingDefaults(bool withDefaults)
{
    const frame::FrameIds& ids = Ids();
    // The printer's serial parameters are loaded only while a COM entry is selected.
    const bool com = IsSelectedCom();
    if (com)
        for (int id : ids.printerSerial)
            EnableControl(id, withDefaults);
    for (const auto& [id, entry] : m_controls) {
        if (IsBluetoothControl(id))
            continue;
        switch (entry.row->role) {
        case Role::SerialSetting:
            if (com)
                SetIndex(id, DefaultIndex(id));
            break;
        case Role::Setting:
            SetIndex(id, DefaultIndex(id));
            break;
        case Role::TextSetting:
            // A text whose entry the page's ModelDefaults erased keeps the operator's text.
            if (m_defaultTexts.count(id) != 0)
                SetWindowText(id, DefaultText(id));
            break;
        case Role::None:
            break;
        }
    }
    if (GetDlgItem(ids.language))
        EnableControl(ids.codePage, IndexOf(ids.language) == ids.codePageLanguageIndex);
    // Runs after the indexes are set, so each paired edit follows the index just loaded into its
    // combo.
    for (const auto& [id, entry] : m_controls)
        if (entry.row->on == On::EnableEdit && !IsBluetoothControl(id))
            EnableControl(entry.row->pair, IndexOf(id) != 0);
    // Passing false keeps the texts that were just loaded instead of emptying the edits of a group
    // whose switch sits at 0.
    for (const frame::EnableGroup& group : m_table.enableGroups)
        if (group.reapplyOnDefaults)
            ApplyEnableGroup(group, false);
}
