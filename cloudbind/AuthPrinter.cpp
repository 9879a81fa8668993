#include "cloudbind/AuthMessages.h"
#include "cloudbind/Cloudbind.h"
#include "cloudbind/CloudbindSettings.h"
#include "cloudbind/CurlSession.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The caller's buffers, terminating zero included.
constexpr std::size_t kOutBufferSize = 1024;

// Each platform call is followed by a 100 ms pause before its answer is used.
void PauseAfterPlatformCall()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool FitsOutBuffer(const std::string& text)
{
    return text.size() < kOutBufferSize;
}

bool Authorize(int type, const char* mac, char* deviceIdOut, char* ticketOut)
{
    using namespace cloudbind;
    if (deviceIdOut == nullptr || ticketOut == nullptr)
        return false;
    const CloudbindSettings settings = CloudbindSettings::Load();
    // A refused configuration fails the call (the library's one way to report): the services it
    // may have named are not guessed.
    if (settings.configRefused || settings.tokenBase.empty() || settings.platformBase.empty())
        return false;

    CurlSession http(settings.connectTimeoutMs, settings.totalTimeoutMs);
    const auto tokenBody = http.Get(TokenAddress(settings.tokenBase));
    if (!tokenBody)
        return false;
    const auto token = ReadAccessToken(*tokenBody);
    if (!token)
        return false;

    if (mac == nullptr || *mac == '\0')
        return false;

    const auto qrCodeBody = http.Get(QrCodeAddress(settings.platformBase, *token, ProductIdFor(type)));
    if (!qrCodeBody)
        return false;
    PauseAfterPlatformCall();
    const auto device = ReadQrCodeAnswer(*qrCodeBody);
    // A device the caller cannot hold is not authorized at all.
    if (!device || !FitsOutBuffer(device->deviceId) || !FitsOutBuffer(device->ticket))
        return false;

    const auto body = AuthorizationBody(type, device->deviceId, mac);
    if (!body)
        return false;
    const auto authorizeBody = http.Post(AuthorizeAddress(settings.platformBase, *token), *body);
    if (!authorizeBody)
        return false;
    PauseAfterPlatformCall();
    if (!ReadAuthorizeAnswer(*authorizeBody))
        return false;

    std::memcpy(deviceIdOut, device->deviceId.c_str(), device->deviceId.size() + 1);
    std::memcpy(ticketOut, device->ticket.c_str(), device->ticket.size() + 1);
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int AuthPrinter(int type, const char* mac, char* deviceIdOut,
                                                                  char* ticketOut)
{
    try {
        return Authorize(type, mac, deviceIdOut, ticketOut) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
