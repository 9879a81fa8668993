#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace parsers {

// One network of a WiFi module's scan report: the list row it goes to (the report line's number)
// and its five columns (channel, network name, BSSID, security, indicator).
struct ScanRow {
    int line = 0;
    std::string columns[5];
};

// The security name of an RN171 security code; "无效数据" for a code the module does not define.
std::string Rn171SecurityName(int code);

// The networks of a scan report (UTF-8 bytes). The standard module reports a heading ending in
// "Indicator", then lines of five ","-separated fields; the RN171 module reports "Found", a first
// line, lines of nine fields (security code at 3, BSSID at 7, name at 8) and a last line. The text
// after the keyword is read when the keyword does not start the text, otherwise the whole text;
// line ends (CR, LF, any run of them) become one LF; lines with another field count are skipped.
std::vector<ScanRow> ParseScanReply(std::string_view text, bool rn171);

} // namespace parsers
