// Controls and groups that exist in one layout only (ChineseOnly, EnglishOnly): under the other UI
// language the frame builds no widget for them, so the page and its snapshot do not have them,
// and two rows may share an id, one per layout.
#include "tests/pages/PageTestSupport.h"

#include <QGroupBox>
#include <QLabel>

using namespace pagetest;

namespace {

// Under Chinese: combo 1036 and the group "全黑打印" (1301, 1302). Under English: button 1036 and
// combo 1037. Both: combo 1011.
class LayoutsPage : public CModelPage {
public:
    static const frame::PageTable& Table(bool englishTemplate)
    {
        using namespace frame;
        static const auto make = [](bool english) {
            return PageTable{
                .templateId = 6,
                .ports = PortsCom,
                .englishTemplate = english,
                .groups = {{0,
                            "设置",
                            "Settings",
                            0,
                            {
                                {Setting(1011, "字体:", {"不设置", "A", "B"}, 1, 0).En("Font:", {"Not Set", "A", "B"})},
                                {Setting(1036, "字型选择:", {"不设置", "标准字型"}, 1, 0).With(ChineseOnly)},
                                {Button(1036, "码表下载", On::DownloadCodeTable).En("Download Code Table").With(EnglishOnly)},
                                {Combo(1037, "字型:", {"不设置", "标准字型"}).En("FontType:").With(EnglishOnly),
                                 Check(1038, "选项").En("Option")},
                            },
                            {{0, "全黑打印", nullptr, 0, {{Check(1301, "开启")}}, {}, 0, ChineseOnly}}},
                           {0, nullptr, nullptr, 1, {{Setting(1302, "浓度:", {"不设置", "1"}, 1, 0)}}, {}, 0, ChineseOnly},
                           {0, nullptr, nullptr, 1, {{Check(1181, "默认设置", On::DefaultSettings)}}, {}}},
            };
        };
        static const PageTable withEnglish = make(true);
        static const PageTable chineseOnly = make(false);
        return englishTemplate ? withEnglish : chineseOnly;
    }

    explicit LayoutsPage(bool englishTemplate = true)
        : CModelPage(Table(englishTemplate))
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.ok(); }
};

class TemplateOnly : public PageTest {
protected:
    std::unique_ptr<LayoutsPage> Make(bool englishTemplate = true)
    {
        auto page = std::make_unique<LayoutsPage>(englishTemplate);
        page->Create();
        return page;
    }
};

} // namespace

TEST_F(TemplateOnly, EachLayoutBuildsItsOwnControlsAndSnapshotsOnlyThose)
{
    const int chineseOnly[] = {1301, 1302};
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make();
        const PageState s = page->TakeSnapshot();
        for (int id : chineseOnly) {
            EXPECT_EQ(page->GetDlgItem(id) != nullptr, chinese) << id;
            EXPECT_EQ(s.has(id), chinese) << id;
        }
        // 1036 is a combo in one layout and a button in the other.
        EXPECT_EQ(page->ComboCtrl(1036) != nullptr, chinese);
        EXPECT_EQ(page->ButtonCtrl(1036) != nullptr, !chinese);
        EXPECT_EQ(page->GetDlgItem(1037) != nullptr, !chinese);
        EXPECT_EQ(s.has(1037), !chinese);
        // What shares a row with an English-only control stays in both.
        ASSERT_NE(page->GetDlgItem(1038), nullptr);
        EXPECT_EQ(page->ButtonCtrl(1038)->text(), chinese ? "选项" : "Option");
        ASSERT_NE(page->GetDlgItem(1011), nullptr);
        EXPECT_EQ(page->LabelOf(1011)->text(), chinese ? "字体:" : "Font:");
        EXPECT_EQ(page->findChildren<QGroupBox*>().size(), chinese ? 4 : 2);

        // The defaults and marking know only the controls that exist.
        Click(*page, 1181);
        EXPECT_EQ(page->IndexOf(1036), chinese ? 1 : -1);
        EXPECT_EQ(page->IndexOf(1011), 1);
    }
}

TEST_F(TemplateOnly, APageWithoutEnglishTemplateHasTheChineseLayoutUnderEveryLanguage)
{
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = Make(false);
        EXPECT_NE(page->ComboCtrl(1036), nullptr);
        EXPECT_NE(page->GetDlgItem(1301), nullptr);
        EXPECT_EQ(page->GetDlgItem(1037), nullptr);
        EXPECT_EQ(page->LabelOf(1011)->text(), "字体:");
    }
}
