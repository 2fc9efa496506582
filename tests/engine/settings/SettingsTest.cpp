#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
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
        FileUtils::setWritableDir(dir.path());
        settings().reload();
    }
    void TearDown() override {
        FileUtils::setSimulateWriteFailure(false);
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
    settings().reload();
    ASSERT_TRUE(DictionaryFile::write(file(), {{"IS_SAVE_GAME_PUZZLE", 1}}));
    EXPECT_EQ(settings().getInteger("IS_SAVE_GAME_PUZZLE"), 1);
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideBeforeTheNextFlushRepairsIt) {
    std::vector<std::string> logged;
    eng::log::setSink([&](eng::log::Level, std::string_view, std::string_view m) { logged.emplace_back(m); });
    const fs::path aside = dir.path() / "settings.plist.unreadable";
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
    eng::log::setSink(nullptr);
}

TEST_F(SettingsTest, AGoodOrMissingFileIsNeverKeptAside) {
    settings().setInteger("A", 1);
    ASSERT_TRUE(flushed());
    settings().reload();
    settings().setInteger("A", 2);
    ASSERT_TRUE(flushed());
    EXPECT_FALSE(fs::exists(dir.path() / "settings.plist.unreadable"));
}

TEST_F(SettingsTest, OnlyIntegerValuesCount) {
    writeRaw(R"(<plist version="1.0"><dict>
        <key>TEXT</key><string>5</string>
        <key>REAL</key><real>2.5</real>
        <key>FLAG</key><true/>
        <key>LIST</key><array><integer>1</integer></array>
        <key>HUGE</key><integer>9000000000</integer>
        <key>GOOD</key><integer>6</integer>
    </dict></plist>)");
    for (const char* ignored : {"TEXT", "REAL", "FLAG", "LIST"})
        EXPECT_EQ(settings().getInteger(ignored), 0) << ignored;
    EXPECT_EQ(settings().getInteger("HUGE"), std::numeric_limits<int>::max());
    EXPECT_EQ(settings().getInteger("GOOD"), 6);
    ASSERT_TRUE(flushed());
    EXPECT_EQ(DictionaryFile::read(file()).count("TEXT"), 0u) << "the rewrite drops what was ignored";
}

TEST_F(SettingsTest, FailedFlushKeepsThePreviousFile) {
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 300);
    ASSERT_TRUE(flushed());
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 900);
    FileUtils::setSimulateWriteFailure(true);
    EXPECT_FALSE(flushed());
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 900) << "memory keeps the new value";
    FileUtils::setSimulateWriteFailure(false);

    settings().reload();
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 300);
    settings().setInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL", 900);
    ASSERT_TRUE(flushed()) << "a later flush succeeds";
    settings().reload();
    EXPECT_EQ(settings().getInteger("KEY_HEIGHT_SCORE_GAME_SURVIVAL"), 900);
}

TEST_F(SettingsTest, UnwritableDirectoryFailsTheFlush) {
    std::ofstream(dir.path() / "blocker") << "a regular file";
    FileUtils::setWritableDir(dir.path() / "blocker" / "data");
    settings().reload();
    settings().setInteger("A", 1);
    EXPECT_FALSE(flushed());
    EXPECT_EQ(settings().getInteger("A"), 1);
}

}  // namespace
