/*
 * Lists the fuzz targets by name and decides what happens when one reports a broken property. A
 * report goes to the installed handler if there is one; otherwise it is dropped when tolerated, or
 * printed before the process aborts.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/targets/FuzzTargets.h"

namespace tessellon_fuzz {

namespace {

constexpr std::array<NamedTarget, 8> kTargets{{
    {"plist", fuzzPlist},
    {"saved_game", fuzzSavedGame},
    {"saved_game_scene", fuzzSavedGameScene},
    {"settings", fuzzSettings},
    {"sprite_sheet", fuzzSpriteSheet},
    {"image_decode", fuzzImageDecode},
    {"bridge_json", fuzzBridgeJson},
    {"remote_text", fuzzRemoteText},
}};

BrokenPropertyHandler g_handler = nullptr;

// Properties already known to break, named by parts of their text in $TESSELLON_FUZZ_TOLERATE
// (separated by '|'): a long run goes on past them to look for other faults.
bool tolerated(std::string_view message) {
    // Read once, on the first call; the static string also keeps the views below valid.
    static const std::string list = [] {
        const char* text = std::getenv("TESSELLON_FUZZ_TOLERATE");
        return std::string(text ? text : "");
    }();
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::string_view part = rest.substr(0, rest.find('|'));
        // An empty part, as in "a||b", is skipped because it would match every message.
        if (!part.empty() && message.find(part) != std::string_view::npos) return true;
        // The last part has no separator after it, so the extra 1 is capped.
        rest.remove_prefix(std::min(rest.size(), part.size() + 1));
    }
    return false;
}

}  // namespace

std::span<const NamedTarget> allTargets() {
    return kTargets;
}

void setBrokenPropertyHandler(BrokenPropertyHandler handler) {
    g_handler = handler;
}

void reportBrokenProperty(std::string_view target, std::string_view property) {
    // With a handler set, tolerated properties are reported too, and execution continues if it
    // returns.
    if (g_handler) return g_handler(target, property);
    if (tolerated(property)) return;
    std::fprintf(stderr, "broken property in %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(property.size()), property.data());
    // Aborting makes libFuzzer treat the input as a crash and keep it.
    std::abort();
}

}  // namespace tessellon_fuzz
