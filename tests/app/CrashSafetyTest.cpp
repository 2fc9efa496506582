// Crash safety of the player's files: writes that fail (a full disk, a read-only directory)
// cost no move, no file and no crash, and a restart resumes the last good save. Also the bot
// and the save reports that the end-to-end kill test (tests/e2e/test_crash_kill.sh) relies on:
// every report names the exact text written next.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/plist/DictionaryFile.h"
#include "scenes/GameScene.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

namespace fs = std::filesystem;
using tessellon_test::BoardPicture;

constexpr std::size_t kMaxFileBytes = 1 << 20;

struct ModeCase {
    GameMode mode;
    const char* saveFile;
    const char* savedFlag;
};
constexpr ModeCase kModes[] = {
    {GameMode::Classic, keys::kSaveFileClassic, keys::kSavedClassic},
    {GameMode::Survival, keys::kSaveFileSurvival, keys::kSavedSurvival},
};

const char* modeName(GameMode mode) {
    return mode == GameMode::Classic ? "classic" : "survival";
}

// Root ignores permission bits through CAP_DAC_OVERRIDE. Taking it out of this thread's
// effective set makes a 0555 directory as read-only for root as for anybody else; it stays in
// the permitted set, so it is put back afterwards. The game writes on the main thread, which
// is this one. Where even that is refused, the test probes the directory and skips.
class WithoutPermissionOverride {
  public:
    WithoutPermissionOverride() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// The directory is read-only while this lives, then writable again (so it can be removed).
class ReadOnlyDirectory {
  public:
    explicit ReadOnlyDirectory(fs::path dir) : dir_(std::move(dir)) { ::chmod(dir_.c_str(), 0555); }
    ~ReadOnlyDirectory() { ::chmod(dir_.c_str(), 0755); }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

    bool refusesNewFiles() const {
        const fs::path probe = dir_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

  private:
    fs::path dir_;
};

// The id of a process that has just ended (and was reaped), as a killed writer's would be.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class CrashSafetyTest : public tessellon_test::PlayFixture {
  protected:
    struct Move {
        int slot, column, row;
    };

    // What is on disk, not the bytes a held write would read as.
    std::optional<std::string> fileBytes(const char* name) const {
        eng::FileWriteQueue::waitUntilWritten(dataDir() / name);
        const int fd = ::open((dataDir() / name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string bytes;
        char chunk[4096];
        for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < kMaxFileBytes;)
            bytes.append(chunk, static_cast<std::size_t>(got));
        ::close(fd);
        return bytes;
    }

    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataDir()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::optional<Move> fittingMove() const {
        for (int slot = 1; slot <= 3; ++slot) {
            const ItemShapeGame* piece = scene()->getTraySlot(slot);
            for (int c = 0; piece && c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    if (piece->checkPosValidtion(cellPos(c, r), {float(c), float(r)},
                                                 scene()->getOccupancy()))
                        return Move{slot, c, r};
        }
        return std::nullopt;
    }

    int bricksOnBoard() const {
        int count = 0;
        for (const auto& column : scene()->getOccupancy())
            for (bool taken : column) count += taken;
        return count;
    }

    // Plays one fitting move and lets the tray settle; the board must have changed.
    void playMove() {
        const std::optional<Move> move = fittingMove();
        ASSERT_TRUE(move) << "no piece fits";
        const int before = bricksOnBoard();
        const int scoreBefore = scene()->getScoreGame();
        dropPiece(move->slot, move->column, move->row);
        advance(0.3);
        EXPECT_TRUE(bricksOnBoard() != before || scene()->getScoreGame() != scoreBefore)
            << "the move did not play";
    }

    // The file holds the running scene's board, tray and score (the cell codes are the
    // scenes' own business, tested with them).
    void expectFileHoldsTheScene(GameMode mode) {
        const SavedGame saved = readSavedGame(mode);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
                EXPECT_EQ(saved.cells[SavedGame::cellKey(c, r)] != SavedGame::kEmptyCell,
                          scene()->getOccupancy()[c][r])
                    << "cell " << c << "," << r;
        for (int n = 1; n <= 3; ++n) {
            const ItemShapeGame* piece = scene()->getTraySlot(n);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(saved.slots[n - 1], piece->getTypeItemGame());
            EXPECT_EQ(saved.colours[n - 1], piece->getIndexTypeItemBrick());
        }
        EXPECT_EQ(saved.score, scene()->getScoreGame());
    }

    // The report line that matches the file as it is now, hashed from its bytes as the shell
    // check does.
    std::string reportMatchingFile(const char* name) const {
        const auto bytes = fileBytes(name);
        if (!bytes) return "no file " + std::string(name);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(*bytes)));
        return std::string("save ") + name + " " + hex;
    }
};

TEST_F(CrashSafetyTest, EachSaveIsAnnouncedWithTheHashOfTheTextWrittenNext) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(modeName(m.mode));
        std::vector<std::pair<std::string, std::string>> announced;  // file, hash of its text
        PlayScene::setSaveObserver([&](const std::string& file, const eng::PlistDict& game) {
            announced.emplace_back(file, eng::plist::serialize(eng::PlistValue(game)));
            // Announced before the write: the file does not hold this text yet.
            EXPECT_NE(fileBytes(m.saveFile), announced.back().second);
        });
        startMode(m.mode);
        ASSERT_EQ(announced.size(), 1u);  // the start-up save
        ASSERT_NO_FATAL_FAILURE(playMove());
        PlayScene::setSaveObserver(nullptr);
        ASSERT_EQ(announced.size(), 2u);
        EXPECT_EQ(announced.back().first, m.saveFile);
        EXPECT_EQ(fileBytes(m.saveFile), announced.back().second);
        EXPECT_EQ(saveReportLine(m.saveFile, eng::DictionaryFile::read(dataDir() / m.saveFile)),
                  reportMatchingFile(m.saveFile));
    }
}

TEST_F(CrashSafetyTest, TheHashIsStandardFnv1a) {
    // Published FNV-1a 64 values: the shell check computes the same from the file's bytes.
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST_F(CrashSafetyTest, WhileWritesFailMovesPlayAndEveryFileStaysAsItWas) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(modeName(m.mode));
        startMode(m.mode);
        const auto savedBefore = fileBytes(m.saveFile);
        const auto settingsBefore = fileBytes("settings.plist");
        ASSERT_TRUE(savedBefore && settingsBefore);

        eng::FileUtils::setSimulateWriteFailure(true);
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(playMove());
        setSetting(keys::kPlayCount, setting(keys::kPlayCount) + 1);  // a settings flush fails too
        ASSERT_NE(scene(), nullptr);
        EXPECT_FALSE(GameScene::isGameOver || SurvivalScene::isGameOver);
        EXPECT_EQ(fileBytes(m.saveFile), savedBefore);
        EXPECT_EQ(fileBytes("settings.plist"), settingsBefore);
        EXPECT_TRUE(temporaries().empty());

        eng::FileUtils::setSimulateWriteFailure(false);
        ASSERT_NO_FATAL_FAILURE(playMove());
        expectFileHoldsTheScene(m.mode);
        // The next save made good the held ones too: the settings' failed flush is on disk.
        eng::FileWriteQueue::waitUntilIdle();
        EXPECT_EQ(eng::DictionaryFile::read(dataDir() / "settings.plist").at(keys::kPlayCount).toInt(),
                  setting(keys::kPlayCount));
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(CrashSafetyTest, AfterFailedWritesARestartResumesTheLastGoodSave) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(modeName(m.mode));
        startMode(m.mode);
        ASSERT_NO_FATAL_FAILURE(playMove());
        const std::string boardSaved = occupancyPicture();
        const int scoreSaved = scene()->getScoreGame();
        eng::FileUtils::setSimulateWriteFailure(true);
        ASSERT_NO_FATAL_FAILURE(playMove());
        ASSERT_NO_FATAL_FAILURE(playMove());
        eng::FileUtils::setSimulateWriteFailure(false);

        restart();
        startMode(m.mode);
        ASSERT_NE(scene(), nullptr);
        EXPECT_TRUE(scene()->getIsResumedGame());
        EXPECT_EQ(occupancyPicture(), boardSaved);
        EXPECT_EQ(scene()->getScoreGame(), scoreSaved);
    }
}

TEST_F(CrashSafetyTest, AGameThatEndsWhileWritesFailEndsAgainAfterARestart) {
    // Nothing fits: the resumed game ends at once, but the flag cannot be cleared on disk.
    prepareSavedGame(GameMode::Classic, savedGame(BoardPicture(10, "0.0.0.0.0."), {18, 18, 18}, 40));
    eng::FileUtils::setSimulateWriteFailure(true);
    startMode(GameMode::Classic);
    EXPECT_TRUE(GameScene::isGameOver);
    advance(3);
    EXPECT_NE(scene()->getChildByTag(PopupLayer::kTag), nullptr);
    eng::FileUtils::setSimulateWriteFailure(false);

    restart();
    EXPECT_EQ(setting(keys::kSavedClassic), 1);
    startMode(GameMode::Classic);
    EXPECT_TRUE(scene()->getIsResumedGame());
    EXPECT_TRUE(GameScene::isGameOver);
    EXPECT_EQ(scene()->getScoreGame(), 40);
    EXPECT_EQ(setting(keys::kSavedClassic), 0);
}

TEST_F(CrashSafetyTest, AReadOnlyDirectoryCostsNoFileAndNoCrash) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(modeName(m.mode));
        startMode(m.mode);
        ASSERT_NO_FATAL_FAILURE(playMove());
        const auto savedBefore = fileBytes(m.saveFile);
        const auto settingsBefore = fileBytes("settings.plist");
        const std::string boardSaved = occupancyPicture();
        {
            WithoutPermissionOverride asAnybody;
            ReadOnlyDirectory readOnly(dataDir());
            if (!readOnly.refusesNewFiles()) GTEST_SKIP() << "this machine lets writes into a 0555 directory";
            restart();  // a new process: the settings are read from the read-only directory
            startMode(m.mode);
            ASSERT_NE(scene(), nullptr);
            EXPECT_EQ(occupancyPicture(), boardSaved);
            ASSERT_NO_FATAL_FAILURE(playMove());
            ASSERT_NO_FATAL_FAILURE(playMove());
            EXPECT_NE(occupancyPicture(), boardSaved);
            // The moves' writes are tried while the folder is read-only, by a writer started
            // from this thread (so without the override either).
            eng::FileWriteQueue::waitUntilIdle();
        }
        EXPECT_EQ(fileBytes(m.saveFile), savedBefore);
        EXPECT_EQ(fileBytes("settings.plist"), settingsBefore);
        EXPECT_TRUE(temporaries().empty());
        // Writable again: the next move is saved.
        ASSERT_NO_FATAL_FAILURE(playMove());
        expectFileHoldsTheScene(m.mode);
    }
}

TEST_F(CrashSafetyTest, TheNextSaveRemovesTheTemporaryOfAKilledWriterOnly) {
    startMode(GameMode::Classic);
    const std::string ended = std::to_string(endedProcessId());
    const std::string save = keys::kSaveFileClassic;
    struct Leftover {
        std::string name;
        bool removed;
    };
    const std::vector<Leftover> leftovers = {
        {save + ".tmp-" + ended, true},
        {save + ".tmp-" + std::to_string(::getppid()), false},  // a writer that still runs
        {save + ".tmp-" + ended + "x", false},                  // not a writer's name
        {save + ".tmp-", false},
        {"settings.plist.tmp-" + ended, false},  // another file's: its own next write removes it
    };
    eng::FileWriteQueue::waitUntilIdle();  // the start's own saves are on disk before the leftovers
    for (const Leftover& l : leftovers)
        ASSERT_TRUE(eng::FileUtils::writeFileAtomic(dataDir() / l.name, "half"));
    ASSERT_NO_FATAL_FAILURE(playMove());
    eng::FileWriteQueue::waitUntilIdle();
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(dataDir() / l.name), !l.removed) << l.name;
    expectFileHoldsTheScene(GameMode::Classic);
}

// The bot of `tessellon --autoplay` from the menu of a first start: the tutorial, whole games
// and the game-over popup's new game, every save announced with the hash of its text.
TEST_F(CrashSafetyTest, AutoplayPlaysTheTutorialAndWholeGamesAnnouncingEverySave) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(modeName(m.mode));
        setSetting(keys::kTutorialDone, 0);
        restart();
        std::vector<std::string> lines;
        long savesOfOtherFiles = 0;
        std::string lastSave;
        {
            Autoplay bot(
                m.mode, 11, [&](const std::string& line) { lines.push_back(line); }, Autoplay::Pace::Fast);
            for (int frame = 0; frame < 60 * 600 && bot.newGamesStarted() < 2; ++frame) {
                bot.onFrame();
                step();
            }
            advance(1);  // the new game's set-up save
            EXPECT_EQ(bot.newGamesStarted(), 2);
            EXPECT_EQ(bot.movesMade(), std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                          return l.starts_with("move ");
                      }));
        }
        int tutorialMoves = 0, gameOvers = 0;
        for (const std::string& line : lines) {
            tutorialMoves += line.find(" tutorial slot ") != std::string::npos;
            gameOvers += line.starts_with(std::string("game over ") + modeName(m.mode));
            if (!line.starts_with("save ")) continue;
            if (line.find(m.saveFile) == std::string::npos) ++savesOfOtherFiles;
            lastSave = line;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), std::string("autoplay ") + modeName(m.mode) + " seed 11");
        EXPECT_EQ(tutorialMoves, 3);
        EXPECT_EQ(gameOvers, 2);
        EXPECT_EQ(savesOfOtherFiles, 0);
        EXPECT_EQ(setting(keys::kTutorialDone), keys::kDoneValue);
        EXPECT_EQ(lastSave, reportMatchingFile(m.saveFile));
    }
}

}  // namespace
}  // namespace tessellon
