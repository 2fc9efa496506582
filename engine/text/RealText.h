#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// Text of floating-point numbers, the same on every build: the files the game writes are
/// byte-identical wherever it runs, and a text reads back the same everywhere.
///
/// The standard library's <charconv> is used where it converts floating-point numbers; where it
/// does not (the web build), a portable conversion gives the same texts and values.

/// The shortest text that reads back to exactly `d`, fixed or scientific as printf would write
/// it with %f or %e, fixed on a tie ("0.1", "100", "1e+20", "1.5e-07"). Finite values only.
std::string shortestRealText(double d);

/// Reads a number at the start of `text` in the general format: an optional '-', digits with an
/// optional '.', an optional exponent; or "inf", "infinity", "nan", "nan(…)" in any case. No
/// blanks, no '+', no hexadecimal. Returns the characters read, 0 when none form a number or
/// the value is out of the type's range (`out` is then unchanged).
std::size_t readRealPrefix(std::string_view text, double& out);
std::size_t readRealPrefix(std::string_view text, float& out);

namespace portable {
// The conversions without <charconv>'s floating-point support, kept callable on every build so
// that the tests can hold them to the standard library's results.
std::string shortestRealText(double d);
std::size_t readRealPrefix(std::string_view text, double& out);
std::size_t readRealPrefix(std::string_view text, float& out);
}  // namespace portable

}  // namespace eng
