// The frame's table-declared enable groups (a switch and the controls it enables) and the model
// combo's handler, on a page that declares both.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"
#include "pages/frame/CIpAddressCtrl.h"

#include <QWidget>

#include <vector>

using namespace pagetest;

namespace {

// Switches and what they enable:
//   1057 "不设置"/"设置"           -> combo 1264, edit 1066, IP control 1222 (past 0; kept; re-applied)
//   1215 "不设置"/"开启"/"关闭"/… -> edits 1068, 1070 (only at 2; emptied at 0; re-applied)
//   1061 "不设置"/"设置"           -> edit 1060 (past 0; emptied at 0; not re-applied)
class GroupsPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        using frame::On;
        static const frame::PageTable table = {
            .templateId = 4,
            .ports = frame::PortsNet,
            .groups = {{0,
                        nullptr,
                        nullptr,
                        0,
                        {
                            {frame::Setting(1057, "网络连接参数:", {"不设置", "设置"}, 1, 0, On::EnableGroup),
                             frame::Combo(1264, "协议类型:", {"TCP", "UDP"}), frame::IpAddress(1222, "IP地址:"),
                             frame::Edit(1066, "端口:")},
                            {frame::Setting(1215, "AP:", {"不设置", "开启", "关闭", "保持"}, 2, 0, On::EnableGroup),
                             frame::Edit(1068, "AP名称:"), frame::Edit(1070, "AP密码:")},
                            {frame::Setting(1061, "自检速度:", {"不设置", "设置"}, 0, 0, On::EnableGroup),
                             frame::TextSetting(1060, 1061, "50")},
                            {frame::Setting(1011, "字体:", {"不设置", "A", "B"}, 1, 0)},
                            {frame::Combo(1059, "型号:", {"M0", "M1", "M2"}, On::Model)},
                            {frame::Check(1181, "默认设置", On::DefaultSettings)},
                        },
                        {}}},
            .enableGroups = {{1057, {1264, 1066, 1222}},
                             {1215, {1068, 1070}, /*onlyAtIndex2=*/true, /*emptyEditsAtZero=*/true},
                             {1061, {1060}, false, true, /*reapplyOnDefaults=*/false}},
        };
        return table;
    }

    GroupsPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }

    // The page's part of the model change: the font default follows the model.
    void OnSelchangeModel() override
    {
        ++modelChanges;
        CModelPage::OnSelchangeModel();
    }
    void ModelDefaults(bool withDefaults) override
    {
        ++defaultLoads;
        if (withDefaults)
            m_defaults[1011] = IndexOf(1059) == 2 ? 2 : 1;
    }

    int modelChanges = 0;
    int defaultLoads = 0;
};

bool Enabled(const CModelPage& page, int id)
{
    return page.GetDlgItem(id)->isEnabled();
}

class EnableGroup : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        page.Create();
    }
    void Fill()
    {
        Type(page, 1066, "9100");
        Type(page, 1068, "Shop AP");
        Type(page, 1070, "secret");
        Type(page, 1060, "70");
    }
    std::vector<bool> States(const std::vector<int>& ids) const
    {
        std::vector<bool> out;
        for (int id : ids)
            out.push_back(Enabled(page, id));
        return out;
    }

    const Locale locale{true, 2052};
    GroupsPage page;
};

} // namespace

TEST_F(EnableGroup, SwitchEnablesItsControlsPastZeroOrOnlyAtTwo)
{
    const struct {
        int switchId;
        int index;
        std::vector<int> controls;
        bool enabled;
    } cases[] = {
        {1057, 1, {1264, 1066, 1222}, true},  {1057, 0, {1264, 1066, 1222}, false},
        {1215, 1, {1068, 1070}, false},       {1215, 2, {1068, 1070}, true},
        {1215, 3, {1068, 1070}, false},       {1215, 0, {1068, 1070}, false},
        {1061, 1, {1060}, true},              {1061, 0, {1060}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switchId << " on " << c.index);
        Choose(page, c.switchId, c.index);
        EXPECT_EQ(States(c.controls), std::vector<bool>(c.controls.size(), c.enabled));
    }
    // Each switch moves only its own group.
    Choose(page, 1057, 1);
    Choose(page, 1215, 0);
    EXPECT_EQ(States({1264, 1066, 1222, 1068, 1070}), std::vector<bool>({true, true, true, false, false}));
}

TEST_F(EnableGroup, BackOnZeroEmptiesTheEditsOnlyOfGroupsThatSaySo)
{
    Choose(page, 1057, 1);
    Choose(page, 1215, 2);
    Choose(page, 1061, 1);
    Fill();
    page.IpCtrl(1222)->SetText("127.0.0.5");

    Choose(page, 1215, 1); // away from 2 but not on 0: disabled, texts kept
    EXPECT_EQ(page.EditCtrl(1068)->text(), "Shop AP");
    EXPECT_EQ(page.EditCtrl(1070)->text(), "secret");

    for (int id : {1057, 1215, 1061})
        Choose(page, id, 0);
    EXPECT_EQ(page.EditCtrl(1066)->text(), "9100"); // kept, as the IP control
    EXPECT_EQ(page.IpCtrl(1222)->Text(), "127.0.0.5");
    EXPECT_EQ(page.EditCtrl(1068)->text(), "");
    EXPECT_EQ(page.EditCtrl(1070)->text(), "");
    EXPECT_EQ(page.EditCtrl(1060)->text(), "");
}

TEST_F(EnableGroup, SwitchIsMarkedAgainstItsDefault)
{
    // Without Default Settings: only the chosen list.
    Choose(page, 1215, 2);
    EXPECT_TRUE(page.IsChosen(1215));
    EXPECT_FALSE(page.IsChanged(1215));
    Choose(page, 1215, 0);
    EXPECT_FALSE(page.IsChosen(1215));

    // With it: red while it differs from the model default (1057 "设置", 1215 "关闭").
    Click(page, 1181);
    EXPECT_EQ(page.IndexOf(1057), 1);
    EXPECT_EQ(page.IndexOf(1215), 2);
    Choose(page, 1057, 0);
    EXPECT_TRUE(page.IsChanged(1057));
    EXPECT_TRUE(Red(page.GetDlgItem(1057)));
    EXPECT_FALSE(page.IsChosen(1057));
    Choose(page, 1057, 1);
    EXPECT_FALSE(page.IsChanged(1057));
    EXPECT_FALSE(Red(page.GetDlgItem(1057)));
    EXPECT_TRUE(page.IsChosen(1057));
    Choose(page, 1215, 1);
    EXPECT_TRUE(page.IsChanged(1215));
    EXPECT_TRUE(page.IsChosen(1215));
}

TEST_F(EnableGroup, DefaultsReapplyTheGroupsThatSaySoAndKeepTheirTexts)
{
    // After the first load (Default Settings unchecked: every switch on 0).
    EXPECT_EQ(States({1264, 1066, 1222, 1068, 1070}), std::vector<bool>(5, false));
    EXPECT_TRUE(Enabled(page, 1060)); // not re-applied: as its row built it

    Choose(page, 1057, 1);
    Choose(page, 1215, 2);
    Choose(page, 1061, 1);
    Fill();
    Choose(page, 1061, 0); // disabled and emptied by the operator
    ASSERT_EQ(page.EditCtrl(1060)->text(), "");

    // Default Settings: 1057 and 1215 come on their defaults with their groups enabled; the texts
    // the defaults do not name stay; 1061's group keeps what the operator left.
    Click(page, 1181);
    EXPECT_EQ(States({1264, 1066, 1222, 1068, 1070}), std::vector<bool>(5, true));
    EXPECT_EQ(page.EditCtrl(1066)->text(), "9100");
    EXPECT_EQ(page.EditCtrl(1068)->text(), "Shop AP");
    EXPECT_EQ(page.IndexOf(1061), 0);
    EXPECT_EQ(page.EditCtrl(1060)->text(), "50"); // its text default, loaded by the defaults
    EXPECT_FALSE(Enabled(page, 1060));

    // Unchecked: the switches back on 0 and their groups disabled, the texts still not emptied.
    Click(page, 1181);
    EXPECT_EQ(States({1264, 1066, 1222, 1068, 1070}), std::vector<bool>(5, false));
    EXPECT_EQ(page.EditCtrl(1068)->text(), "Shop AP");
}

TEST_F(EnableGroup, ModelChangeWithDefaultSettingsReloadsTheDefaultsAndClearsTheRed)
{
    Click(page, 1181);
    EXPECT_EQ(page.IndexOf(1011), 1);
    Choose(page, 1011, 0);
    Choose(page, 1057, 0);
    ASSERT_TRUE(Red(page.GetDlgItem(1011)));
    ASSERT_TRUE(page.IsChanged(1057));

    const int loads = page.defaultLoads;
    Choose(page, 1059, 2);
    EXPECT_EQ(page.modelChanges, 1);
    EXPECT_EQ(page.defaultLoads, loads + 1); // one reload, not one per nested call
    EXPECT_EQ(page.IndexOf(1011), 2);        // the new model's default
    EXPECT_EQ(page.IndexOf(1057), 1);
    EXPECT_TRUE(page.m_changedCtrls.empty());
    EXPECT_TRUE(page.m_chosenCtrls.empty());
    EXPECT_FALSE(Red(page.GetDlgItem(1011)));
    EXPECT_FALSE(Red(page.GetDlgItem(1057)));
    EXPECT_TRUE(Enabled(page, 1066));
}

TEST_F(EnableGroup, ModelChangeWithoutDefaultSettingsRunsOnlyThePagesPart)
{
    Choose(page, 1011, 2);
    Choose(page, 1057, 1);
    Type(page, 1066, "9100");

    const int loads = page.defaultLoads;
    Choose(page, 1059, 1);
    EXPECT_EQ(page.modelChanges, 1);
    EXPECT_EQ(page.defaultLoads, loads); // nothing reloaded
    EXPECT_EQ(page.IndexOf(1011), 2);
    EXPECT_EQ(page.IndexOf(1057), 1);
    EXPECT_EQ(page.EditCtrl(1066)->text(), "9100");
    EXPECT_TRUE(page.IsChosen(1011));
    EXPECT_TRUE(page.IsChosen(1057));
}
