/*
 * Sets up and drives play scenes through simulated touches, and turns boards into saved games or
 * text and back. SetUp marks the tutorial as done after the base fixture is up, so this must
 * precede startMode. A prepared saved game also has to be written before the mode starts.
 */
#include "support/PlayFixture.h"

#include "app/HeadlessRun.h"
#include "board/ManagerGame.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "services/GameKeys.h"

namespace tessellon_test {

using tessellon::GameMode;

void PlayFixture::SetUp() {
    GameFixture::SetUp();
    setSetting(tessellon::keys::kTutorialDone, tessellon::keys::kDoneValue);
}

void PlayFixture::startMode(GameMode mode) {
    tessellon::headless::startMode(mode);
}

void PlayFixture::prepareSavedGame(GameMode mode, const tessellon::SavedGame& game) {
    tessellon::headless::writeSavedGame(mode, game);
}

tessellon::SavedGame PlayFixture::savedGame(const BoardPicture& board, std::array<int, 3> slots, int score,
                                            std::array<int, 3> colours) {
    tessellon::SavedGame g;
    g.cells.fill(tessellon::SavedGame::kEmptyCell);
    // Text line i lands in row 9 - i: the first string fills row 9, the tenth row 0. Surplus lines
    // and characters are ignored, and short ones leave their cells empty.
    for (int i = 0; i < static_cast<int>(board.size()) && i < 10; ++i) {
        const int row = 9 - i;
        for (int c = 0; c < 10 && c < static_cast<int>(board[i].size()); ++c) {
            const char ch = board[i][c];
            // Stored bricks are the colour plus one, so '0' becomes 1 and '5' becomes 6; other
            // characters, 'B' included, keep kEmptyCell.
            if (ch >= '0' && ch <= '5') g.cells[tessellon::SavedGame::cellKey(c, row)] = ch - '0' + 1;
        }
    }
    g.slots = slots;
    g.colours = colours;
    g.score = score;
    return g;
}

tessellon::SavedGame PlayFixture::readSavedGame(GameMode mode) const {
    return tessellon::decodeSavedGame(
        eng::DictionaryFile::read(eng::FileUtils::writableDir() / tessellon::playMode(mode).saveFile));
}

eng::Vec2 PlayFixture::cellPos(int column, int row) {
    return tessellon::ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)});
}

void PlayFixture::dropPiece(int slot, int column, int row) {
    const eng::Vec2 p = tessellon::ItemShapeGame::slotCentre(slot);
    touchDown(p);
    step();
    // The lift target is read only after the press has been stepped. Its distance to the wanted
    // cell, added to the press point, gives the finger's end point.
    const eng::Vec2 q = p + (cellPos(column, row) - scene()->getLiftTarget());
    touchMove(p + eng::Vec2{0, 60});  // past the 35-unit rule: the piece follows the finger
    step();
    touchMove(q);
    step();
    touchUp(q);
    step();
}

std::string PlayFixture::occupancyPicture() const {
    std::string out;
    const auto& g = scene()->getOccupancy();
    for (int row = 9; row >= 0; --row) {
        for (int c = 0; c < 10; ++c) out += g[c][row] ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace tessellon_test
