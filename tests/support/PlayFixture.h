#pragma once

#include <string>
#include <vector>

#include "scenes/PlayScene.h"
#include "scenes/SavedGame.h"
#include "support/GameFixture.h"
#include "ui/Navigator.h"

namespace tessellon_test {

/// A board drawn as text, rows from the top (row 9) down, one character per column:
/// '.' empty, '0'…'5' a brick of that colour, 'B' (survival) a bomb whose countdown is given
/// separately.
using BoardPicture = std::vector<std::string>;

/// The game fixture with helpers for play scenes: start a mode, prepare a saved game, drop a
/// tray piece on a cell.
class PlayFixture : public GameFixture {
  protected:
    void SetUp() override;

    /// Starts a fresh scene of the mode (tutorial already finished) and waits out the fade.
    void startMode(tessellon::GameMode mode);
    /// Writes a saved game for the mode and sets its flag, so that the next start resumes it.
    void prepareSavedGame(tessellon::GameMode mode, const tessellon::SavedGame& game);
    static tessellon::SavedGame savedGame(const BoardPicture& board, std::array<int, 3> slots, int score = 0,
                                          std::array<int, 3> colours = {0, 0, 0});
    tessellon::SavedGame readSavedGame(tessellon::GameMode mode) const;

    tessellon::PlayScene* scene() const { return layerAs<tessellon::PlayScene>(); }
    /// Picks up the piece of a tray slot and drops its anchor on the cell.
    void dropPiece(int slot, int column, int row);
    static eng::Vec2 cellPos(int column, int row);
    /// The board as a picture of occupancy ('#' occupied, '.' free).
    std::string occupancyPicture() const;
};

}  // namespace tessellon_test
