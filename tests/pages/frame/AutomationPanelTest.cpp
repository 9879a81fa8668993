// The automation panel built from a page's data: other ids and captions, the kind boxes shown,
// the kinds InitOrDefault ticks, a count edit of the panel's own, and the page's FrameIds taken from
// the same data; and a family's panels less some of their controls.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"

#include <QLabel>

#include <algorithm>
#include <vector>

using namespace pagetest;
using namespace frame;

namespace {

// The panel as a label page has it: every id of its own, the USB kind alone shown and ticked, the
// count edit in the panel.
AutomationPanelOptions LabelPanel()
{
    return {
        .shownKinds = {1294},
        .tickedKinds = {1294},
        .usbKind = Check(1294, "U口"),
        .netKind = Check(1299, "网口"),
        .comKind = Check(1300, "串口"),
        .lptKind = Check(1301, "并口"),
        .settingsItem = Check(1305, "设置").With(Disabled),
        .items = {Check(1306, "打印测试"), Check(1302, "清走纸距离"), Check(1303, "打印自检")},
        .start = Button(2124, "开始").With(NotBuilt),
        .dailyTotal = Button(2117, "当日累计", On::DailyTotal),
        .countEdit = 1076,
    };
}

class LabelPanelPage : public CModelPage {
public:
    static const PageTable& Table()
    {
        static const PageTable table = {
            .templateId = 3,
            .ports = PortsUsb,
            .ids = AutomationIds(LabelPanel()),
            .groups = WithAutomationPanel({PortTypeGroup(0), {0, nullptr, nullptr, 0,
                                                              {{Check(1181, "默认设置", On::DefaultSettings)}}, {}}},
                                          LabelPanel()),
        };
        return table;
    }
    LabelPanelPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

class AutomationPanelFromData : public PageTest {
protected:
    const Locale locale{true, 2052};
};

std::vector<int> Ids(const std::vector<GroupRow>& groups)
{
    std::vector<int> out;
    for (const GroupRow& g : groups) {
        for (const auto& row : g.rows)
            for (const ControlRow& c : row)
                out.push_back(c.id);
        for (int id : Ids(g.inner))
            out.push_back(id);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(AutomationPanelFromData, ReferencePanelByDefault)
{
    const FrameIds ids = AutomationIds({});
    const FrameIds reference;
    EXPECT_EQ(ids.autoStart, reference.autoStart);
    EXPECT_EQ(ids.autoStop, reference.autoStop);
    EXPECT_EQ(ids.autoDailyTotal, reference.autoDailyTotal);
    EXPECT_EQ(ids.autoKinds, reference.autoKinds);
    EXPECT_EQ(ids.autoLpt, reference.autoLpt);
    EXPECT_EQ(ids.autoSettingsItem, reference.autoSettingsItem);
    EXPECT_EQ(ids.autoItems, reference.autoItems);
    EXPECT_TRUE(ids.autoTickedKinds.empty());
    EXPECT_EQ(ids.countEdit, reference.countEdit); // the print-test row's

    const std::vector<GroupRow> panel = AutomationPanel();
    EXPECT_EQ(Ids(panel), std::vector<int>({1260, 1282, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1305, 1321, 1322,
                                            2116, 2118, 2123}));
}

TEST_F(AutomationPanelFromData, OtherIdsCaptionsAndKinds)
{
    const FrameIds& ids = LabelPanelPage::Table().ids;
    EXPECT_EQ(ids.autoStart, 2124);
    EXPECT_EQ(ids.autoStop, 2118);
    EXPECT_EQ(ids.autoDailyTotal, 2117);
    EXPECT_EQ(ids.autoKinds, std::vector<int>({1294, 1300, 1299}));
    EXPECT_EQ(ids.autoLpt, 1301);
    EXPECT_EQ(ids.autoTickedKinds, std::vector<int>({1294}));
    EXPECT_EQ(ids.autoSettingsItem, 1305);
    EXPECT_EQ(ids.autoItems, std::vector<int>({1306, 1302, 1303}));
    EXPECT_EQ(ids.countEdit, 1076);

    LabelPanelPage page;
    page.Create();
    for (int id : {1290, 1291, 1292, 1293, 1296, 2123, 2116, 1039})
        EXPECT_EQ(page.GetDlgItem(id), nullptr) << id;
    EXPECT_EQ(page.ButtonCtrl(1302)->text(), "清走纸距离");
    EXPECT_EQ(page.ButtonCtrl(2117)->text(), "当日累计");
    EXPECT_EQ(page.LabelOf(1076)->text(), "次数:");
    EXPECT_FALSE(page.GetDlgItem(1294)->isHidden());
    for (int id : {1299, 1300, 1301})
        EXPECT_TRUE(page.GetDlgItem(id)->isHidden()) << id;

    // The defaults tick the page's kind and every item, the settings box staying disabled.
    for (int id : {1294, 1305, 1306, 1302, 1303})
        EXPECT_TRUE(page.IsChecked(id)) << id;
    for (int id : {1299, 1300, 1301})
        EXPECT_FALSE(page.IsChecked(id)) << id;
    EXPECT_FALSE(page.GetDlgItem(1305)->isEnabled());
    page.SetCheck(1294, false);
    page.SetCheck(1306, false);
    Click(page, 1181);
    EXPECT_TRUE(page.IsChecked(1294));
    EXPECT_TRUE(page.IsChecked(1306));

    // A run locks the page's own boxes and its count edit; Start and Stop stay disabled until the
    // automation is built.
    page.EnableAutomationUi(true);
    for (int id : {1294, 1306, 1302, 1303, 1076, 1181})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page.GetDlgItem(2124)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(2118)->isEnabled());
    page.EnableAutomationUi(false);
    for (int id : {1294, 1306, 1302, 1303, 1076, 1181})
        EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(page.GetDlgItem(2124)->isEnabled());

    // The panel's count edit is the page's count: "20" from OnInitDialog, digits only.
    EXPECT_EQ(page.EditCtrl(1076)->text(), "20");
    Type(page, 1076, "3");
    page.UpdateData(true);
    EXPECT_EQ(page.m_strTestCount, "3");
    QTest::keyClicks(page.EditCtrl(1076), "a4");
    EXPECT_EQ(page.EditCtrl(1076)->text(), "34");
}

TEST_F(AutomationPanelFromData, WithoutControlsDropsTheControlsAndTheGroupsLeftEmpty)
{
    const std::vector<GroupRow> groups = {
        {1, "a", nullptr, 0, {{Edit(10), Edit(11)}, {Edit(12)}}, {}},
        {2, "b", nullptr, 0, {{Edit(20)}}, {}},
        // An outer group that keeps its rows loses an inner group left empty.
        {3, "c", nullptr, 0, {{Edit(30)}}, {{4, "d", nullptr, 0, {{Edit(40)}}, {}}}},
        // An outer group without rows of its own stays while an inner group has controls.
        {5, "e", nullptr, 0, {}, {{6, "f", nullptr, 0, {{Edit(60), Edit(61)}}, {}}}},
    };
    const std::vector<GroupRow> kept = WithoutControls(groups, {11, 12, 20, 40, 60});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].id, 1);
    ASSERT_EQ(kept[0].rows.size(), 1u); // the row left empty is dropped
    EXPECT_EQ(Ids({kept[0]}), std::vector<int>({10}));
    EXPECT_EQ(kept[1].id, 3);
    EXPECT_TRUE(kept[1].inner.empty());
    EXPECT_EQ(kept[2].id, 5);
    EXPECT_EQ(Ids({kept[2]}), std::vector<int>({61}));
    EXPECT_TRUE(WithoutControls(groups, {10, 11, 12, 20, 30, 40, 60, 61}).empty());
}
