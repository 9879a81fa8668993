#pragma once
// What the tests of the K pages built on the K series' table share: the batch of the defaults, and a
// page of type `Page` against fake printers on COM3 and USB1 with its Set of the defaults and its
// print test by paper width.
#include "tests/pages/PageTestSupport.h"

#include <QFile>

#include <functional>
#include <initializer_list>

namespace pagetest {

// The batch of a K page with Default Settings ticked on entry 0 (COM3) or 1 (USB1): a K page lists
// no parallel port and no NET.
template <class Page>
QByteArray KDefaultSettingsBatch(int lcid, int entry, std::function<void(CModelPage&)> after = {})
{
    return DefaultSettingsBatch<Page>(
        {.lcid = lcid, .entry = entry, .entries = 2, .portKind = entry == 0 ? PORT_COM : PORT_USB, .after = after});
}

template <class Page>
class KPageTimed : public ComUsbPageTest<Page> {
protected:
    static constexpr int kCom = 0;
    static constexpr int kUsb = 1;

    // A new page listing COM3 and USB1, with `entry` selected.
    void Make(int entry)
    {
        this->MakePage(entry);
        ASSERT_EQ(PortEntries(*this->page), QStringList({"COM3", "USB1"}));
    }

    // Default Settings ticked and Set over COM: `golden` arrives in one write after the auto
    // power-off's pause, "设置完成！" is shown, nothing goes to USB.
    void ExpectDefaultsSetOverCom(const QByteArray& golden)
    {
        Make(kCom);
        Click(*this->page, 1181);
        BoxRecorder boxes;
        const ArrivalWatch arrival(this->com);
        Click(*this->page, 1030);
        ASSERT_GE(arrival.Ms(), 0);
        EXPECT_GE(arrival.Ms(), 3000);
        ExpectReceived(this->com, golden);
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
        ExpectIdle(*this->page);
        EXPECT_TRUE(this->usb.Received().isEmpty());
    }

    struct WidthCase {
        int entry;
        int width;   // item of the paper width 1304
        int columns; // letters a line
        const char* count;
        int pages;
    };
    // Each case on a new page: five glyph and five letter lines by the paper width, the test logo
    // on USB only, the numbered pages. Then the paper width goes back to "80mm" with the defaults,
    // marking nothing.
    void ExpectPrintTests(std::initializer_list<WidthCase> cases)
    {
        const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
        for (const WidthCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.entry << " " << c.width << " " << c.count);
            this->com.ClearRecords();
            this->usb.ClearRecords();
            Make(c.entry);
            CModelPage& page = *this->page;
            const QByteArray logo = page.m_port.m_testLogo;
            ASSERT_GT(logo.size(), 6);
            Choose(page, 1304, c.width);
            Type(page, 1076, c.count);
            Click(page, 1208);
            QByteArray expected = WidthTestLines(c.columns, 5);
            if (c.entry == kUsb)
                expected += logo;
            for (int p = 1; p <= c.pages; ++p)
                expected += NumberedTestPage(p, false);
            ExpectReceived(c.entry == kUsb ? this->usb : this->com, expected);
            ExpectIdle(page);
        }
        Choose(*this->page, 1304, 1);
        EXPECT_FALSE(this->page->IsChosen(1304));
        Click(*this->page, 1181);
        EXPECT_EQ(this->page->ComboCtrl(1304)->currentText(), "80mm");
        QFile::remove(logoPath);
    }
};

} // namespace pagetest
