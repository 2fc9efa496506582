/*
 * Drives the write queue against real files in a temporary folder. Each test hands writes over,
 * calls finish() to let the queue run out, then compares what the disk holds, what a reader gets
 * and which file names the recorder saw completed. The queue and the save status are shared by the
 * whole process, so the fixture settles them before and after each test. A failed write stays held
 * in the queue, so a reader and the disk can disagree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"
#include "engine/plist/DictionaryFile.h"
#include "support/CompletedWrites.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::FileWriteQueue;
using eng_test::TempDir;

class FileWriteQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileWriteQueue::finish();  // a failure an earlier test left is not this test's
        writes.start();
    }
    void TearDown() override {
        // Queued writes have to run out first, since one that fails now only then becomes a held
        // write for discardHeld() to drop.
        FileWriteQueue::finish();
        FileWriteQueue::discardHeld();
        eng::SaveStatus::reset();
        writes.stop();
    }

    std::vector<std::string> completed() { return writes.names(); }
    // Reads up to 1 MiB through FileUtils, so it sees queued and held content too. A missing file
    // becomes a visible "<missing>" in the failure text.
    std::string read(const char* name) const {
        return FileUtils::readFile(dir.path() / name, 1 << 20).value_or("<missing>");
    }

    TempDir dir;
    eng_test::CompletedWrites writes;
};

// A save and the flag that points at it, move after move: the disk sees them in that order, and
// a reader sees the last one handed over.
TEST_F(FileWriteQueueTest, WritesLandInTheOrderHandedOverAndReadersWaitForThem) {
    std::vector<std::string> handedOver;
    for (int move = 1; move <= 40; ++move) {
        FileWriteQueue::write(dir.path() / "game.plist", "game after move " + std::to_string(move));
        FileWriteQueue::write(dir.path() / "settings.plist", "flag " + std::to_string(move));
        handedOver.insert(handedOver.end(), {"game.plist", "settings.plist"});
    }
    EXPECT_EQ(read("game.plist"), "game after move 40") << "the read waits for the queued write";
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(completed(), handedOver);
    EXPECT_EQ(read("settings.plist"), "flag 40");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(FileWriteQueueTest, AFailedWriteKeepsTheOldFileAndIsReportedOnce) {
    FileWriteQueue::write(dir.path() / "game.plist", "old");
    // A regular file stands where the next path needs a folder, so that write cannot succeed.
    std::ofstream(dir.path() / "blocker") << "a regular file, not a folder";
    FileWriteQueue::write(dir.path() / "blocker" / "game.plist", "never lands");
    FileUtils::setSimulateWriteFailure(true);  // waits: the writes above behave as before
    FileWriteQueue::write(dir.path() / "game.plist", "new");
    FileUtils::setSimulateWriteFailure(false);  // waits: the write above failed

    // Two writes have failed by now, yet one false answer covers both and the next call starts
    // afresh.
    EXPECT_FALSE(FileWriteQueue::finish());
    EXPECT_TRUE(FileWriteQueue::finish()) << "reported once";
    // Opened directly, because FileUtils::readFile would answer with the held "new" and hide what
    // is on disk.
    std::ifstream onDisk(dir.path() / "game.plist");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(onDisk), {}), "old");
    EXPECT_EQ(read("game.plist"), "new") << "the game reads what it wrote, held until a retry";
    EXPECT_EQ(completed(), std::vector<std::string>{"game.plist"});
}

TEST_F(FileWriteQueueTest, AWriteMadeAtOnceComesAfterTheQueuedOnesOfItsFile) {
    const fs::path file = dir.path() / "game.plist";
    for (int i = 0; i < 20; ++i) eng::DictionaryFile::queueWrite(file, {{"score", i}});
    // If this write overtook the queue, the last queued one would land afterwards and leave a
    // score of 19.
    ASSERT_TRUE(eng::DictionaryFile::write(file, {{"score", 100}}));
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(eng::DictionaryFile::read(file), (eng::PlistDict{{"score", 100}}));
}

}  // namespace
