#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

// One GET of a file from a server on the internet (the program's update server) through libcurl:
// http or https, TLS peers and host names verified, the proxy of the environment used, redirects
// followed (never from https down to http), caches told not to answer. Unlike HttpClient, which
// talks to printers on the local network, this is for servers beyond it. Time-outs are program
// milliseconds on the scaled clock. The call blocks until the transfer ends.
class UrlDownload {
public:
    struct Request {
        QString url;
        // When set, the body replaces this file (made when missing) once it has all come; a
        // failed transfer leaves the file as it was. Something there that is no regular file is
        // refused before the request (Result::refusal). Otherwise the body is returned in
        // Result::body.
        QString filePath;
        int64_t maxBytes = 0;       // a longer body fails the transfer; 0: no limit
        int64_t connectMs = 30000;  // until the connection (and TLS) stands
        int64_t silenceMs = 60000;  // longest time without a byte from the server
        // Called on the calling thread as bytes arrive: (bytes so far, expected total or 0).
        std::function<void(int64_t, int64_t)> progress;
        // When it turns true the transfer is abandoned as a failure.
        const std::atomic<bool>* cancel = nullptr;
    };

    struct Result {
        bool ok = false;  // a whole body with a 2xx status arrived (and was written)
        long status = 0;  // status of the last response, 0 when none arrived
        QByteArray body;  // the body, when no file was named
        QString error;    // what went wrong when !ok
        QString refusal;  // the operator's text when the file to write was refused
    };

    static Result Fetch(const Request& request);
};

} // namespace platform
