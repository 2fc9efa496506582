/*
 * Searches a value depth first and returns a label for the first troublesome text, worded as a
 * suffix for the caller's report; the labels are literals, so the views outlive the value.
 */
#include "fuzz/targets/PlistTexts.h"

#include <algorithm>

namespace tessellon_fuzz {

namespace {

constexpr std::string_view kForbidden = " (a text holds a control character XML cannot carry)";
constexpr std::string_view kBlanks = " (a text of blanks only)";

std::string_view troubleWithText(std::string_view text) {
    const auto forbidden = [](char c) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // count as control characters.
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    };
    if (std::any_of(text.begin(), text.end(), forbidden)) return kForbidden;
    // A carriage return is written as a reference, which is not a blank to the parser.
    if (!text.empty() && text.find_first_not_of(" \t\n") == std::string_view::npos) return kBlanks;
    return {};
}

}  // namespace

std::string_view troubleWithTexts(const eng::PlistValue& value) {
    if (value.isString()) return troubleWithText(value.asString());
    std::string_view found;
    if (value.isArray())
        for (const auto& item : value.asArray())
            if (found.empty()) found = troubleWithTexts(item);
    if (value.isDict()) {
        for (const auto& [key, item] : value.asDict()) {
            // A key is tested before its item: key " " over the string "\x01" reports blanks.
            if (found.empty()) found = troubleWithText(key);
            if (found.empty()) found = troubleWithTexts(item);
        }
    }
    return found;
}

}  // namespace tessellon_fuzz
