// The player's files in a hostile folder and on a failing disk: links planted at temporaries'
// names, a full file system, a read-only folder and a directory at a file's name. A failed
// write costs no file, is told through SaveStatus, and is made good by a later retry.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"
#include "support/CompletedWrites.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::FileWriteQueue;
using eng::SaveProblem;
using eng::SaveStatus;
using eng_test::TempDir;

std::string onDisk(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// The id of a process that has just ended, as a killed writer's would be.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class SaveFailures : public ::testing::Test {
  protected:
    void SetUp() override {
        SaveStatus::reset();
        writes.start();
    }
    void TearDown() override {
        FileWriteQueue::waitUntilIdle();
        FileWriteQueue::discardHeld();
        writes.stop();
        SaveStatus::reset();
        eng::MainThreadQueue::shared().clear();
    }

    std::vector<std::string> completed() { return writes.names(); }

    TempDir dir;
    eng_test::CompletedWrites writes;
};

// --- links planted where the writer makes its temporary ------------------------------------

TEST_F(SaveFailures, ALinkAtATemporarysNameIsNeverWrittenThrough) {
    const fs::path file = dir.path() / "settings.plist";
    const fs::path victim = dir.path() / "victim";
    std::ofstream(victim) << "the player's other file";
    const std::string ended = std::to_string(endedProcessId());
    struct Plant {
        std::string name;
        bool removedAfterTheWrite;  // a dead writer's name is cleaned up; the link, not the victim
    };
    const Plant plants[] = {
        {"settings.plist.tmp-" + std::to_string(::getpid()), false},  // the name this process used to write
        {"settings.plist.tmp-" + ended, true},
        {"settings.plist.tmp-" + ended + "-0123456789abcdef", true},
    };
    for (const Plant& p : plants) fs::create_symlink(victim, dir.path() / p.name);

    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(FileUtils::writeFileAtomic(file, text));
        EXPECT_EQ(onDisk(file), text);
        EXPECT_EQ(onDisk(victim), "the player's other file");
    }
    for (const Plant& p : plants)
        EXPECT_EQ(fs::is_symlink(dir.path() / p.name), !p.removedAfterTheWrite) << p.name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "the file is the writer's own";
}

TEST_F(SaveFailures, ALinkAtTheFilesOwnNameIsReplacedNotFollowed) {
    const fs::path file = dir.path() / "game_data_new.plist";
    const fs::path victim = dir.path() / "victim";
    std::ofstream(victim) << "untouched";
    fs::create_symlink(victim, file);
    ASSERT_TRUE(FileUtils::writeFileAtomic(file, "the game"));
    EXPECT_EQ(onDisk(victim), "untouched");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(onDisk(file), "the game");
}

// --- a directory at a file's name -----------------------------------------------------------

TEST_F(SaveFailures, ADirectoryAtTheNameIsMovedAsideAtTheFirstFailedWrite) {
    const fs::path file = dir.path() / "game_data_new.plist";
    fs::create_directories(file / "inside");
    std::ofstream(file / "inside" / "kept") << "its content";
    std::ofstream(dir.path() / "game_data_new.plist.rejected") << "an older rejected file";

    FileWriteQueue::write(file, "the game", ".rejected");
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(onDisk(file), "the game");
    EXPECT_EQ(onDisk(dir.path() / "game_data_new.plist.rejected" / "inside" / "kept"), "its content");
    EXPECT_EQ(SaveStatus::current(), SaveProblem::None);
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(SaveFailures, ADirectoryThatCannotBeMovedIsToldAndHeld) {
    const fs::path file = dir.path() / "settings.plist";
    fs::create_directories(file / "a");
    fs::create_directories(dir.path() / "settings.plist.unreadable" / "b");  // an older one: never deleted

    FileWriteQueue::write(file, "settings", ".unreadable");
    EXPECT_FALSE(FileWriteQueue::finish());
    EXPECT_EQ(SaveStatus::current(), SaveProblem::NotAFile);
    EXPECT_TRUE(FileWriteQueue::hasHeldWrites());
    EXPECT_TRUE(fs::is_directory(file / "a"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "settings.plist.unreadable" / "b"));
    EXPECT_EQ(FileUtils::readFile(file, 100), "settings") << "read as the game left it";

    fs::remove_all(file);  // the player clears the way; the next retry writes it
    FileWriteQueue::retryHeld();
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(onDisk(file), "settings");
    EXPECT_EQ(SaveStatus::current(), SaveProblem::None);
}

// --- a real full or read-only file system: a small tmpfs, mounted when the test runs as root --

class SmallDisk : public SaveFailures {
  protected:
    void SetUp() override {
        SaveFailures::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "skipped: mounting a small tmpfs needs root";
        mountPoint = dir.path() / "disk";
        fs::create_directories(mountPoint);
        if (::mount("tessellon-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "skipped: mounting a small tmpfs was refused: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        SaveFailures::TearDown();
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    }

    // Takes every free byte, so that each later write runs out of room.
    void fill() {
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
        filler.close();
        std::ofstream(mountPoint / "filler-tail", std::ios::binary) << std::string(1024, 'y');
        for (int i = 0; i < 16; ++i) std::ofstream(mountPoint / ("filler-" + std::to_string(i))) << "y";
    }
    void makeRoom() {
        for (const auto& entry : fs::directory_iterator(mountPoint))
            if (entry.path().filename().string().starts_with("filler")) fs::remove(entry.path());
    }
    void remount(unsigned long flags) {
        ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | flags, "size=64k"), 0)
            << std::strerror(errno);
    }

    fs::path mountPoint;
    bool mounted = false;
};

// A move's save and the flag that points at it, while the disk is full: nothing on disk changes,
// the cause is told, and once there is room the newest of both land, the save first.
TEST_F(SmallDisk, AFullDiskIsToldAndTheHeldWritesLandInOrderOnceThereIsRoom) {
    const fs::path game = mountPoint / "game_data_new.plist";
    const fs::path settings = mountPoint / "settings.plist";
    FileWriteQueue::write(game, "move 0");
    FileWriteQueue::write(settings, "flag 0");
    ASSERT_TRUE(FileWriteQueue::finish());
    fill();

    for (int move = 1; move <= 3; ++move) {
        FileWriteQueue::write(game, "move " + std::to_string(move));
        FileWriteQueue::write(settings, "flag " + std::to_string(move));
    }
    EXPECT_FALSE(FileWriteQueue::finish());
    EXPECT_EQ(SaveStatus::current(), SaveProblem::DiskFull);
    EXPECT_EQ(SaveStatus::message(SaveStatus::current()), "Progress cannot be saved: the disk is full");
    EXPECT_EQ(onDisk(game), "move 0");
    EXPECT_EQ(onDisk(settings), "flag 0");
    EXPECT_TRUE(temporaries(mountPoint).empty());
    EXPECT_EQ(FileUtils::readFile(game, 100), "move 3") << "the game reads what it played";

    FileWriteQueue::retryHeld();  // the timer's retry, with no room yet
    EXPECT_FALSE(FileWriteQueue::finish());
    makeRoom();
    writes.clear();
    FileWriteQueue::retryHeld();
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(SaveStatus::current(), SaveProblem::None);
    EXPECT_EQ(onDisk(game), "move 3");
    EXPECT_EQ(onDisk(settings), "flag 3");
    EXPECT_EQ(completed(), (std::vector<std::string>{"game_data_new.plist", "settings.plist"}));
    EXPECT_FALSE(FileWriteQueue::hasHeldWrites());
}

TEST_F(SmallDisk, AReadOnlyFolderIsToldAndTheNextSaveMakesItGood) {
    const fs::path game = mountPoint / "game_data_new.plist";
    ASSERT_TRUE(FileUtils::writeFileAtomic(game, "before"));
    remount(MS_RDONLY);
    FileWriteQueue::write(game, "move 1");
    EXPECT_FALSE(FileWriteQueue::finish());
    EXPECT_EQ(SaveStatus::current(), SaveProblem::FolderNotWritable);
    EXPECT_EQ(SaveStatus::message(SaveStatus::current()),
              "Progress cannot be saved: the folder cannot be written");
    EXPECT_EQ(onDisk(game), "before");

    remount(0);
    FileWriteQueue::write(mountPoint / "settings.plist", "flag");  // the next save retries the held one first
    EXPECT_TRUE(FileWriteQueue::finish());
    EXPECT_EQ(onDisk(game), "move 1");
    EXPECT_EQ(SaveStatus::current(), SaveProblem::None);
}

TEST_F(SmallDisk, TheCauseOfADirectWriteIsTold) {
    const fs::path game = mountPoint / "game_data_new.plist";
    fill();
    EXPECT_EQ(FileUtils::tryWriteFileAtomic(game, std::string(8192, 'g')), SaveProblem::DiskFull);
    EXPECT_FALSE(fs::exists(game));
    EXPECT_TRUE(temporaries(mountPoint).empty());
}

// The listener hears each change once, on the main thread (the frame's drain of posted work).
TEST_F(SaveFailures, TheListenerHearsEachChangeOnceOnTheMainThread) {
    std::vector<SaveProblem> heard;
    SaveStatus::setListener([&](SaveProblem p) { heard.push_back(p); });
    const fs::path blocked = dir.path() / "blocker";
    std::ofstream(blocked) << "a file where a folder should be";
    FileWriteQueue::write(blocked / "game.plist", "x");
    FileWriteQueue::retryHeld();
    EXPECT_FALSE(FileWriteQueue::finish());
    FileWriteQueue::retryHeld();
    EXPECT_FALSE(FileWriteQueue::finish());
    EXPECT_TRUE(heard.empty()) << "nothing runs before the main thread drains";
    eng::MainThreadQueue::shared().drain();
    EXPECT_EQ(heard, std::vector<SaveProblem>{SaveProblem::FolderNotWritable});

    FileWriteQueue::discardHeld();
    FileWriteQueue::write(dir.path() / "game.plist", "y");
    EXPECT_TRUE(FileWriteQueue::finish());
    eng::MainThreadQueue::shared().drain();
    EXPECT_EQ(heard, (std::vector<SaveProblem>{SaveProblem::FolderNotWritable, SaveProblem::None}));
}

}  // namespace
