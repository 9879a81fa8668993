#pragma once
// The toolbox's test printouts against fake printers: ptys presented as COM entries and a FIFO as
// LPT1, on scaled time, with the pauses the exchange took.
#include "tests/pages/PageTestSupport.h"

#include "pages/tools/CDialog_Special.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/Settings.h"
#include "tests/pages/tools/ToolboxTestSupport.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QSettings>

#include <memory>
#include <vector>

namespace toolboxtest {

inline QByteArray Gbk(const char* utf8)
{
    return platform::ToGbk(QString::fromUtf8(utf8)).value_or(QByteArray("?"));
}

class PrintoutTest : public pagetest::PageTest {
protected:
    using Page = CDialog_Special;

    void TearDown() override
    {
        page.reset();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrix", "Kestrix").remove("Toolbox/PrinterPassword");
        pagetest::PageTest::TearDown();
    }
    // A printer behind a pty presented as COMn.
    testsupport::FakePrinter& Com(int n)
    {
        auto& printer = coms[n];
        if (!printer) {
            printer = std::make_unique<testsupport::FakePrinter>();
            EXPECT_TRUE(tree.AddDosDevice(QStringLiteral("com%1").arg(n), printer->OpenPty()));
        }
        return *printer;
    }
    // A printer behind a FIFO presented as LPT1.
    testsupport::FakePrinter& Lpt1()
    {
        if (!lpt) {
            lpt = std::make_unique<testsupport::FakePrinter>();
            const QString fifo = tree.ScratchPath(QStringLiteral("lpt1.fifo"));
            EXPECT_TRUE(lpt->OpenFifo(fifo));
            EXPECT_TRUE(tree.AddDosDevice(QStringLiteral("lpt1"), fifo));
        }
        return *lpt;
    }
    // A page on toolbox entry `port`.
    void MakePage(const QString& port = QStringLiteral("COM3"))
    {
        page = pagetest::MakeCreatedPage<Page>();
        pagetest::ChooseText(*page, Page::kPort, port);
    }
    void ClickAndWait(int id)
    {
        pagetest::Click(*page, id);
        EXPECT_TRUE(WaitUntil([&] { return !page->IsJobRunning(); }));
    }
    // A click of `button` sends exactly `expected` to `printer`, pausing `pauses` on the way, and
    // shows `texts`.
    void ExpectPrintout(testsupport::FakePrinter& printer, int button, const QByteArray& expected,
                        const std::vector<int64_t>& pauses, const QStringList& texts = {})
    {
        SCOPED_TRACE(button);
        printer.ClearRecords();
        pagetest::BoxRecorder boxes;
        const pagetest::PauseLog log;
        ClickAndWait(button);
        pagetest::ExpectReceived(printer, expected);
        EXPECT_EQ(pagetest::PauseLog::Taken(), pauses);
        EXPECT_EQ(boxes.Texts(), texts);
    }

    const pagetest::ScaledTime time;
    const pagetest::Locale locale{true, 2052};
    testsupport::DeviceFixture tree;
    std::unique_ptr<testsupport::FakePrinter> coms[11];
    std::unique_ptr<testsupport::FakePrinter> lpt;
    std::unique_ptr<Page> page;
};

} // namespace toolboxtest
