// Stand-in for libCloudbind.so in the binding tests, built in several variants (KX_STUB_VARIANT).
// Every call is appended to calls.txt in the folder the library was loaded from, as
// "mode|identifier" and a line feed, so a test sees which calls were made.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#define KX_STUB_SUCCESS 1      // 1, device id "DEV-<identifier>", ticket "TICKET#QVPRINT"
#define KX_STUB_EMPTY_TICKET 2 // 1, device id, no ticket
#define KX_STUB_FAILURE 3      // 0, buffers untouched
#define KX_STUB_NO_SYMBOL 4    // exports no AuthPrinter

namespace {

void RecordCall(int mode, const char* mac)
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&RecordCall), &info) || !info.dli_fname)
        return;
    std::string log = info.dli_fname;
    log = log.substr(0, log.find_last_of('/') + 1) + "calls.txt";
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
#if KX_STUB_VARIANT == KX_STUB_FAILURE
    (void)deviceIdOut;
    (void)ticketOut;
    return 0;
#else
    std::snprintf(deviceIdOut, 1024, "DEV-%s", mac);
#if KX_STUB_VARIANT == KX_STUB_SUCCESS
    std::snprintf(ticketOut, 1024, "TICKET#QVPRINT");
#else
    (void)ticketOut;
#endif
    return 1;
#endif
}
#endif

} // extern "C"
