/*
 * Implements the base shared by the V16 and V22 pages. The constructor keeps the control ids each
 * page names, and BuildSettings reads them to frame a batch between 1B 09 and 1B 15, with a
 * virtual hook for speed and density after the font. The static helpers build the frame ids and
 * group rows for each page's table.
 */
#include "pages/micro/CMicroV16V22Page.h"

#include "comm/SettingBatch.h"
#include "pages/frame/BatchItems.h"
#include "pages/frame/FrameTables.h"

#include <utility>

using namespace frame;

CMicroV16V22Page::CMicroV16V22Page(const PageTable& table, ItemIds items)
    : CModelPage(table)
    , m_items(items)
{
}

CModelPage::InputCheck CMicroV16V22Page::ValidateSettingInputs(const PageState&) const
{
    // These pages have no text inputs, so every check passes.
    return {};
}

bool CMicroV16V22Page::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    b.Raw({0x1B, 0x09});
    AppendSerialItem(s, b);
    // Index 0 is "not set" and sends nothing; any later index is sent less one, so index 1 sends
    // 0.
    if (const int v = s.index(m_items.chineseMode); v > 0)
        b.AddSettingChineseMode(v - 1);
    // The font goes out by its displayed text, not its index, and only once past "not set".
    if (s.index(m_items.font) > 0)
        b.AddSettingFont(s.text(m_items.font), 0, m_modelType);
    AppendSpeedAndDensity(s, b);
    if (const int v = s.index(m_items.direction); v > 0)
        b.AddSettingPrintDirection(v - 1);
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CMicroV16V22Page::OnSelchangePortType()
{
    EnableSerialParamsForCom();
}

// The default adds nothing, so a page without this item sends no bytes between the font and the
// direction.
void CMicroV16V22Page::AppendSpeedAndDensity(const PageState&, SettingBatch&) const
{
}

FrameIds CMicroV16V22Page::SharedIds(int countEdit)
{
    FrameIds ids;
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel().WithoutBitmapPanel();
    // The PC serial group has no id: it stays shown whatever the port. The language sends the
    // Chinese character mode and enables no code page.
    ids.pcSerialGroup = 0;
    ids.language = 0;
    ids.codePage = 0;
    ids.countEdit = countEdit;
    return ids;
}

std::vector<GroupRow> CMicroV16V22Page::SharedGroups(GroupRow printerSetup, std::vector<ControlRow> testRow)
{
    SerialGroupOptions serial = MicroSerial();
    serial.pcFlowEn = "Flow Control:";
    return {
        PortTypeGroup(0),
        PcSerialGroup(0, serial),
        PrinterSerialGroup(0, serial),
        std::move(printerSetup),
        {0, nullptr, nullptr, 1, {DefaultsAndSetRow(), std::move(testRow)}, {}},
    };
}
