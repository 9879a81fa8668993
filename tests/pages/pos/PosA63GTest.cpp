// The POSA63G page (a page object of the main window that no tree item shows): its batch with the
// serial number, heartbeat and cloud server after the model, its input checks, and the created
// page driven by id: its defaults, the heartbeat's red marking against the Bluetooth block's
// default, the cloud switch's pair, the shared marking operations on this page's own lists, the
// bitmap limits, values that do not fit their field, and the English UI.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/micro/CDialog_MicroV93.h"
#include "pages/pos/CDialog_PosA63G.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/parsers/BmpBytes.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;

namespace {

constexpr int kSerialSwitch = CDialog_PosA63G::kSerialSwitch, kSerial = CDialog_PosA63G::kSerialNumber;
constexpr int kHeartbeatSwitch = CDialog_PosA63G::kHeartbeatSwitch, kHeartbeat = CDialog_PosA63G::kHeartbeat;
constexpr int kCloudSwitch = CDialog_PosA63G::kCloudSwitch, kCloudAddress = CDialog_PosA63G::kCloudAddress,
              kCloudPort = CDialog_PosA63G::kCloudPort;

class PosA63GBatch : public PageTest {};

// The created page on a fake device tree: COM3 (a file), USB1, NET.
class PosA63GPage : public PageTest {
protected:
    void TearDown() override
    {
        page.reset();
        theApp.m_bSkipValidation = 1;
        PageTest::TearDown();
    }

    void Make()
    {
        PlugComFileAndUsb(tree);
        page = MakeCreatedPage<CDialog_PosA63G>();
        ASSERT_EQ(page->ComboCtrl(1000)->count(), 3);
        Choose(*page, 1000, 1); // USB1
    }
    // The page's batch from its controls, or the message that stopped it.
    QByteArray BatchOrMessage(QString& message)
    {
        SettingBatch batch;
        message.clear();
        return page->BuildBatchFromControls(batch, message, true) ? batch.bytes() : QByteArray();
    }

    const Locale locale{true, 2052};
    DeviceFixture tree;
    std::unique_ptr<CDialog_PosA63G> page;
};

// A page of POSA63G with fake printers on COM3 and USB1, for a Set that goes through the worker.
class PosA63GSetTimed : public ComUsbPageTest<CDialog_PosA63G> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest::TearDown();
    }
};

} // namespace

TEST_F(PosA63GBatch, DefaultSettingsGiveTheGoldenBatches)
{
    const struct {
        const char* name;
        DefaultsRun run; // entries COM3, USB1, NET; the Bluetooth block stays off
        const char* fixture;
    } cases[] = {
        {"USB, zh_CN", {.lcid = 2052, .entry = 1, .portKind = PORT_USB}, "posa63g_default_usb_2052.hex"},
        {"USB, en_US", {.lcid = 1033, .entry = 1, .portKind = PORT_USB}, "posa63g_default_usb_1033.hex"},
        {"COM, zh_CN", {.lcid = 2052, .entry = 0, .portKind = PORT_COM}, "posa63g_default_com_2052.hex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(DefaultSettingsBatch<CDialog_PosA63G>(c.run)), Hex(ReadFixture(c.fixture)));
    }
}

TEST_F(PosA63GBatch, OwnItemsAndTheWireOrder)
{
    CDialog_PosA63G page; // the batch needs no window
    ExpectItems(page, {
        {"serial number as its text", Snapshot(PORT_USB, {{kSerialSwitch, 1}}, {{kSerial, "12a"}}), "1B1D03313261"},
        {"serial number switched off", Snapshot(PORT_USB, {}, {{kSerial, "12"}}), ""},
        {"heartbeat 0", Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}}, {{kHeartbeat, "0"}}), "1B2900"},
        {"heartbeat 255", Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}}, {{kHeartbeat, "255"}}), "1B29FF"},
        {"server with its port",
         Snapshot(PORT_USB, {{kCloudSwitch, 1}}, {{kCloudAddress, "10.1.2.3"}, {kCloudPort, "10"}}),
         "1B310A010203000A"},
        {"server with an empty port",
         Snapshot(PORT_USB, {{kCloudSwitch, 1}}, {{kCloudAddress, "10.1.2.3"}, {kCloudPort, ""}}),
         "1B310A0102032394"},
        {"server port 65535",
         Snapshot(PORT_USB, {{kCloudSwitch, 1}}, {{kCloudAddress, "10.1.2.3"}, {kCloudPort, "65535"}}),
         "1B310A010203FFFF"},
        {"language Traditional Chinese", Snapshot(PORT_USB, {{1010, 3}}), "1B1602"},
    });

    // The code page after the Bluetooth items; serial number, heartbeat and server after the model.
    PageState s = Snapshot(PORT_USB,
                           {{1010, 1}, {1014, 1}, {1041, 2}, {1046, 1}, {1015, 1}, {1016, 1}, {1018, 2}, {1019, 1},
                            {1036, 1}, {1043, 1}, {1045, 1}, {1044, 1}, {kSerialSwitch, 1}, {kHeartbeatSwitch, 1},
                            {kCloudSwitch, 1}},
                           {{1029, "N"}, {1027, "M"}, {1028, "T"}, {kSerial, "5"}, {kHeartbeat, "10"},
                            {kCloudAddress, "127.0.0.1"}, {kCloudPort, ""}});
    s[1015].enabled = true;
    s[1275].date = QDate(2019, 12, 1);
    const QByteArray expected = Envelope(QByteArray::fromHex("1B1600"           // language
                                                             "1B1800"           // instruction set
                                                             "1B2701"           // PIN required
                                                             "1B13014E"         // name
                                                             "1B7400"           // code page
                                                             "1B2B00"           // CR handling
                                                             "1B1F01"           // buzzer
                                                             "1B2200"           // black mark
                                                             "1B6300"           // direction
                                                             "1B1B014D"         // manufacturer
                                                             "1B3C03393132"     // factory date
                                                             "1B1C0154"         // model
                                                             "1B1D0135"         // serial number
                                                             "1B290A"           // heartbeat
                                                             "1B317F0000012394")); // server
    EXPECT_EQ(Hex(*Build(page, s)), Hex(expected));
}

TEST_F(PosA63GBatch, ValuesThatDoNotFitTheirFieldFailTheBuild)
{
    CDialog_PosA63G page;
    const struct {
        const char* name;
        PageState snapshot;
        const char* detail;
    } cases[] = {
        {"heartbeat 256", Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}}, {{kHeartbeat, "256"}}), "256"},
        {"heartbeat 300", Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}}, {{kHeartbeat, "300"}}), "300"},
        {"port 65536",
         Snapshot(PORT_USB, {{kCloudSwitch, 1}}, {{kCloudAddress, "10.1.2.3"}, {kCloudPort, "65536"}}), "65536"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(Build(page, c.snapshot, &why));
        EXPECT_TRUE(why.contains(c.detail)) << why.toStdString();
    }
}

TEST_F(PosA63GBatch, InputChecksInTheirOrder)
{
    const Locale locale(true, 2052);
    CDialog_PosA63G page;
    const QString m216 = platform::LoadStringId(sid::SerialNumberLength);
    const QString m258 = platform::LoadStringId(258);
    const QString m259 = platform::LoadStringId(259);
    const QString m252 = platform::LoadStringId(sid::HeartbeatOutOfRange);
    ASSERT_FALSE(m258.isEmpty());
    ASSERT_FALSE(m259.isEmpty());
    const auto serial = [](const char* text) { return Snapshot(PORT_USB, {{kSerialSwitch, 1}}, {{kSerial, text}}); };
    const auto heartbeat = [](const char* text) {
        return Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}}, {{kHeartbeat, text}});
    };
    const struct {
        const char* name;
        PageState snapshot;
        QString collected;
    } cases[] = {
        {"serial 5", serial("5"), ""},
        {"serial 12", serial("12"), ""},
        {"serial 4294967296", serial("4294967296"), ""},
        {"serial 0004294967296 (leading zeros, 13 bytes)", serial("0004294967296"), m216},
        {"serial 4294967297", serial("4294967297"), m259},
        {"serial 9999999999", serial("9999999999"), m259},
        {"serial 12a", serial("12a"), m258},
        {"serial of eleven digits", serial("12345678901"), m216 + m259},
        {"serial of eleven characters with a letter", serial("1234567890a"), m216 + m258},
        {"serial empty", serial(""), m216},
        {"serial switched off", Snapshot(PORT_USB, {}, {{kSerial, "x"}}), ""},
        {"heartbeat 255", heartbeat("255"), ""},
        {"heartbeat 0", heartbeat("0"), ""},
        {"heartbeat 256", heartbeat("256"), m252},
        {"heartbeat empty", heartbeat(""), m252},
        {"heartbeat switched off", Snapshot(PORT_USB, {}, {{kHeartbeat, ""}}), ""},
        {"cloud server is not checked",
         Snapshot(PORT_USB, {{kCloudSwitch, 1}}, {{kCloudAddress, "0.0.0.0"}, {kCloudPort, ""}}), ""},
        {"the frame's checks first",
         Snapshot(PORT_USB, {{kHeartbeatSwitch, 1}, {kSerialSwitch, 1}, {1047, 1}, {1044, 1}},
                  {{kHeartbeat, "256"}, {kSerial, "12a"}, {1035, "12345678901"}, {1028, ""}}),
         platform::LoadStringId(sid::PrinterTypeLength) + platform::LoadStringId(sid::BtPasswordLength) + m258 + m252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.snapshot);
        EXPECT_EQ(check.collected, c.collected);
        EXPECT_TRUE(check.always.isEmpty()); // every check obeys the bypass flag
    }

    // Strings that exist in Chinese only show their Chinese text under an English UI.
    const Locale english(false, 1033);
    EXPECT_EQ(page.ValidateSettingInputs(serial("12a")).collected, m258);
    EXPECT_EQ(page.ValidateSettingInputs(serial("4294967297")).collected, m259);
    EXPECT_EQ(page.ValidateSettingInputs(heartbeat("")).collected, m252);
}

TEST_F(PosA63GPage, ControlsAndDefaultsAfterCreation)
{
    Make();
    EXPECT_EQ(page->Table().templateId, 265);
    EXPECT_EQ(page->m_modelType, 1);
    EXPECT_EQ(page->Table().bitmapMaxWidth, 384);
    EXPECT_STREQ(page->Table().btName, "POSA1 BT Printer");
    EXPECT_EQ(page->m_strDefHeartbeat, "");
    for (int id : {kSerialSwitch, kHeartbeatSwitch, kCloudSwitch})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    for (int id : {kSerial, kHeartbeat, kCloudAddress, kCloudPort})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->IpCtrl(kCloudAddress)->Text(), "192.168.1.114");
    EXPECT_EQ(page->EditCtrl(kCloudPort)->text(), "10");
    EXPECT_EQ(page->IndexOf(1042), 1); // "关闭"
    // No self-test, no hex or file send; the panel's U口 and 网口 and the count.
    for (int absent : {1203, 1040, 1209, 1210})
        EXPECT_EQ(page->GetDlgItem(absent), nullptr) << absent;
    EXPECT_NE(page->ComboCtrl(kSerialSwitch), nullptr); // 1049 is the serial-number switch
    for (int shown : {1290, 1291, 1039})
        EXPECT_FALSE(page->GetDlgItem(shown)->isHidden()) << shown;
    for (int hidden : {1292, 1293})
        EXPECT_TRUE(page->GetDlgItem(hidden)->isHidden()) << hidden;
    EXPECT_EQ(page->RowOf(1293)->on, frame::On::None);
    EXPECT_TRUE(page->ButtonCtrl(2123)->isEnabled());
    EXPECT_EQ(page->IndexOf(1018), 0);

    // Default Settings: the table's defaults; the serial-number and heartbeat texts stay, the port
    // edit gets "10" again, and every switch of the page's own goes back to "不设置".
    Choose(*page, kSerialSwitch, 1);
    Type(*page, kSerial, "77");
    Choose(*page, kHeartbeatSwitch, 1);
    Type(*page, kHeartbeat, "30");
    Choose(*page, kCloudSwitch, 1);
    Type(*page, kCloudPort, "");
    Click(*page, 1181);
    EXPECT_EQ(page->IndexOf(1018), 2); // "错误允许"
    EXPECT_EQ(page->IndexOf(1019), 1); // "关"
    EXPECT_EQ(page->EditCtrl(kSerial)->text(), "77");
    EXPECT_EQ(page->EditCtrl(kHeartbeat)->text(), "30");
    EXPECT_EQ(page->EditCtrl(kCloudPort)->text(), "10");
    for (int id : {kSerialSwitch, kHeartbeatSwitch, kCloudSwitch})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    for (int id : {kSerial, kHeartbeat, kCloudAddress, kCloudPort})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
}

TEST_F(PosA63GPage, HeartbeatIsRedAgainstTheBluetoothBlocksDefault)
{
    Make();
    Click(*page, 1181);
    ASSERT_TRUE(page->IsChecked(1181));
    Choose(*page, kHeartbeatSwitch, 1);
    EXPECT_TRUE(page->EditCtrl(kHeartbeat)->isEnabled());
    QLineEdit* heartbeat = page->EditCtrl(kHeartbeat);
    // The block is off: the default text is empty, so any text is a change.
    for (const char* text : {"10", "5"}) {
        Type(*page, kHeartbeat, text);
        EXPECT_TRUE(Red(heartbeat)) << text;
    }
    EXPECT_TRUE(page->IsChosen(kHeartbeatSwitch));

    // Switched on with Default Settings checked: "10" is the default.
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->m_strDefHeartbeat, "10");
    Type(*page, kHeartbeat, "10");
    EXPECT_FALSE(Red(heartbeat));
    Type(*page, kHeartbeat, "11");
    EXPECT_TRUE(Red(heartbeat));

    // Switched off again: the default text stays; switched on without Default Settings: empty.
    Choose(*page, 1042, 1);
    EXPECT_EQ(page->m_strDefHeartbeat, "10");
    Click(*page, 1181);
    ASSERT_FALSE(page->IsChecked(1181));
    Choose(*page, 1042, 0);
    EXPECT_EQ(page->m_strDefHeartbeat, "");
}

TEST_F(PosA63GPage, CloudSwitchEnablesItsPairAndServerPort)
{
    Make();
    Click(*page, 1181);
    Choose(*page, kCloudSwitch, 1);
    EXPECT_TRUE(page->IpCtrl(kCloudAddress)->isEnabled());
    EXPECT_TRUE(page->EditCtrl(kCloudPort)->isEnabled());
    EXPECT_TRUE(page->IsChosen(kCloudSwitch));
    EXPECT_TRUE(page->IsChanged(kCloudSwitch));
    EXPECT_TRUE(Red(page->ComboCtrl(kCloudSwitch)));

    // Port 10 as InitOrDefault wrote it, 9108 once the edit is emptied.
    Click(*page, 1181); // Default Settings off again: only the date and the server go out
    Choose(*page, kCloudSwitch, 1);
    QString message;
    const QByteArray head = QByteArray::fromHex("1B3C03343033" "1B31C0A80172");
    EXPECT_EQ(Hex(BatchOrMessage(message)), Hex(Envelope(head + QByteArray::fromHex("000A"))));
    Type(*page, kCloudPort, "");
    EXPECT_EQ(Hex(BatchOrMessage(message)), Hex(Envelope(head + QByteArray::fromHex("2394"))));

    // Back on "不设置": the pair closes and keeps its texts.
    Choose(*page, kCloudSwitch, 0);
    EXPECT_FALSE(page->IpCtrl(kCloudAddress)->isEnabled());
    EXPECT_FALSE(page->EditCtrl(kCloudPort)->isEnabled());
    EXPECT_EQ(page->IpCtrl(kCloudAddress)->Text(), "192.168.1.114");
    EXPECT_FALSE(page->IsChosen(kCloudSwitch));
}

TEST_F(PosA63GPage, SerialNumberMessagesStopTheSetOnlyWithTheBypassFlagCleared)
{
    Make();
    Choose(*page, kSerialSwitch, 1);
    EXPECT_TRUE(page->EditCtrl(kSerial)->isEnabled());
    Type(*page, kSerial, "12a");
    QString message;
    theApp.m_bSkipValidation = 0;
    EXPECT_TRUE(BatchOrMessage(message).isEmpty());
    EXPECT_EQ(message, platform::LoadStringId(258));
    theApp.m_bSkipValidation = 1;
    EXPECT_EQ(Hex(BatchOrMessage(message)), Hex(Envelope(QByteArray::fromHex("1B3C03343033" "1B1D03313261"))));
}

// The V93 page's marking and switch handlers are the frame's: on this page they touch this page's
// lists and controls only.
TEST_F(PosA63GPage, MarkingTheManufacturerSwitchTouchesThisPageOnly)
{
    Make();
    const std::unique_ptr<CDialog_MicroV93> v93 = MakeCreatedPage<CDialog_MicroV93>();
    for (CModelPage* p : {static_cast<CModelPage*>(page.get()), static_cast<CModelPage*>(v93.get())})
        Click(*p, 1181);
    const std::vector<QWidget*> v93Changed = v93->m_changedCtrls;
    const std::vector<QWidget*> v93Chosen = v93->m_chosenCtrls;

    Choose(*page, 1043, 0);
    EXPECT_FALSE(page->EditCtrl(1027)->isEnabled());
    EXPECT_TRUE(page->IsChanged(1043));
    EXPECT_FALSE(page->IsChosen(1043));
    EXPECT_TRUE(Red(page->ComboCtrl(1043)));
    Choose(*page, 1044, 0);
    EXPECT_FALSE(page->EditCtrl(1028)->isEnabled());
    EXPECT_TRUE(page->IsChanged(1044));

    EXPECT_EQ(v93->m_changedCtrls, v93Changed);
    EXPECT_EQ(v93->m_chosenCtrls, v93Chosen);
    EXPECT_EQ(v93->IndexOf(1043), 1);
    EXPECT_TRUE(v93->EditCtrl(1027)->isEnabled());
    EXPECT_FALSE(Red(v93->ComboCtrl(1043)));

    Choose(*page, 1043, 1);
    EXPECT_TRUE(page->EditCtrl(1027)->isEnabled());
    EXPECT_FALSE(page->IsChanged(1043));
    EXPECT_TRUE(page->IsChosen(1043));
}

TEST_F(PosA63GPage, BitmapsUpTo384By1365)
{
    Make();
    theApp.m_bSkipValidation = 0; // the size is checked only with the bypass flag cleared
    const struct {
        int width;
        int height;
        bool ok;
    } cases[] = {{384, 1365, true}, {385, 8, false}, {384, 1366, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        testbmp::Shape shape;
        shape.width = c.width;
        shape.height = c.height;
        shape.pixel = [](int, int) { return uint8_t{0x55}; };
        const QString path = tree.ScratchPath(QStringLiteral("b%1x%2.bmp").arg(c.width).arg(c.height));
        testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
        EXPECT_EQ(page->CheckBitmapForDownload(path, false), c.ok);
    }
}

TEST_F(PosA63GPage, EnglishUiShowsTheChineseLayoutsControlsWithEnglishLabels)
{
    const Locale english(false, 1033);
    Make();
    EXPECT_EQ(page->LabelOf(1010)->text(), "Language:");
    EXPECT_EQ(page->LabelOf(1018)->text(), "Buzzer:");
    EXPECT_EQ(page->LabelOf(1042)->text(), "Bluetooth Open:");
    EXPECT_EQ(page->LabelOf(1045)->text(), "Factory Date:");
    EXPECT_EQ(page->LabelOf(kSerialSwitch)->text(), "Serial Number:");
    EXPECT_EQ(page->LabelOf(kHeartbeatSwitch)->text(), "KeepAlive:");
    EXPECT_EQ(page->LabelOf(kCloudSwitch)->text(), "IPAddressPort");
    EXPECT_EQ(ComboItems(*page, 1043), QStringList({"Not Set", "Set"}));
    EXPECT_EQ(ComboItems(*page, 1045), QStringList({"not set", "set"}));
    EXPECT_EQ(ComboItems(*page, kSerialSwitch), QStringList({"not set", "set"}));
    EXPECT_EQ(ComboItems(*page, kHeartbeatSwitch), QStringList({"不设置", "设置"}));
    EXPECT_EQ(ComboItems(*page, kCloudSwitch), QStringList({"不设置", "设置"}));
    EXPECT_EQ(ComboItems(*page, 1009), QStringList({"Ignore", "Print\"?\""}));
    EXPECT_EQ(ComboItems(*page, 1018), QStringList({"Not set", "Prohibited", "Error allowed"}));
    // What the English layout lacks is there with its Chinese texts; its dead controls are not.
    EXPECT_EQ(ComboItems(*page, 1017).first(), "自动MAC");
    EXPECT_NE(page->EditCtrl(1039), nullptr);
    EXPECT_EQ(page->ButtonCtrl(1290)->text(), "U口");
    EXPECT_EQ(page->GetDlgItem(1239), nullptr);
    EXPECT_EQ(page->GetDlgItem(1231), nullptr);
}

TEST_F(PosA63GSetTimed, ValuesThatDoNotFitAreRefusedWhateverTheFlag)
{
    MakePage(1); // USB1
    theApp.m_bSkipValidation = 1;
    const struct {
        const char* name;
        int switchId;
        int editId;
        const char* text;
    } cases[] = {
        {"heartbeat 300", kHeartbeatSwitch, kHeartbeat, "300"},
        {"port 70000", kCloudSwitch, kCloudPort, "70000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(*page, kHeartbeatSwitch, 0);
        Choose(*page, kCloudSwitch, 0);
        Choose(*page, c.switchId, 1);
        Type(*page, c.editId, c.text);
        BoxRecorder boxes;
        Click(*page, 1030);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.Texts().front().contains(c.text)) << boxes.Texts().front().toStdString();
        EXPECT_FALSE(usb.WaitForReceived(1, 1000));
        ExpectIdle(*page);
    }
}
