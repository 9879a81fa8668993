// The J46F page, the J49 page without the serial-number row and with a label terminal's defaults:
// the golden batch of its defaults in dots, the same numbers taken as millimetres, the created
// page after Default Settings, its own speed list and traces, and its Chinese captions under an
// English UI.
#include "tests/pages/all_in_one/J49Test.h"

#include "pages/all_in_one/CDialog_J46F.h"

#include <QLabel>

using namespace pagetest;

namespace {

class J46FPage : public TreePageTest<CDialog_J46F> {};

} // namespace

TEST_F(J46FPage, DefaultSettingsInDotsGiveTheGoldenBatch)
{
    const QByteArray batch =
        DefaultSettingsBatch<CDialog_J46F>({.lcid = 2052, .entry = kJ49Usb, .portKind = PORT_USB});
    EXPECT_EQ(Hex(batch), Hex(ReadFixture("j46f_default_usb_2052.hex")));
    // No continuous-paper sensitivity and no serial number.
    EXPECT_FALSE(batch.contains(QByteArray::fromHex("1B28"))) << Hex(batch);
    EXPECT_FALSE(batch.contains(QByteArray::fromHex("1B1D"))) << Hex(batch);
}

TEST_F(J46FPage, DefaultSettingsSwitchTheLabelValuesOnAndLeaveNoSerialNumber)
{
    const auto page = Make();
    for (int absent : {J49::kSerialSwitch, J49::kSerialNumber})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    EXPECT_EQ(ComboItems(*page, 1037), QStringList({"不设置", "100mm/s", "150mm/s", "180mm/s", "200mm/"}));

    Click(*page, 1181);
    EXPECT_EQ(page->ComboCtrl(1012)->currentText(), "不设置");
    EXPECT_EQ(page->ComboCtrl(1014)->currentText(), "TSPL指令集");
    EXPECT_EQ(page->ComboCtrl(1041)->currentText(), "标签纸");
    EXPECT_EQ(page->ComboCtrl(1037)->currentText(), "100mm/s");
    EXPECT_EQ(page->ComboCtrl(1042)->currentText(), "5");
    EXPECT_EQ(page->ComboCtrl(1048)->currentText(), "打印后走到撕纸位置");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "KX-J46F");
    const struct {
        int switchId;
        int edit;
        const char* text;
    } values[] = {
        {J49::kStartSwitch, J49::kStart, "248"},       {J49::kDetectSwitch, J49::kDetect, "120"},
        {J49::kReferenceSwitch, J49::kReferenceX, "0"}, {J49::kReferenceSwitch, J49::kReferenceY, "0"},
        {J49::kGapSwitch, J49::kGap, "24"},            {J49::kWidthSwitch, J49::kWidth, "576"},
        {J49::kHeightSwitch, J49::kHeight, "320"},     {J49::kMarkWidthSwitch, J49::kMarkWidth, "24"},
        {J49::kCopiesSwitch, J49::kCopies, "1"},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.edit);
        EXPECT_EQ(page->IndexOf(v.switchId), 1);
        EXPECT_EQ(page->EditCtrl(v.edit)->text(), v.text);
        EXPECT_TRUE(page->EditCtrl(v.edit)->isEnabled());
    }

    // Unchecked: everything back to "不设置" and empty.
    Click(*page, 1181);
    for (const auto& v : values) {
        SCOPED_TRACE(v.edit);
        EXPECT_EQ(page->IndexOf(v.switchId), 0);
        EXPECT_EQ(page->EditCtrl(v.edit)->text(), "");
    }
    EXPECT_EQ(page->IndexOf(1014), 0);
}

TEST_F(J46FPage, DefaultNumbersTakenAsMillimetres)
{
    const auto page = Make();
    Choose(*page, 1000, kJ49Usb);
    Click(*page, J49::kUnitMm); // the unit switch is not reset by Default Settings
    Click(*page, 1181);
    EXPECT_TRUE(page->IsChecked(J49::kUnitMm));
    const PageState s = page->TakeSnapshot();
    EXPECT_TRUE(page->ValidateSettingInputs(s).collected.contains("标签宽度最大为72mm！"));
    const std::optional<QByteArray> batch = Build(*page, s);
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->contains(QByteArray::fromHex("1B68011200"))) << Hex(*batch); // 576 mm: 4608 dots
    EXPECT_TRUE(batch->contains(QByteArray::fromHex("1B6A0078"))) << Hex(*batch);   // 120 mm as typed
}

TEST_F(J46FPage, TracesNameTheClassAndTheCaptionsStayChinese)
{
    TraceRecorder traces;
    const auto page = Make();
    EXPECT_EQ(traces.lines, CreationTraces("CDialog_J46F"));

    const Locale english{false, 1033};
    const auto englishPage = MakeCreatedPage<CDialog_J46F>();
    EXPECT_EQ(englishPage->LabelOf(1010)->text(), "语言:");
    EXPECT_EQ(englishPage->ButtonCtrl(1030)->text(), "设置");
}
