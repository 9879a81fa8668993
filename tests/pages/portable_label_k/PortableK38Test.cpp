// The K38 page: the K14 page for wider paper. Its batch, its bitmap limit, both layouts (the
// English one with every control of the Chinese one) and its 48-column print test.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK38.h"
#include "tests/support/FakePrinter.h"

#include <memory>

using namespace pagetest;

namespace {

// Binds the shared KPage fixture to this dialog.
class PortableK38Page : public KPage<CDialog_PortableK38> {};

} // namespace

TEST_F(PortableK38Page, DefaultSettingsGiveTheGoldenBatch)
{
    EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PortableK38>({.lcid = 2052, .entry = 0, .entries = 2})),
              Hex(ReadFixture("k38_default_com_2052.hex")));
}

TEST_F(PortableK38Page, ItsOwnItemsGoOutInK14sOrder)
{
    const CDialog_PortableK38 page;
    ExpectItems(page, {
        {"80 mm label paper, 44 mm not set", Snapshot(PORT_USB, {{1019, 3}}), "1B4B020F0F"},
        {"only 44 mm black mark paper", Snapshot(PORT_USB, {{1023, 2}}), "1B4B0F0F01"},
        {"a 58 mm combo is never read", Snapshot(PORT_USB, {{1022, 3}}), ""},
        {"black-mark position reverse", Snapshot(PORT_USB, {{1020, 2}}), "1B1701"},
        {"print mode logistics", Snapshot(PORT_USB, {{1021, 1}}), "1B3F00"},
        {"label width 1536 dots", Snapshot(PORT_USB, {{1017, 4}}), "1B4C03"},
        {"density: index - 1 of the item shown", Snapshot(PORT_USB, {{1013, 5}}), "1BFD04"},
        {"paper types before label width, black-mark position and print mode after it",
         Snapshot(PORT_USB, {{1021, 2}, {1020, 1}, {1017, 1}, {1023, 1}, {1019, 2}, {1036, 1}}),
         "1B6300 1B4B010F00 1B4C00 1B1700 1B3F01"},
    });
}

TEST_F(PortableK38Page, BitmapsWiderThan576DotsAreRefusedWhileTheChecksApply)
{
    auto page = Make();
    // The shared helper probes bitmaps around the 576-dot width with the checks on and off.
    ExpectBitmapWidthLimit(*page, 576);
}

TEST_F(PortableK38Page, EnglishLayoutHasEveryChineseControlWithTheEnglishLabels)
{
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        auto page = MakeCreatedPage<CDialog_PortableK38>();
        ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "USB1"}));
        // No 58 mm combo, and the English template's hidden 1012 is not built.
        for (int absent : {1022, 1012, 1304, 1297, 2117})
            EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
        // The controls only the Chinese template has keep their Chinese captions.
        EXPECT_EQ(page->LabelOf(1076)->text(), "次数:");
        EXPECT_EQ(page->EditCtrl(1076)->text(), "1");
        EXPECT_EQ(page->ButtonCtrl(2116)->text(), "当日累计");
        EXPECT_EQ(page->ButtonCtrl(1294)->text(), "清走纸距离");
        EXPECT_EQ(page->ButtonCtrl(1295)->text(), "打印自检");
        EXPECT_EQ(page->ButtonCtrl(1296)->text(), "设置");
        // The "设置" button of the automation panel is built but disabled.
        EXPECT_FALSE(page->GetDlgItem(1296)->isEnabled());
        EXPECT_NE(page->ListCtrl(1282), nullptr);
        for (int id : {1019, 1023, 1020, 1021})
            EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;

        ExpectLabels(*page, chinese, {
            {1019, "80mm:", "80mm:"},
            {1023, "44mm:", "44mm:"},
            {1020, "黑标位置:", "Black Mark Position:"},
            {1021, "打印模式:", "Print Mode:"},
            {1017, "标签横向宽度:", "Label landscape width:"},
            {1013, "打印浓度:", "Print Density:"},
            {1011, "字体:", "Font:"},
            {1042, "蓝牙设置:", "Bluetooth Open:"},
            {1044, "打印机型号:", "Printer Type:"},
            {1005, "波特率:", "Baud Rate:"},
        });
        EXPECT_EQ(page->ButtonCtrl(1202)->text(), chinese ? "清除走纸距离与切刀次数" : "Clear Walk Paper Distance");
        EXPECT_EQ(page->ButtonCtrl(1181)->text(), chinese ? "默认设置" : "Default Settings");
        EXPECT_EQ(page->ButtonCtrl(1030)->text(), chinese ? "设置" : "Set");
        EXPECT_EQ(page->ButtonCtrl(1208)->text(), chinese ? "打印测试" : "Print Test");
        EXPECT_EQ(ComboItems(*page, 1023), chinese ? QStringList({"不设置", "普通纸", "黑标纸"})
                                                   : QStringList({"not set", "Plain paper", "Black mark paper"}));
        // Chinese lists five density levels and English three, yet index 3 sends the same byte 02
        // in both.
        EXPECT_EQ(ComboItems(*page, 1013), chinese ? QStringList({"不设置", "1", "2", "3", "4", "5"})
                                                   : QStringList({"Not Set", "Low", "Medium", "High"}));

        // Ticking Default Settings also fills the texts, and two of the checked items below come
        // from them.
        Click(*page, 1181);
        ExpectShown(*page, chinese, {
            {1019, "普通纸", "Plain paper"},        {1023, "普通纸", "Plain paper"},
            {1020, "正面", "obverse"},              {1021, "标准模式", "Standard mode"},
            {1017, "576点(72mm)", "576 Dots(72mm)"}, {1013, "2", "Medium"},
        });
        EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K38");
        EXPECT_EQ(page->EditCtrl(1029)->text(), "K38 BT Printer");

        // "Label paper" on 80 mm, 44 mm "not set"; "reverse"; "Logistics mode"; the widest label;
        // density "High" (English) and "3" (Chinese) both send 1B FD 02.
        Choose(*page, 1019, 3);
        Choose(*page, 1023, 0);
        Choose(*page, 1020, 2);
        Choose(*page, 1021, 1);
        Choose(*page, 1017, 4);
        Choose(*page, 1013, 3);
        const QByteArray batch = Build(*page, page->TakeSnapshot()).value_or("");
        // 1B130E and 1B1C06 come from the loaded default texts: 0E is the 14 characters of "K38 BT
        // Printer" and 06 the six of "KX-K38".
        for (const char* item : {"1B4B020F0F", "1B1701", "1B3F00", "1B4C03", "1BFD02", "1B130E", "1B1C06"})
            EXPECT_TRUE(batch.contains(QByteArray::fromHex(item))) << item;
    }
}

namespace {

class PortableK38Timed : public KPageTimed<CDialog_PortableK38> {};

} // namespace

TEST_F(PortableK38Timed, SetOverComWritesTheDefaultsOnceAfterThePause)
{
    ExpectDefaultsSetOverCom("k38_default_com_2052.hex");
}

TEST_F(PortableK38Timed, PrintTestPrints50ByteLinesWithTheLogoOffComOnly)
{
    const QString logoPath = WriteTestLogo(R"(C:\Temp\Test80.bmp)");
    for (const int entry : {kKUsb, kKCom}) {
        SCOPED_TRACE(entry);
        // Both port entries expect 48-column lines and one page for a count of "1".
        ExpectPrintTest(entry, -1, 48, "1", 1);
    }
    QFile::remove(logoPath);
}
