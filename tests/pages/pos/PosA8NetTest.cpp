// The POSA8 page's network-parameters panel against a printer's configuration web page served on
// 127.0.0.N port 80 (each test its own address).
#include "tests/pages/NetPageTest.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "pages/pos/CDialog_PosA8.h"
#include "tests/support/FakePrinterWebServer.h"

#include <QRegularExpression>

#include <future>
#include <memory>
#include <thread>

using namespace pagetest;
using testsupport::FakePrinterWebServer;
using testsupport::PrinterNetworkSettings;

namespace {

class PosA8NetTimed : public NetPageTest<CDialog_PosA8> {
protected:
    // The page on its only entry "NET".
    void ExpectCreated() override { EXPECT_EQ(page->ComboCtrl(1000)->currentText(), "NET"); }

    // The MAC of the last post.
    std::string PostedMac() const
    {
        const auto posts = server.Posts();
        if (posts.empty())
            return {};
        for (const auto& [name, value] : FakePrinterWebServer::FormFields(posts.back().body))
            if (name == "MacAddress")
                return value;
        return {};
    }
};

const QRegularExpression kMacText(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$"));

} // namespace

TEST_F(PosA8NetTimed, GetFillsTheFieldsFromThePrintersPage)
{
    START_OR_SKIP("127.0.0.141");
    BoxRecorder boxes;
    Choose(*page, 1017, 4);
    page->SetWindowText(1054, "77"); // emptied before the read
    Click(*page, 1229);
    EXPECT_EQ(MacEdits(), QStringList({"02", "5A", "C3", "12", "34", "56"}));
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.20.30.40");
    EXPECT_EQ(page->IpCtrl(1219)->Text(), "255.255.255.0");
    EXPECT_EQ(page->IpCtrl(1220)->Text(), "10.20.30.1");
    ASSERT_EQ(boxes.Texts(), QStringList({"网口参数获取成功！"}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/");

    // No page: the failure text, and the MAC edits stay empty.
    testsupport::HttpResponse notFound;
    notFound.status = 404;
    server.SetPageResponse(notFound);
    Click(*page, 1229);
    EXPECT_EQ(MacEdits(), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数获取成功！", "网口参数获取失败！"}));
}

TEST_F(PosA8NetTimed, SetPostsTheExactBody)
{
    START_OR_SKIP("127.0.0.142");
    BoxRecorder boxes;
    Choose(*page, 1017, 4); // "自定义": every octet as typed
    const char* octets[] = {"0a", "1B", "2c", "3D", "4E", "5F"};
    for (int i = 0; i < 6; ++i)
        Type(*page, kMacEditIds[i], octets[i]);
    page->IpCtrl(1218)->SetText("10.1.2.3");
    page->IpCtrl(1219)->SetText("255.255.0.0");
    page->IpCtrl(1220)->SetText("10.1.0.1");
    Click(*page, 1230);
    ASSERT_EQ(server.Posts().size(), 1u);
    const testsupport::HttpRequest post = server.Posts()[0];
    EXPECT_EQ(post.target, "/setnetwork.htm");
    EXPECT_EQ(post.body, "MacAddress=0A-1B-2C-3D-4E-5F&IpAddress=10.1.2.3&SubnetMask=255.255.0.0&Gateway=10.1.0.1&setup=setup");
    EXPECT_EQ(post.Header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数设置成功！"}));

    // The printer refuses (a redirect is not followed).
    testsupport::HttpResponse moved;
    moved.status = 302;
    moved.headers.push_back({"Location", "/index.htm"});
    server.SetPostResponse(moved);
    Click(*page, 1230);
    EXPECT_EQ(server.Posts().size(), 2u);
    EXPECT_EQ(boxes.Texts(), QStringList({"网口参数设置成功！", "网口参数设置失败！"}));
}

TEST_F(PosA8NetTimed, EachMacModeGivesItsMac)
{
    START_OR_SKIP("127.0.0.143");
    BoxRecorder boxes;
    const struct {
        int mode;
        std::vector<const char*> typed; // into the edits from the first on, before the Set
        const char* begins;             // the posted MAC starts with this; the rest is random
        const char* ends = "";          // ... and ends with this
    } cases[] = {
        {0, {"AA", "BB", "CC", "DD", "EE", "FF"}, "02-5A-C3-"}, // "自动MAC": the maker's prefix
        {1, {"AA", "BB", "CC", "DD", "EE", "FF"}, "AA-"},       // "留前一项"
        {2, {"AA", "BB", "CC", "DD", "EE", "FF"}, "AA-BB-"},    // "留前两项"
        {3, {"AA", "BB", "CC", "DD", "EE", "FF"}, "AA-BB-CC-"}, // "留前三项"
        {4, {"AA", "BB", "CC", "DD", "EE", "FF"}, "AA-BB-CC-DD-EE-FF"}, // "自定义"
        {4, {"AA", "BB", "CC", "", "", "11"}, "AA-BB-CC-", "-11"}, // only the empty ones are drawn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Choose(*page, 1017, 4);
        for (size_t i = 0; i < c.typed.size(); ++i)
            Type(*page, kMacEditIds[i], c.typed[i]);
        Choose(*page, 1017, c.mode);
        EXPECT_EQ(page->GetDlgItem(1050)->isEnabled(), c.mode != 0);
        Click(*page, 1230);
        const QString mac = QString::fromStdString(PostedMac());
        EXPECT_TRUE(kMacText.match(mac).hasMatch()) << mac.toStdString();
        EXPECT_TRUE(mac.startsWith(c.begins)) << mac.toStdString();
        EXPECT_EQ(mac, MacEdits().join('-')); // the edits keep what was posted
        EXPECT_TRUE(mac.endsWith(c.ends)) << mac.toStdString();
    }
    EXPECT_EQ(boxes.Texts(), QStringList(std::size(cases), "网口参数设置成功！"));

    // Two "自动MAC" Sets draw different last octets.
    Choose(*page, 1017, 0);
    Click(*page, 1230);
    const std::string first = PostedMac();
    Click(*page, 1230);
    EXPECT_EQ(PostedMac().substr(0, 9), "02-5A-C3-");
    EXPECT_NE(PostedMac(), first);
}

TEST_F(PosA8NetTimed, AMalformedMacIsRefusedWithoutAPost)
{
    START_OR_SKIP("127.0.0.144");
    BoxRecorder boxes;
    Choose(*page, 1017, 4);
    for (int id : kMacEditIds)
        Type(*page, id, "12");
    const struct {
        const char* name;
        const char* octet;
    } cases[] = {{"one character", "1"}, {"not hexadecimal", "1G"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        Type(*page, 1052, c.octet);
        Click(*page, 1230);
        ASSERT_EQ(boxes.Texts(), QStringList({"MAC地址格式错误!"}));
        EXPECT_EQ(boxes.boxes[0].request.caption, QCoreApplication::applicationName());
    }
    EXPECT_TRUE(server.Posts().empty());
}

TEST_F(PosA8NetTimed, TheCoresWorkFromAnotherThreadWithoutResultBoxes)
{
    START_OR_SKIP("127.0.0.145");
    BoxRecorder boxes;
    // What the automation does: it calls the cores from its own thread and keeps their texts.
    const auto onOtherThread = [](std::function<QString()> core) {
        std::packaged_task<QString()> task(std::move(core));
        std::future<QString> result = task.get_future();
        std::thread thread(std::move(task));
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                    10000));
        thread.join();
        return result.get();
    };
    EXPECT_EQ(onOtherThread([this] { return page->GetNetParams(); }), "网口参数获取成功！");
    EXPECT_EQ(MacEdits(), QStringList({"02", "5A", "C3", "12", "34", "56"}));
    EXPECT_EQ(page->IpCtrl(1218)->Text(), "10.20.30.40");

    EXPECT_EQ(onOtherThread([this] { return page->SetNetParams(); }), "网口参数设置成功！");
    EXPECT_TRUE(PostedMac().rfind("02-5A-C3-", 0) == 0);
    EXPECT_TRUE(boxes.boxes.empty());

    // The MAC-format box is shown on the GUI thread, and nothing is posted.
    Choose(*page, 1017, 4);
    Type(*page, 1050, "X");
    EXPECT_EQ(onOtherThread([this] { return page->SetNetParams(); }), "");
    ASSERT_EQ(boxes.Texts(), QStringList({"MAC地址格式错误!"}));
    EXPECT_TRUE(boxes.boxes[0].onGuiThread);
    EXPECT_EQ(server.Posts().size(), 1u);
}
