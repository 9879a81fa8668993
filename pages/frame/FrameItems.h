#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

// Item lists that the pages of several families share, held once. They are constant arrays
// (constant-initialised), so that the tables of the pages, which are built from them during static
// initialisation, can be made in any order.
namespace frame {

// The first item of a setting combo that sends nothing.
inline constexpr const char* kNotSet = "不设置";
inline constexpr const char* kNotSetEn = "Not Set";

// Printer and PC baud rates.
inline constexpr const char* kBaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// The printer's code pages in table order (item i + 1 selects code page i); the trailing blanks
// and spellings are the printer documentation's.
inline constexpr std::size_t kCodePageCount = 47;
extern const char* const kCodePageNames[kCodePageCount];

// Paper sensitivity, density and other three-step settings.
inline constexpr const char* kLowMidHigh[] = {"低", "中", "高"};
inline constexpr const char* kLowMidHighEn[] = {"Low", "Medium", "High"};

// The items of a switch that enables a text setting or a date: "not set" / "set".
inline constexpr const char* kSwitchItems[] = {"不设置", "设置"};
inline constexpr const char* kSwitchItemsEn[] = {"not set", "set"};

// The items of a list as a table row takes them.
template <std::size_t N>
std::vector<const char*> Items(const char* const (&items)[N])
{
    return std::vector<const char*>(std::begin(items), std::end(items));
}

// `notSet` (kNotSet or kNotSetEn) followed by the items.
template <std::size_t N>
std::vector<const char*> WithNotSet(const char* notSet, const char* const (&items)[N])
{
    std::vector<const char*> out{notSet};
    out.insert(out.end(), std::begin(items), std::end(items));
    return out;
}

} // namespace frame
