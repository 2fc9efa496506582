// Saved games against damaged settings and hostile files: unreadable settings or a setting of
// the wrong type never cost a sound saved game; a saved value the game never writes (10^23, a
// negative score) rejects the file whole, with its .rejected copy; a directory put at the saved
// game's name during a game is moved aside at the next save, which then lands.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/plist/Plist.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"

namespace tessellon {
namespace {

namespace fs = std::filesystem;
using tessellon_test::BoardPicture;

// Pictures list the rows from the top, so the last string is row 0: "23.4" puts colour 2 in column
// 0 and colour 4 in column 3. Those are the two cells expectResumed looks at. A saved cell holds
// the colour plus one, so cell 0 is written as 3, the text the rejection test below replaces.
const BoardPicture kBoard = {"", "", "", "", "", "", "", "", "01.", "23.4"};

struct ModeCase {
    GameMode mode;
    const char* file;
    const char* flag;
    const char* highScore;
};
constexpr ModeCase kModes[] = {
    {GameMode::Classic, keys::kSaveFileClassic, keys::kSavedClassic, keys::kHighScoreClassic},
    {GameMode::Survival, keys::kSaveFileSurvival, keys::kSavedSurvival, keys::kHighScoreSurvival},
};

// Waits for the write queue first, because a read made while a save is still queued would see the
// old bytes or no file. A file that cannot be opened gives "<missing>", so a comparison fails with
// a readable message.
std::string fileText(const fs::path& p) {
    eng::FileWriteQueue::waitUntilIdle();
    std::ifstream in(p, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

class SavedGameRecoveryTest : public tessellon_test::PlayFixture {
  protected:
    fs::path settingsFile() const { return dataDir() / "settings.plist"; }
    // The queue is drained before the text goes in, so a settings write still pending cannot land
    // on top of it. The temporary stream closes at the end of its statement, so the bytes are in
    // the file when the caller goes on.
    void writeSettingsText(const std::string& text) const {
        eng::FileWriteQueue::waitUntilIdle();
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }
    // The resumed scene holds the prepared game: its score and its bricks.
    void expectResumed(const ModeCase& m, int score) {
        // A failed ASSERT returns from this helper alone: it keeps the lines below from using a
        // null scene, but the calling test carries on.
        ASSERT_NE(scene(), nullptr);
        EXPECT_TRUE(scene()->getIsResumedGame());
        EXPECT_EQ(scene()->getScoreGame(), score);
        EXPECT_TRUE(scene()->getOccupancy()[0][0] && scene()->getOccupancy()[3][0]);
        EXPECT_EQ(readSavedGame(m.mode).score, score) << "written back as it was";
        EXPECT_EQ(setting(m.flag), 1);
    }
};

TEST_F(SavedGameRecoveryTest, TruncatedSettingsBesideASoundSavedGameResumeIt) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.file);
        prepareSavedGame(m.mode, savedGame(kBoard, {0, 1, 2}, 135));
        const std::string whole = fileText(settingsFile());
        // Half of the bytes lose the closing tags, so the text cannot be read as a whole property
        // list.
        const std::string truncated = whole.substr(0, whole.size() / 2);
        writeSettingsText(truncated);
        restart();
        startMode(m.mode);
        expectResumed(m, 135);
        EXPECT_EQ(fileText(dataDir() / "settings.plist.unreadable"), truncated);
        // The tutorial mark may have gone with the half that was cut off, so it is put back before
        // the next mode's round.
        setSetting(keys::kTutorialDone, keys::kDoneValue);
    }
}

TEST_F(SavedGameRecoveryTest, ASettingOfTheWrongTypeKeepsTheFileAsideAndTheOtherKeysInForce) {
    struct Case {
        const char* flag;   // the mode's saved-game flag
        const char* count;  // another setting
    };
    // In the first two rows the damaged setting is the mode's own flag, a 1 of the wrong type; in
    // the third the flag is sound and another setting holds text. The game must resume in all
    // three.
    const Case cases[] = {
        {"<string>1</string>", "<integer>4</integer>"},
        {"<real>1.0</real>", "<integer>4</integer>"},
        {"<integer>1</integer>", "<string>four</string>"},
    };
    for (const ModeCase& m : kModes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.file) + " " + c.flag + " " + c.count);
            prepareSavedGame(m.mode, savedGame(kBoard, {0, 1, 2}, 135));
            const std::string damaged = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                                        "<plist version=\"1.0\"><dict>\n<key>" + keys::kTutorialDone +
                                        "</key><integer>" + std::to_string(keys::kDoneValue) +
                                        "</integer>\n<key>" + m.highScore +
                                        "</key><integer>363</integer>\n<key>" + m.flag + "</key>" + c.flag +
                                        "\n<key>COUNT_PLAY_GAME_NEW</key>" + c.count + "\n</dict></plist>\n";
            writeSettingsText(damaged);
            restart();
            startMode(m.mode);
            expectResumed(m, 135);
            EXPECT_EQ(setting(m.highScore), 363) << "the keys that read stay in force";
            EXPECT_EQ(setting(keys::kTutorialDone), keys::kDoneValue);
            EXPECT_EQ(fileText(dataDir() / "settings.plist.unreadable"), damaged)
                << "kept before the rewrite";
            // The next round must make its own copy: with this one removed, its comparison cannot
            // be met by a file left over from here.
            fs::remove(dataDir() / "settings.plist.unreadable");
        }
    }
}

// The game writes only integers of the int range, and never a negative score.
TEST_F(SavedGameRecoveryTest, ASavedValueTheGameNeverWritesRejectsTheFileWhole) {
    const std::string good =
        eng::plist::serialize(eng::PlistValue(encodeSavedGame(savedGame(kBoard, {0, 1, 2}, 135))));
    // Both strings must match the serializer's layout down to the newline and tab. The asserts
    // below guard the lambda: if a text were not found, find would give npos and replace would
    // throw std::out_of_range instead of failing with a clear message.
    const std::string score = "<key>KEY_SAVE_SCORE_GAME_NEW</key>\n\t<integer>135</integer>";
    const std::string cell = "<key>key_item_tilefield_new0</key>\n\t<integer>3</integer>";
    ASSERT_NE(good.find(score), std::string::npos);
    ASSERT_NE(good.find(cell), std::string::npos);
    const auto with = [&](const std::string& what, const std::string& replacement) {
        std::string bytes = good;
        return bytes.replace(bytes.find(what), what.size(), replacement);
    };
    // The numbers fail at different widths: 10^23 is beyond 64 bits, while 9000000000 fits in 64
    // bits but lies above the int limit of 2147483647, so it has to be caught by a range check
    // before it is narrowed. The last two cases damage a cell instead of the score.
    const std::string cases[] = {
        with(score, "<key>KEY_SAVE_SCORE_GAME_NEW</key><integer>100000000000000000000000</integer>"),
        with(score, "<key>KEY_SAVE_SCORE_GAME_NEW</key><integer>-135</integer>"),
        with(score, "<key>KEY_SAVE_SCORE_GAME_NEW</key><integer>9000000000</integer>"),
        with(score, "<key>KEY_SAVE_SCORE_GAME_NEW</key><string>1e23</string>"),
        with(cell, "<key>key_item_tilefield_new0</key><real>1.5</real>"),
        with(cell, "<key>key_item_tilefield_new0</key><true/>"),
    };
    for (const ModeCase& m : kModes) {
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(bytes.substr(bytes.find("<dict>"), 160));
            eng::FileWriteQueue::waitUntilIdle();
            std::ofstream(dataDir() / m.file, std::ios::binary) << bytes;
            setSetting(m.flag, 1);
            startMode(m.mode);
            EXPECT_FALSE(scene()->getIsResumedGame());
            EXPECT_EQ(scene()->getScoreGame(), 0);
            EXPECT_EQ(readSavedGame(m.mode).score, 0) << "a good new game replaced it";
            EXPECT_EQ(fileText(dataDir() / (std::string(m.file) + ".rejected")), bytes);
        }
    }
    // Decimal text, which the reader has always taken, still resumes.
    std::ofstream(dataDir() / keys::kSaveFileClassic, std::ios::binary)
        << with(score, "<key>KEY_SAVE_SCORE_GAME_NEW</key><string> 135 </string>");
    // No wait is needed before the bytes written above: the last fileText call of the loop has
    // already drained the queue, and the stream is closed by now.
    setSetting(keys::kSavedClassic, 1);
    startMode(GameMode::Classic);
    EXPECT_TRUE(scene()->getIsResumedGame());
    EXPECT_EQ(scene()->getScoreGame(), 135);
}

// A directory put at the saved game's name while the game runs: the next save moves it aside as
// .rejected (not only the next start) and lands, so this session's game is not lost.
TEST_F(SavedGameRecoveryTest, ADirectoryAtTheSavedGamesNameIsMovedAsideAtTheNextSave) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.file);
        prepareSavedGame(m.mode, savedGame(kBoard, {0, 1, 2}, 135));
        startMode(m.mode);
        eng::FileWriteQueue::waitUntilIdle();
        const fs::path file = dataDir() / m.file;
        fs::remove(file);
        fs::remove_all(dataDir() / (std::string(m.file) + ".rejected"));
        // The child makes the directory non-empty, so it can be neither replaced by a plain rename
        // nor deleted by a simple remove. Finding the same child under .rejected later shows that
        // the directory was moved whole. The earlier wait matters too: a queued save could
        // otherwise put the file back after it was removed.
        fs::create_directories(file / "in the way");
        dropPiece(1, 5, 5);
        advance(1);
        eng::FileWriteQueue::waitUntilIdle();
        EXPECT_TRUE(fs::is_directory(dataDir() / (std::string(m.file) + ".rejected") / "in the way"));
        ASSERT_TRUE(fs::is_regular_file(file));
        // The piece in slot 1 is a single brick, which scores 1, so the file should now hold 136.
        EXPECT_GT(readSavedGame(m.mode).score, 135) << "the move is saved";
        EXPECT_EQ(readSavedGame(m.mode).score, scene()->getScoreGame());
        EXPECT_EQ(eng::SaveStatus::current(), eng::SaveProblem::None);
    }
}

}  // namespace
}  // namespace tessellon
