#pragma once
#include <optional>
#include <string>

namespace cloudbind {

// Where the two services live and how long a request may take, read afresh at every call:
// the environment (CLOUDBIND_TOKEN_BASE, CLOUDBIND_PLATFORM_BASE), else the same keys as
// key=value lines of $XDG_CONFIG_HOME/Kestrix/Cloudbind.conf (~/.config when unset), else the
// build defaults. CLOUDBIND_TIMEOUT_MS (environment only) shortens the total time of a request.
// A Cloudbind.conf that is no regular file (a FIFO, a link to a device, a folder) or is past 1 MB
// is not read and never waited on: configRefused is then set, and no call is made.
struct CloudbindSettings {
    // scheme://host[:port] without a trailing "/"; empty when unset or not an http(s) address,
    // and the call then fails.
    std::string tokenBase;
    std::string platformBase;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    bool configRefused = false; // Cloudbind.conf was there but was not read

    static CloudbindSettings Load();

    // A usable service base: "http://" or "https://" followed by a host, nothing blank or
    // control inside. A trailing "/" is dropped so the paths can be appended.
    static std::optional<std::string> CheckedBase(std::string value);
};

} // namespace cloudbind
