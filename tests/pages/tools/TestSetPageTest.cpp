// The test-mode page: its controls under both UI languages, the test-mode Set over COM, NET and
// USB with each template's list, the all-black prints and their scripts, and the failures.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/tools/CDialog_TestSet.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "ui/ProgramResources.h"

#include <QGroupBox>

using namespace pagetest;
using testsupport::FakePrinter;

namespace {

// Index of each entry in the port combo; the same index is passed to MakePage and to Choose on
// control 1000.
constexpr int kCom = 0; // port entries: COM3, USB1, NET
constexpr int kUsb = 1;
constexpr int kNet = 2;
// The cutter-life entry is index 5 in both the Chinese and the English mode lists, so one index
// works on either page.
constexpr int kCutterLife = 5;

// Adds an English-UI page and a Set helper to the fixture that supplies page, com, usb and
// MakePage.
class TestSetPageTimed : public ComUsbPageTest<CDialog_TestSet> {
protected:
    std::unique_ptr<CDialog_TestSet> MakeEnglish()
    {
        // The page is created while this Locale is alive, so its controls take the English texts
        // and the shorter mode list that the first test checks.
        const Locale english(false, 1033);
        auto made = MakeCreatedPage<CDialog_TestSet>();
        return made;
    }
    // Chooses test mode `index` and presses Set; the boxes shown.
    QStringList Set(CDialog_TestSet& p, int index)
    {
        // Made before the click so it records every box shown during this Set; it ends with the
        // function, so each call returns only its own boxes.
        BoxRecorder boxes;
        Choose(p, CDialog_TestSet::kTestMode, index);
        Click(p, CDialog_TestSet::kSetTestMode);
        ExpectIdle(p);
        return boxes.Texts();
    }
};

// A fixture with no port setup, used only for the resource checks.
class TestSetPage : public PageTest {};

// Box texts are compared against string-table entries by id, so the tests follow the table rather
// than literal texts.
QString Str(int id)
{
    return platform::LoadStringId(id);
}

bool Enabled(const CModelPage& page, int id)
{
    return page.GetDlgItem(id)->isEnabled();
}

// The group is found by its Chinese title, so this lookup only works on the Chinese page; when it
// is absent, a failure is recorded and nullptr is returned.
const QGroupBox* SerialGroup(const CModelPage& page)
{
    for (const QGroupBox* box : page.findChildren<QGroupBox*>())
        if (box->title() == "打印机当前串口")
            return box;
    ADD_FAILURE() << "no serial group";
    return nullptr;
}

// Resources hold the script as hex text; a failed load or an empty conversion is reported, but
// whatever bytes were produced are still returned.
QByteArray Script(int resource)
{
    QByteArray text;
    EXPECT_TRUE(ui::LoadTxtResource(resource, text));
    QByteArray bytes;
    EXPECT_GT(CommonUtils::HexTextToBytes(QString::fromLatin1(text), bytes), 0);
    return bytes;
}

} // namespace

TEST_F(TestSetPageTimed, ControlsAndStartStateUnderBothLanguages)
{
    MakePage(kCom);
    const auto english = MakeEnglish();
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    // Both languages must start with the same serial defaults, the same address and the same mode
    // index.
    for (CDialog_TestSet* p : {page.get(), english.get()}) {
        EXPECT_EQ(p->ComboCtrl(1004)->currentText(), "RTS/CTS");
        EXPECT_EQ(p->ComboCtrl(1001)->currentText(), "9600");
        EXPECT_EQ(p->ComboCtrl(1002)->currentText(), "NONE");
        EXPECT_EQ(p->ComboCtrl(1003)->currentText(), "8");
        EXPECT_EQ(p->IpCtrl(1217)->Text(), "192.168.1.114");
        // The mode combo starts on entry 0, the not-set entry, so Set (1202) starts disabled.
        EXPECT_EQ(p->IndexOf(1005), 0);
        EXPECT_FALSE(Enabled(*p, 1202));
    }
    EXPECT_EQ(ComboItems(*page, 1005),
              QStringList({"不设置", "正常程序", "例行测试(5分钟一次)", "可靠性(20分钟一次）", "走纸寿命", "切刀寿命",
                           "例行测试(2分钟一次)", "标签剥离测试", "传感器电压测试", "热转印模式"}));
    // The English list lacks 标签剥离测试 and 热转印模式, so entries after 例行测试(2分钟一次) sit at lower indices
    // than on the Chinese page.
    EXPECT_EQ(ComboItems(*english, 1005),
              QStringList({"Not Set", "正常程序", "例行测试(5分钟一次)", "可靠性(20分钟一次）", "走纸寿命", "切刀寿命",
                           "例行测试(2分钟一次)", "传感器电压测试"}));
    EXPECT_EQ(page->LabelOf(1005)->text(), "打印机工作模式:");
    EXPECT_EQ(english->LabelOf(1005)->text(), "Printer Mode:");
    EXPECT_EQ(english->LabelOf(1004)->text(), "Flow control:");
    // The all-black print exists under the Chinese UI only.
    EXPECT_NE(page->GetDlgItem(1203), nullptr);
    EXPECT_NE(page->GetDlgItem(1204), nullptr);
    EXPECT_EQ(english->GetDlgItem(1203), nullptr);
    EXPECT_EQ(english->GetDlgItem(1204), nullptr);
    QStringList zh, en;
    for (const QGroupBox* box : page->findChildren<QGroupBox*>())
        zh << box->title();
    for (const QGroupBox* box : english->findChildren<QGroupBox*>())
        en << box->title();
    EXPECT_TRUE(zh.contains("全黑打印"));
    EXPECT_TRUE(zh.contains("IP地址"));
    EXPECT_TRUE(en.contains("IP??"));
    EXPECT_TRUE(en.contains("Printer Current Serial Port"));
    EXPECT_FALSE(en.contains("全黑打印"));

    // The serial combos for COM only, the address for NET only; the serial group stays.
    const struct {
        int entry;
        bool serial, net;
    } entries[] = {{kCom, true, false}, {kUsb, false, false}, {kNet, false, true}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        Choose(*page, 1000, e.entry);
        for (int id : {1001, 1002, 1003, 1004})
            EXPECT_EQ(Enabled(*page, id), e.serial);
        EXPECT_EQ(Enabled(*page, 1217), e.net);
        // The serial group stays visible for every entry, even when its combos are disabled.
        EXPECT_TRUE(SerialGroup(*page)->isVisibleTo(page.get()));
    }

    // Set only while a mode is chosen.
    Choose(*page, 1005, 3);
    EXPECT_TRUE(Enabled(*page, 1202));
    Choose(*page, 1005, 0);
    EXPECT_FALSE(Enabled(*page, 1202));
}

TEST_F(TestSetPageTimed, SetSendsTheModeOfEachTemplatesList)
{
    MakePage(kCom);
    EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(sid::SetCompleted)}));
    EXPECT_EQ(com.Received(), ReadFixture("testset_cutter_life.hex"));

    // The English page is switched to COM explicitly so its Set uses the com fake.
    const auto english = MakeEnglish();
    Choose(*english, 1000, kCom);
    const struct {
        CDialog_TestSet* page;
        const char* entry;
        const char* sent;
    } cases[] = {
        {page.get(), "传感器电压测试", "1B 09 1B 0A 07 1B 15"},
        {page.get(), "标签剥离测试", "1B 09 1B 0A 06 1B 15"},
        {page.get(), "热转印模式", "1B 09 1B 0A 08 1B 15"},
        {page.get(), "正常程序", "1B 09 1B 0A 00 1B 15"},
        {english.get(), "传感器电压测试", "1B 09 1B 0A 06 1B 15"},
        {english.get(), "例行测试(2分钟一次)", "1B 09 1B 0A 05 1B 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared per case so Received holds only this Set's bytes.
        com.ClearRecords();
        const int index = c.page->ComboCtrl(1005)->findText(QString::fromUtf8(c.entry));
        // The entry must be found, and it must not be the not-set entry at 0.
        ASSERT_GT(index, 0);
        Set(*c.page, index);
        // Waits for all 7 bytes, because the write can land after Set has returned.
        EXPECT_TRUE(com.WaitForReceived(7, 1000));
        EXPECT_EQ(Hex(com.Received()), c.sent);
    }
}

TEST_F(TestSetPageTimed, SetOverNetAndUsbSendsTheSameBytes)
{
    FakePrinter net;
    // ListenTcp returns the port it bound; the test needs the listener on 9100 itself.
    ASSERT_EQ(net.ListenTcp("127.0.68.1", 9100), 9100);
    MakePage(kNet);
    page->IpCtrl(1217)->SetText(QStringLiteral("127.0.68.1"));
    EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(sid::SetCompleted)}));
    EXPECT_EQ(net.Received(), ReadFixture("testset_cutter_life.hex"));

    // The same page is moved to USB, and the usb fake must get the same transcript as COM and NET.
    Choose(*page, 1000, kUsb);
    EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(sid::SetCompleted)}));
    EXPECT_EQ(usb.Received(), ReadFixture("testset_cutter_life.hex"));
}

TEST_F(TestSetPageTimed, SetFailuresShowSetFailedAndClose)
{
    MakePage(kCom);
    const struct {
        const char* name;
        std::function<void()> script;
        int result;
    } cases[] = {
        {"ERROR reply", [this] { com.ReplyToAny("ERROR"); }, sid::SetFailed},
        {"silence", [] {}, sid::SetCompleted},
        {"write stalls", [this] { com.SetStalled(true); }, sid::SetFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules and the stall are reset before each case so a case cannot inherit the previous
        // one's printer.
        com.ClearRules();
        com.SetStalled(false);
        c.script();
        EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(c.result)}));
    }
    // The last case leaves the write stalled, so the reset is repeated before the hang-up rule.
    com.SetStalled(false);
    com.ClearRules();

    // A printer that hangs up once the bytes arrived: they were written, so that Set completed; a
    // Set after the hang-up finds no port to open and sends nothing.
    com.AddRule({.match = {}, .action = FakePrinter::Rule::Close, .reply = {}, .delayMs = 0, .minBytes = 1,
                 .once = true});
    EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(sid::SetCompleted)}));
    EXPECT_EQ(Set(*page, kCutterLife), QStringList({Str(sid::OpenPortFailed)}));
}

TEST_F(TestSetPageTimed, AllBlackPrintsWriteTheirScriptsInOneWrite)
{
    MakePage(kCom);
    BoxRecorder boxes;
    Click(*page, 1203);
    ExpectIdle(*page);
    // 31486 is the byte size of resource 230, which AllBlackScriptsHaveTheirStructure also checks.
    ASSERT_TRUE(com.WaitForReceived(31486, 5000));
    QByteArray got = com.Received();
    EXPECT_EQ(got.size(), 31486);
    EXPECT_EQ(Hex(got.left(13)), "1B 40 1D 45 00 1D 44 01 1B 70 00 32 32");
    EXPECT_EQ(Hex(got.right(6)), "1D 44 00 1D 56 6D");
    // The whole transcript equals the converted resource, so the button sends the script
    // unchanged.
    EXPECT_EQ(got, Script(230));

    com.ClearRecords();
    Click(*page, 1204);
    ExpectIdle(*page);
    // 46011 is the byte size of resource 231.
    ASSERT_TRUE(com.WaitForReceived(46011, 5000));
    got = com.Received();
    EXPECT_EQ(got.size(), 46011);
    EXPECT_EQ(Hex(got.left(18)), "1B 40 1D 45 00 1D 44 01 1B 70 00 32 32 1B 70 01 32 32");
    // A successful print shows no box at all.
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // A stalled write: send no. 1 failed, the port closed.
    com.SetStalled(true);
    Click(*page, 1203);
    ExpectIdle(*page);
    // boxes is still the recorder made at the start, so this single text is all the page showed
    // during the whole test.
    EXPECT_EQ(boxes.Texts(), QStringList({"第1次发送失败"}));
    com.SetStalled(false);
}

TEST_F(TestSetPage, AllBlackScriptsHaveTheirStructure)
{
    const struct {
        int resource;
        int textSize, size, width;
        QByteArray header;
    } cases[] = {
        {230, 94457, 31486, 48, QByteArray::fromHex("1B401D45001D44011B700032321D56630420156B")},
        {231, 138033, 46011, 72, QByteArray::fromHex("1B401D45001D44011B700032321B700132321D56630420156B")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        QByteArray text;
        ASSERT_TRUE(ui::LoadTxtResource(c.resource, text));
        EXPECT_EQ(text.size(), c.textSize);
        const QByteArray bytes = Script(c.resource);
        ASSERT_EQ(bytes.size(), c.size);
        ASSERT_TRUE(bytes.startsWith(c.header));
        ASSERT_TRUE(bytes.endsWith(QByteArray::fromHex("1D44001D566D")));
        int rows = 0;
        QList<int> longFeeds;
        qsizetype at = c.header.size();
        // The walk stops at the 6-byte trailer, and the later check requires it to land exactly
        // there, with no leftover bytes.
        while (at < bytes.size() - 6) {
            ASSERT_EQ(uint8_t(bytes[at]), 0x16) << at;
            ASSERT_EQ(uint8_t(bytes[at + 1]), c.width) << at;
            at += 2 + c.width;
            ASSERT_EQ(uint8_t(bytes[at]), 0x15) << at;
            const int feed = uint8_t(bytes[at + 1]);
            // Only feeds other than 1 are collected; each script has exactly two, 52 then 83.
            if (feed != 1)
                longFeeds << feed;
            at += 2;
            ++rows;
        }
        EXPECT_EQ(at, bytes.size() - 6);
        EXPECT_EQ(rows, 605);
        EXPECT_EQ(longFeeds, QList<int>({52, 83}));
    }
}

TEST_F(TestSetPageTimed, ComDeviceGoneFailsTheOpen)
{
    MakePage(kCom);
    // With the device entry removed, opening COM3 fails before anything is sent.
    tree.RemoveDosDevice("com3");
    BoxRecorder boxes;
    Click(*page, 1204);
    // The failed open shows two boxes: the string-table text, then a literal one.
    EXPECT_EQ(boxes.Texts(), QStringList({Str(sid::OpenPortFailed), "打开端口失败"}));
    ExpectIdle(*page);
}
