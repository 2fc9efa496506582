// The property-list reader is behind every saved game, the settings and the sprite sheets. What
// it reads the writer must be able to write back: the game rewrites those files after reading
// them, so a value that changes on the way would change the player's data.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plist/Plist.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/PlistTexts.h"

namespace tessellon_fuzz {

namespace {

constexpr const char* kName = "plist";

bool sameValue(const eng::PlistValue& a, const eng::PlistValue& b);

bool sameArray(const eng::PlistArray& a, const eng::PlistArray& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i])) return false;
    return true;
}

bool sameDict(const eng::PlistDict& a, const eng::PlistDict& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !sameValue(ia->second, ib->second)) return false;
    return true;
}

// Equality where a NaN real equals a NaN real: "nan" is written and read back as such.
bool sameValue(const eng::PlistValue& a, const eng::PlistValue& b) {
    if (a.isReal() && b.isReal() && std::isnan(a.asReal()) && std::isnan(b.asReal())) return true;
    if (a.isArray() && b.isArray()) return sameArray(a.asArray(), b.asArray());
    if (a.isDict() && b.isDict()) return sameDict(a.asDict(), b.asDict());
    return a == b;
}

// Readers of game files convert every leaf to an int: that must hold for any leaf.
void convertEveryLeaf(const eng::PlistValue& v) {
    if (v.isArray())
        for (const auto& item : v.asArray()) convertEveryLeaf(item);
    else if (v.isDict())
        for (const auto& [key, item] : v.asDict()) convertEveryLeaf(item);
    else
        (void)v.toInt(-1);
}

}  // namespace

int fuzzPlist(const std::uint8_t* data, std::size_t size) {
    const std::optional<eng::PlistValue> read =
        eng::plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    convertEveryLeaf(*read);
    const std::string written = eng::plist::serialize(*read);
    const std::optional<eng::PlistValue> reread = eng::plist::parse(written);
    if (!reread) {
        reportBrokenProperty(kName, "a written property list does not read back");
        return 0;
    }
    if (!sameValue(*read, *reread))
        reportBrokenProperty(kName, std::string("a written property list reads back different") +
                                        std::string(troubleWithTexts(*read)));
    else if (eng::plist::serialize(*reread) != written)
        reportBrokenProperty(kName, "writing the read-back value gives another text");
    return 0;
}

}  // namespace tessellon_fuzz
