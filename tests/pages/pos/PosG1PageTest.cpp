// The POSG1 page driven by control id: its port list, the state InitOrDefault gives it, the edits'
// limits, its drop-down widths, the Enter key, its English labels and its bitmap limit.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_POSE4.h"
#include "pages/pos/CDialog_PosF3.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_ZB36.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

// These are the six MAC address edits that the tests expect to be limited to two upper-case
// characters.
constexpr int kMacEdits[] = {1050, 1051, 1052, 1054, 1055, 1056};

// TearDown restores theApp.m_bSkipValidation to 1 because BitmapsUpTo576PixelsWide sets it to 0,
// and theApp outlives each test.
class PosG1Page : public PageTest {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }

    // A page on a fake device tree with COM3 (a file) and one USB printer: entries COM3, USB1, NET.
    std::unique_ptr<CDialog_PosG1> PageWithComAndUsb()
    {
        // The devices must exist before Create, which builds the port list from the tree.
        PlugComFileAndUsb(tree);
        auto page = std::make_unique<CDialog_PosG1>();
        page->Create();
        return page;
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
};

// Reads the port combo 1000's entry texts in display order.
QStringList Entries(CModelPage& page)
{
    QStringList out;
    for (int i = 0; i < page.ComboCtrl(1000)->count(); ++i)
        out << page.ComboCtrl(1000)->itemText(i);
    return out;
}

} // namespace

// lpt1 is added just like com1 yet never listed. Entries run COM, then USB by index, then NET
// last, so index 2 is USB2 and 3 is NET.
TEST_F(PosG1Page, PortListOffersComUsbAndNetButNeverLpt)
{
    for (const char* name : {"com1", "lpt1"}) {
        QFile f(tree.ScratchPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tree.AddDosDevice(name, f.fileName()));
    }
    tree.AddUsbPrinter(0, 0x0483, 0x5720);
    tree.AddUsbPrinter(1, 0x0483, 0x5721);
    CDialog_PosG1 page;
    page.Create();
    EXPECT_EQ(Entries(page), QStringList({"COM1", "USB1", "USB2", "NET"}));
    Choose(page, 1000, 2);
    EXPECT_EQ(page.SelectedPortKind(), PORT_USB);
    Choose(page, 1000, 3);
    EXPECT_EQ(page.SelectedPortKind(), PORT_NET);
}

// Without Default Settings every setting switch starts at index 0, so nothing goes out. The
// exception is the factory date at 1, and the count edit starts at "20".
TEST_F(PosG1Page, InitialStateFollowsTheDefaultsWithoutDefaultSettings)
{
    auto page = PageWithComAndUsb();
    EXPECT_FALSE(page->IsChecked(1181));
    for (int id : {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1036, 1037, 1029, 1035, 1038,
                   1043, 1044, 1045})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    EXPECT_EQ(page->IndexOf(1046), 1); // the factory date goes out with every Set
    EXPECT_TRUE(page->DateCtrl(1275)->isEnabled());
    for (int id : {1027, 1028, 1263})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->IndexOf(1020), 0); // "自动MAC"
    EXPECT_EQ(page->EditCtrl(1076)->text(), "20");
    // Ids outside this page's template give nullptr from GetDlgItem.
    EXPECT_EQ(page->GetDlgItem(1039), nullptr);
    EXPECT_FALSE(page->IsChecked(1182));
    for (int id : {1208, 1209, 1210, 1202, 1182})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // No Bluetooth block, no self-test button 1203, no hex or file send.
    for (int id : {1041, 1042, 1047, 1048, 1203, 1040, 1049})
        EXPECT_EQ(page->GetDlgItem(id), nullptr) << id;
    // The automation panel shows the USB, network and serial kinds.
    for (int id : {1290, 1291, 1292})
        EXPECT_FALSE(page->GetDlgItem(id)->isHidden()) << id;
    // Of the four automation kinds, only 1293 is hidden.
    EXPECT_TRUE(page->GetDlgItem(1293)->isHidden());
}

TEST_F(PosG1Page, DefaultSettingsLoadTheModelDefaults)
{
    auto page = PageWithComAndUsb();
    // Checking 1181 loads the model defaults into the combos and into the manufacturer and model
    // edits.
    Click(*page, 1181);
    const struct {
        int id;
        const char* item;
    } defaults[] = {
        {1005, "9600"}, {1010, "简体中文"}, {1015, "CP437 [U.S.A., Standard Europe]"}, {1011, "12×24"},
        {1012, "中"}, {1013, "中"}, {1014, "ESC/POS指令集"}, {1016, "0D指令无效"}, {1017, "72mm/576Dot"},
        {1018, "禁止"}, {1019, "关"}, {1036, "正向"}, {1037, "170mm/s"}, {1029, "开"}, {1035, "不设置"},
        {1038, "不设置"}, {1043, "设置"}, {1044, "设置"}, {1045, "不设置"}, {1046, "设置"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(page->ComboCtrl(d.id)->currentText(), d.item) << d.id;
    EXPECT_EQ(page->EditCtrl(1027)->text(), "Verano");
    EXPECT_EQ(page->EditCtrl(1028)->text(), "POSG1");
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled()); // the language is not "英文"

    // The serial-number switch enables its edit; the defaults leave the edit's text alone.
    Choose(*page, 1045, 1);
    EXPECT_TRUE(page->GetDlgItem(1263)->isEnabled());
    Type(*page, 1263, "SN-42");
    EXPECT_TRUE(page->IsChosen(1045));
    EXPECT_FALSE(page->IsChanged(1263)); // its edit is not a marked setting
    Click(*page, 1181);                  // Default Settings off again
    // Unchecking Default Settings puts the switch back to index 0 and disables the edit, but keeps
    // its typed text.
    EXPECT_EQ(page->IndexOf(1045), 0);
    EXPECT_FALSE(page->GetDlgItem(1263)->isEnabled());
    EXPECT_EQ(page->EditCtrl(1263)->text(), "SN-42");
    // Index 0 on the factory-date switch disables the date control.
    Choose(*page, 1046, 0);
    EXPECT_FALSE(page->DateCtrl(1275)->isEnabled());
}

TEST_F(PosG1Page, EditsTakeTwoMacCharactersAndCountDigits)
{
    auto page = PageWithComAndUsb();
    Choose(*page, 1000, 2); // NET
    Choose(*page, 1020, 4); // "自定义": the MAC edits are typed
    for (int id : kMacEdits) {
        // Typed text is upper-cased and cut to two characters: "abc" becomes "AB".
        Type(*page, id, "abc");
        EXPECT_EQ(page->EditCtrl(id)->text(), "AB") << id;
    }
    // Every InitOrDefault limits them again.
    page->LimitText(1050, 0);
    // With the limit lifted, all three characters stay but are still upper-cased.
    Type(*page, 1050, "abc");
    EXPECT_EQ(page->EditCtrl(1050)->text(), "ABC");
    // Clicking Default Settings restores the two-character limit lifted above.
    Click(*page, 1181);
    EXPECT_EQ(page->EditCtrl(1050)->maxLength(), 2);

    // The count edit keeps only digits: "1a2-b3" becomes "123".
    Type(*page, 1076, "1a2-b3");
    EXPECT_EQ(page->EditCtrl(1076)->text(), "123");
    Click(*page, 1182);
    EXPECT_TRUE(page->IsChecked(1182));
}

TEST_F(PosG1Page, NetEntryResetsTheMacModeAndNotThePrintWidth)
{
    auto page = PageWithComAndUsb();
    Choose(*page, 1017, 2);
    Choose(*page, 1020, 3);
    Choose(*page, 1000, 1); // USB1
    Choose(*page, 1000, 2); // NET
    // Choosing NET puts the MAC mode back to index 0 ("自动MAC"), which disables the six edits,
    // while print width 2 chosen before survives.
    EXPECT_EQ(page->IndexOf(1020), 0);
    EXPECT_EQ(page->IndexOf(1017), 2);
    for (int id : kMacEdits)
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(SpokenName(page->GetDlgItem(1229)), "获取当前参数");
}

// Each combo's popup width is fixed per control, independent of its 80-pixel box and the 200-pixel
// page, and the view is at least that wide.
TEST_F(PosG1Page, DropDownListsHaveThePagesWidths)
{
    auto page = PageWithComAndUsb();
    page->resize(200, 200);
    const struct {
        int id;
        int width;
    } cases[] = {{1038, 180}, {1018, 200}, {1015, 220}};
    Choose(*page, 1010, 1); // "英文" enables the code page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        page->ComboCtrl(c.id)->setFixedWidth(80);
        page->ComboCtrl(c.id)->showPopup();
        EXPECT_EQ(page->ComboCtrl(c.id)->DroppedWidth(), c.width);
        EXPECT_GE(page->ComboCtrl(c.id)->view()->minimumWidth(), c.width);
        page->ComboCtrl(c.id)->hidePopup();
    }
}

TEST_F(PosG1Page, EnterReleaseSetsTheFlagWithoutABox)
{
    // The application swallows Enter presses before any window sees them; the page's tracker,
    // installed later, still sees them. POSG1 and the POSE4 pages set the flag without the box.
    const SwallowEnterPresses swallow;
    std::vector<std::unique_ptr<CModelPage>> pages;
    pages.push_back(std::make_unique<CDialog_PosG1>());
    pages.push_back(std::make_unique<CDialog_POSE4>());
    pages.push_back(std::make_unique<CDialog_ZB36>());
    pages.push_back(std::make_unique<CDialog_PosF3>());
    for (const auto& page : pages) {
        SCOPED_TRACE(page->Table().templateId);
        page->Create();
        BoxRecorder boxes;
        QWidget* edit = page->GetDlgItem(1076);
        ASSERT_NE(edit, nullptr);
        QTest::keyPress(edit, Qt::Key_Return);
        QTest::keyRelease(edit, Qt::Key_Return);
        EXPECT_TRUE(boxes.boxes.empty());
        // For all four pages, one press and release of Enter sets EnterPressed to 1 and shows no
        // box.
        EXPECT_EQ(page->EnterPressed(), 1);
    }
}

TEST_F(PosG1Page, EnglishUiShowsEveryControlWithTheEnglishTemplatesLabels)
{
    const Locale english(false, 1033);
    auto page = PageWithComAndUsb();
    const struct {
        int id;
        const char* name;
    } labels[] = {
        {1000, "Port Type:"},
        {1001, "Baud Rate:"},
        {1004, "Flow control:"},
        {1008, "Flow Control:"},
        {1009, "Error Hanldling:"},
        {1010, "Language:"},
        {1015, "Code Page:"},
        {1017, "Print Width:"},
        {1018, "Buzzer:"},
        {1029, "Cutter Enable:"},
        {1035, "USB Interface Type:"},
        {1038, "USBID Enable:"},
        {1045, "Printer Serial Number:"},
        {1181, "Default Settings"},
        {1208, "Print Test"},
        {1209, "Print Self-Test Strip"},
        {1210, "Print Code Page"},
        {1211, "Save position:"},
        {1229, "Get Praram"},
        // What the English template lacks keeps its Chinese label.
        {1046, "出厂日期:"},
        {1076, "次数:"},
        {1182, "接口测试"},
    };
    // Labels come from the English template as they are written there; controls it lacks keep the
    // Chinese text.
    for (const auto& l : labels)
        EXPECT_EQ(SpokenName(page->GetDlgItem(l.id)), QString::fromUtf8(l.name)) << l.id;
    EXPECT_FALSE(page->GetDlgItem(1045)->isHidden());
    EXPECT_FALSE(page->GetDlgItem(1263)->isHidden());
    EXPECT_EQ(page->ComboCtrl(1009)->itemText(1), "Print\"?\"");
    EXPECT_EQ(page->ComboCtrl(1018)->itemText(4), "Cutter/Error allowed");
    EXPECT_EQ(page->ComboCtrl(1038)->itemText(2), "Automatically generated using MCUID");
    EXPECT_EQ(page->ComboCtrl(1014)->itemText(1), "ESC/POS");
    QStringList captions;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>())
        captions << box->title();
    for (const char* caption : {"Port", "IP Address", "Printer Current Serial Port", "Network port parameter settings",
                                "Serial Port Parameters", "Bitmap Option"})
        EXPECT_TRUE(captions.contains(caption)) << caption;
    // Every control carries its label and id.
    for (int id : page->ControlIds()) {
        QWidget* w = page->GetDlgItem(id);
        EXPECT_EQ(w->accessibleDescription(), QString::number(id));
        EXPECT_FALSE(SpokenName(w).isEmpty()) << id;
    }
}

TEST_F(PosG1Page, BitmapsUpTo576PixelsWide)
{
    auto page = PageWithComAndUsb();
    QTemporaryDir files;
    const auto write = [&](int width) {
        testbmp::Shape s;
        s.width = width;
        s.height = 8;
        const QString path = files.filePath(QStringLiteral("w%1.bmp").arg(width));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(s));
        return path;
    };
    // Turning validation on makes CheckBitmapForDownload check the width: 576 passes and 608 fails
    // with exactly one box.
    theApp.m_bSkipValidation = 0;
    BoxRecorder boxes;
    EXPECT_TRUE(page->CheckBitmapForDownload(write(576), true));
    EXPECT_FALSE(page->CheckBitmapForDownload(write(608), true));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}
