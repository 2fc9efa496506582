/*
 * Runs the shared settings store against a real file in a temporary directory. Values change in
 * memory at once, a flush queues the write, and a reload stands in for a restart by dropping what
 * memory held. The store, the write queue, the save status and the failure switch outlive a single
 * test, so the fixture resets them around each one. Some tests go through the store alone, while
 * others place bytes on disk first and then compare what the store answers with what the file
 * holds afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/settings/Settings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::DictionaryFile;
using eng::FileUtils;
using eng::PlistDict;
using eng::Settings;
using eng_test::TempDir;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directory must be set before the reload, because the next read after a reload takes
        // whatever file the current directory holds.
        FileUtils::setWritableDir(dir.path());
        settings().reload();
    }
    void TearDown() override {
        // A test may end with the failure switch on and a failed write still held; both are
        // cleared here so that neither reaches the next test. The final reload comes after the
        // directory is unset, so the store keeps no values from this test.
        FileUtils::setSimulateWriteFailure(false);
        eng::FileWriteQueue::discardHeld();
        eng::SaveStatus::reset();
        FileUtils::setWritableDir({});
        settings().reload();
    }

    static Settings& settings() { return Settings::shared(); }
    // The write is queued: wait for it and tell whether it succeeded.
    static bool flushed() {
        settings().flush();
        return eng::FileWriteQueue::finish();
    }
    fs::path file() const { return dir.path() / "settings.plist"; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // this returns. Binary mode keeps them exact, which the comparisons with the kept copy rely
    // on.
    void writeRaw(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

    TempDir dir;
};

TEST_F(SettingsTest, AbsentKeysReadZeroWithoutAFile) {
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_PUZZLE"), 0);
    EXPECT_FALSE(fs::exists(file())) << "reading never writes";
}

TEST_F(SettingsTest, FlushedValuesSurviveARestart) {
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_PUZZLE", 1520);
    settings().setInteger("IS_FIRT_PLAY_GAME_NEW_WOO8", 6);
    // The lowest int has no positive counterpart, so a reader that took the digits as an int and
    // then negated them would overflow.
    settings().setInteger("NEGATIVE", std::numeric_limits<int>::min());
    ASSERT_TRUE(flushed());
    settings().reload();
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_PUZZLE"), 1520);
    EXPECT_EQ(settings().getInteger("IS_FIRT_PLAY_GAME_NEW_WOO8"), 6);
    EXPECT_EQ(settings().getInteger("NEGATIVE"), std::numeric_limits<int>::min());
    const PlistDict onDisk = DictionaryFile::read(file());
    EXPECT_EQ(onDisk.size(), 3u);
    for (const auto& [key, value] : onDisk) EXPECT_TRUE(value.isInteger()) << key;
}

TEST_F(SettingsTest, UnflushedValuesAreLostOnRestart) {
    settings().setInteger("COUNT_PLAY_GAME_NEW", 1);
    ASSERT_TRUE(flushed());
    settings().setInteger("COUNT_PLAY_GAME_NEW", 2);
    EXPECT_EQ(settings().getInteger("COUNT_PLAY_GAME_NEW"), 2);
    settings().reload();
    EXPECT_EQ(settings().getInteger("COUNT_PLAY_GAME_NEW"), 1);
}

TEST_F(SettingsTest, ReadsTheFileLazilyAfterReload) {
    // The file appears only after this reload. A store that read during the reload would have
    // found no file and would answer 0 below instead of 1.
    settings().reload();
    ASSERT_TRUE(DictionaryFile::write(file(), {{"IS_SAVE_GAME_PUZZLE", 1}}));
    EXPECT_EQ(settings().getInteger("IS_SAVE_GAME_PUZZLE"), 1);
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideBeforeTheNextFlushRepairsIt) {
    std::vector<std::string> logged;
    eng::log::setSink([&](eng::log::Level, std::string_view, std::string_view m) { logged.emplace_back(m); });
    const fs::path aside = dir.path() / "settings.plist.unreadable";
    // An empty file, text that is no plist, and a plist cut off after a complete entry. The last
    // one still reads A as 0, not 5: nothing is taken from a file that does not parse as a whole.
    const std::string corrupt[] = {"", "garbage", "<plist><dict><key>A</key><integer>5</integer>"};
    for (const auto& bytes : corrupt) {
        logged.clear();
        writeRaw(bytes);
        settings().reload();
        EXPECT_EQ(settings().getInteger("A"), 0) << bytes;
        EXPECT_TRUE(logged.empty()) << "reading alone moves nothing";
        settings().setInteger("B", 3);
        ASSERT_TRUE(flushed());
        EXPECT_EQ(DictionaryFile::read(file()), (PlistDict{{"B", 3}})) << bytes;
        // In the first round the expected content is empty, which a missing copy would match too;
        // there the log line checked below shows that the file was kept.
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes)
            << "the newest one replaces the older";
        EXPECT_EQ(
            logged,
            (std::vector<std::string>{"settings.plist cannot be used; kept as settings.plist.unreadable"}));

        logged.clear();
        ASSERT_TRUE(flushed());
        EXPECT_TRUE(logged.empty()) << "kept once, before the first overwrite";
    }
    // The sink refers to the local vector, so it must be removed before the vector goes out of
    // scope.
    eng::log::setSink(nullptr);
}

TEST_F(SettingsTest, AGoodOrMissingFileIsNeverKeptAside) {
    settings().setInteger("A", 1);
    ASSERT_TRUE(flushed());
    // The first flush met no file; after this reload the second one meets a good file, so both
    // cases are covered.
    settings().reload();
    settings().setInteger("A", 2);
    ASSERT_TRUE(flushed());
    EXPECT_FALSE(fs::exists(dir.path() / "settings.plist.unreadable"));
}

// A value of another type than the game writes (or an integer beyond int) is a damaged file:
// kept aside before the rewrite, like an unreadable one, while the keys that did read stay.
TEST_F(SettingsTest, AValueOfTheWrongTypeKeepsTheFileAsideAndTheRestInForce) {
    const std::string damaged = R"(<plist version="1.0"><dict>
        <key>TEXT</key><string>5</string>
        <key>REAL</key><real>2.5</real>
        <key>FLAG</key><true/>
        <key>LIST</key><array><integer>1</integer></array>
        <key>HUGE</key><integer>9000000000</integer>
        <key>BEYOND64</key><integer>100000000000000000000000</integer>
        <key>KEY_HEIGHT_SCORE_GAME_PUZZLE</key><integer>363</integer>
        <key>IS_SAVE_GAME_PUZZLE</key><integer>1</integer>
    </dict></plist>)";
    writeRaw(damaged);
    // No conversion is tried: the string "5" reads as 0, not 5. 9000000000 fits 64 bits but not
    // int, whose maximum is 2147483647, and the 24-digit number exceeds even 64 bits.
    for (const char* ignored : {"TEXT", "REAL", "FLAG", "LIST", "HUGE", "BEYOND64"}) {
        EXPECT_EQ(settings().getInteger(ignored), 0) << ignored;
        EXPECT_TRUE(settings().isUnknown(ignored)) << ignored;
    }
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_PUZZLE"), 363);
    EXPECT_EQ(settings().getInteger("IS_SAVE_GAME_PUZZLE"), 1);
    EXPECT_FALSE(settings().isUnknown("IS_SAVE_GAME_PUZZLE"));
    // Setting a key replaces its lost value, so TEXT is written as the integer 2 beside the two
    // keys that did read, while the other five damaged keys drop out of the file.
    settings().setInteger("TEXT", 2);
    EXPECT_FALSE(settings().isUnknown("TEXT")) << "set since";

    ASSERT_TRUE(flushed());
    std::ifstream kept(dir.path() / "settings.plist.unreadable", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    EXPECT_EQ(DictionaryFile::read(file()),
              (PlistDict{{"KEY_HEIGHT_SCORE_GAME_PUZZLE", 363}, {"IS_SAVE_GAME_PUZZLE", 1}, {"TEXT", 2}}));
    settings().reload();
    EXPECT_FALSE(settings().isUnknown("HUGE")) << "the rewritten file is whole";
}

TEST_F(SettingsTest, AWholeFileOrNoFileLosesNothing) {
    EXPECT_FALSE(settings().isUnknown("IS_SAVE_GAME_PUZZLE")) << "no file: every key is 0";
    writeRaw("<plist><dict><key>A</key><integer>5</integer>");
    settings().reload();
    // The key does not occur in the truncated text, but it may have stood in the part that was cut
    // off, so its 0 cannot be trusted as it can when there is no file.
    EXPECT_TRUE(settings().isUnknown("IS_SAVE_GAME_PUZZLE")) << "truncated";
    ASSERT_TRUE(DictionaryFile::write(file(), {{"A", 5}}));
    settings().reload();
    EXPECT_FALSE(settings().isUnknown("IS_SAVE_GAME_PUZZLE"));
}

TEST_F(SettingsTest, FailedFlushKeepsThePreviousFile) {
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 300);
    ASSERT_TRUE(flushed());
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 900);
    FileUtils::setSimulateWriteFailure(true);
    EXPECT_FALSE(flushed());
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 900) << "memory keeps the new value";
    FileUtils::setSimulateWriteFailure(false);

    eng::FileWriteQueue::discardHeld();  // a restart: the held write ends with the process
    settings().reload();
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 300);
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 900);
    ASSERT_TRUE(flushed()) << "a later flush succeeds";
    settings().reload();
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 900);
}

TEST_F(SettingsTest, UnwritableDirectoryFailsTheFlush) {
    // A regular file stands where a parent directory is needed, so "blocker/data" cannot be
    // created, whatever rights the test runs with.
    std::ofstream(dir.path() / "blocker") << "a regular file";
    FileUtils::setWritableDir(dir.path() / "blocker" / "data");
    settings().reload();
    settings().setInteger("A", 1);
    EXPECT_FALSE(flushed());
    EXPECT_EQ(settings().getInteger("A"), 1);
}

}  // namespace
