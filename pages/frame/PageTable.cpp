#include "pages/frame/PageTable.h"

#include <utility>

namespace frame {

ControlRow ControlRow::En(const char* english, std::vector<const char*> englishItems) const
{
    ControlRow c = *this;
    c.labelEn = english;
    c.itemsEn = std::move(englishItems);
    return c;
}

ControlRow ControlRow::With(unsigned moreFlags) const
{
    ControlRow c = *this;
    c.flags |= moreFlags;
    return c;
}

ControlRow ControlRow::LabelId(int id) const
{
    ControlRow c = *this;
    c.labelId = id;
    return c;
}

ControlRow ControlRow::DropWidth(int pixels) const
{
    ControlRow c = *this;
    c.dropWidth = pixels;
    return c;
}

ControlRow ControlRow::Named(const char* accessibleName) const
{
    ControlRow c = *this;
    c.name = accessibleName;
    return c;
}

ControlRow Setting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout, On on)
{
    ControlRow c;
    c.id = id;
    c.kind = Kind::Combo;
    c.label = label;
    c.items = std::move(items);
    c.defWith = defWith;
    c.defWithout = defWithout;
    c.on = on;
    return c;
}

ControlRow Switch(int id, const char* label, int pairedId, int defWith, int defWithout)
{
    ControlRow c = Setting(id, label, {"不设置", "设置"}, defWith, defWithout, On::EnableEdit);
    c.pair = pairedId;
    return c;
}

ControlRow TextSetting(int id, int switchId, const char* defText)
{
    ControlRow c;
    c.id = id;
    c.kind = Kind::Edit;
    c.on = On::SettingEdit;
    c.pair = switchId;
    c.defText = defText;
    return c;
}

ControlRow Combo(int id, const char* label, std::vector<const char*> items, On on)
{
    ControlRow c;
    c.id = id;
    c.kind = Kind::Combo;
    c.label = label;
    c.items = std::move(items);
    c.on = on;
    return c;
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

} // namespace frame
