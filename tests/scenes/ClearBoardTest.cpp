// PlayScene::clearBoard, the helper for rules that clear the board rather than end the game:
// every brick leaves the board and both grids, and play goes on from an empty board.

#include <gtest/gtest.h>

#include "scenes/GameScene.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

using tessellon_test::BoardPicture;

// Reaches the protected helper the way a mode's rules do, from a class derived from the scene.
struct BoardClearer : GameScene {
    static void clear(PlayScene& scene) { (scene.*(&BoardClearer::clearBoard))(); }
};

class ClearBoardTest : public tessellon_test::PlayFixture {};

TEST_F(ClearBoardTest, EveryBrickLeavesTheBoardAndPlayGoesOn) {
    prepareSavedGame(
        GameMode::Classic,
        savedGame({"0.........", "", "", "", "", "", "", "", "33", "1111.11111"}, {0, 0, 0}, 12));
    startMode(GameMode::Classic);
    ASSERT_NE(scene(), nullptr);
    std::vector<eng::WeakPtr<ItemBrick>> bricks;
    for (const auto& column : scene()->getBrickGrid())
        for (ItemBrick* brick : column)
            if (brick) bricks.emplace_back(brick);
    ASSERT_EQ(bricks.size(), 12u);

    BoardClearer::clear(*scene());

    EXPECT_EQ(occupancyPicture().find('#'), std::string::npos);
    for (const auto& column : scene()->getBrickGrid())
        for (const ItemBrick* brick : column) EXPECT_EQ(brick, nullptr);
    for (const auto& brick : bricks) EXPECT_TRUE(!brick || brick->getParent() == nullptr) << "off the scene";
    EXPECT_EQ(scene()->getScoreGame(), 12) << "the score stays";

    dropPiece(1, 0, 0);  // where a brick of the bottom row lay
    advance(0.5);
    EXPECT_TRUE(scene()->getOccupancy()[0][0]);
    EXPECT_EQ(readSavedGame(GameMode::Classic).cells[SavedGame::cellKey(0, 9)], SavedGame::kEmptyCell);
}

}  // namespace
}  // namespace tessellon
