#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

struct PlistValue;
/// A property-list dictionary: string keys in sorted order.
using PlistDict = std::map<std::string, PlistValue>;
/// A property-list array.
using PlistArray = std::vector<PlistValue>;

/// One value of an XML property list: nothing, a boolean, an integer, a real, a string, an
/// array or a dictionary. The `as…` accessors return the held value, or an empty/zero value
/// of the asked type when another type is held, so reading outside data never throws.
struct PlistValue {
    using Variant =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, PlistArray, PlistDict>;
    Variant v;

    PlistValue() = default;
    PlistValue(bool b) : v(b) {}
    PlistValue(int i) : v(std::int64_t{i}) {}
    PlistValue(std::int64_t i) : v(i) {}
    PlistValue(double d) : v(d) {}
    PlistValue(std::string s) : v(std::move(s)) {}
    PlistValue(const char* s) : v(std::string(s)) {}
    PlistValue(PlistArray a) : v(std::move(a)) {}
    PlistValue(PlistDict d) : v(std::move(d)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(v); }
    bool isReal() const { return std::holds_alternative<double>(v); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isArray() const { return std::holds_alternative<PlistArray>(v); }
    bool isDict() const { return std::holds_alternative<PlistDict>(v); }

    bool asBool() const;
    std::int64_t asInteger() const;
    double asReal() const;
    const std::string& asString() const;
    const PlistArray& asArray() const;
    const PlistDict& asDict() const;

    /// The value as an int: an integer is clamped to the int range; a real is truncated
    /// (clamped, NaN gives `fallback`); a string holding decimal text, spaces around it
    /// allowed, is converted (clamped); a boolean gives 0 or 1; anything else gives `fallback`.
    int toInt(int fallback = 0) const;

    bool operator==(const PlistValue&) const = default;
};

namespace plist {

/// Largest document parse() accepts.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{16} * 1024 * 1024;
/// Deepest nesting of values parse() accepts; the root value is at depth 1.
inline constexpr int kMaxDepth = 32;

/// Reads an XML property list. Returns nullopt on malformed XML, a root element other than
/// <plist>, nesting deeper than kMaxDepth or input larger than kMaxDocumentBytes. Elements of
/// unknown type, and integers or reals whose text does not parse, are skipped (a dictionary
/// drops their key). An empty <plist/> gives a value holding nothing.
std::optional<PlistValue> parse(std::string_view xml);
/// The same, adding to `skipped` the number of values it skipped (a file with values the game
/// cannot read, such as an integer beyond 64 bits, is not the file the game wrote).
std::optional<PlistValue> parse(std::string_view xml, std::size_t& skipped);

/// Writes `root` as an XML property list with the XML declaration and the PLIST 1.0 document
/// type; dictionary keys come out sorted, integers as <integer>. Values holding nothing are
/// left out of arrays and dictionaries.
std::string serialize(const PlistValue& root);

}  // namespace plist
}  // namespace eng
