// Every page as the operator sees it, in both languages: its natural size fits a production PC's
// screen, no combo grows past its items and no caption is cut.
#include "app/ModelPageTable.h"
#include "core/CKestrixApp.h"
#include "core/IModelPage.h"
#include "platform/UiLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The smallest screen of the production line, less nothing: a page at its natural size fits it.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
// What a combo may be wider than its widest item and its arrow (rounding of the style's margins).
constexpr int kComboSlack = 4;

// A page class built and laid out at its natural size, as the main window shows it.
struct BuiltPage {
    std::unique_ptr<QWidget> window;
    std::string name; // class and language, for the failure messages
};

BuiltPage Build(const PageMember& member, bool chinese)
{
    BuiltPage built{std::unique_ptr<QWidget>(member.factory()),
                    std::string(member.className) + (chinese ? " (zh)" : " (en)")};
    if (auto* page = dynamic_cast<IModelPage*>(built.window.get()))
        page->EnsureCreated();
    // Shown (offscreen), so that every group's own layout places its controls too.
    built.window->resize(built.window->sizeHint());
    built.window->show();
    QCoreApplication::sendPostedEvents();
    return built;
}

// The width a combo needs for its widest item and its arrow, by the style.
int ComboNeed(const QComboBox& combo)
{
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().boundingRect(combo.itemText(i)).width());
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QSize contents(widest, combo.fontMetrics().height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width();
}

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetSystemLcidOverride(2052);
        theApp.m_bProductionEdition = 1;
    }
    void TearDown() override
    {
        platform::SetChineseUiOverride(std::nullopt);
        platform::SetSystemLcidOverride(std::nullopt);
    }

    // Every page class of the main window in both languages, built one at a time.
    template <class Check>
    void ForEveryPage(Check check)
    {
        for (const bool chinese : {true, false}) {
            platform::SetChineseUiOverride(chinese);
            for (const PageMember& member : ModelPageMembers()) {
                if (!member.factory)
                    continue;
                BuiltPage built = Build(member, chinese);
                SCOPED_TRACE(built.name);
                check(built);
            }
        }
    }
};

} // namespace

TEST_F(PageLayout, EveryPageFitsTheScreenAndItsControlsKeepTheirNaturalWidth)
{
    std::string tooLarge;
    ForEveryPage([&](const BuiltPage& built) {
        const QSize natural = built.window->sizeHint();
        if (natural.width() > kScreenWidth || natural.height() > kScreenHeight)
            tooLarge += "\n  " + built.name + ": " + std::to_string(natural.width()) + " x " +
                        std::to_string(natural.height());

        for (const QComboBox* combo : built.window->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(built.window.get()))
                continue;
            EXPECT_LE(combo->width(), ComboNeed(*combo) + kComboSlack)
                << combo->objectName().toStdString() << " " << combo->itemText(0).toStdString();
        }
    });
    EXPECT_TRUE(tooLarge.empty()) << "pages larger than " << kScreenWidth << " x " << kScreenHeight << ":"
                                  << tooLarge;
}

TEST_F(PageLayout, NoCaptionIsCut)
{
    ForEveryPage([](const BuiltPage& built) {
        const QWidget* page = built.window.get();
        for (const QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                text = button->text();
            else if (const auto* label = qobject_cast<const QLabel*>(w))
                text = label->text();
            if (text.isEmpty() || !w->isVisibleTo(page))
                continue;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString() << " \""
                                                                << text.toStdString() << "\"";
        }
    });
}
