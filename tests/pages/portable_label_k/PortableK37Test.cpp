// The K37 page: the K60 page for one model without the label presets, with the black-mark
// position and the 44 mm paper type; its batch, both layouts and the 44 mm print test.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK37.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// A plain PageTest with its own device tree, which PlugComFileAndUsb fills so a created page lists
// COM3 and USB1.
class PortableK37Page : public PageTest {
protected:
    DeviceFixture tree;
};

} // namespace

TEST_F(PortableK37Page, DefaultSettingsGiveTheGoldenBatchesInBothLanguages)
{
    // entry picks the row among entries: with two entries, 0 is the COM transcript and 1 the USB
    // one, and chinese = false builds from the English template.
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PortableK37>({.lcid = 2052, .entry = 0, .entries = 2})),
              Hex(ReadFixture("k37_default_com_2052.hex")));
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PortableK37>(
                  {.lcid = 1033, .entry = 1, .entries = 2, .portKind = PORT_USB, .chinese = false})),
              Hex(ReadFixture("k37_default_usb_1033.hex")));
}

TEST_F(PortableK37Page, ItsOwnItemsGoOutAndTheLabelPresetsNever)
{
    const CDialog_PortableK37 page;
    // The first case yields nothing because 1024, 1049 and 1050 are not built on this page, as the
    // layout test checks. The paper-type item carries one byte per width, 0F where unset and index
    // minus one where chosen: 1019 on 2 fills the first byte with 01, and 1023 on 3 fills the
    // third with 02.
    ExpectItems(page, {
        {"CPCL, work mode and offset", Snapshot(PORT_USB, {{1024, 1}, {1049, 31}, {1050, 20}}), ""},
        {"black-mark position reverse", Snapshot(PORT_USB, {{1020, 2}}), "1B1701"},
        {"only 44 mm on label paper", Snapshot(PORT_USB, {{1023, 3}}), "1B4B0F0F02"},
        {"font 8×16 with model type 0", Snapshot(PORT_USB, {{1011, 3}}, {{1011, "8×16"}}), "1B2104"},
        {"font 9×17", Snapshot(PORT_USB, {{1011, 2}}, {{1011, "9×17"}}), "1B2101"},
        {"paper types before label width, black-mark position after it",
         Snapshot(PORT_USB, {{1020, 1}, {1017, 1}, {1019, 2}, {1021, 2}}), "1B4B010F0F 1B4C00 1B1700 1B3F01"},
    });
}

TEST_F(PortableK37Page, EnglishLayoutHasEveryChineseControlWithTheEnglishLabels)
{
    PlugComFileAndUsb(tree);
    // Each pass builds a fresh page under its own locale, so the captions come from that
    // language's template.
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = MakeCreatedPage<CDialog_PortableK37>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        // None of these controls is created in either layout.
        for (int absent : {1025, 1024, 1049, 1050, 1335, 1018})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        // The controls only the Chinese template has keep their Chinese captions.
        EXPECT_EQ(page->LabelOf(1304)->text(), "纸宽");
        EXPECT_EQ(ComboItems(*page, 1304), QStringList({"80mm", "58mm", "44mm"}));
        EXPECT_EQ(page->LabelOf(1076)->text(), "次数:");
        EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
        EXPECT_EQ(page->ButtonCtrl(2116)->text(), "当日累计");
        EXPECT_EQ(page->ButtonCtrl(1290)->text(), "U口");
        EXPECT_NE(page->ListCtrl(1282), nullptr);
        // The reprint combo is disabled on "不设置".
        EXPECT_FALSE(page->GetDlgItem(1012)->isEnabled());
        EXPECT_EQ(ComboItems(*page, 1012),
                  chinese ? QStringList({"不设置", "禁止", "允许"}) : QStringList({"NoSet", "Prohibited", "Allow"}));

        ExpectLabels(*page, chinese, {
            {1005, "波特率:", "Baud Rate:"},
            {1009, "错误处理:", "Error Hanldling:"},
            {1010, "语言:", "Language:"},
            {1013, "打印浓度:", "Print Density:"},
            {1023, "44mm:", "44mm:"},
            {1014, "纸传感器灵敏度:", "Paper sensor sensitivity:"},
            {1017, "标签横向宽度:", "Label landscape width:"},
            {1016, "黑标传感器灵敏度:", "Black Mark sensor sensitivity:"},
            {1020, "黑标位置:", "Black Mark Position:"},
            {1054, "自动关机模式:", "Auto Shutdown Mode:"},
            {1012, "缺纸重打:", "rePrint:"},
            {1042, "蓝牙设置:", "Bluetooth Open:"},
            {1047, "蓝牙设备类型:", "Bluetooth Type:"},
            {1044, "打印机型号:", "Printer Type:"},
            {1048, "出厂日期:", "Factory Date:"},
        });
        EXPECT_EQ(page->ButtonCtrl(1202)->text(), chinese ? "清除走纸距离" : "Clear Walk Paper Distance");
        EXPECT_EQ(page->ButtonCtrl(1181)->text(), chinese ? "默认设置" : "Default Settings");
        EXPECT_EQ(page->ComboCtrl(1042)->currentText(), chinese ? "开启" : "on");

        // Loading the defaults shows "2" in Chinese and "Medium" in English for the same density
        // index.
        Click(*page, 1181);
        ExpectShown(*page, chinese, {
            {1020, "正面", "obverse"},   {1023, "普通纸", "Plain paper"}, {1013, "2", "Medium"},
            {1017, "576点(72mm)", "576 Dots(72mm)"}, {1054, "从不", "never"}, {1041, "是", "YES"},
        });
        EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K37");
        EXPECT_EQ(page->EditCtrl(1029)->text(), "K37 BT Printer");
        EXPECT_TRUE(page->GetDlgItem(1020)->isVisibleTo(page.get()));
        EXPECT_TRUE(page->GetDlgItem(1023)->isVisibleTo(page.get()));

        // Density "High" (English) and "3" (Chinese) both send 1B FD 02.
        Choose(*page, 1013, 3);
        EXPECT_EQ(page->ComboCtrl(1013)->currentText(), chinese ? "3" : "High");
        EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1BFD02")));
    }
}

namespace {

// A fixture with fake COM and USB printers for the timed print test.
class PortableK37Timed : public ComUsbPageTest<CDialog_PortableK37> {};

} // namespace

TEST_F(PortableK37Timed, PrintTestOf44mmPrintsFourteenByteLines)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    MakePage(1);
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
    // Taken from the page after it is made; the logo's bytes must arrive between the width lines
    // and the numbered page.
    const QByteArray logo = page->m_port.m_testLogo;
    ASSERT_GT(logo.size(), 6);
    // Index 2 is "44mm" in the paper-width list checked above.
    Choose(*page, 1304, 2);
    Click(*page, 1208);
    // The assertion pins 140 bytes, ten lines of fourteen bytes each, for the 12-column call.
    const QByteArray lines = WidthTestLines(12, 5);
    ASSERT_EQ(lines.size(), 10 * 14);
    // Over USB the order is lines, then the logo, then one numbered page.
    ExpectReceived(usb, lines + logo + NumberedTestPage(1, false));
    ExpectIdle(*page);
    QFile::remove(logoPath);
}
