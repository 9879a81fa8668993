// The data-driven step for a page's single-byte setting items: which combos go out, with which
// value, in which order.
#include "pages/frame/BatchItems.h"

#include "pages/frame/PageState.h"

#include <gtest/gtest.h>

namespace {

struct Combo {
    int id;
    int index;
    bool enabled = true;
};

QByteArray Appended(std::initializer_list<Combo> combos)
{
    PageState s;
    for (const Combo& c : combos) {
        s[c.id].index = c.index;
        s[c.id].enabled = c.enabled;
    }
    SettingBatch b;
    // Listed out of id order, so that the list's order and not the ids' decides the wire order.
    frame::AppendIndexItems(s, b, {
        {1018, &SettingBatch::AddSettingBuzzer},
        {1013, &SettingBatch::AddSettingDensity},
        {1015, &SettingBatch::AddSettingCodePage, frame::kWhileEnabled},
    });
    EXPECT_TRUE(b.ok());
    return b.bytes();
}

TEST(BatchItems, ChosenCombosGoOutInListOrderAsIndexMinusOne)
{
    struct Case {
        const char* what;
        std::initializer_list<Combo> combos;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"every combo chosen", {{1013, 1}, {1015, 3}, {1018, 2}}, QByteArray::fromHex("1b1f01" "1bfd00" "1b7402")},
        {"index 0 is not set", {{1013, 0}, {1015, 0}, {1018, 4}}, QByteArray::fromHex("1b1f03")},
        {"a combo the page lacks", {{1015, 1}}, QByteArray::fromHex("1b7400")},
        {"disabled code page stays out", {{1013, 2}, {1015, 2, false}}, QByteArray::fromHex("1bfd01")},
        {"disabled without kWhileEnabled still goes out", {{1013, 2, false}, {1018, 1, false}},
         QByteArray::fromHex("1b1f00" "1bfd01")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Appended(c.combos).toHex(), c.bytes.toHex()) << c.what;
}

} // namespace
