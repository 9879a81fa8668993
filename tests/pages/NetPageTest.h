#pragma once
// A page's network-parameters panel against a printer's configuration web page served on its own
// 127.0.0.N port 80: the page made on a PC whose port list the test's tree gives, aimed at the server.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinterWebServer.h"

#include <memory>

namespace pagetest {

inline constexpr int kMacEditIds[] = {1050, 1051, 1052, 1054, 1055, 1056};

template <class Page>
class NetPageTest : public PageTest {
protected:
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // The page created and aimed at the printer's server on `address`; false when the server
    // cannot listen there (a failure unless the port is denied to this user).
    bool Start(const char* address)
    {
        if (!server.Start(address, 80)) {
            if (!server.PortDenied())
                ADD_FAILURE() << server.Error();
            return false;
        }
        page = std::make_unique<Page>();
        page->Create();
        ExpectCreated();
        page->IpCtrl(1217)->SetText(QString::fromLatin1(address));
        return true;
    }
    // What the page shows once created (its port entries), checked by each page's tests.
    virtual void ExpectCreated() {}

    void SetMacEdits(const QStringList& octets)
    {
        for (int i = 0; i < 6; ++i)
            Type(*page, kMacEditIds[i], octets.value(i));
    }
    QStringList MacEdits() const
    {
        QStringList out;
        for (int id : kMacEditIds)
            out << page->EditCtrl(id)->text();
        return out;
    }

    const ScaledTime time;
    const Locale locale{true, 2052};
    testsupport::DeviceFixture tree; // no ports
    testsupport::FakePrinterWebServer server;
    std::unique_ptr<Page> page;
};

} // namespace pagetest

// Starts the page on `address`, or skips the test where port 80 cannot be served.
#define START_OR_SKIP(address)                                                                                         \
    if (!Start(address))                                                                                               \
    GTEST_SKIP() << "cannot serve on port 80 here: " << server.Error()
