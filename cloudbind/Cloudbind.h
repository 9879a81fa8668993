#pragma once

// The one entry point of libCloudbind.so, looked up by name.
//
// Registers one printer with the cloud device platform: fetches an access token, asks the
// platform for a new device id and QR ticket of the type's product and authorizes that device
// for the identifier `mac` (a MAC address as text; "-", ":" and blanks are ignored). Type 2 is
// the WiFi product, every other type the Bluetooth one.
//
// Returns 1 after writing the zero-terminated device id into deviceIdOut and the ticket (QR
// ticket followed by "#QVPRINT") into ticketOut, each of which holds 1024 bytes. Returns 0 on
// any failure and then leaves both buffers as they were. Blocks the calling thread for the three
// requests and two 100 ms pauses.
#ifdef __cplusplus
extern "C" {
#endif

int AuthPrinter(int type, const char* mac, char* deviceIdOut, char* ticketOut);

#ifdef __cplusplus
}
#endif
