/*
 * Turns page state into batch items. Each chosen combo becomes one call on its SettingBatch member
 * with its index less one, and the serial group becomes a single call.
 */
#include "pages/frame/BatchItems.h"

#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "pages/frame/PageState.h"

namespace frame {

void AppendIndexItems(const PageState& s, SettingBatch& batch, std::initializer_list<IndexItem> items)
{
    for (const IndexItem& item : items) {
        const int v = s.index(item.id);
        if (v > 0 && (!item.whileEnabled || s.enabled(item.id)))
            (batch.*item.add)(v - 1, 0, 0);
    }
}

void AppendSerialItem(const PageState& s, SettingBatch& batch)
{
    // Only the baud rate is shifted past "不设置"; the other four serial combos go out as their raw
    // index.
    if (s.index(1005) > 0 && s.portKind == PORT_COM)
        batch.AddSettingSerialParams(s.index(1005) - 1, s.index(1006), s.index(1007), s.index(1008), s.index(1009));
}

} // namespace frame
