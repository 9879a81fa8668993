// The K52 page: the F66 page with the label rows shown; its batch, its label rows and their
// defaults, the mark offset's range, and the marking of the mark texts after a Set against a fake
// printer behind a pty presented as COM3.
#include "tests/pages/portable_label_k/KPageTest.h"

#include "pages/portable_label_k/CDialog_PortableK52.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace pagetest;

namespace {

using Page = CDialog_PortableK52;
constexpr int kCom = kKCom;

class PortableK52Page : public KPage<Page> {};

} // namespace

TEST_F(PortableK52Page, DefaultSettingsGiveTheF66BatchWithTheLabelItems)
{
    const QByteArray batch = KDefaults<Page>(2052, kCom);
    EXPECT_EQ(Hex(batch), Hex(ReadFixture("k52_default_com_2052.hex")));

    // The F66 batch with the density, the label items and the two names of the K52.
    QByteArray f66 = ReadFixture("f66_default_com_2052.hex");
    const auto after = [&f66](const char* anchor, const char* items) {
        const QByteArray a = QByteArray::fromHex(anchor);
        f66.insert(f66.indexOf(a) + a.size(), QByteArray::fromHex(items));
    };
    f66.replace(QByteArray::fromHex("1BFD02"), QByteArray::fromHex("1BFD01"));
    after("1BFD01", "1B2810");
    after("1B4B00000000", "1B7528");
    after("1B5E0201", "1D2846040002006000 1B4C00 1B3F01");
    f66.replace("F66 BT Printer", "K52 BT Printer");
    f66.replace(QByteArray("\x1B\x1C\x03" "F66"), QByteArray("\x1B\x1C\x06" "KX-K52"));
    EXPECT_EQ(Hex(batch), Hex(f66));
}

TEST_F(PortableK52Page, LabelRowsGoOutAsTheirItems)
{
    const Page page; // the batch needs no window
    ExpectItems(page, {
        {"only 80 mm on label paper", Snapshot(PORT_USB, {{1019, 3}}), "1B4B020F0F0F"},
        {"mark width 300: its low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1037, "300"}}), "1B752C"},
        {"mark offset 65535", Snapshot(PORT_USB, {{1050, 1}}, {{1039, "65535"}}), "1D284604000200FFFF"},
        {"mark offset 0", Snapshot(PORT_USB, {{1050, 1}}, {{1039, "0"}}), "1D2846040002000000"},
        {"label sensor 33", Snapshot(PORT_USB, {{1014, 33}}), "1B2821"},
        {"label width 1536点(192mm)", Snapshot(PORT_USB, {{1017, 4}}), "1B4C03"},
        {"print mode 物流模式", Snapshot(PORT_USB, {{1021, 1}}), "1B3F00"},
        {"mark texts switched off", Snapshot(PORT_USB, {}, {{1037, "40"}, {1039, "96"}}), ""},
    });
    // An offset its two bytes cannot hold fails the build: nothing of the batch goes out.
    for (const char* offset : {"70000", "65536", "-1"}) {
        SCOPED_TRACE(offset);
        QString why;
        EXPECT_FALSE(Build(page, Snapshot(PORT_USB, {{1050, 1}, {1013, 1}}, {{1039, offset}}), &why));
        EXPECT_EQ(why, platform::LoadStringId(sid::SettingValueOutOfRange).arg(offset));
    }
}

TEST_F(PortableK52Page, LabelRowsAreShownWithLabelPaperAndTheirDefaults)
{
    PlugComFileAndUsb(tree);
    auto page = MakeCreatedPage<Page>();
    for (int id : {1014, 1017, 1021, 1049, 1037, Page::kMarkWidthUnit, 1050, 1039, Page::kMarkOffsetUnit})
        EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(page.get())) << id;
    EXPECT_EQ(page->LabelOf(1014)->text(), "标签传感器灵敏度:");
    EXPECT_EQ(page->StaticCtrl(Page::kMarkWidthUnit)->text(), "dot");
    for (int id : {1019, 1022, 1023, 1024})
        EXPECT_EQ(ComboItems(*page, id), QStringList({"不设置", "普通纸", "黑标纸", "标签纸"})) << id;
    // Not ticked: the mark texts stay empty and their edits disabled.
    EXPECT_FALSE(page->GetDlgItem(1037)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1039)->text(), "");

    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1013)->currentText(), "2");
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "16");
    EXPECT_EQ(page->ComboCtrl(1017)->currentText(), "576点(72mm)");
    EXPECT_EQ(page->ComboCtrl(1021)->currentText(), "标准模式");
    EXPECT_EQ(page->ComboCtrl(1049)->currentText(), "设置");
    EXPECT_EQ(page->EditCtrl(1037)->text(), "40");
    EXPECT_EQ(page->EditCtrl(1039)->text(), "96");
    EXPECT_TRUE(page->GetDlgItem(1039)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-K52");
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K52 BT Printer");
    // The Bluetooth switch writes the K52's name.
    Choose(*page, 1042, 1);
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->EditCtrl(1029)->text(), "K52 BT Printer");
}

namespace {

class PortableK52Timed : public ComUsbPageTest<Page> {};

} // namespace

TEST_F(PortableK52Timed, MarkOffsetBeyondTwoBytesIsRefusedWithNothingSent)
{
    MakePage(kCom);
    Click(*page, 1181);
    Type(*page, 1039, "70000");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SettingValueOutOfRange).arg("70000")}));
    EXPECT_FALSE(com.WaitForReceived(1, 500));
    ExpectIdle(*page);
}

TEST_F(PortableK52Timed, MarkTextsAreComparedWithTheModelDefaultsAfterASet)
{
    MakePage(kCom);
    Click(*page, 1181);
    Type(*page, 1037, "50");
    EXPECT_TRUE(Red(page->GetDlgItem(1037)));
    {
        BoxRecorder boxes;
        Click(*page, 1030);
        EXPECT_EQ(boxes.Texts(), QStringList({"设置完成！"}));
    }
    // The set is done once its write went out; the printer may still be reading it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return com.Received().contains(QByteArray::fromHex("1B7532")); }, 5000))
        << Hex(com.Received());
    ExpectIdle(*page);
    Type(*page, 1037, "40");
    EXPECT_FALSE(Red(page->GetDlgItem(1037)));
    Type(*page, 1037, "50");
    EXPECT_TRUE(Red(page->GetDlgItem(1037)));
}
