// The tray icon of the main window: its menu, the busy rules, minimising and Exit.
#include "app/CKestrixDlg.h"
#include "core/CKestrixApp.h"
#include "platform/UiLanguage.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// Lists each menu action as its numeric command id and text, e.g. "32778 Exit", so one comparison
// checks ids, texts and order.
QStringList MenuTexts(const CKestrixDlg& dlg)
{
    QStringList texts;
    for (const QAction* action : dlg.m_trayMenu->actions())
        texts << QString("%1 %2").arg(action->data().toInt()).arg(action->text());
    return texts;
}

} // namespace

TEST(Tray, MenuItemsInBothLanguages)
{
    const struct {
        bool chinese;
        QStringList items;
    } cases[] = {
        {false, {"32779 Check Update", "32778 Exit"}},
        {true, {QString::fromUtf8("32779 检查更新"), QString::fromUtf8("32778 退出")}},
    };
    for (const auto& c : cases) {
        platform::SetChineseUiOverride(c.chinese);
        // A dialog with no pages is enough, since the tray menu is built in the current language
        // when the dialog is constructed.
        CKestrixDlg dlg{std::vector<PageMember>{}};
        EXPECT_EQ(MenuTexts(dlg), c.items);
    }
    platform::SetChineseUiOverride(std::nullopt);
}

TEST(Tray, RightClickOpensTheMenuOnlyWhileNothingRuns)
{
    // Rows cover every combination of the app's busy flag and the dialog's updating flag; only 0
    // and 0 opens the menu.
    const struct {
        int busy;
        int updating;
        bool menu;
    } cases[] = {
        {0, 0, true},
        {1, 0, false}, // a page's worker talks to a printer
        {0, 1, false}, // the update runs
        {1, 1, false},
    };
    CKestrixDlg dlg{std::vector<PageMember>{}};
    dlg.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << ", updating " << c.updating);
        theApp.m_bBusy = c.busy;
        dlg.m_bUpdating = c.updating;
        dlg.OnTrayNotify(QSystemTrayIcon::Context);
        EXPECT_EQ(dlg.m_trayMenu->isVisible(), c.menu);
        // Closed again so the next row starts with the menu hidden.
        dlg.m_trayMenu->hide();
        // A left click brings the window back whatever runs.
        dlg.hide();
        dlg.OnTrayNotify(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.isMinimized());
    }
    // Resets both flags so later tests see an idle app.
    theApp.m_bBusy = 0;
    dlg.m_bUpdating = 0;
}

TEST(Tray, WithoutASystemTrayMinimisingKeepsTheWindow)
{
    // The offscreen platform reports no system tray, which is the case this test needs.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the tests run offscreen";
    CKestrixDlg dlg{std::vector<PageMember>{}};
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_nid->isVisible());
    EXPECT_EQ(dlg.m_nid->toolTip(), dlg.windowTitle());
    // With the tray icon hidden, minimising must leave the window visible, since there would be no
    // icon to bring it back from.
    dlg.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
}

TEST(Tray, ExitClosesTheWindow)
{
    CKestrixDlg dlg{std::vector<PageMember>{}};
    dlg.show();
    for (QAction* action : dlg.m_trayMenu->actions()) {
        if (action->data().toInt() == CKestrixDlg::ID_EXIT)
            action->trigger();
    }
    EXPECT_TRUE(dlg.isVisible()); // posted, as the menu's command is
    // Pumps events up to 100 times for at most 20 ms each, about two seconds, until the posted
    // close hides the window.
    for (int i = 0; i < 100 && dlg.isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nCloseMode, 0);
}
