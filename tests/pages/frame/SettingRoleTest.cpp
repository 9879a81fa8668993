// A control's setting role gives it its model default and its change marking, whatever its
// handler: a setting combo with the page's own handler (On::Page) and a text setting without a
// handler, as micro and label pages have them.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"

#include <vector>

using namespace pagetest;

namespace {

class OwnHandlersPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using frame::On;
        static const frame::PageTable table = {
            .templateId = 2,
            .ports = frame::PortsNet,
            .groups = {{0,
                        nullptr,
                        nullptr,
                        0,
                        {
                            // Default "B" with Default Settings checked, "A" without.
                            {frame::Setting(1011, "字体:", {"不设置", "A", "B", "C"}, 2, 1, On::Page)},
                            {frame::TextSetting(1028, 0, "POS-80", On::None)},
                            {frame::Check(1181, "默认设置", On::DefaultSettings)},
                        },
                        {}}},
        };
        return table;
    }

    OwnHandlersPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }

    // The page's own handler: it sees the new item before the frame marks it.
    void OnPageCommand(int id) override
    {
        commands.push_back(id);
        changedWhenHandled = IsChanged(id);
    }

    std::vector<int> commands;
    bool changedWhenHandled = false;
};

class SettingRole : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(SettingRole, OwnHandlerSettingTakesItsDefaultAndIsMarked)
{
    OwnHandlersPage page;
    page.Create();
    EXPECT_EQ(page.IndexOf(1011), 1); // the default without Default Settings

    // Without Default Settings only the chosen list follows the operator.
    Choose(page, 1011, 3);
    EXPECT_EQ(page.commands, std::vector<int>({1011}));
    EXPECT_TRUE(page.IsChosen(1011));
    EXPECT_FALSE(page.IsChanged(1011));
    Choose(page, 1011, 0);
    EXPECT_FALSE(page.IsChosen(1011));

    Click(page, 1181);
    EXPECT_EQ(page.IndexOf(1011), 2);
    EXPECT_EQ(page.DefaultIndex(1011), 2);
    EXPECT_TRUE(page.m_chosenCtrls.empty());

    Choose(page, 1011, 3);
    EXPECT_EQ(page.commands, std::vector<int>({1011, 1011, 1011}));
    EXPECT_FALSE(page.changedWhenHandled);
    EXPECT_TRUE(page.IsChanged(1011));
    EXPECT_TRUE(page.IsChosen(1011));
    EXPECT_TRUE(Red(page.GetDlgItem(1011)));

    Choose(page, 1011, 2); // back on the model's default
    EXPECT_TRUE(page.changedWhenHandled);
    EXPECT_FALSE(page.IsChanged(1011));
    EXPECT_FALSE(Red(page.GetDlgItem(1011)));
    EXPECT_TRUE(page.IsChosen(1011));
}

TEST_F(SettingRole, TextSettingWithoutHandlerTakesItsDefaultAndMarksNothing)
{
    OwnHandlersPage page;
    page.Create();
    EXPECT_EQ(page.EditCtrl(1028)->text(), "");

    Click(page, 1181);
    EXPECT_EQ(page.EditCtrl(1028)->text(), "POS-80");
    EXPECT_EQ(page.DefaultText(1028), "POS-80");

    Type(page, 1028, "POS-58");
    EXPECT_EQ(page.EditCtrl(1028)->text(), "POS-58");
    EXPECT_FALSE(page.IsChanged(1028));
    EXPECT_FALSE(page.IsChosen(1028));
    EXPECT_FALSE(Red(page.GetDlgItem(1028)));
    EXPECT_TRUE(page.m_changedCtrls.empty());
    EXPECT_TRUE(page.m_chosenCtrls.empty());
    EXPECT_TRUE(page.commands.empty());

    // Default Settings again brings the default text back; unchecked, the text is empty.
    Click(page, 1181);
    EXPECT_EQ(page.EditCtrl(1028)->text(), "");
    Click(page, 1181);
    EXPECT_EQ(page.EditCtrl(1028)->text(), "POS-80");
}
