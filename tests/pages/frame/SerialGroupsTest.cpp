// The port panel's serial groups as each family has them (FrameTables): the PC serial group
// 1001-1004 and the printer serial group 1005-1009 with their items, labels under both UI
// languages, model defaults, and whether the PC group hides for an entry that is not COM. Test
// pages of the POS and portable shape and of the micro shape over COM3 and USB1.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "tests/support/DeviceFixture.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

constexpr int kCom = 0; // port combo entries: COM3, USB1
constexpr int kUsb = 1;

class SerialPage : public CModelPage {
public:
    explicit SerialPage(const frame::PageTable& table)
        : CModelPage(table)
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override { return b.Raw({0x1B, 0x09, 0x1B, 0x15}); }
};

// Builds a page with only the port type group, the PC serial group, the printer serial group and
// Default Settings 1181 in its own group. The PC group takes its id from options.pcGroupId, and
// PcGroupHidesOffComOnlyWhereItHasItsId depends on that id.
frame::PageTable SerialTable(const frame::SerialGroupOptions& options)
{
    frame::FrameIds ids;
    // Every other frame block is left out, so the port and serial roles are the only frame
    // behaviour these pages have.
    ids.WithoutBluetooth().WithoutNetworkPanel().WithoutHexAndFileSend().WithoutAutomationPanel();
    ids.pcSerialGroup = options.pcGroupId;
    return {
        .templateId = 4,
        .ports = frame::PortsCom | frame::PortsUsb,
        .englishTemplate = true,
        .ids = ids,
        .groups = {frame::PortTypeGroup(0), frame::PcSerialGroup(0, options), frame::PrinterSerialGroup(0, options),
                   {0, nullptr, nullptr, 1, {{frame::Check(1181, "默认设置", frame::On::DefaultSettings)}}, {}}},
    };
}

// The micro pages whose PC and printer rates run from 4800 to 460800, 19200 by default.
frame::SerialGroupOptions FastMicroSerial()
{
    // Starts from the micro options, so only the rate list, the default position and the PC flow
    // label differ.
    frame::SerialGroupOptions o = frame::MicroSerial();
    o.bauds = {"4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800"};
    // Counts positions in printer combo 1005, where "不设置" sits at 0. So 3 is 4800 at 1, 9600 at 2,
    // then 19200 at 3, the default expected below.
    o.baudWith = 3;
    // Replaces the English PC flow label, which the micro case below expects to read "Flow
    // control:".
    o.pcFlowEn = "Flow Control:";
    return o;
}

// Built once. The cases below hold references to these tables, and the hiding test tells the
// families apart by comparing addresses with &kPosTable.
const frame::PageTable kPosTable = SerialTable({});
const frame::PageTable kMicroTable = SerialTable(frame::MicroSerial());
const frame::PageTable kFastMicroTable = SerialTable(FastMicroSerial());

class SerialGroups : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Plugs in a COM port and a USB port, which become the two port entries every page is
        // expected to list.
        PlugComFileAndUsb(tree);
    }
    std::unique_ptr<SerialPage> Make(const frame::PageTable& table)
    {
        // Called before every page, including a second page in one test, so each page lists its
        // ports afresh and should show exactly two entries.
        ForgetPorts();
        auto page = std::make_unique<SerialPage>(table);
        page->Create();
        EXPECT_EQ(page->ComboCtrl(1000)->count(), 2);
        return page;
    }
    DeviceFixture tree;
};

} // namespace

TEST_F(SerialGroups, LabelsAndItemsOfEachFamilyUnderBothLanguages)
{
    // Labels are indexed by id - 1001. The captions only have to appear among the page's group box
    // titles, in any order.
    const struct {
        const char* name;
        const frame::PageTable& table;
        bool chinese;
        QStringList labels; // 1001-1009
        QString pcCaption, printerCaption;
        QStringList errorItems;
        QString notSet;
    } cases[] = {
        {"POS and portable, English UI", kPosTable, false,
         {"波特率:", "校验:", "数据位:", "流控制:", "波特率:", "校验:", "数据位:", "流控制:", "错误处理:"},
         "打印机当前串口", "串口参数", {"Ignore", "打印\"?\""}, "Not Set"},
        {"micro, English UI", kMicroTable, false,
         {"Baud Rate:", "Verify:", "Data Bits:", "Flow control:", "Baud Rate:", "Verify:", "Data Bits:", "Flow Control:",
          "Error Hanldling:"},
         "Printer Current Serial Port", "Serial Port Parameters", {"Ignore", "Print\"?\""}, "Not Set"},
        {"micro, Chinese UI", kMicroTable, true,
         {"波特率:", "校验:", "数据位:", "流控制:", "波特率:", "校验:", "数据位:", "流控制:", "错误处理:"},
         "打印机当前串口", "串口参数", {"忽略", "打印\"?\""}, "不设置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale is set before Make, so the page is built under that language.
        const Locale ui(c.chinese, c.chinese ? 2052 : 1033);
        auto page = Make(c.table);
        for (int id = 1001; id <= 1009; ++id)
            EXPECT_EQ(page->LabelOf(id)->text(), c.labels[id - 1001]) << id;
        EXPECT_EQ(ComboItems(*page, 1001), QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
        EXPECT_EQ(ComboItems(*page, 1005).first(), c.notSet);
        // Nine entries: the not-set entry followed by the eight rates.
        EXPECT_EQ(ComboItems(*page, 1005).size(), 9);
        EXPECT_EQ(ComboItems(*page, 1008), QStringList({"XON/XOFF", "RTS/CTS"}));
        EXPECT_EQ(ComboItems(*page, 1009), c.errorItems);
        QStringList captions;
        for (const QGroupBox* box : page->findChildren<QGroupBox*>())
            captions << box->title();
        EXPECT_TRUE(captions.contains(c.pcCaption)) << captions.join('|').toStdString();
        EXPECT_TRUE(captions.contains(c.printerCaption)) << captions.join('|').toStdString();
    }
}

TEST_F(SerialGroups, PcGroupHidesOffComOnlyWhereItHasItsId)
{
    const Locale ui(true, 2052);
    for (const frame::PageTable* table : {&kPosTable, &kMicroTable}) {
        // Only the POS table hides its PC group. The micro group stays visible over USB but is
        // disabled.
        const bool hides = table == &kPosTable;
        SCOPED_TRACE(hides);
        auto page = Make(*table);
        // The group widget named "1197" exists exactly on the table whose PC group hides.
        EXPECT_EQ(page->findChild<QWidget*>("1197") != nullptr, hides);
        Choose(*page, 1000, kUsb);
        EXPECT_EQ(page->GetDlgItem(1001)->isVisibleTo(page.get()), !hides);
        EXPECT_FALSE(page->GetDlgItem(1001)->isEnabled());
        // Going back to COM shows and enables the group again in both families.
        Choose(*page, 1000, kCom);
        EXPECT_TRUE(page->GetDlgItem(1001)->isVisibleTo(page.get()));
        EXPECT_TRUE(page->GetDlgItem(1001)->isEnabled());
    }
}

TEST_F(SerialGroups, PrinterSerialDefaultsOverComWithAndWithoutDefaultSettings)
{
    const Locale ui(true, 2052);
    const struct {
        const char* name;
        const frame::PageTable& table;
        QString baudWith;
    } cases[] = {
        {"POS and portable", kPosTable, "9600"},
        {"micro", kMicroTable, "9600"},
        {"micro from 4800 to 460800", kFastMicroTable, "19200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = Make(c.table);
        Choose(*page, 1000, kCom);
        // 1181 starts unchecked, so the first click checks it and the second unchecks it. The
        // ASSERT stops the loop if that order breaks.
        for (bool withDefaults : {true, false}) {
            SCOPED_TRACE(withDefaults);
            Click(*page, 1181);
            ASSERT_EQ(page->IsChecked(1181), withDefaults);
            // Only the baud rate depends on Default Settings. Parity, data bits, flow control and
            // error handling get the same model defaults either way.
            EXPECT_EQ(page->ComboCtrl(1005)->currentText(), withDefaults ? c.baudWith : QString("不设置"));
            EXPECT_EQ(page->ComboCtrl(1006)->currentText(), "NONE");
            EXPECT_EQ(page->ComboCtrl(1007)->currentText(), "8");
            EXPECT_EQ(page->ComboCtrl(1008)->currentText(), "RTS/CTS");
            EXPECT_EQ(page->IndexOf(1009), 1); // print "?"
        }
    }
    auto fast = Make(kFastMicroTable);
    EXPECT_EQ(ComboItems(*fast, 1001).last(), "460800");
    // The printer list is the not-set entry followed by exactly the PC rates, so the printer
    // default index counts one past the PC rate positions.
    EXPECT_EQ(ComboItems(*fast, 1005).mid(1), ComboItems(*fast, 1001));
}
