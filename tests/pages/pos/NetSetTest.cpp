// The network sub-page: a window-less member of the POSB5 page; when a window is made for it, its
// MAC-edit chain and its requests, which have no printer address and so never reach a printer.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_NetSet.h"
#include "pages/pos/CDialog_PosB5.h"

#include <QApplication>

#include <memory>

using namespace pagetest;

namespace {

class NetSetPage : public PageTest {
protected:
    // The sub-page's window, shown and active so that the focus can be looked at.
    void CreateShown()
    {
        netSet.Create();
        QWidget* w = netSet.GetSafeHwnd();
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    const Locale locale{true, 2052};
    CDialog_NetSet netSet;
};

// The web client's pauses after a request pass on scaled time.
class NetSetTimed : public NetSetPage {
protected:
    const ScaledTime time;
};

} // namespace

TEST_F(NetSetPage, LivesWithThePosB5PageWithoutAWindow)
{
    auto page = std::make_unique<CDialog_PosB5>();
    EXPECT_EQ(page->m_netSetPage.GetSafeHwnd(), nullptr);
    page->Create();
    page->show();
    EXPECT_EQ(page->m_netSetPage.GetSafeHwnd(), nullptr);
    EXPECT_EQ(page->m_netSetPage.EditCtrl(1050), nullptr);
    // No window of the sub-page's template exists anywhere.
    for (const QWidget* w : QApplication::allWidgets())
        EXPECT_NE(w->objectName(), "175");
    page.reset(); // its port object finds no open port
}

TEST_F(NetSetPage, ItsButtonsAreDisabledAndItsLabelsChinese)
{
    netSet.Create();
    for (int id : {1229, 1230, 1231}) {
        ASSERT_NE(netSet.ButtonCtrl(id), nullptr) << id;
        EXPECT_FALSE(netSet.ButtonCtrl(id)->isEnabled()) << id;
    }
    EXPECT_EQ(netSet.ButtonCtrl(1231)->text(), "生成随机MAC");
    for (int id : CDialog_NetSet::kAddresses)
        EXPECT_NE(netSet.IpCtrl(id), nullptr) << id;
    for (int id : CDialog_NetSet::kMacEdits) {
        ASSERT_NE(netSet.EditCtrl(id), nullptr) << id;
        EXPECT_EQ(netSet.EditCtrl(id)->maxLength(), 32767) << id; // no limit of its own
    }
}

TEST_F(NetSetPage, TwoCharactersMoveTheFocusToTheNextOctetWithItsTextSelected)
{
    CreateShown();
    const struct {
        const char* name;
        int typedInto;
        const char* before;
        int focused;
    } cases[] = {
        {"1051 to 1052", 1051, "0", 1052},
        {"1052 to 1054", 1052, "0", 1054},
        {"one character stays", 1050, "", 1050},
        {"a third character in 1051 stays", 1051, "AB", 1051},
        {"a third character in 1056 stays", 1056, "AB", 1056},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : CDialog_NetSet::kMacEdits)
            netSet.EditCtrl(id)->setText("FF");
        QLineEdit* edit = netSet.EditCtrl(c.typedInto);
        edit->setText(c.before);
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_EQ(QApplication::focusWidget(), netSet.EditCtrl(c.focused));
        if (c.focused != c.typedInto) {
            EXPECT_EQ(netSet.EditCtrl(c.focused)->selectedText(), "FF");
        }
    }
    EXPECT_EQ(netSet.EditCtrl(1056)->text(), "ABA"); // upper case, and no length limit of its own
}

TEST_F(NetSetTimed, GetAndSetWithoutAnAddressFailAndLeaveTheFields)
{
    CreateShown();
    const char* const octets[] = {"02", "5A", "C3", "11", "22", "33"};
    for (size_t i = 0; i < CDialog_NetSet::kMacEdits.size(); ++i)
        netSet.EditCtrl(CDialog_NetSet::kMacEdits[i])->setText(octets[i]);
    netSet.IpCtrl(1218)->SetText("127.0.0.9");

    BoxRecorder boxes;
    netSet.OnGetNetParams();
    netSet.OnSetNetParams();
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数获取失败！", "网口参数设置失败！"}));
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.request.caption, "提示");
    EXPECT_EQ(netSet.m_strMessage, "网口参数设置失败！");
    for (size_t i = 0; i < CDialog_NetSet::kMacEdits.size(); ++i)
        EXPECT_EQ(netSet.EditCtrl(CDialog_NetSet::kMacEdits[i])->text(), octets[i]);
    EXPECT_EQ(netSet.IpCtrl(1218)->Text(), "127.0.0.9");

    // The web page's print test is posted silently.
    netSet.OnPostPrintTest();
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(NetSetTimed, GetAndSetWithoutAWindowGiveTheirFailureTexts)
{
    const Locale english(false, 1033);
    BoxRecorder boxes;
    netSet.OnGetNetParams();
    netSet.OnSetNetParams();
    EXPECT_EQ(boxes.Texts(), QStringList({"Get network port param failed!", "Set network port param failed!"}));
    EXPECT_EQ(netSet.GetSafeHwnd(), nullptr);
}
