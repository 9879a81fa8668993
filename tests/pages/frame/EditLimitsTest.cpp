// What a table row limits in its edit (digits only, a maximum length) and the page's runtime limit.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"

using namespace pagetest;

namespace {

// A page whose table rows carry the edit limits under test: 1076 takes digits only, 1070 two
// characters upper-cased and centred, 1263 four digits, and 1027 has no limit.
class LimitsPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using frame::Edit;
        static const frame::PageTable table = {
            .templateId = 4,
            .ports = frame::PortsNet,
            .groups = {{0,
                        nullptr,
                        nullptr,
                        0,
                        {
                            {Edit(1076, "次数:").With(frame::Digits)},
                            {Edit(1070).MaxLength(2).With(frame::UpperCase | frame::Centered)},
                            {Edit(1263, "序列号:").MaxLength(4).With(frame::Digits)},
                            {Edit(1027, "名称:")},
                        },
                        {}}},
        };
        return table;
    }

    LimitsPage()
        : CModelPage(Table())
    {
    }
    // No input is ever rejected, and the batch is a fixed byte sequence, so only the edits' own
    // behaviour is tested here.
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

class EditLimits : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(EditLimits, TypedTextKeepsToTheRowsLimits)
{
    LimitsPage page;
    page.Create();
    const struct {
        int id;
        const char* typed;
        const char* kept;
    } cases[] = {
        {1076, "1x2 3,4", "1234"},
        {1070, "abc", "AB"},
        {1263, "12a345", "1234"},
        {1027, "anything 12", "anything 12"},
    };
    // Filters apply before the length limit: "12a345" loses the letter, and the four-character
    // limit then keeps "1234".
    for (const auto& c : cases) {
        Type(page, c.id, c.typed);
        EXPECT_EQ(page.EditCtrl(c.id)->text(), c.kept) << c.id;
    }
}

TEST_F(EditLimits, LimitTextChangesTheLimitAtRunTime)
{
    LimitsPage page;
    page.Create();
    // The text is set before the limit, so LimitText must also cut a text already longer than the
    // new limit.
    page.SetWindowText(1027, "ABCDEF");
    page.LimitText(1027, 3);
    EXPECT_EQ(page.EditCtrl(1027)->text(), "ABC"); // a longer text is cut
    Type(page, 1027, "wxyz");
    EXPECT_EQ(page.EditCtrl(1027)->text(), "wxy");
    // A limit of 0 lifts the row's two-character limit, but the upper-casing still applies, giving
    // "ABCD".
    page.LimitText(1070, 0); // no limit
    Type(page, 1070, "abcd");
    EXPECT_EQ(page.EditCtrl(1070)->text(), "ABCD");
    page.LimitText(4242, 2); // no such control: nothing happens
}
