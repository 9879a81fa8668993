#pragma once
#include "pages/frame/CModelPage.h"

#include <vector>

// What the V16 and V22 pages share: the port panel with both serial groups (COM, LPT and USB; the
// PC serial group stays shown for every entry), no text input, and a batch of the serial item
// (COM only), the Chinese character mode, the font by the page's model type, the page's speed and
// density (V16 only) and the print direction. Each page names the controls of those items.
class CMicroV16V22Page : public CModelPage {
    Q_OBJECT
public:
    // The ids of the items both pages send.
    struct ItemIds {
        int chineseMode; // "汉字"/"中文" sends 1C 26, the next item 1C 2E
        int font;
        int direction;
    };

    CMicroV16V22Page(const frame::PageTable& table, ItemIds items);

    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item, the Chinese character mode, the font, speed and density, the print
    // direction, 1B 15; none of these items can fail.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details once a baud rate is chosen.
    void OnSelchangePortType() override;

    // The frame ids of both pages: no Bluetooth, network, hex send, automation or bitmap panel;
    // `countEdit` the print test's count (0: none).
    static frame::FrameIds SharedIds(int countEdit);
    // The port and serial groups, the page's "打印机设置" group and the buttons: Default Settings
    // and Set, then `testRow` (the print test button and what it reads).
    static std::vector<frame::GroupRow> SharedGroups(frame::GroupRow printerSetup,
                                                     std::vector<frame::ControlRow> testRow);

protected:
    // The page's speed-and-density item, after the font (none by default).
    virtual void AppendSpeedAndDensity(const PageState& s, SettingBatch& batch) const;

private:
    ItemIds m_items;
};
