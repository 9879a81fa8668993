#include "parsers/CounterLine.h"

#include "parsers/DecimalText.h"
#include "parsers/SplitText.h"

namespace parsers {

std::optional<std::string> FindLastCounterLine(std::string_view bytes)
{
    std::optional<std::string> last;
    size_t start = 0;
    while (start < bytes.size()) {
        std::string_view line = NextLine(bytes, start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t mark = line.find("] ");
        if (mark != std::string_view::npos) {
            const std::string_view text = line.substr(mark + 2);
            if (!text.empty() && text.front() == '*')
                last = std::string(text);
        }
    }
    return last;
}

void SplitCounterLine(std::string_view record, int& successes, int& failures)
{
    successes = 0;
    failures = 0;
    if (record.empty())
        return;
    const size_t comma = record.find(',');
    const std::string_view first = record.substr(0, comma);
    const std::string_view second = comma == std::string_view::npos ? std::string_view() : record.substr(comma);
    constexpr size_t kPrefix = 6; // "*成功:" and ",失败:" are six bytes each in GBK
    if (first.size() > kPrefix)
        successes = LeadingDecimal(first.substr(kPrefix));
    if (second.size() > kPrefix)
        failures = LeadingDecimal(second.substr(kPrefix));
}

} // namespace parsers
