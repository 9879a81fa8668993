// Stand-in for libCloudbind.so in the binding tests, built in several variants (KX_STUB_VARIANT).
// Every call is appended to calls.txt in the folder the library was loaded from, as
// "mode|identifier" and a line feed, so a test sees which calls were made.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#define KX_STUB_SUCCESS 1      // 1, device id "DEV-<identifier>", ticket "TICKET#QVPRINT"
#define KX_STUB_EMPTY_TICKET 2 // 1, device id, no ticket
#define KX_STUB_FAILURE 3      // 0, buffers untouched
#define KX_STUB_NO_SYMBOL 4    // exports no AuthPrinter
#define KX_STUB_WAITS 5        // as SUCCESS, once a file go.txt exists beside the library (10 s at most)

namespace {

// A file beside the library (empty when the library's path is unknown).
std::string Beside(const char* name)
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&Beside), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    return path.substr(0, path.find_last_of('/') + 1) + name;
}

void RecordCall(int mode, const char* mac)
{
    const std::string log = Beside("calls.txt");
    if (log.empty())
        return;
    if (std::FILE* f = std::fopen(log.c_str(), "a")) {
        std::fprintf(f, "%d|%s\n", mode, mac);
        std::fclose(f);
    }
}

} // namespace

extern "C" {

#if KX_STUB_VARIANT == KX_STUB_NO_SYMBOL
__attribute__((visibility("default"))) int AuthPrinterV2(int mode, const char* mac, char*, char*)
{
    RecordCall(mode, mac);
    return 1;
}
#else
__attribute__((visibility("default"))) int AuthPrinter(int mode, const char* mac, char* deviceIdOut, char* ticketOut)
{
    RecordCall(mode, mac);
#if KX_STUB_VARIANT == KX_STUB_WAITS
    // The test lets the call end when it has seen what it looks for meanwhile.
    const std::string go = Beside("go.txt");
    for (int i = 0; i < 2000 && ::access(go.c_str(), F_OK) != 0; ++i)
        ::usleep(5000);
#endif
#if KX_STUB_VARIANT == KX_STUB_FAILURE
    (void)deviceIdOut;
    (void)ticketOut;
    return 0;
#else
    std::snprintf(deviceIdOut, 1024, "DEV-%s", mac);
#if KX_STUB_VARIANT == KX_STUB_SUCCESS || KX_STUB_VARIANT == KX_STUB_WAITS
    std::snprintf(ticketOut, 1024, "TICKET#QVPRINT");
#else
    (void)ticketOut;
#endif
    return 1;
#endif
}
#endif

} // extern "C"
