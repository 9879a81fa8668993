#pragma once
// What the tests of the K pages share: a page on scaled time with fake printers behind ptys
// presented as COM3 and USB1 (the only kinds a K page lists), the Set of its defaults over COM and
// its print test by paper width.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_label_k/KSeriesItems.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"

#include <QDate>
#include <QFile>

#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace pagetest {

constexpr int kKCom = 0; // port entry COM3
constexpr int kKUsb = 1; // port entry USB1

// The batch of a K page with Default Settings ticked on port entry `entry` (COM3 or USB1).
template <class Page>
QByteArray KDefaults(int lcid, int entry, std::function<void(CModelPage&)> after = {})
{
    return DefaultSettingsBatch<Page>(
        {.lcid = lcid, .entry = entry, .entries = 2, .portKind = entry == kKCom ? PORT_COM : PORT_USB, .after = after});
}

// How long the batch that `page` builds of `s` waits before it is written (ms).
inline int PauseOf(const CModelPage& page, const PageState& s)
{
    SettingBatch batch;
    QString message;
    EXPECT_TRUE(page.BuildSettings(s, batch, message));
    return batch.pauseMs();
}

// A K page under a Chinese UI and locale 2052 on COM3 (a file) and USB1 (TreePageTest).
template <class Page>
class KPage : public TreePageTest<Page> {
protected:
    // Monochrome bitmaps of `maxWidth` dots pass; one dot more is refused while the checks apply
    // (string 133 shown) and passes while they are bypassed.
    void ExpectBitmapWidthLimit(Page& page, int maxWidth)
    {
        for (const auto& [width, skip, passes] : {std::tuple{maxWidth, 0, true}, std::tuple{maxWidth + 1, 0, false},
                                                  std::tuple{maxWidth + 1, 1, true}}) {
            SCOPED_TRACE(testing::Message() << width << " " << skip);
            theApp.m_bSkipValidation = skip;
            testbmp::Shape shape;
            shape.width = width;
            const QString path = this->tree.ScratchPath(QStringLiteral("logo%1.bmp").arg(width));
            testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
            BoxRecorder boxes;
            EXPECT_EQ(page.CheckBitmapForDownload(path, true), passes);
            EXPECT_EQ(boxes.Texts(), passes ? QStringList() : QStringList({platform::LoadStringId(sid::BitmapTooWide)}));
        }
    }
};

// A text of a control in the Chinese and in the English layout.
struct BothTexts {
    int id;
    const char* chinese;
    const char* english;
};
// The label in front of each control, in the layout of the UI language.
inline void ExpectLabels(const CModelPage& page, bool chinese, std::initializer_list<BothTexts> labels)
{
    for (const BothTexts& l : labels)
        EXPECT_EQ(page.LabelOf(l.id)->text(), chinese ? l.chinese : l.english) << l.id;
}
// The item each combo shows, in the layout of the UI language.
inline void ExpectShown(const CModelPage& page, bool chinese, std::initializer_list<BothTexts> items)
{
    for (const BothTexts& i : items)
        EXPECT_EQ(page.ComboCtrl(i.id)->currentText(), chinese ? i.chinese : i.english) << i.id;
}

// Scaled time: a suite using it ends in "Timed".
template <class Page>
class KPageTimed : public ComUsbPageTest<Page> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest<Page>::TearDown();
    }
    // A new page with entry `entry` selected.
    void Make(int entry)
    {
        this->MakePage(entry);
        ASSERT_EQ(PortEntries(*this->page), entries);
    }
    // The fake printer behind entry `entry`.
    testsupport::FakePrinter& PrinterOf(int entry) { return entries[entry].startsWith("USB") ? this->usb : this->com; }
    // Default Settings ticked, Set on entry `entry`: the golden batch in one write, no sooner than
    // the auto power-off's pause, then "Set Completed!"; nothing on the other printer.
    void ExpectDefaultsSet(int entry, const char* golden)
    {
        Make(entry);
        testsupport::FakePrinter& printer = PrinterOf(entry);
        Click(*this->page, 1181);
        BoxRecorder boxes;
        const ArrivalWatch arrival(printer);
        Click(*this->page, 1030);
        ASSERT_GE(arrival.Ms(), 0);
        EXPECT_GE(arrival.Ms(), kseries::kPowerOffPauseMs);
        ExpectReceived(printer, ReadFixture(golden));
        EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
        ExpectIdle(*this->page);
        EXPECT_TRUE((&printer == &this->usb ? this->com : this->usb).Received().isEmpty());
    }
    void ExpectDefaultsSetOverCom(const char* golden) { ExpectDefaultsSet(kKCom, golden); }
    // A new page on entry `entry`, paper width item `width` of 1304 (-1: left as it starts), count
    // `count`, Print Test: five lines of `columns` glyph columns and five of letters, the test logo
    // (not over COM), `pages` numbered pages; the page idle again.
    void ExpectPrintTest(int entry, int width, int columns, const char* count, int pages)
    {
        this->com.ClearRecords();
        this->usb.ClearRecords();
        Make(entry);
        const QByteArray logo = this->page->m_port.m_testLogo;
        ASSERT_GT(logo.size(), 6);
        if (width >= 0)
            Choose(*this->page, 1304, width);
        this->page->SetWindowText(1076, count);
        Click(*this->page, 1208);
        QByteArray expected = WidthTestLines(columns, 5);
        ASSERT_EQ(expected.size(), 10 * (columns + 2));
        if (&PrinterOf(entry) == &this->usb)
            expected += logo;
        for (int p = 1; p <= pages; ++p)
            expected += NumberedTestPage(p, false);
        ExpectReceived(PrinterOf(entry), expected);
        ExpectIdle(*this->page);
    }

    struct WidthCase {
        int entry;
        int width;   // item of the paper width 1304
        int columns; // letters a line
        const char* count;
        int pages;
    };
    // Each case as ExpectPrintTest on a new page. Then the paper width goes back to "80mm" with
    // the defaults, marking nothing.
    void ExpectPrintTests(std::initializer_list<WidthCase> cases)
    {
        const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
        for (const WidthCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.entry << " " << c.width << " " << c.count);
            ExpectPrintTest(c.entry, c.width, c.columns, c.count, c.pages);
        }
        Choose(*this->page, 1304, 1);
        EXPECT_FALSE(this->page->IsChosen(1304));
        Click(*this->page, 1181);
        EXPECT_EQ(this->page->ComboCtrl(1304)->currentText(), "80mm");
        QFile::remove(logoPath);
    }

    // The entries the page lists (a page of USB printers alone says {"USB1"}).
    QStringList entries{"COM3", "USB1"};
};

} // namespace pagetest
