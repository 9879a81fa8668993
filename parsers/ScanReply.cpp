/*
 * Turns a WiFi module's scan reply into table rows. ParseScanReply cuts the reply after its
 * keyword, folds the line ends, splits lines with SplitString and then fields on commas, and keeps
 * only lines whose field count suits the chosen module. For the RN171, Rn171SecurityName turns the
 * numeric security field into a name.
 */
#include "parsers/ScanReply.h"

#include "parsers/DecimalText.h"
#include "parsers/SplitText.h"

#include <algorithm>
#include <iterator>

namespace parsers {

std::string Rn171SecurityName(int code)
{
    static const char* const kNames[] = {"开放",   "WEP",      "WPA1",         "混合",     "WPA2",
                                         "企业WEP", "企业WPA1", "企业WPA混合式", "企业WPA2", "企业不安全"};
    if (code < 0 || code >= static_cast<int>(std::size(kNames)))
        return "无效数据";
    return kNames[code];
}

std::vector<ScanRow> ParseScanReply(std::string_view text, bool rn171)
{
    const std::string_view keyword = rn171 ? "Found" : "Indicator";
    const size_t at = text.find(keyword);
    std::string body(at != std::string_view::npos && at >= 1 ? text.substr(at + keyword.size()) : text);

    // CR to LF, then every run of LFs folded into one.
    std::replace(body.begin(), body.end(), '\r', '\n');
    body.erase(std::unique(body.begin(), body.end(), [](char a, char b) { return a == '\n' && b == '\n'; }),
               body.end());

    std::vector<std::string> lines;
    SplitString(body, "\n", lines);
    const int n = static_cast<int>(lines.size());

    std::vector<ScanRow> rows;
    for (int i = rn171 ? 1 : 0; i < (rn171 ? n - 1 : n); ++i) {
        std::vector<std::string> fields;
        SplitString(lines[static_cast<size_t>(i)], ",", fields);
        ScanRow row;
        row.line = i;
        if (!rn171 && fields.size() == 5) {
            std::copy(fields.begin(), fields.end(), row.columns);
        } else if (rn171 && fields.size() == 9) {
            // Only columns 1 to 3 are filled here; the channel and indicator columns stay empty.
            row.columns[1] = fields[8];
            row.columns[2] = fields[7];
            row.columns[3] = Rn171SecurityName(LeadingDecimal(fields[3]));
        } else {
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace parsers
