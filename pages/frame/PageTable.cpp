/*
 * Builds the ControlRow and GroupRow values of a page table and trims FrameIds for pages without
 * some frame blocks. Row and group modifiers return changed copies, so a table row can be chained
 * from a shorthand. The FrameIds Without... methods instead change the object in place and return
 * it, setting ids to 0 and emptying id lists, so they chain on one FrameIds.
 */
#include "pages/frame/PageTable.h"

#include "pages/frame/FrameItems.h"

#include <utility>

namespace frame {

// Sets the English label and replaces the English items with the given list, so an empty list
// clears English items set earlier.
ControlRow ControlRow::En(const char* english, std::vector<const char*> englishItems) const
{
    ControlRow c = *this;
    c.labelEn = english;
    c.itemsEn = std::move(englishItems);
    return c;
}

// The flags are ORed in, so repeated calls accumulate and none removes a flag.
ControlRow ControlRow::With(unsigned moreFlags) const
{
    ControlRow c = *this;
    c.flags |= moreFlags;
    return c;
}

namespace {
// A copy of the row with one field set.
template <typename T>
ControlRow WithField(ControlRow row, T ControlRow::*field, T value)
{
    // The row arrives by value, so this assignment changes only the copy that is returned, never
    // the row the modifier was called on.
    row.*field = value;
    return row;
}
} // namespace

ControlRow ControlRow::LabelId(int id) const
{
    return WithField(*this, &ControlRow::labelId, id);
}

ControlRow ControlRow::DropWidth(int pixels) const
{
    return WithField(*this, &ControlRow::dropWidth, pixels);
}

ControlRow ControlRow::Named(const char* accessibleName) const
{
    return WithField(*this, &ControlRow::name, accessibleName);
}

ControlRow ControlRow::As(Role settingRole) const
{
    return WithField(*this, &ControlRow::role, settingRole);
}

ControlRow ControlRow::MaxLength(int chars) const
{
    return WithField(*this, &ControlRow::maxLength, chars);
}

// Only the kind changes, so a non-edit row such as a Combo would also become a NumberEdit; the
// label, flags and handler stay.
ControlRow ControlRow::Number() const
{
    return WithField(*this, &ControlRow::kind, Kind::NumberEdit);
}

ControlRow ControlRow::Defaults(int with, int without) const
{
    ControlRow c = *this;
    c.defWith = with;
    c.defWithout = without;
    return c;
}

// A column here is used only for the wide placement; a group left at AsStacked takes its stacked
// column in both.
GroupRow GroupRow::Wide(int column) const
{
    GroupRow g = *this;
    g.wide = column;
    return g;
}

namespace {
ControlRow Plain(int id, Kind kind, const char* label, On on = On::None)
{
    ControlRow c;
    c.id = id;
    c.kind = kind;
    c.label = label;
    c.on = on;
    return c;
}
} // namespace

// Built on Combo, so the items and handler take the same path, and then it adds the two defaults
// and Role::Setting.
ControlRow Setting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout, On on)
{
    ControlRow c = Combo(id, label, std::move(items), on);
    c.defWith = defWith;
    c.defWithout = defWithout;
    c.role = Role::Setting;
    return c;
}

// Starts as a Setting, and As then replaces Role::Setting with Role::SerialSetting; the default
// handler is On::SerialParam.
ControlRow SerialSetting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout,
                         On on)
{
    return Setting(id, label, std::move(items), defWith, defWithout, on).As(Role::SerialSetting);
}

// The handler is always On::SubSetting, whatever is passed, and pair names the head setting.
ControlRow SubSetting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout,
                      int headId)
{
    ControlRow c = Setting(id, label, std::move(items), defWith, defWithout, On::SubSetting);
    c.pair = headId;
    return c;
}

// The items come from kSwitchItems through Items, and pair names the edit or date picker that
// On::EnableEdit switches.
ControlRow Switch(int id, const char* label, int pairedId, int defWith, int defWithout)
{
    ControlRow c = Setting(id, label, Items(kSwitchItems), defWith, defWithout, On::EnableEdit);
    c.pair = pairedId;
    return c;
}

// A labelless edit; pair stores the switch id, and defText stays null when no default text is
// given.
ControlRow TextSetting(int id, int switchId, const char* defText, On on)
{
    ControlRow c = Plain(id, Kind::Edit, nullptr, on);
    c.role = Role::TextSetting;
    c.pair = switchId;
    c.defText = defText;
    return c;
}

ControlRow Combo(int id, const char* label, std::vector<const char*> items, On on)
{
    ControlRow c = Plain(id, Kind::Combo, label, on);
    c.items = std::move(items);
    return c;
}

ControlRow Edit(int id, const char* label)
{
    return Plain(id, Kind::Edit, label);
}

ControlRow Check(int id, const char* caption, On on)
{
    return Plain(id, Kind::Check, caption, on);
}

ControlRow Button(int id, const char* caption, On on)
{
    return Plain(id, Kind::Button, caption, on);
}

ControlRow Static(int id, const char* text)
{
    return Plain(id, Kind::Static, text);
}

ControlRow IpAddress(int id, const char* label)
{
    return Plain(id, Kind::IpAddress, label);
}

ControlRow Date(int id)
{
    return Plain(id, Kind::Date, nullptr);
}

ControlRow List(int id)
{
    return Plain(id, Kind::List, nullptr);
}

ControlRow Progress(int id)
{
    return Plain(id, Kind::Progress, nullptr);
}

ControlRow Picture(int id)
{
    return Plain(id, Kind::Picture, nullptr);
}

// The handler is fixed to On::OffsetSpin, and the row has no label.
ControlRow Spin(int id)
{
    return Plain(id, Kind::Spin, nullptr, On::OffsetSpin);
}

ControlRow Radio(int id, const char* caption, On on)
{
    return Plain(id, Kind::Radio, caption, on);
}

// The columns are moved into the row; its handler defaults to On::None.
ControlRow Report(int id, std::vector<ReportColumn> columns, On on)
{
    ControlRow c = Plain(id, Kind::Report, nullptr, on);
    c.columns = std::move(columns);
    return c;
}


// Zeroing an id removes that role, since 0 means the page has no such control.
FrameIds& FrameIds::WithoutBluetooth()
{
    btSwitch = btAuth = btNameSwitch = btPinSwitch = btClassSwitch = 0;
    btName = btPin = btClass = 0;
    return *this;
}

// This also drops the printer's baud and serial items, not only the PC combos.
FrameIds& FrameIds::WithoutPcSerial()
{
    pcBaud = pcParity = pcDataBits = pcFlow = pcSerialGroup = 0;
    printerBaud = 0;
    printerSerial.clear();
    return *this;
}

FrameIds& FrameIds::WithoutNetworkPanel()
{
    targetIp = netGroup = macMode = 0;
    macEdits.clear();
    netAddresses.clear();
    netButtons.clear();
    return *this;
}

FrameIds& FrameIds::WithoutHexAndFileSend()
{
    hexEdit = sendFilePath = 0;
    return *this;
}

FrameIds& FrameIds::WithoutAutomationPanel()
{
    autoStart = autoStop = autoDailyTotal = autoLpt = autoSettingsItem = 0;
    autoList = autoProgress = autoSuccessText = autoFailureText = 0;
    autoKinds.clear();
    autoTickedKinds.clear();
    autoItems.clear();
    return *this;
}

FrameIds& FrameIds::WithoutBitmapPanel()
{
    bitmapPreview = bitmapSlot = downloadButton = 0;
    return *this;
}

// This overlaps WithoutPcSerial on printerBaud and printerSerial but keeps pcBaud to pcFlow,
// targetIp and pcSerialGroup.
FrameIds& FrameIds::WithoutSettings()
{
    portCombo = 0;
    printerBaud = 0;
    printerSerial.clear();
    language = codePage = 0;
    defaultSettings = setButton = countEdit = 0;
    return *this;
}

// Each step only zeroes or clears, so the order and the overlap are harmless.
// codePageLanguageIndex is left as is, since it holds an item index, not an id.
FrameIds& FrameIds::WithoutEveryBlock()
{
    return WithoutBluetooth()
        .WithoutPcSerial()
        .WithoutNetworkPanel()
        .WithoutHexAndFileSend()
        .WithoutAutomationPanel()
        .WithoutBitmapPanel()
        .WithoutSettings();
}

} // namespace frame
