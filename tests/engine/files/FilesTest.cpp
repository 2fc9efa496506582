/*
 * Checks the file helpers against real temporary folders: where the writable folder lies, how
 * resource names are resolved, how capped reads behave and what an atomic write leaves behind when
 * it succeeds or fails. The writable folder, resource folders, simulated failure and completion
 * hook are process-wide settings in FileUtils, and the environment is shared as well. Tests that
 * change them therefore put them back through a fixture, a scoped object or a closing call, or the
 * next test would start from altered state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;
using eng_test::TempDir;

// Makes the parent folders first, since a stream does not create them. Binary mode keeps the bytes
// exact, and the unnamed stream closes at the end of its statement, so the content can be read
// back at once.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const fs::path& p) {
    return FileUtils::readFile(p, 1 << 20).value_or("<missing>");
}

// Looks for the ".tmp-" marker anywhere in a name, in this one folder and not below it.
bool hasTempFiles(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, which differs from being set to an
    // empty string, so it is unset again rather than blanked.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Kept as a pointer, not a copy, so the name has to outlive this object. The callers pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// --- writable directory -------------------------------------------------------------------

TEST(WritableDir, FollowsXdgDataHomeOnlyWhenAbsolute) {
    TempDir home;
    TempDir xdg;
    struct Case {
        std::optional<std::string> xdgValue;
        fs::path expected;
    };
    const Case cases[] = {
        {xdg.path().string(), xdg.path() / "tessellon"},
        {std::nullopt, home.path() / ".local/share/tessellon"},
        {"", home.path() / ".local/share/tessellon"},
        {"relative/dir", home.path() / ".local/share/tessellon"},
    };
    ScopedEnv homeEnv("HOME", home.path().string());
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from the restored variable while
        // HOME stays fixed. An empty or relative value has to give the same folder as an unset
        // one.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        const fs::path dir = FileUtils::writableDir();
        EXPECT_EQ(dir, c.expected) << "XDG_DATA_HOME=" << c.xdgValue.value_or("(unset)");
        EXPECT_TRUE(fs::is_directory(dir)) << "created on first use";
    }
}

TEST(WritableDir, OverrideAndBackToDefault) {
    TempDir home;
    TempDir chosen;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv xdgEnv("XDG_DATA_HOME", std::nullopt);
    FileUtils::setWritableDir(chosen.path() / "data");
    EXPECT_EQ(FileUtils::writableDir(), chosen.path() / "data");
    EXPECT_TRUE(fs::is_directory(chosen.path() / "data"));
    // An empty path removes the override, and the folder is worked out from the environment again.
    FileUtils::setWritableDir({});
    EXPECT_EQ(FileUtils::writableDir(), home.path() / ".local/share/tessellon");
}

// --- resources ----------------------------------------------------------------------------

class ResourceDirs : public ::testing::Test {
  protected:
    void SetUp() override {
        writeText(first.path() / "shared.png", "first");
        writeText(second.path() / "shared.png", "second");
        writeText(second.path() / "fonts/only-second.ttf", "font");
        // The same name is a folder in the first place searched and a file in the second, so the
        // lookup has to pass over the folder and go on.
        fs::create_directories(first.path() / "dir-in-first.png");
        writeText(second.path() / "dir-in-first.png", "file");
        FileUtils::setResourceDirs({first.path(), second.path()});
    }
    // The list is process-wide, and these folders are about to be deleted with the fixture.
    void TearDown() override { FileUtils::setResourceDirs({}); }

    TempDir first;
    TempDir second;
};

TEST_F(ResourceDirs, SearchesInOrderForRegularFiles) {
    EXPECT_EQ(FileUtils::resourceDirs().size(), 2u);
    EXPECT_EQ(FileUtils::resolveResource("shared.png"), first.path() / "shared.png");
    EXPECT_EQ(FileUtils::resolveResource("fonts/only-second.ttf"), second.path() / "fonts/only-second.ttf");
    EXPECT_EQ(FileUtils::resolveResource("dir-in-first.png"), second.path() / "dir-in-first.png")
        << "a directory of that name is not a resource";
    EXPECT_EQ(FileUtils::resolveResource("missing.png"), std::nullopt);
}

TEST_F(ResourceDirs, RefusesNamesThatLeaveTheDirectories) {
    // "../shared.png" exists seen from the fonts folder, but lies outside it.
    FileUtils::setResourceDirs({second.path() / "fonts"});
    // The list mixes absolute paths with climbing ones. In "x/../../shared.png" the first ".."
    // cancels "x" and the second leaves the folder, so checking only the start of a name would
    // miss it.
    const std::string refused[] = {
        "",           (second.path() / "shared.png").string(), "../shared.png", "x/../../shared.png", "..",
        "/etc/passwd"};
    for (const auto& name : refused) EXPECT_EQ(FileUtils::resolveResource(name), std::nullopt) << name;
    // A plain name still resolves, which shows that the names above were refused for their form
    // and not because the folder was unusable.
    EXPECT_TRUE(FileUtils::resolveResource("only-second.ttf").has_value());
}

// --- reading ------------------------------------------------------------------------------

TEST(ReadFile, ReturnsExactBytesWithinTheCap) {
    TempDir dir;
    // The length is given because the zero byte would otherwise end the string after "a". The six
    // bytes are a, zero, b, carriage return, line feed and 0xff.
    const std::string binary("a\0b\r\n\xff", 6);
    writeText(dir.path() / "bin", binary);
    writeText(dir.path() / "empty", "");
    EXPECT_EQ(FileUtils::readFile(dir.path() / "bin", 6), binary);
    EXPECT_EQ(FileUtils::readFile(dir.path() / "bin", 5), std::nullopt) << "one byte over the cap";
    // An empty file fits a cap of 0 and gives an empty string, which callers can tell apart from
    // the nullopt of a failed read.
    EXPECT_EQ(FileUtils::readFile(dir.path() / "empty", 0), "");
    EXPECT_EQ(FileUtils::readFile(dir.path() / "missing", 100), std::nullopt);
    EXPECT_EQ(FileUtils::readFile(dir.path(), 100), std::nullopt) << "a directory";
}

TEST(ReadFile, LargeFileAcrossManyChunks) {
    TempDir dir;
    // 200 * 1024 + 17 is 204817 bytes, not a round size, and the differing last byte shows up a
    // lost or misplaced tail. A cap of 204816 must then refuse the whole file rather than cut it.
    std::string big(200 * 1024 + 17, 'x');
    big.back() = 'y';
    writeText(dir.path() / "big", big);
    EXPECT_EQ(FileUtils::readFile(dir.path() / "big", big.size()), big);
    EXPECT_EQ(FileUtils::readFile(dir.path() / "big", big.size() - 1), std::nullopt);
}

// --- atomic writing -----------------------------------------------------------------------

class AtomicWrite : public ::testing::Test {
  protected:
    // An ASSERT that fails leaves the test early, so the process-wide failure switch is turned off
    // here as well.
    void TearDown() override { FileUtils::setSimulateWriteFailure(false); }
    TempDir dir;
};

TEST_F(AtomicWrite, CreatesAndReplaces) {
    const fs::path file = dir.path() / "save.plist";
    ASSERT_TRUE(FileUtils::writeFileAtomic(file, "one"));
    EXPECT_EQ(readText(file), "one");
    ASSERT_TRUE(FileUtils::writeFileAtomic(file, "two, longer"));
    EXPECT_EQ(readText(file), "two, longer");
    // Empty content is a valid write: it replaces the longer text with an empty file and leaves
    // nothing of it behind.
    ASSERT_TRUE(FileUtils::writeFileAtomic(file, ""));
    EXPECT_EQ(readText(file), "");
    EXPECT_FALSE(hasTempFiles(dir.path()));
}

TEST_F(AtomicWrite, InterruptedWriteLeavesTheOldFile) {
    const fs::path file = dir.path() / "save.plist";
    ASSERT_TRUE(FileUtils::writeFileAtomic(file, "old content"));
    FileUtils::setSimulateWriteFailure(true);
    EXPECT_FALSE(FileUtils::writeFileAtomic(file, "new content that never lands"));
    // With no earlier file to keep, a failed write must not leave a new or partial one under the
    // final name.
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "fresh.plist", "new"));
    FileUtils::setSimulateWriteFailure(false);
    EXPECT_EQ(readText(file), "old content");
    EXPECT_FALSE(fs::exists(dir.path() / "fresh.plist"));
    EXPECT_FALSE(hasTempFiles(dir.path()));
}

TEST_F(AtomicWrite, UnwritablePlacesFailCleanly) {
    writeText(dir.path() / "plain-file", "x");
    fs::create_directories(dir.path() / "a-directory");
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "plain-file" / "save.plist", "x"))
        << "a path under a regular file";
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "a-directory", "x")) << "a directory in the way";
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "missing-dir" / "save.plist", "x"));
    EXPECT_FALSE(FileUtils::writeFileAtomic({}, "x"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a-directory"));
    EXPECT_FALSE(hasTempFiles(dir.path()));
}

TEST_F(AtomicWrite, ReadOnlyDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    ASSERT_TRUE(FileUtils::writeFileAtomic(locked / "save.plist", "old"));
    // Without write permission on the folder, no temporary can be created in it and nothing can be
    // renamed over the old file, even though the file itself is writable.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(FileUtils::writeFileAtomic(locked / "save.plist", "new"));
    EXPECT_EQ(readText(locked / "save.plist"), "old");
}

}  // namespace

namespace {

TEST(WriteCompletedHook, CalledOnceAfterEachWholeWriteAndNeverAfterAFailedOne) {
    TempDir dir;
    std::vector<std::filesystem::path> completed;
    // The hook holds a reference to the local vector, so it has to be cleared before this test
    // returns.
    FileUtils::setWriteCompletedHook([&](const std::filesystem::path& p) {
        // The file is already in place when the hook runs.
        EXPECT_TRUE(FileUtils::readFile(p, 100).has_value());
        completed.push_back(p);
    });
    EXPECT_TRUE(FileUtils::writeFileAtomic(dir.path() / "a.plist", "one"));
    FileUtils::setSimulateWriteFailure(true);
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "a.plist", "two"));
    FileUtils::setSimulateWriteFailure(false);
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.path() / "missing" / "b.plist", "three"));
    FileUtils::setWriteCompletedHook(nullptr);
    EXPECT_TRUE(FileUtils::writeFileAtomic(dir.path() / "a.plist", "four"));
    // Of the four writes, the first alone counts: two failed, and the last came after the hook was
    // cleared.
    EXPECT_EQ(completed, std::vector<std::filesystem::path>{dir.path() / "a.plist"});
}

}  // namespace
