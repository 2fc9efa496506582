/*
 * Checks that a dictionary saved to disk comes back whole or not at all. Each test writes a file
 * in a temporary directory, through `DictionaryFile::write` or as raw bytes, and expects `read` to
 * return either the saved dictionary or an empty one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::DictionaryFile;
using eng::FileUtils;
using eng::PlistArray;
using eng::PlistDict;
using eng_test::TempDir;

void writeRaw(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

const PlistDict kSavedGame{
    {"score", 1520}, {"type_1", 4}, {"color_1", 2}, {"name", "classic"}, {"cells", PlistArray{0, 1, 1, 0}}};

class DictionaryFileTest : public ::testing::Test {
  protected:
    // The switch is static, so it is reset even when a test stops early; left on, it would make
    // writes fail in later tests.
    void TearDown() override { FileUtils::setSimulateWriteFailure(false); }
    TempDir dir;
    fs::path file = dir.path() / "game_data_new.plist";
};

TEST_F(DictionaryFileTest, WritesAndReadsBack) {
    ASSERT_TRUE(DictionaryFile::write(file, kSavedGame));
    EXPECT_EQ(DictionaryFile::read(file), kSavedGame);
    ASSERT_TRUE(DictionaryFile::write(file, {}));
    EXPECT_TRUE(DictionaryFile::read(file).empty());
}

TEST_F(DictionaryFileTest, UnusableFilesReadAsEmpty) {
    const std::string good = eng::plist::serialize(eng::PlistValue(kSavedGame));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // `read` reports no error: a damaged or missing file looks the same as a saved empty
    // dictionary. A valid plist whose root is an array or an integer counts as unusable too.
    const Case cases[] = {
        {"empty file", ""},
        {"garbage", "\x00\x01\x02garbage"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"array root", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"integer root", "<plist version=\"1.0\"><integer>1</integer></plist>"},
        {"over the size cap",
         "<plist><dict/>" + std::string(eng::plist::kMaxDocumentBytes, ' ') + "</plist>"},
    };
    for (const auto& c : cases) {
        writeRaw(file, c.bytes);
        EXPECT_TRUE(DictionaryFile::read(file).empty()) << c.what;
    }
    EXPECT_TRUE(DictionaryFile::read(dir.path() / "missing.plist").empty());
    EXPECT_TRUE(DictionaryFile::read(dir.path()).empty()) << "a directory";
}

TEST_F(DictionaryFileTest, EveryTruncationReadsAllOrNothing) {
    // A torn write must never resurrect part of a saved game.
    const std::string good = eng::plist::serialize(eng::PlistValue(kSavedGame));
    for (std::size_t length = 0; length < good.size(); ++length) {
        writeRaw(file, good.substr(0, length));
        const PlistDict d = DictionaryFile::read(file);
        // The full dictionary is allowed because a cut that loses only the final newline leaves a
        // complete document. A result with just some of the keys fails.
        ASSERT_TRUE(d.empty() || d == kSavedGame) << "cut at " << length;
    }
}

TEST_F(DictionaryFileTest, FailedWriteKeepsThePreviousDictionary) {
    ASSERT_TRUE(DictionaryFile::write(file, kSavedGame));
    FileUtils::setSimulateWriteFailure(true);
    // The failed write must leave the old file in place, so the score read back is 1520, not 0.
    EXPECT_FALSE(DictionaryFile::write(file, {{"score", 0}}));
    FileUtils::setSimulateWriteFailure(false);
    EXPECT_EQ(DictionaryFile::read(file), kSavedGame);

    writeRaw(dir.path() / "blocker", "a regular file");
    // A regular file stands where a directory is needed, so this write fails in the file system
    // itself, with the switch off.
    EXPECT_FALSE(DictionaryFile::write(dir.path() / "blocker" / "game.plist", kSavedGame));
}

}  // namespace
