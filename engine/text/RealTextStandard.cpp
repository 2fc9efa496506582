/*
 * Converts through std::to_chars and std::from_chars, with one template serving both the double
 * and the float reader.
 */
#include <charconv>

#include "engine/text/RealText.h"

// The builds whose standard library converts floating-point numbers with <charconv>.
namespace eng {

namespace {
template <typename Real>
std::size_t readWithCharconv(std::string_view text, Real& out) {
    Real value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Covers both no number and out of range; `out` is written only after this check.
    if (ec != std::errc()) return 0;
    out = value;
    return static_cast<std::size_t>(end - text.data());
}
}  // namespace

std::string shortestRealText(double d) {
    // Ample room: the longest shortest form of a finite double, such as -1.7976931348623157e+308,
    // takes 24 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

std::size_t readRealPrefix(std::string_view text, double& out) {
    return readWithCharconv(text, out);
}

std::size_t readRealPrefix(std::string_view text, float& out) {
    return readWithCharconv(text, out);
}

}  // namespace eng
