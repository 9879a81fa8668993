/*
 * Builds the ControlSpec values of a page table. The free shorthands start a spec from an id, a
 * kind, a label and a handler. The const modifiers (En, With, LabelId, DropWidth, Named) each
 * return a changed copy of the spec they are called on, so calls chain, as in
 * Setting(...).En(...).With(...), and the spec a chain starts from stays as it was.
 */
#include "pages/frame/PageSpec.h"

#include <utility>

namespace frame {

// Both English fields are replaced together: the item list given takes the place of any English
// items set before, so an empty list clears them.
ControlSpec ControlSpec::En(const char* english, std::vector<const char*> englishItems) const
{
    ControlSpec c = *this;
    c.labelEn = english;
    c.itemsEn = std::move(englishItems);
    return c;
}

// The flags are ORed in, so With only adds flags: calling it twice keeps both sets, and no call
// clears a flag.
ControlSpec ControlSpec::With(unsigned moreFlags) const
{
    ControlSpec c = *this;
    c.flags |= moreFlags;
    return c;
}

ControlSpec ControlSpec::LabelId(int id) const
{
    ControlSpec c = *this;
    c.labelId = id;
    return c;
}

ControlSpec ControlSpec::DropWidth(int pixels) const
{
    ControlSpec c = *this;
    c.dropWidth = pixels;
    return c;
}

ControlSpec ControlSpec::Named(const char* accessibleName) const
{
    ControlSpec c = *this;
    c.name = accessibleName;
    return c;
}

// Unlike Combo, this also stores the two model defaults, item indexes for Default Settings checked
// (defWith) and unchecked (defWithout).
ControlSpec Setting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout, On on)
{
    ControlSpec c;
    c.id = id;
    c.kind = Kind::Combo;
    c.label = label;
    c.items = std::move(items);
    c.defWith = defWith;
    c.defWithout = defWithout;
    c.on = on;
    return c;
}

// A Setting with a fixed two-item list, so its defaults can only be 0 or 1. Its handler is always
// On::EnableEdit, and pair holds the control it switches.
ControlSpec Switch(int id, const char* label, int pairedId, int defWith, int defWithout)
{
    ControlSpec c = Setting(id, label, {"不设置", "设置"}, defWith, defWithout, On::EnableEdit);
    c.pair = pairedId;
    return c;
}

// This builder takes no label and no items; the edit is tied back to its switch through pair, with
// 0 meaning none.
ControlSpec TextSetting(int id, int switchId, const char* defText)
{
    ControlSpec c;
    c.id = id;
    c.kind = Kind::Edit;
    c.on = On::SettingEdit;
    c.pair = switchId;
    c.defText = defText;
    return c;
}

ControlSpec Combo(int id, const char* label, std::vector<const char*> items, On on)
{
    ControlSpec c;
    c.id = id;
    c.kind = Kind::Combo;
    c.label = label;
    c.items = std::move(items);
    c.on = on;
    return c;
}

namespace {
// Holds the fields the simple shorthands share; Date, List, Progress and Picture pass a null
// label.
ControlSpec Plain(int id, Kind kind, const char* label, On on = On::None)
{
    ControlSpec c;
    c.id = id;
    c.kind = kind;
    c.label = label;
    c.on = on;
    return c;
}
} // namespace

ControlSpec Edit(int id, const char* label)
{
    return Plain(id, Kind::Edit, label);
}

ControlSpec Check(int id, const char* caption, On on)
{
    return Plain(id, Kind::Check, caption, on);
}

ControlSpec Button(int id, const char* caption, On on)
{
    return Plain(id, Kind::Button, caption, on);
}

ControlSpec Static(int id, const char* text)
{
    return Plain(id, Kind::Static, text);
}

ControlSpec IpAddress(int id, const char* label)
{
    return Plain(id, Kind::IpAddress, label);
}

ControlSpec Date(int id)
{
    return Plain(id, Kind::Date, nullptr);
}

ControlSpec List(int id)
{
    return Plain(id, Kind::List, nullptr);
}

ControlSpec Progress(int id)
{
    return Plain(id, Kind::Progress, nullptr);
}

ControlSpec Picture(int id)
{
    return Plain(id, Kind::Picture, nullptr);
}

} // namespace frame
