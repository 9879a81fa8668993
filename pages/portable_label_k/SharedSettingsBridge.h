#pragma once
// Stand-in until the shared setting bodies live in pages/frame (frame::X): the same names,
// forwarding to where they live today. Removed when pages/frame/SharedSettings.h exists.
#include "pages/pos/CDialog_PosA8.h"

namespace frame {

inline GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                               int onOff = 1042)
{
    return CDialog_PosA8::BluetoothGroup(place, switches, edits, onOff);
}
inline void AppendBluetooth(const PageState& s, SettingBatch& b, int type, const FrameIds& ids)
{
    CDialog_PosA8::AppendBluetooth(s, b, type, ids);
}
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

} // namespace frame
