#pragma once
// The bodies that the POS reference page shares with the other families, under the frame's names
// the portable pages call them by. This header goes once they live in pages/frame.
#include "pages/pos/CDialog_PosA8.h"

namespace frame {

inline ControlRow PosSetting(int id)
{
    return CDialog_PosA8::PosSetting(id);
}

inline GroupRow BluetoothGroup(int place, const std::array<int, 3>& switches, const std::array<int, 3>& edits,
                               int onOff = 1042)
{
    return CDialog_PosA8::BluetoothGroup(place, switches, edits, onOff);
}

inline void AppendHead(const PageState& s, SettingBatch& batch, int modelType)
{
    CDialog_PosA8::AppendHead(s, batch, modelType);
}

inline void AppendUpToBlackMark(const PageState& s, SettingBatch& batch, int modelType)
{
    CDialog_PosA8::AppendUpToBlackMark(s, batch, modelType);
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
