// The printer serial item (1B 23) of a production run's batch follows the port the run opens for
// the printer, not the entry the page's port combo stands on: a USB run never sends it, a COM run
// sends it as the page's Set sends it on COM. One page of each form that has the item.
#include "tests/automation/AutomationRunTest.h"

#include "pages/portable_label_h/CDialog_PortableH08.h"
#include "pages/portable_label_h/CDialog_PortableH26.h"
#include "pages/portable_label_h/CDialog_PortableH34.h"
#include "pages/portable_label_h/CDialog_PortableH45.h"
#include "pages/portable_label_h/CDialog_PortableH55.h"
#include "pages/portable_label_k/CDialog_PortableK14.h"
#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "pages/portable_label_k/CDialog_PortableK83.h"
#include "pages/portable_label_k/CDialog_PortableK85.h"
#include "pages/portable_label_k/CDialog_PortableK86.h"
#include "pages/portable_receipt/CDialog_PortableF23.h"
#include "pages/portable_receipt/CDialog_PortableF31.h"
#include "pages/portable_receipt/CDialog_PortableF70.h"
#include "pages/pos/CDialog_POSE4.h"
#include "pages/pos/CDialog_PosA1V.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_PosB5.h"
#include "pages/pos/CDialog_PosC1.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"

#include <vector>

using namespace automationtest;

namespace {

// The two bytes that open the serial item; every check below uses contains, so an occurrence
// anywhere in the bytes counts.
const QByteArray kSerialItem("\x1B\x23", 2);

// Empty fixture: tree, log, page, startButton and the helpers used below all come from
// AutomationRunTest.
class SerialItemAutomationTimed : public AutomationRunTest {};

} // namespace

// Each page is built afresh for each run kind it lists, and everything is torn down at the end of
// that pass, so one case's devices and log lines never reach the next.
TEST_F(SerialItemAutomationTimed, TheRunsBatchHasTheSerialItemOnlyWhenTheRunOpensCom)
{
    // Compared below to choose the combo entry, the kind box to check and which fake printer the
    // run must have reached.
    enum Run { Usb, Com };
    struct Case {
        const char* name;
        std::function<void()> make;
        // Pages listing only Usb still have their Set checked on COM3 and USB1, but no COM run is
        // started for them.
        std::vector<Run> runs; // the kinds the page can run on
    };
    const std::vector<Run> both = {Usb, Com};
    const Case cases[] = {
        {"POSA8 (reference)", [this] { MakePage<CDialog_PosA8>(); }, both},
        {"POSA1V (no network)", [this] { MakePage<CDialog_PosA1V>(); }, both},
        {"POSG1", [this] { MakePage<CDialog_PosG1>(); }, both},
        {"POSB5", [this] { MakePage<CDialog_PosB5>(); }, both},
        {"POSC1", [this] { MakePage<CDialog_PosC1>(); }, both},
        {"POSE4", [this] { MakePage<CDialog_POSE4>(); }, both},
        {"POSQ6", [this] { MakePage<CDialog_PosQ6>(); }, both},
        {"POSQ7", [this] { MakePage<CDialog_PosQ7>(); }, both},
        {"K60", [this] { MakePage<CDialog_PortableK60>(); }, {Usb}},
        {"K14", [this] { MakePage<CDialog_PortableK14>(); }, {Usb}},
        {"K83", [this] { MakePage<CDialog_PortableK83>(); }, {Usb}},
        {"K85", [this] { MakePage<CDialog_PortableK85>(); }, {Usb}},
        {"K86", [this] { MakePage<CDialog_PortableK86>(); }, {Usb}},
        {"F23", [this] { MakePage<CDialog_PortableF23>(); }, {Usb}},
        {"F31", [this] { MakePage<CDialog_PortableF31>(); }, {Usb}},
        {"F70", [this] { MakePage<CDialog_PortableF70>(); }, {Usb}},
        {"H34", [this] { MakePage<CDialog_PortableH34>(); }, both},
        {"H45", [this] { MakePage<CDialog_PortableH45>(); }, both},
        {"H08", [this] { MakePage<CDialog_PortableH08>(); }, both},
        {"H55", [this] { MakePage<CDialog_PortableH55>(); }, both},
        {"H26", [this] { MakePage<CDialog_PortableH26>(); }, both},
    };
    for (const Case& c : cases) {
        for (const Run run : c.runs) {
            // Names the page and run kind in every failure of this pass, since one test covers all
            // the cases.
            SCOPED_TRACE(std::string(c.name) + (run == Com ? " over COM" : " over USB"));
            ModemLinesGuard guard;
            FakePrinter com, usbPrinter;
            // COM3 is backed by a fresh pty of com; ASSERT ends the test if the device cannot be
            // added.
            ASSERT_TRUE(tree.AddDosDevice("com3", com.OpenPty()));
            // The COM pty reports CTS and DSR on.
            guard.lines->Set(com.PtyPath(), platform::ModemLines::MS_CTS_ON | platform::ModemLines::MS_DSR_ON);
            // The USB printer is backed by usbPrinter's pty and removed at the end under usb/lp0.
            tree.AddUsbPrinter(0, 0x0483, 0x5720, usbPrinter.OpenPty());
            // Paper present on every form's check.
            com.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
            // Both printers give the same reply, so the paper check passes whichever port the run
            // opens.
            usbPrinter.ReplyTo(kPaperRequest, QByteArray("\x12", 1));
            // The page is made only after both devices exist, so its port combo can list them.
            c.make();
            startButton = page->Ids().autoStart;
            ASSERT_EQ(PortEntries(*page).mid(0, 2), QStringList({"COM3", "USB1"}));

            // What the page's Set sends on each entry, the printer's baud rate chosen on COM.
            ChooseText(*page, 1000, "COM3");
            // onCom and onUsb are the references that the run's traffic is compared with below.
            ChooseText(*page, 1005, "9600");
            const QByteArray onCom = PageBatch();
            ChooseText(*page, 1000, "USB1");
            const QByteArray onUsb = PageBatch();
            // These two checks fix the page's own rule: its Set sends the serial item on COM3 and
            // not on USB1.
            ASSERT_TRUE(onCom.contains(kSerialItem)) << Hex(onCom);
            ASSERT_FALSE(onUsb.contains(kSerialItem)) << Hex(onUsb);

            // The combo on the other kind than the one the run opens.
            ChooseText(*page, 1000, run == Com ? "USB1" : "COM3");
            // Box 0 is checked for a USB run and box 1 for a COM run, while the combo stands on
            // the other kind, so only the checked box can steer the port.
            page->SetCheck(page->Ids().autoKinds[0], run == Usb);
            page->SetCheck(page->Ids().autoKinds[1], run == Com);
            // Registered before the click, so the success line ends the run however soon it is
            // logged.
            StopWhenListed(QStringLiteral("设置成功！"));
            Click(*page, startButton);
            // Up to 30000 ms for the run to stop; on failure the log lines are printed.
            ASSERT_TRUE(WaitFor([&] { return !Running(); }, 30000)) << Lines().join("\n").toStdString();
            ASSERT_TRUE(Lines().contains(QStringLiteral("设置成功！"))) << Lines().join("\n").toStdString();

            // The printer the run opened, and the batch the page's Set sends on that kind.
            const FakePrinter& reached = run == Com ? com : usbPrinter;
            const QByteArray batch = run == Com ? onCom : onUsb;
            EXPECT_TRUE(WaitFor([&] { return reached.Received().contains(batch); }))
                << Hex(reached.Received());
            // The serial item's presence follows the opened port, not the combo entry.
            EXPECT_EQ(reached.Received().contains(kSerialItem), run == Com) << Hex(reached.Received());
            // The other printer received nothing, so the run opened only one port.
            EXPECT_TRUE((run == Com ? usbPrinter : com).Received().isEmpty());

            // The page is released before its devices are removed and the log cleared.
            page.reset();
            tree.RemoveDosDevice("com3");
            tree.Remove("usb/lp0");
            log.Clear();
        }
    }
}
