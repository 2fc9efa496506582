#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/text/RealText.h"

namespace eng::portable {

namespace {

// The decimal digits and exponent of the shortest round-trip text: "%.{p}e" for the smallest
// precision p whose text reads back to `d`.
struct Decimal {
    std::string digits;  // without sign, point or trailing zeros; at least one digit
    int exponent = 0;    // of the first digit
};

Decimal shortestDecimal(double magnitude) {
    char buffer[64];
    for (int precision = 0; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude || precision == 17) break;
    }
    Decimal d;
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

std::string scientific(const Decimal& d) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back('.');
        out.append(d.digits, 1, std::string::npos);
    }
    const int magnitude = std::abs(d.exponent);
    out += d.exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// Fixed notation of the shortest digits. A whole number beyond them is written with all of
// its digits, exactly as %.0f would.
std::string fixed(const Decimal& d, double magnitude) {
    const int digits = static_cast<int>(d.digits.size());
    std::string out;
    if (d.exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits);
    } else if (d.exponent + 1 >= digits) {
        char buffer[320];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        out.append(buffer);
    } else {
        const auto point = static_cast<std::size_t>(d.exponent) + 1;
        out.append(d.digits, 0, point);
        out.push_back('.');
        out.append(d.digits, point, std::string::npos);
    }
    return out;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the number at the start of `text` in the general format, 0 when there is none.
std::size_t numberLength(std::string_view text) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const std::string_view rest = text.substr(i);
    if (startsWithWord(rest, "infinity")) return i + 8;
    if (startsWithWord(rest, "inf")) return i + 3;
    if (startsWithWord(rest, "nan")) {
        std::size_t j = i + 3;
        if (j < text.size() && text[j] == '(') {
            std::size_t k = j + 1;
            while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_'))
                ++k;
            if (k < text.size() && text[k] == ')') j = k + 1;
        }
        return j;
    }
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

bool hasNonZeroDigit(std::string_view number) {
    for (char c : number) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

template <typename Real, typename Convert>
std::size_t readPrefix(std::string_view text, Real& out, Convert convert) {
    const std::size_t length = numberLength(text);
    if (length == 0) return 0;
    const std::string number(text.substr(0, length));
    errno = 0;
    const Real value = convert(number.c_str());
    const bool special = std::isinf(value) || std::isnan(value);
    if (errno == ERANGE && !special && value != 0) {
        out = value;  // a subnormal result: in range
        return length;
    }
    // Out of range: beyond the largest value, or below the smallest but not written as zero.
    if (errno == ERANGE || (std::isinf(value) && std::isdigit(static_cast<unsigned char>(number.back()))) ||
        (value == 0 && hasNonZeroDigit(number)))
        return 0;
    out = value;
    return length;
}

}  // namespace

std::string shortestRealText(double d) {
    if (d == 0) return std::signbit(d) ? "-0" : "0";
    const Decimal decimal = shortestDecimal(std::fabs(d));
    const std::string a = fixed(decimal, std::fabs(d)), b = scientific(decimal);
    return (std::signbit(d) ? "-" : "") + (a.size() <= b.size() ? a : b);
}

std::size_t readRealPrefix(std::string_view text, double& out) {
    return readPrefix(text, out, [](const char* s) { return std::strtod(s, nullptr); });
}

std::size_t readRealPrefix(std::string_view text, float& out) {
    return readPrefix(text, out, [](const char* s) { return std::strtof(s, nullptr); });
}

}  // namespace eng::portable
