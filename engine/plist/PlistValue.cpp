/*
 * Reads a PlistValue as a wanted type. The accessors go through heldOrEmpty(), which never
 * converts, while toInt() does convert, choosing a helper by the held type and bringing results
 * outside the int range to its nearest end.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/plist/Plist.h"

namespace eng {
namespace {

template <typename T>
const T& heldOrEmpty(const PlistValue::Variant& v) {
    // One empty value per type, alive until the program ends, so the accessors can return a
    // reference even when another type is held.
    static const T empty{};
    const T* held = std::get_if<T>(&v);
    return held ? *held : empty;
}

int clampToInt(std::int64_t i) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(i < lo ? lo : (i > hi ? hi : i));
}

int realToInt(double d, int fallback) {
    if (std::isnan(d)) return fallback;
    constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
    // Clamped before the cast, because converting a double outside the int range is undefined. 3e9
    // gives the largest int, -2.9 gives -2.
    if (d <= lo) return std::numeric_limits<int>::min();
    if (d >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

std::string_view trimSpaces(std::string_view s) {
    constexpr std::string_view spaces = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(spaces);
    return s.substr(first, last - first + 1);
}

int decimalTextToInt(std::string_view text, int fallback) {
    text = trimSpaces(text);
    // from_chars takes a '-' but not a '+'; after a '+' only digits may follow.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return fallback;
    }
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be a number: "12a" gives the fallback. On overflow from_chars still
    // moves past all the digits, so a number too long for 64 bits passes this check and is clamped
    // by its sign below.
    if (end != text.data() + text.size()) return fallback;
    if (ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // Empty or blank text ends up here: nothing is left to read, so the end check above passes.
    if (ec != std::errc()) return fallback;
    return clampToInt(parsed);
}

}  // namespace

bool PlistValue::asBool() const {
    return heldOrEmpty<bool>(v);
}
std::int64_t PlistValue::asInteger() const {
    return heldOrEmpty<std::int64_t>(v);
}
// An integer is not converted: a value holding 5 as an integer reads as 0.0.
double PlistValue::asReal() const {
    return heldOrEmpty<double>(v);
}
const std::string& PlistValue::asString() const {
    return heldOrEmpty<std::string>(v);
}
const PlistArray& PlistValue::asArray() const {
    return heldOrEmpty<PlistArray>(v);
}
const PlistDict& PlistValue::asDict() const {
    return heldOrEmpty<PlistDict>(v);
}

int PlistValue::toInt(int fallback) const {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return clampToInt(*i);
    if (const auto* d = std::get_if<double>(&v)) return realToInt(*d, fallback);
    if (const auto* s = std::get_if<std::string>(&v)) return decimalTextToInt(*s, fallback);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return fallback;
}

}  // namespace eng
