/*
 * Converts a SavedGame to and from a flat dictionary of integers and judges whether loaded values
 * are believable. Decoding does not reject anything itself, so isPlausibleSavedGame has to run
 * before the values are used.
 */
#include "scenes/SavedGame.h"

#include <string>

namespace tessellon {

namespace {
// These prefixes are part of the file format: after a change to one, its values in existing files
// would read as 0.
constexpr const char* kCellPrefix = "key_item_tilefield_new";
constexpr const char* kSlotPrefix = "KEY_ITEM_SHAPE_GAME_NEW";
constexpr const char* kColourPrefix = "KEY_TYPE_ITEM_SHAPE_NEW";
constexpr const char* kScoreKey = "KEY_SAVE_SCORE_GAME_NEW";
constexpr int kLastShape = 18;
constexpr int kLastColour = 5;

std::string key(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// A missing key and 0 look the same to callers. For a slot that means shape 0, not an empty slot.
int readInt(const eng::PlistDict& dict, const std::string& k) {
    auto it = dict.find(k);
    return it == dict.end() ? 0 : it->second.toInt(0);
}
}  // namespace

eng::PlistDict encodeSavedGame(const SavedGame& game) {
    eng::PlistDict d;
    for (int k = 0; k < board::kCellCount; ++k) d[key(kCellPrefix, k)] = game.cells[k];
    for (int n = 1; n <= 3; ++n) {
        d[key(kSlotPrefix, n)] = game.slots[n - 1];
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

bool isPlausibleSavedGame(const SavedGame& game, const std::function<bool(int)>& cellValid) {
    if (game.score < 0) return false;  // the score starts at 0 and only grows
    for (int v : game.cells)
        if (!cellValid(v)) return false;
    for (int n = 0; n < 3; ++n) {
        // Only upper limits are tested. A slot of -7 passes and loadGame skips it; a negative
        // colour passes and dealPiece keeps the piece's own.
        if (game.slots[n] > kLastShape) return false;
        if (game.slots[n] >= 0 && game.colours[n] > kLastColour) return false;
    }
    return true;
}

}  // namespace tessellon
