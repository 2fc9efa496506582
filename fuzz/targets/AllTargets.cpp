#include <array>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

std::span<const NamedTarget> allTargets() {
    return kTargets;
}

void setBrokenPropertyHandler(BrokenPropertyHandler handler) {
    g_handler = handler;
}

void reportBrokenProperty(std::string_view target, std::string_view property) {
    if (g_handler) return g_handler(target, property);
    std::fprintf(stderr, "broken property in %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(property.size()), property.data());
    std::abort();
}

}  // namespace tessellon_fuzz
