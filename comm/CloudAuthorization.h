#pragma once
#include <QString>

// The authorization cache and the binding of the cloud library (libCloudbind.so).
//
// A printer registered with the cloud device platform gets a device id and a binding ticket.
// The pages look its identifier up in a cache file first (d:\BT.txt for the Bluetooth pages,
// d:\WIFI.txt for the WiFi pages); only on a miss do they register it with AuthorizePrinter, and
// after a success they append the result to the cache. A cache line is
//   identifier|device id|ticket CR LF
// and is read back with either line ending; the first matching line wins. All three run on the
// page's thread; nothing is kept between calls.
//
// The identifier is the printer's MAC address: six pairs of hexadecimal digits, each pair
// optionally separated from the next by "-", ":" or a blank (the separators the cloud library
// ignores). Any other identifier is refused before it is looked up, stored or registered, and
// *message (where given) then holds a text for the operator.

// True for a well-formed identifier; otherwise false with the operator's text in *message.
bool CheckPrinterIdentifier(const QString& printerId, QString* message = nullptr);

// True when the cache file at cachePath (a Windows path such as "d:\BT.txt") holds a line of
// exactly three fields whose first one is printerId (case-sensitive): *deviceId and *ticket then
// hold its second and third field, without line end. A line that holds a control character (a
// zero byte left by a power cut) is damaged: it never matches and the lines after it are still
// read. A missing file is created empty. False when there is no such line, the file cannot be
// read, or the identifier is refused.
bool LookupAuthorization(const QString& cachePath, const QString& printerId, QString* deviceId, QString* ticket,
                         QString* message = nullptr);

// Appends "printerId|deviceId|ticket" CR LF to the cache file (created when missing), on a line of
// its own: a last line left without its line end is ended first, and keeps its bytes. False, with
// nothing written and the reason in *message, when the identifier is refused, a value is empty,
// holds "|", CR, LF or another control character, has no GBK form, the line would not fit the
// 1023 bytes a reader takes at once, or the file cannot be written; and, with its refusal in
// *message, when the file is no regular file or would be longer than a lookup reads (so that a
// record reported stored can always be found).
bool AppendAuthorization(const QString& cachePath, const QString& printerId, const QString& deviceId,
                         const QString& ticket, QString* message = nullptr);

// Registers the printer through AuthPrinter of libCloudbind.so, loaded from the program's own
// folder for this call and unloaded afterwards. kind 1 (Bluetooth pages) registers with mode 0,
// kind 0 (WiFi pages) with mode 2; any other kind makes no call. True when the library reported
// success and gave both a device id and a ticket: these are appended to *deviceId and *ticket.
// False otherwise, with both untouched (*message is set only for a refused identifier).
bool AuthorizePrinter(const QString& printerId, QString* deviceId, QString* ticket, int kind,
                      QString* message = nullptr);

// The file name of the cloud library, looked for in the program's folder.
inline constexpr const char* kCloudbindLibraryName = "libCloudbind.so";

// Test hook: the folder that AuthorizePrinter loads the library from instead of the program's
// own. An empty folder returns to the program's folder.
void SetCloudbindFolderForTests(const QString& folder);
