#pragma once

#include <array>
#include <functional>
#include <optional>

#include "board/BoardRules.h"
#include "engine/plist/Plist.h"

namespace tessellon {

/// The state of a game in progress as the saved-game file holds it: 100 cells (k = 10 × column
/// + row; −5 empty, 1…6 a brick of colour value − 1, in survival 100 + countdown a bomb), three
/// tray slots (−1 empty, else a shape type 0…18) with their colours, and the score.
struct SavedGame {
    static constexpr int kEmptyCell = -5;
    static constexpr int kEmptySlot = -1;

    std::array<int, board::kCellCount> cells{};
    std::array<int, 3> slots{};
    /// The colour of each slot's piece; only written for slots that hold a piece.
    std::array<int, 3> colours{};
    int score = 0;

    static int cellKey(int column, int row) { return board::kBoardCells * column + row; }
};

/// The file's dictionary: every value an integer, keys "key_item_tilefield_new0…99",
/// "KEY_ITEM_SHAPE_GAME_NEW1…3", "KEY_TYPE_ITEM_SHAPE_NEW1…3" (occupied slots only) and
/// "KEY_SAVE_SCORE_GAME_NEW".
eng::PlistDict encodeSavedGame(const SavedGame& game);
/// Reads the dictionary; every value is read as decimal text and a missing key reads 0.
SavedGame decodeSavedGame(const eng::PlistDict& dict);
/// Whether every value in the file is an integer the game could have written: an
/// <integer>, or decimal text, within the int range. An integer beyond it (10^23 does not even
/// fit the parser's 64 bits), a real, a boolean or any other value rejects the file whole.
bool holdsOnlyGameIntegers(const eng::PlistDict& dict);
/// Whether the game could have written these values: a score of 0 or more, slots −1…18 (any
/// negative reads empty),
/// colours at most 5 for occupied slots, and every cell accepted by `cellValid`. A file that
/// fails is rejected whole, and a new game is dealt instead.
bool isPlausibleSavedGame(const SavedGame& game, const std::function<bool(int)>& cellValid);

}  // namespace tessellon
