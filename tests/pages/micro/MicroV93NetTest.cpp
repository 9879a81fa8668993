// The network panel of the V93 page (no MAC-mode combo) against a printer's configuration web page
// served on 127.0.6.N port 80, each test its own address: on a PC without ports, where the panel is
// shown. Reading fills only the empty MAC edits, Random MAC fills the empty ones, and the write
// posts the edits as they stand.
#include "tests/pages/NetPageTest.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/micro/CDialog_MicroV93.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DayLogCapture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinterWebServer.h"

#include <QRegularExpression>

#include <memory>

using namespace pagetest;
using testsupport::FakePrinterWebServer;
using testsupport::HttpResponse;

namespace {

class MicroV93NetTimed : public NetPageTest<CDialog_MicroV93> {
protected:
    // A PC without ports.
    void ExpectCreated() override
    {
        EXPECT_EQ(PortEntries(*page), QStringList({platform::LoadStringId(sid::NoPorts)}));
    }
    // A page that carries only the IP address field, as `value`.
    static HttpResponse IpAddressPage(const char* value)
    {
        HttpResponse r;
        r.body = std::string("<input type=\"text\" value=") + value + " name=\"IpAddress\">";
        return r;
    }
};

} // namespace

TEST_F(MicroV93NetTimed, ReadFillsTheAddressesAndOnlyTheEmptyMacEdits)
{
    START_OR_SKIP("127.0.6.1");
    BoxRecorder boxes;
    SetMacEdits({"AA", "BB"});
    Click(*page, 1229);
    EXPECT_EQ(MacEdits(), QStringList({"AA", "BB", "C3", "12", "34", "56"}));
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.20.30.40");
    EXPECT_EQ(page->IpCtrl(1219)->Text(), "255.255.255.0");
    EXPECT_EQ(page->IpCtrl(1220)->Text(), "10.20.30.1");
    ASSERT_EQ(boxes.Texts(), QStringList({"网口参数获取成功！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/");

    // Every MAC edit holds text: only the addresses change.
    testsupport::PrinterNetworkSettings other;
    other.mac = "0E-0E-0E-0E-0E-0E";
    other.ip = "10.9.8.7";
    other.mask = "255.255.0.0";
    other.gateway = "10.9.0.1";
    server.SetSettings(other);
    Click(*page, 1229);
    EXPECT_EQ(MacEdits(), QStringList({"AA", "BB", "C3", "12", "34", "56"}));
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.9.8.7");
    EXPECT_EQ(page->IpCtrl(1219)->Text(), "255.255.0.0");
    EXPECT_EQ(page->IpCtrl(1220)->Text(), "10.9.0.1");
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数获取成功！", "网口参数获取成功！"}));
}

TEST_F(MicroV93NetTimed, ReadTakesTheValueAsThePageWritesItAndReportsAMissingPage)
{
    START_OR_SKIP("127.0.6.2");
    BoxRecorder boxes;
    // The value behind the last "=" before the marker, quotes included: a quoted address is no
    // address for the control (its quoted first and last fields stay blank).
    server.SetPageResponse(IpAddressPage("192.168.1.100"));
    Click(*page, 1229);
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "192.168.1.100");
    server.SetPageResponse(IpAddressPage("\"192.168.1.100\""));
    Click(*page, 1229);
    EXPECT_EQ(page->IpCtrl(1218)->Text(), ".168.1.");
    EXPECT_EQ(MacEdits(), QStringList({"", "", "", "", "", ""})); // no MAC field on that page
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数获取成功！", "网口参数获取成功！"}));

    // An empty page, an error status, a printer that closes without a word: the fields keep
    // their values.
    page->IpCtrl(1218)->SetText("10.1.1.1");
    HttpResponse empty;
    HttpResponse notFound;
    notFound.status = 404;
    notFound.body = "<input value=1.2.3.4 name=\"IpAddress\">";
    HttpResponse closed;
    closed.action = HttpResponse::Action::Close;
    for (const HttpResponse& r : {empty, notFound, closed}) {
        boxes.boxes.clear();
        server.SetPageResponse(r);
        Click(*page, 1229);
        EXPECT_EQ(boxes.Texts(), QStringList({"网口参数获取失败！"}));
        EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.1.1.1");
    }
}

TEST_F(MicroV93NetTimed, RandomMacFillsTheEmptyEditsAndLogsTheMac)
{
    START_OR_SKIP("127.0.6.3");
    testsupport::DayLogCapture log;
    ASSERT_TRUE(log.IsOpen());
    static const QRegularExpression octet(QStringLiteral("^[0-9A-F]{2}$"));

    Click(*page, 1231);
    const QStringList drawn = MacEdits();
    for (const QString& o : drawn)
        EXPECT_TRUE(octet.match(o).hasMatch()) << o.toStdString();
    EXPECT_EQ(drawn.value(0).toInt(nullptr, 16) % 2, 0) << drawn.value(0).toStdString(); // an individual address
    EXPECT_TRUE(log.Entries().contains(drawn.join(':').toLower())) << log.Entries().join('|').toStdString();

    // A typed prefix stays; the empty edits take the random octets.
    SetMacEdits({"AA", "BB", "CC"});
    Click(*page, 1231);
    const QStringList prefixed = MacEdits();
    EXPECT_EQ(prefixed.mid(0, 3), QStringList({"AA", "BB", "CC"}));
    for (const QString& o : prefixed.mid(3))
        EXPECT_TRUE(octet.match(o).hasMatch()) << o.toStdString();

    // Every edit filled: nothing changes.
    Click(*page, 1231);
    EXPECT_EQ(MacEdits(), prefixed);
    EXPECT_EQ(log.Entries().size(), 3);
    EXPECT_TRUE(server.Requests().empty()); // the printer is not asked
}

TEST_F(MicroV93NetTimed, WritePostsTheEditsAsTheyStand)
{
    START_OR_SKIP("127.0.6.4");
    BoxRecorder boxes;
    SetMacEdits({"00", "11", "22", "33", "44", "55"});
    page->IpCtrl(1218)->SetText("192.168.1.200");
    page->IpCtrl(1219)->SetText("255.255.255.0");
    page->IpCtrl(1220)->SetText("192.168.1.1");
    Click(*page, 1230);
    ASSERT_EQ(server.Posts().size(), 1u);
    EXPECT_EQ(server.Posts()[0].target, "/setnetwork.htm");
    EXPECT_EQ(server.Posts()[0].body,
              "MacAddress=00-11-22-33-44-55&IpAddress=192.168.1.200&SubnetMask=255.255.255.0&Gateway=192.168.1.1"
              "&setup=setup");
    EXPECT_EQ(MacEdits(), QStringList({"00", "11", "22", "33", "44", "55"}));
    ASSERT_EQ(boxes.Texts(), QStringList({"网口参数设置成功！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");

    // The printer answers with a redirect (not followed): the write failed.
    HttpResponse moved;
    moved.status = 302;
    moved.headers.push_back({"Location", "/index.htm"});
    server.SetPostResponse(moved);
    Click(*page, 1230);
    EXPECT_EQ(server.Posts().size(), 2u);
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数设置成功！", "网口参数设置失败！"}));

    // A box of one character: the format error, and no request.
    boxes.boxes.clear();
    Type(*page, 1054, "3");
    Click(*page, 1230);
    ASSERT_EQ(boxes.Texts(), QStringList({"MAC地址格式错误!"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(MacEdits().value(3), "3"); // nothing drawn into it
}
