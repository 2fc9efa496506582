// The saved-game files as they lie on disk, read and written by hand: the keys, the order of
// the 100 cells (k = 10 × column + row, up each column in turn) and the values of bricks, bombs
// and tray slots. The game's own codec is not used here, so a change that the reader and the
// writer make together still shows.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/BomberBlock.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/Plist.h"
#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

using Entries = std::map<std::string, int>;

// A file as the game writes it: every cell empty but the ones given, three slots, a score.
std::string handWrittenFile(const Entries& cells, const Entries& rest) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    auto entry = [&xml](const std::string& key, int value) {
        xml += "  <key>" + key + "</key>\n  <integer>" + std::to_string(value) + "</integer>\n";
    };
    for (int k = 0; k < 100; ++k) {
        const std::string key = "key_item_tilefield_new" + std::to_string(k);
        auto it = cells.find(key);
        entry(key, it == cells.end() ? -5 : it->second);
    }
    for (const auto& [key, value] : rest) entry(key, value);
    return xml + "</dict>\n</plist>\n";
}

// Every entry of a saved file, which must hold integers only.
Entries readRaw(const std::filesystem::path& file) {
    const auto text = eng::FileUtils::readFile(file, 1 << 20);
    EXPECT_TRUE(text.has_value()) << file;
    Entries out;
    if (!text) return out;
    EXPECT_NE(text->find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    const auto root = eng::plist::parse(*text);
    if (!root || !root->isDict()) {
        ADD_FAILURE() << "not a dictionary";
        return out;
    }
    for (const auto& [key, value] : root->asDict()) {
        EXPECT_TRUE(value.isInteger()) << key;
        out[key] = static_cast<int>(value.asInteger());
    }
    return out;
}

class SavedFileLayoutTest : public tessellon_test::PlayFixture {
  protected:
    void writeRaw(const char* file, const char* flag, const std::string& xml) {
        ASSERT_TRUE(eng::FileUtils::writeFileAtomic(dataDir() / file, xml));
        setSetting(flag, 1);
    }
};

// Bottom left, top left, the first cell of column 1, a cell inside, top right.
const Entries kCornerCells = {
    {"key_item_tilefield_new0", 1},   // column 0, row 0: colour 0
    {"key_item_tilefield_new9", 2},   // column 0, row 9: colour 1
    {"key_item_tilefield_new10", 3},  // column 1, row 0: colour 2
    {"key_item_tilefield_new47", 5},  // column 4, row 7: colour 4
    {"key_item_tilefield_new99", 6},  // column 9, row 9: colour 5
};
const Entries kTray = {
    {"KEY_ITEM_SHAPE_GAME_NEW1", 17}, {"KEY_TYPE_ITEM_SHAPE_NEW1", 0}, {"KEY_ITEM_SHAPE_GAME_NEW2", 8},
    {"KEY_TYPE_ITEM_SHAPE_NEW2", 5},  {"KEY_ITEM_SHAPE_GAME_NEW3", 0}, {"KEY_TYPE_ITEM_SHAPE_NEW3", 3},
    {"KEY_SAVE_SCORE_GAME_NEW", 321},
};

struct Brick {
    int column, row, colour;
};
const Brick kCornerBricks[] = {{0, 0, 0}, {0, 9, 1}, {1, 0, 2}, {4, 7, 4}, {9, 9, 5}};

TEST_F(SavedFileLayoutTest, AHandWrittenClassicFileLoadsCellByCellAndIsWrittenBackTheSame) {
    writeRaw(keys::kSaveFileClassic, keys::kSavedClassic, handWrittenFile(kCornerCells, kTray));
    startMode(GameMode::Classic);
    auto* game = layerAs<GameScene>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->getIsResumedGame());

    int bricks = 0;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) bricks += game->getOccupancy()[c][r] ? 1 : 0;
    EXPECT_EQ(bricks, 5);
    for (const Brick& b : kCornerBricks) {
        SCOPED_TRACE(std::to_string(b.column) + ", " + std::to_string(b.row));
        ASSERT_TRUE(game->getOccupancy()[b.column][b.row]);
        ItemBrick* brick = game->getBrickGrid()[b.column][b.row];
        ASSERT_NE(brick, nullptr);
        EXPECT_EQ(brick->getIndexItemBrick(), b.colour);
        const auto column = static_cast<float>(b.column), row = static_cast<float>(b.row);
        EXPECT_EQ(brick->getPosition(), eng::Vec2(49.875f + 42.25f * column, 275 + 42.25f * row));
    }
    const int shapes[3] = {17, 8, 0}, colours[3] = {0, 5, 3};
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(game->getTraySlot(n), nullptr);
        EXPECT_EQ(game->getTraySlot(n)->getTypeItemGame(), shapes[n - 1]);
        EXPECT_EQ(game->getTraySlot(n)->getIndexTypeItemBrick(), colours[n - 1]);
    }
    EXPECT_EQ(game->getScoreGame(), 321);

    // The set-up writes the resumed game straight back: exactly the hand-written entries.
    Entries expected = kTray;
    for (int k = 0; k < 100; ++k) expected["key_item_tilefield_new" + std::to_string(k)] = -5;
    for (const auto& [key, value] : kCornerCells) expected[key] = value;
    EXPECT_EQ(readRaw(dataDir() / keys::kSaveFileClassic), expected);
}

TEST_F(SavedFileLayoutTest, AMoveIsWrittenUnderTheKeyOfItsColumnAndRow) {
    writeRaw(keys::kSaveFileClassic, keys::kSavedClassic,
             handWrittenFile({}, {{"KEY_ITEM_SHAPE_GAME_NEW1", 0},
                                  {"KEY_TYPE_ITEM_SHAPE_NEW1", 2},
                                  {"KEY_ITEM_SHAPE_GAME_NEW2", 0},
                                  {"KEY_TYPE_ITEM_SHAPE_NEW2", 2},
                                  {"KEY_ITEM_SHAPE_GAME_NEW3", 0},
                                  {"KEY_TYPE_ITEM_SHAPE_NEW3", 2},
                                  {"KEY_SAVE_SCORE_GAME_NEW", 0}}));
    startMode(GameMode::Classic);
    dropPiece(1, 3, 8);  // a single brick of colour 2 on column 3, row 8
    const Entries saved = readRaw(dataDir() / keys::kSaveFileClassic);
    EXPECT_EQ(saved.size(), 107u);
    int bricks = 0;
    for (int k = 0; k < 100; ++k) {
        const auto it = saved.find("key_item_tilefield_new" + std::to_string(k));
        ASSERT_NE(it, saved.end()) << k;
        if (it->second != -5) ++bricks;
    }
    EXPECT_EQ(bricks, 1);
    EXPECT_EQ(saved.at("key_item_tilefield_new38"), 3);
    EXPECT_EQ(saved.at("KEY_SAVE_SCORE_GAME_NEW"), 1);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_GE(saved.at("KEY_ITEM_SHAPE_GAME_NEW" + std::to_string(n)), 0);
        EXPECT_LE(saved.at("KEY_TYPE_ITEM_SHAPE_NEW" + std::to_string(n)), 5);
    }
}

TEST_F(SavedFileLayoutTest, AHandWrittenSurvivalFileBringsItsBombsBackWithTheirCountdowns) {
    Entries cells = {
        {"key_item_tilefield_new7", 104}, {"key_item_tilefield_new70", 109}, {"key_item_tilefield_new55", 4}};
    writeRaw(keys::kSaveFileSurvival, keys::kSavedSurvival, handWrittenFile(cells, kTray));
    startMode(GameMode::Survival);
    auto* game = layerAs<SurvivalScene>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->getIsResumedGame());
    struct Expected {
        int column, row;
        bool bomb;
        int value;  // countdown of a bomb, colour of a brick
    };
    for (const Expected& e : {Expected{0, 7, true, 4}, Expected{7, 0, true, 9}, Expected{5, 5, false, 3}}) {
        SCOPED_TRACE(std::to_string(e.column) + ", " + std::to_string(e.row));
        ItemBrick* brick = game->getBrickGrid()[e.column][e.row];
        ASSERT_NE(brick, nullptr);
        EXPECT_TRUE(game->getOccupancy()[e.column][e.row]);
        ASSERT_EQ(brick->getIsBomber(), e.bomb);
        if (e.bomb)
            EXPECT_EQ(static_cast<BomberBlock*>(brick)->getIndexValueBomber(), e.value);
        else
            EXPECT_EQ(brick->getIndexItemBrick(), e.value);
    }
    const Entries saved = readRaw(dataDir() / keys::kSaveFileSurvival);
    for (const auto& [key, value] : cells) EXPECT_EQ(saved.at(key), value) << key;
    EXPECT_EQ(saved.size(), 107u);
}

}  // namespace
}  // namespace tessellon
