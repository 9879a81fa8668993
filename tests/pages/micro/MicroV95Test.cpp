// The V95 page: the V93 page with the heating-element type 1020 (index + 1, after the paper-near-end
// item) and the cutting print test of 48 columns; its batch, its layouts and its print test against
// a fake printer behind a pty presented as USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/micro/CDialog_MicroV95.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>

#include <memory>

using namespace pagetest;

namespace {

// Alias of the page's own heater-type control id, so every expectation below follows the page's
// constant rather than a copied number.
constexpr int kHeaterType = CDialog_MicroV95::kHeaterType;

class MicroV95Page : public PageTest {
protected:
    // Held for the whole test, so each test of the fixture runs under a Chinese UI and locale
    // 2052, the locale the golden files are named for.
    const Locale locale{true, 2052};
};

// Builds the Default Settings batch on port entry `entry` of two entries: entry 0 is the COM entry
// and any other is a USB one. `after` runs on the page before the batch is taken, so a test can
// change settings over the defaults.
QByteArray V95Defaults(int entry, std::function<void(CModelPage&)> after = {})
{
    return DefaultSettingsBatch<CDialog_MicroV95>(
        {.entry = entry, .entries = 2, .portKind = entry == 0 ? PORT_COM : PORT_USB, .after = after});
}

} // namespace

TEST_F(MicroV95Page, DefaultBatchesAreTheV93sAndTheHeaterTypeGoesOutAfterThePaperNearEnd)
{
    EXPECT_EQ(Hex(V95Defaults(0)), Hex(ReadFixture("microv93_default_com_2052.hex")));
    const QByteArray usb = ReadFixture("microv93_default_usb_2052.hex");
    EXPECT_EQ(Hex(V95Defaults(1)), Hex(usb));

    // "精芯机芯" with Default Settings: 1B 72 02 right after 1B 35 00.
    QByteArray withHeater = usb;
    // Splices the heater item in three bytes past the start of the first 1B 35 00, that is,
    // directly after that whole item. This forms the batch expected once the heater type is
    // chosen.
    withHeater.insert(withHeater.indexOf(QByteArray::fromHex("1B3500")) + 3, QByteArray::fromHex("1B7202"));
    EXPECT_EQ(Hex(V95Defaults(1, [](CModelPage& p) {
                  EXPECT_EQ(p.IndexOf(kHeaterType), 0); // "不设置" with Default Settings too
                  Choose(p, kHeaterType, 1);
              })),
              Hex(withHeater));

    CDialog_MicroV95 page; // the batch needs no window
    // Each case gives a name, a snapshot of chosen indexes and typed texts, and the hex it must
    // produce. The heater item keeps its place after the direction item and before the
    // manufacturer's item, whatever else is chosen.
    ExpectItems(page, {
        {"精工机芯 alone", Snapshot(PORT_USB, {{kHeaterType, 2}}), "1B7203"},
        {"after the direction when the paper near end is not set", Snapshot(PORT_USB, {{1036, 1}, {kHeaterType, 1}}),
         "1B6300 1B7202"},
        {"before the manufacturer",
         Snapshot(PORT_USB, {{1043, 1}, {kHeaterType, 2}, {1017, 2}}, {{1027, "M"}}), "1B3501 1B7203 1B1B014D"},
    });
}

TEST_F(MicroV95Page, BothLayoutsHaveTheHeaterTypeAndTheCount)
{
    testsupport::DeviceFixture tree;
    PlugComFileAndUsb(tree);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese);
        const Locale ui(chinese, chinese ? 2052 : 1033);
        ForgetPorts();
        CDialog_MicroV95 page;
        page.Create();
        // Both the label and the combo texts follow the UI language, so the heater control exists
        // in both layouts.
        EXPECT_EQ(page.LabelOf(kHeaterType)->text(), chinese ? "加热片类型:" : "Heaterband Type:");
        EXPECT_EQ(ComboItems(page, kHeaterType), chinese ? QStringList({"不设置", "精芯机芯", "精工机芯"})
                                                         : QStringList({"NoSet", "Fine core movement", "Seiko movement"}));
        // 1039 is the count edit the print test reads; it starts at 20 in both layouts.
        EXPECT_EQ(page.EditCtrl(1039)->text(), "20");
        EXPECT_EQ(page.RowOf(1015)->dropWidth, 220);
        EXPECT_NE(page.GetDlgItem(1231), nullptr);
        Choose(page, kHeaterType, 2);
        EXPECT_TRUE(page.IsChosen(kHeaterType));
    }
}

namespace {
class MicroV95Timed : public ComUsbPageTest<CDialog_MicroV95> {};
} // namespace

TEST_F(MicroV95Timed, PrintTestCutsEachPageOf48Columns)
{
    // Entry 1 is USB1, so the print test must reach only the USB fake printer, and the COM printer
    // is checked for silence at the end.
    MakePage(1);
    page->SetWindowText(1039, "2");
    BoxRecorder boxes;
    // With the count set to 2, pressing 1208 must send the two cut test pages of the golden file,
    // raise no message box and leave the page idle.
    Click(*page, 1208);
    ExpectReceived(usb, ReadFixture("microv95_print_test_usb_2.hex"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
    EXPECT_TRUE(com.Received().isEmpty());
}
