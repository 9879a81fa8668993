#pragma once
#include "comm/SettingBatch.h"

#include <initializer_list>

class PageState;

// The setting combos of a page that each become one single-byte item, written as data in the
// page's wire order instead of one test-and-append per combo.
namespace frame {

// One setting combo's item: add(index - 1, 0, 0) while the combo is past index 0 ("不设置"), and,
// with whileEnabled, only while the combo is enabled (a combo that another setting disables
// keeps its index but must not go out).
struct IndexItem {
    int id;
    bool (SettingBatch::*add)(int n, int reserved, int modelType);
    bool whileEnabled = false;
};
// For an item's third field: {1015, &SettingBatch::AddSettingCodePage, kWhileEnabled}.
inline constexpr bool kWhileEnabled = true;

// Appends the chosen items in their order. Every item is tried, as one test-and-append each
// would be: after a failed append the batch itself refuses the rest (its failure is sticky).
void AppendIndexItems(const PageState& s, SettingBatch& batch, std::initializer_list<IndexItem> items);

// The printer's serial parameters 1005-1009 as one item (1B 23 flags): only while the baud rate
// 1005 is past "不设置" and the selected port is COM.
void AppendSerialItem(const PageState& s, SettingBatch& batch);

} // namespace frame
