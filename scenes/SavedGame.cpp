/*
 * Converts a game between SavedGame and the file's dictionary, and holds the tests a file has to
 * pass. Decoding never fails, because a missing key reads as 0, so a reader must also run both
 * tests: holdsOnlyGameIntegers() on the raw dictionary and isPlausibleSavedGame() on the decoded
 * values.
 */
#include "scenes/SavedGame.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tessellon {

namespace {
// These texts are the file format: with a changed prefix, the values in existing files would read
// as missing. Cell 37 is stored under "key_item_tilefield_new37".
constexpr const char* kCellPrefix = "key_item_tilefield_new";
constexpr const char* kSlotPrefix = "KEY_ITEM_SHAPE_GAME_NEW";
constexpr const char* kColourPrefix = "KEY_TYPE_ITEM_SHAPE_NEW";
constexpr const char* kScoreKey = "KEY_SAVE_SCORE_GAME_NEW";
constexpr int kLastShape = 18;
constexpr int kLastColour = 5;

std::string key(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

int readInt(const eng::PlistDict& dict, const std::string& k) {
    auto it = dict.find(k);
    return it == dict.end() ? 0 : it->second.toInt(0);
}

// Decimal text as the reader takes it (spaces around it, one sign), read into an int exactly.
bool isIntText(std::string_view text) {
    constexpr std::string_view spaces = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(spaces);
    // Empty text or nothing but spaces.
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(spaces) - first + 1);
    if (text.front() == '+') {
        text.remove_prefix(1);
        // std::from_chars takes a minus but no plus, hence the plus is removed by hand; without
        // this test "+-5" would pass as -5.
        if (text.empty() || text.front() == '-') return false;
    }
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Both halves are needed: `ec` refuses numbers beyond int, `end` refuses leftovers, as in
    // "12abc".
    return ec == std::errc() && end == text.data() + text.size();
}

bool isGameInteger(const eng::PlistValue& value) {
    if (value.isInteger()) {
        const std::int64_t i = value.asInteger();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    return value.isString() && isIntText(value.asString());
}

}  // namespace

eng::PlistDict encodeSavedGame(const SavedGame& game) {
    eng::PlistDict d;
    for (int k = 0; k < board::kCellCount; ++k) d[key(kCellPrefix, k)] = game.cells[k];
    for (int n = 1; n <= 3; ++n) {
        d[key(kSlotPrefix, n)] = game.slots[n - 1];
        // With slots {4, -1, 0}, colours are written for slots 1 and 3 only.
        if (game.slots[n - 1] >= 0) d[key(kColourPrefix, n)] = game.colours[n - 1];
    }
    d[kScoreKey] = game.score;
    return d;
}

SavedGame decodeSavedGame(const eng::PlistDict& dict) {
    SavedGame g;
    for (int k = 0; k < board::kCellCount; ++k) g.cells[k] = readInt(dict, key(kCellPrefix, k));
    for (int n = 1; n <= 3; ++n) {
        g.slots[n - 1] = readInt(dict, key(kSlotPrefix, n));
        g.colours[n - 1] = readInt(dict, key(kColourPrefix, n));
    }
    g.score = readInt(dict, kScoreKey);
    return g;
}

// Looks at unknown keys too; an empty dictionary passes.
bool holdsOnlyGameIntegers(const eng::PlistDict& dict) {
    for (const auto& entry : dict)
        if (!isGameInteger(entry.second)) return false;
    return true;
}

// Cell values differ by mode, so the caller supplies that test. The colour of an empty slot is
// ignored, and a negative colour passes, which dealPiece() takes as "keep the piece's own".
bool isPlausibleSavedGame(const SavedGame& game, const std::function<bool(int)>& cellValid) {
    if (game.score < 0) return false;  // the score starts at 0 and only grows
    for (int v : game.cells)
        if (!cellValid(v)) return false;
    for (int n = 0; n < 3; ++n) {
        if (game.slots[n] > kLastShape) return false;
        if (game.slots[n] >= 0 && game.colours[n] > kLastColour) return false;
    }
    return true;
}

}  // namespace tessellon
