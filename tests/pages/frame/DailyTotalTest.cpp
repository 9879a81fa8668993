// "当日累计" on the pages with an automation panel: the control values are taken in, the day log is
// read anew at each click and shown in the viewer as code-page-936 text.
#include "tests/pages/PageTestSupport.h"

#include "automation/CQueryLog.h"
#include "core/CDayLog.h"
#include "pages/pos/CDialog_PosA4.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_PosG1.h"
#include "tests/support/DayLogCapture.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

using namespace pagetest;

namespace {

// Answers every viewer in place of its modal loop and keeps the text each one showed.
class ViewerRecorder {
public:
    ViewerRecorder()
    {
        platform::SetDialogHandler([this](QDialog& dialog) {
            auto* viewer = qobject_cast<CQueryLog*>(&dialog);
            EXPECT_NE(viewer, nullptr) << dialog.windowTitle().toStdString();
            if (viewer)
                shown.append(viewer->m_edit->toPlainText());
            return 0;
        });
    }
    ~ViewerRecorder()
    {
        testsupport::FailUnexpectedDialogs();
    }
    ViewerRecorder(const ViewerRecorder&) = delete;
    ViewerRecorder& operator=(const ViewerRecorder&) = delete;

    QStringList shown;
};

QStringList Lines(const QString& text)
{
    return text.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
}

const struct {
    const char* name;
    std::function<std::unique_ptr<CModelPage>()> make;
} kPagesWithPanel[] = {
    {"POSA8", [] { return std::make_unique<CDialog_PosA8>(); }},
    {"POSA4", [] { return std::make_unique<CDialog_PosA4>(); }},
    {"POSG1", [] { return std::make_unique<CDialog_PosG1>(); }},
};

class DailyTotal : public PageTest {
protected:
    const Locale locale{true, 2052};
};

} // namespace

TEST_F(DailyTotal, EachClickShowsTheWholeDayLogAsItIsThen)
{
    for (const auto& p : kPagesWithPanel) {
        SCOPED_TRACE(p.name);
        testsupport::DayLogCapture log;
        ASSERT_TRUE(log.IsOpen());
        ASSERT_TRUE(theDayLog.WriteLog(QStringLiteral("=============重启程序=============")));
        auto page = p.make();
        page->Create();
        ViewerRecorder viewers;

        Click(*page, page->Ids().autoDailyTotal);
        ASSERT_EQ(viewers.shown.size(), 1);
        const QStringList first = Lines(viewers.shown[0].remove(QLatin1Char('\r')));
        ASSERT_EQ(first.size(), 1);
        EXPECT_TRUE(first[0].endsWith(QStringLiteral("] =============重启程序============="))) << first[0].toStdString();

        // What the run writes meanwhile is there at the next click; the counter record keeps the
        // line feed inside it.
        ASSERT_TRUE(theDayLog.WriteLog(QStringLiteral("U口调试成功")));
        ASSERT_TRUE(testsupport::AppendCounterRecord(theDayLog.Path(), 1, 0));
        Click(*page, page->Ids().autoDailyTotal);
        ASSERT_EQ(viewers.shown.size(), 2);
        const QStringList second = Lines(viewers.shown[1].remove(QLatin1Char('\r')));
        ASSERT_EQ(second.size(), 3);
        EXPECT_EQ(second[0], first[0]);
        EXPECT_TRUE(second[1].endsWith(QStringLiteral("] U口调试成功")));
        EXPECT_TRUE(second[2].endsWith(QStringLiteral("] *成功:1,失败:0")));
        EXPECT_TRUE(page->m_strDayLogText.contains(QStringLiteral("*成功:1,失败:0\n\r\n")));
    }
}

TEST_F(DailyTotal, TakesTheControlsInAndShowsNothingWithoutALog)
{
    // The program's own day log stays closed in tests (no c:\Temp): an empty viewer, no message.
    ASSERT_FALSE(theDayLog.IsOpen());
    CDialog_PosA8 page;
    page.Create();
    page.EditCtrl(page.Ids().countEdit)->setText(QStringLiteral("7")); // no handler runs for this
    ViewerRecorder viewers;
    Click(page, page.Ids().autoDailyTotal);
    ASSERT_EQ(viewers.shown.size(), 1);
    EXPECT_TRUE(viewers.shown[0].isEmpty());
    EXPECT_TRUE(page.m_strDayLogText.isEmpty());
    EXPECT_EQ(page.m_strTestCount, "7");
}
