// The day-log viewer: its text, read-only and scrolled both ways; "查询" shows the same text again
// and leaves the dialog open; only "取消" or the close box end it.
#include "automation/CQueryLog.h"
#include "platform/MessageBox.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the viewer's modal loop for real; `drive` acts on the open dialog from inside the loop.
class RealModalLoop {
public:
    // Installs the dialog handler, so each dialog the program shows runs through this lambda
    // instead of opening unattended.
    explicit RealModalLoop(std::function<void(CQueryLog&)> drive)
    {
        platform::SetDialogHandler([drive = std::move(drive)](QDialog& dialog) {
            auto* viewer = qobject_cast<CQueryLog*>(&dialog);
            EXPECT_NE(viewer, nullptr);
            // A dialog that is not the viewer fails the test and is answered with 0 without being
            // shown.
            if (!viewer)
                return 0;
            // A zero-delay timer queues `drive` to run once `exec` has started its event loop;
            // `&drive` refers to the handler's own moved copy, which lives as long as the handler.
            QTimer::singleShot(0, viewer, [viewer, &drive] {
                drive(*viewer);
                // If `drive` leaves the dialog open, rejecting it lets `exec` return, so the test
                // fails instead of hanging.
                if (viewer->isVisible()) {
                    ADD_FAILURE() << "the viewer was left open";
                    viewer->reject();
                }
            });
            // The result of `exec` is the handler's answer, which `DoModal` then passes on.
            return viewer->exec();
        });
    }
    ~RealModalLoop()
    {
        // Runs at the end of each test's scope, after `DoModal` has returned.
        testsupport::FailUnexpectedDialogs();
    }
};

// Two log lines, the second a counter record with its line feed inside.
const QString kLog = QStringLiteral("[2024-03-15 10:00:00] 程序重新启动\r\n[2024-03-15 10:01:00] *成功:1,失败:0\n\r\n");

} // namespace

TEST(CQueryLog, ShowsTheGivenTextReadOnlyAndScrolledBothWays)
{
    CQueryLog viewer;
    viewer.m_strText = kLog;
    bool shown = false;
    RealModalLoop loop([&](CQueryLog& v) {
        shown = true;
        EXPECT_EQ(v.windowTitle(), "设置记录查询");
        EXPECT_EQ(v.findChild<QPlainTextEdit*>("1027"), v.m_edit);
        EXPECT_TRUE(v.m_edit->isReadOnly());
        EXPECT_EQ(v.m_edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(v.m_edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(v.m_edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The split accepts any line ending. The second log line ends in LF then CR LF, which
        // leaves an empty third element that is not checked.
        const QStringList lines = v.m_edit->toPlainText().split(QRegularExpression("\r\n|\n|\r"));
        EXPECT_EQ(lines.value(0), "[2024-03-15 10:00:00] 程序重新启动");
        EXPECT_EQ(lines.value(1), "[2024-03-15 10:01:00] *成功:1,失败:0");
        EXPECT_EQ(v.m_query->text(), "查询");
        EXPECT_TRUE(v.m_query->isDefault());
        EXPECT_EQ(v.m_cancel->text(), "取消");
        v.m_cancel->click();
    });
    // The cancel button ends the dialog with `IDCANCEL`, and the dialog's own result is
    // `Rejected`.
    EXPECT_EQ(viewer.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
}

TEST(CQueryLog, QueryShowsTheSameTextAndOnlyCancelOrTheCloseBoxEndIt)
{
    const struct {
        const char* name;
        std::function<void(CQueryLog&)> end;
    } endings[] = {
        {"取消", [](CQueryLog& v) { v.m_cancel->click(); }},
        {"close box", [](CQueryLog& v) { v.close(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Each ending gets a fresh viewer and its own modal loop.
        CQueryLog viewer;
        viewer.m_strText = kLog;
        RealModalLoop loop([&](CQueryLog& v) {
            const QString before = v.m_edit->toPlainText();
            // Two clicks show that the query button can repeat without closing the dialog or
            // changing the text.
            v.m_query->click();
            v.m_query->click();
            EXPECT_TRUE(v.isVisible());
            EXPECT_EQ(v.m_edit->toPlainText(), before);
            ending.end(v);
            EXPECT_FALSE(v.isVisible());
        });
        EXPECT_EQ(viewer.DoModal(), platform::IDCANCEL);
    }
}

TEST(CQueryLog, AnEmptyTextShowsAnEmptyEdit)
{
    // `m_strText` is left at its default here.
    CQueryLog viewer;
    RealModalLoop loop([](CQueryLog& v) {
        EXPECT_TRUE(v.m_edit->toPlainText().isEmpty());
        v.m_cancel->click();
    });
    EXPECT_EQ(viewer.DoModal(), platform::IDCANCEL);
}
