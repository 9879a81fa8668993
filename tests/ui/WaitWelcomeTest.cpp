/*
 * Tests the wait box and the welcome splash, with the UI language forced through an override that
 * LanguageGuard sets and clears. The wait tests call OnProgress directly and read the label, the
 * message counter and the stored text. They check that the text restarts on the first and every
 * tenth message, that a percentage appears only at a restart, and that only reject ends the box.
 * The welcome test checks the fixed text of each language, the label's "\n" line breaks and the
 * 35-point font.
 */
#include "platform/UiLanguage.h"
#include "ui/CDialog_Wait.h"
#include "ui/CDialog_Welcome.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Clearing the override in the destructor keeps one case's language from leaking into the next
// case or test.
struct LanguageGuard {
    explicit LanguageGuard(bool chinese) { platform::SetChineseUiOverride(chinese); }
    ~LanguageGuard() { platform::SetChineseUiOverride(std::nullopt); }
};

QString Dots(int n)
{
    return QString(n, '.');
}

} // namespace

TEST(WaitBox, TextRestartsOnTheFirstAndEveryTenthMessage)
{
    const LanguageGuard english(false);
    CDialog_Wait box;
    // Message number (from 0) -> the text after it: restarts at 0, 9, 19, 29 with one dot.
    const struct {
        int tick;
        QString text;
    } expected[] = {
        {0, "Setting."},           {1, "Setting.."},  {8, "Setting" + Dots(9)}, {9, "Setting."},
        {10, "Setting.."},         {18, "Setting" + Dots(10)}, {19, "Setting."}, {28, "Setting" + Dots(10)},
        {29, "Setting."},
    };
    QStringList seen;
    for (int tick = 0; tick < 30; ++tick) {
        // A non-zero wParam selects the setting text, and lParam 0 adds no percentage.
        EXPECT_EQ(box.OnProgress(1, 0), 0);
        seen << box.m_label->text();
    }
    for (const auto& e : expected)
        EXPECT_EQ(seen[e.tick], e.text) << "message " << e.tick;
    EXPECT_EQ(box.m_nTicks, 30);
    EXPECT_EQ(box.m_strLabel, seen.last());
}

TEST(WaitBox, PercentShowsOnlyAtARestart)
{
    const struct {
        bool chinese;
        QString first, second, restart;
    } cases[] = {
        {false, "Downloading 45%.", "Downloading 45%..", "Downloading 60%."},
        {true, "正在下载 45%.", "正在下载 45%..", "正在下载 60%."},
    };
    for (const auto& c : cases) {
        const LanguageGuard language(c.chinese);
        CDialog_Wait box;
        box.OnProgress(0, 45);
        EXPECT_EQ(box.m_label->text(), c.first);
        box.OnProgress(0, 50); // between restarts: not shown
        EXPECT_EQ(box.m_label->text(), c.second);
        // Messages 2 to 8 bring the count to 9, so the next call is the restart.
        for (int tick = 2; tick < 9; ++tick)
            box.OnProgress(0, 55);
        box.OnProgress(0, 60); // the tenth message restarts with its own percentage
        EXPECT_EQ(box.m_label->text(), c.restart);
    }
}

TEST(WaitBox, EndsOnlyThroughCancel)
{
    CDialog_Wait box;
    bool visibleAfterClose = false;
    // The zero-time single shot runs only once exec has started its event loop. It acts on the box
    // while it is shown modally, which a direct call before the blocking exec could not do.
    QTimer::singleShot(0, &box, [&] {
        box.OnProgress(1, 0);
        box.close(); // a close request from the window system is refused
        visibleAfterClose = box.isVisible();
        box.reject(); // the page's IDCANCEL
    });
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(box.isVisible());
}

TEST(WelcomeBox, ShowsTheFixedWelcomeTextOfTheLanguage)
{
    const struct {
        bool chinese;
        QString text;
    } cases[] = {
        {false, "Welcome to use \r\nKestrix(2.0043)\r\nLoading please wait......"},
        {true, "欢迎使用Kestrix（2.0043）\r\n正在加载，请稍等......"},
    };
    for (const auto& c : cases) {
        const LanguageGuard language(c.chinese);
        CDialog_Welcome box;
        EXPECT_EQ(CDialog_Welcome::WelcomeText(), c.text);
        EXPECT_EQ(box.m_text->text(), QString(c.text).replace("\r\n", "\n"));
        EXPECT_EQ(box.m_font.pointSize(), 35);
    }
}
