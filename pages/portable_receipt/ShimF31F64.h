/*
 * Forwards the frame's shared setting helpers to the static bodies of CDialog_PosA8 under frame
 * names, so the portable pages can call frame::AppendBluetooth, CheckBluetoothTexts and the rest
 * without naming the POS page. BluetoothGroup is the one helper with logic of its own: it takes
 * the POS page's Bluetooth group and then trims or adjusts it according to BluetoothGroupOptions.
 */
#pragma once
// TEMPORARY (not for merge): the frame's shared bodies under the names the frame will give them,
// until they move there. Removed when main has them.
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/pos/CDialog_PosA8.h"

namespace frame {
inline void LocaleAndEditionDefaults(CModelPage& page, bool withDefaults)
{
    CDialog_PosA8::LocaleAndEditionDefaults(page, withDefaults);
}
inline void CheckManufacturerAndModel(const PageState& s, CModelPage::InputCheck& check, int modelMost = 30)
{
    CDialog_PosA8::CheckManufacturerAndModel(s, check, modelMost);
}
inline void CheckBluetoothTexts(const PageState& s, const FrameIds& ids, CModelPage::InputCheck& check)
{
    CDialog_PosA8::CheckBluetoothTexts(s, ids, check);
}
// `fifth` defaults to 3 and is passed through unchanged.
inline void AppendHead(const PageState& s, SettingBatch& b, int type, int fifth = 3)
{
    CDialog_PosA8::AppendHead(s, b, type, fifth);
}
inline void AppendBluetooth(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    CDialog_PosA8::AppendBluetooth(s, b, type, ids);
}
inline ControlRow PosSetting(int id)
{
    return CDialog_PosA8::PosSetting(id);
}
inline std::vector<GroupRow> WithPosEnglish(std::vector<GroupRow> groups)
{
    return CDialog_PosA8::WithPosEnglish(std::move(groups));
}
// Both options default to true, and with both true the POS group is returned as it comes.
struct BluetoothGroupOptions {
    bool defaultExchange = true;
    bool classRow = true;
};
inline GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                               int onOff, const BluetoothGroupOptions& o)
{
    // The group is wrapped in a one-element vector because WithoutControls and WithControlChanged
    // work on group lists; front() takes it back out.
    std::vector<GroupRow> g{CDialog_PosA8::BluetoothGroup(place, switches, edits, onOff)};
    // Without the class row, the third switch and the third edit are removed as a pair.
    if (!o.classRow)
        g = WithoutControls(std::move(g), {switches[2], edits[2]});
    // Clears DefaultExchange on row 1041 and on the three name, PIN and class switches; the F70
    // page passes defaultExchange = false.
    if (!o.defaultExchange)
        for (int id : {1041, switches[0], switches[1], switches[2]})
            g = WithControlChanged(std::move(g), id, [](ControlRow& c) { c.flags &= ~DefaultExchange; });
    return g.front();
}
} // namespace frame
