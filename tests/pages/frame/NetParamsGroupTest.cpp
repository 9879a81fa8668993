// The network-parameters group as a page has it: its MAC-mode combo on the page's own id or none,
// its read button's caption, and the random-MAC button of a group without a MAC mode.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"

#include <QLabel>

#include <vector>

using namespace pagetest;

namespace {

const int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};

// A NET-only page whose network group is built with `options`, its FrameIds naming the MAC mode.
class NetGroupPage : public CModelPage {
public:
    static frame::PageTable MakeTable(const frame::NetParamsOptions& options)
    {
        frame::FrameIds ids;
        ids.macMode = options.macModeCombo;
        return {
            .templateId = 3,
            .ports = frame::PortsNet,
            .ids = ids,
            .groups = {frame::PortTypeGroup(0), frame::TargetIpGroup(0), frame::NetParamsGroup(0, options)},
        };
    }

    explicit NetGroupPage(const frame::PageTable& table)
        : CModelPage(table)
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09, 0x1B, 0x15});
    }
    void OnPageCommand(int id) override { commands.push_back(id); }

    std::vector<int> commands;
};

class NetParamsGroup : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(NetParamsGroup, MacModeCombosReadButtonAndRandomMacButtonAsThePageAsks)
{
    const struct {
        const char* name;
        frame::NetParamsOptions options;
        const char* readCaption;
        std::vector<int> absent;
    } cases[] = {
        {"the reference page's", {}, "获取网口参数", {1231}},
        {"MAC mode on 1020, another caption", {.macModeCombo = 1020, .getCaption = "获取当前参数"}, "获取当前参数",
         {1017, 1231}},
        {"no MAC mode, the random-MAC button", {.macModeCombo = 0, .randomMacButton = true}, "获取网口参数",
         {1017}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const frame::PageTable table = NetGroupPage::MakeTable(c.options);
        NetGroupPage page(table);
        page.Create();
        ASSERT_EQ(page.SelectedPortKind(), PORT_NET);
        EXPECT_EQ(page.ButtonCtrl(1229)->text(), c.readCaption);
        for (int id : c.absent)
            EXPECT_EQ(page.GetDlgItem(id), nullptr) << id;
        // With a MAC mode the edits wait for it; without one they belong to the panel.
        const int mode = c.options.macModeCombo;
        for (int id : kMacEdits)
            EXPECT_EQ(page.GetDlgItem(id)->isEnabled(), mode == 0) << id;

        if (mode != 0) {
            // The page's MAC mode drives the MAC edits and is marked like a setting.
            EXPECT_EQ(page.ComboCtrl(mode)->itemText(4), "自定义");
            Choose(page, mode, 4);
            for (int id : kMacEdits)
                EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
            EXPECT_TRUE(page.IsChosen(mode));
            // Selecting NET puts it back on "自动MAC" and disables the edits.
            Choose(page, 1000, 0);
            EXPECT_EQ(page.IndexOf(mode), 0);
            EXPECT_FALSE(page.GetDlgItem(1050)->isEnabled());
        } else {
            // Without a MAC mode the random-MAC button comes after the write button and fills the
            // empty MAC edits.
            ASSERT_NE(page.ButtonCtrl(1231), nullptr);
            EXPECT_EQ(page.ButtonCtrl(1231)->text(), "生成随机MAC");
            page.SetWindowText(1050, "AA");
            Click(page, 1231);
            EXPECT_EQ(page.EditCtrl(1050)->text(), "AA");
            for (int id : kMacEdits)
                EXPECT_EQ(page.EditCtrl(id)->text().size(), 2) << id;
            EXPECT_TRUE(page.commands.empty());
        }
    }
}

TEST_F(NetParamsGroup, EnglishUiShowsTheEnglishTemplatesTexts)
{
    const Locale english(false, 1033);
    const frame::PageTable table = [] {
        frame::PageTable t = NetGroupPage::MakeTable({.randomMacButton = true});
        t.englishTemplate = true;
        return t;
    }();
    NetGroupPage page(table);
    page.Create();
    EXPECT_EQ(page.LabelOf(1000)->text(), "Port Type:");
    EXPECT_EQ(page.LabelOf(1218)->text(), "IP Address:");
    EXPECT_EQ(page.LabelOf(1219)->text(), "Subnet Mask:");
    EXPECT_EQ(page.LabelOf(1220)->text(), "Gateway:");
    EXPECT_EQ(page.ButtonCtrl(1229)->text(), "Get Praram");
    EXPECT_EQ(page.ButtonCtrl(1230)->text(), "Set");
    EXPECT_EQ(page.ButtonCtrl(1231)->text(), "Random MAC");
    EXPECT_EQ(page.ComboCtrl(1017)->itemText(0), "自动MAC"); // no English MAC mode
    EXPECT_EQ(page.findChild<QWidget*>("1240")->accessibleName(), "Network port parameter settings");
}

// The MAC-edit chain: an edit that holds two characters hands the focus on to the next octet,
// whose text is selected so that typing replaces it; the last octet keeps it.
TEST_F(NetParamsGroup, MacEditChainMovesTheFocusOnAfterTwoCharacters)
{
    const struct {
        const char* name;
        bool chain;
        int typedInto;
        const char* before; // the edit's text before the key
        int focused;
    } cases[] = {
        {"the second character", true, 1050, "A", 1051},
        {"across the gap in the ids", true, 1052, "A", 1054},
        {"into the last octet", true, 1055, "A", 1056},
        {"the last octet keeps it", true, 1056, "A", 1056},
        {"the first character", true, 1050, "", 1050},
        {"a third character", true, 1051, "AB", 1051},
        {"without the chain", false, 1050, "A", 1050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const frame::PageTable table = NetGroupPage::MakeTable({.macModeCombo = 0, .macEditChain = c.chain});
        NetGroupPage page(table);
        page.Create();
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        for (int id : kMacEdits) {
            page.EnableControl(id, true);
            page.SetWindowText(id, "FF");
        }
        QLineEdit* edit = page.EditCtrl(c.typedInto);
        edit->setText(c.before);
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_C);
        EXPECT_EQ(QApplication::focusWidget(), page.GetDlgItem(c.focused));
        if (c.focused != c.typedInto) {
            EXPECT_EQ(page.EditCtrl(c.focused)->selectedText(), "FF");
        }
    }
}
