#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace platform {

// Plain HTTP/1.1 exchanges with a device on the local network (a printer's configuration page)
// through libcurl. Such a device is never reached through a proxy and its redirects are not
// followed; only http:// URLs are accepted. Every time-out is in program milliseconds on the
// scaled clock. The call blocks until the exchange ends, at the latest after Timeouts::totalMs;
// the body kept is bounded by Request::maxBodyBytes.
class HttpClient {
public:
    struct Timeouts {
        int64_t connectMs = 2000; // until the TCP connection stands
        int64_t sendMs = 2000;    // longest silence while the request goes out
        int64_t receiveMs = 2000; // longest silence while the response is awaited or read
        int64_t totalMs = 10000;  // the whole exchange, connection included; 0: no limit
    };

    struct Request {
        QString url;
        bool post = false;        // POST with `body` as its data, else GET
        QByteArray body;
        QList<QByteArray> headers; // "Name: value" lines without line break, sent in this order
        Timeouts timeouts;
        // When not 0, a final response with another status ends the exchange after its headers:
        // its body is not read.
        long bodyOnlyForStatus = 0;
        // A longer body breaks the exchange off; the bytes up to the limit are kept. A device's
        // page is a few KB. 0: no limit.
        int64_t maxBodyBytes = int64_t{1} << 20;
    };

    struct Result {
        bool transportOk = false; // false: bad URL, no connection, a time-out or a broken exchange
        long status = 0;          // status of the final response, 0 when none arrived
        QByteArray body;          // body bytes received (also those received before a failure)
        QString error;            // what went wrong when !transportOk
    };

    static Result Perform(const Request& request);
};

} // namespace platform
