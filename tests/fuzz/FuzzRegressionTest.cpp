// Replays the fuzz seeds (fuzz/corpus/<target>/) and every input a fuzzer once broke
// (fuzz/regressions/<target>/) through the same target bodies, so that the normal build keeps
// checking them. A regression listed in fuzz/regressions/open.txt as "breaks" is known to break a
// property still: it must keep doing so without crashing, and once it passes its line has to go.
// One listed as "hangs" would never return, and is left to scripts/fuzz.sh, which times it out;
// one listed as "sanitizer" breaks only what the sanitizers of the fuzz build see, and is
// replayed here like any other.
// Compiled only when the build passes TESSELLON_FUZZ_DATA_DIR (the fuzz folder) and links
// fuzz/targets/*.cpp.
#ifdef TESSELLON_FUZZ_DATA_DIR

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/SessionReset.h"
#include "app/StartupHook.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/settings/Settings.h"
#include "fuzz/targets/FuzzTargets.h"
#include "ui/Navigator.h"

namespace tessellon_fuzz {
// Names the target in test output instead of dumping its bytes.
void PrintTo(const NamedTarget& target, std::ostream* out) {
    *out << target.name;
}
}  // namespace tessellon_fuzz

namespace {

namespace fs = std::filesystem;
using tessellon_fuzz::NamedTarget;

const fs::path kFuzzDir = TESSELLON_FUZZ_DATA_DIR;
constexpr const char* kInputFolders[] = {"corpus", "regressions"};

std::vector<std::string>& brokenProperties() {
    static std::vector<std::string> broken;
    return broken;
}

void recordBrokenProperty(std::string_view target, std::string_view property) {
    brokenProperties().push_back(std::string(target) + ": " + std::string(property));
}

enum class Open { Breaks, Hangs, Sanitizer };

// The open regressions by "<target>/<file>", from the lines of open.txt that are not comments:
// the name, then "breaks" or "hangs", then why.
std::map<std::string, Open> openRegressions() {
    std::map<std::string, Open> open;
    std::ifstream in(kFuzzDir / "regressions" / "open.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, status;
        if (!(words >> name >> status) || name[0] == '#') continue;
        open[name] = status == "hangs" ? Open::Hangs : status == "sanitizer" ? Open::Sanitizer : Open::Breaks;
        EXPECT_TRUE(status == "breaks" || status == "hangs" || status == "sanitizer") << "open.txt: " << line;
    }
    return open;
}

// The regular files under `dir`, in name order (an absent folder has none).
std::vector<fs::path> inputsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<NamedTarget> {
  protected:
    void SetUp() override {
        brokenProperties().clear();
        tessellon_fuzz::setBrokenPropertyHandler(recordBrokenProperty);
    }

    // The targets change the engine's shared state: put it back as the other tests expect it.
    void TearDown() override {
        tessellon_fuzz::setBrokenPropertyHandler(nullptr);
        tessellon::destroyApplication();
        tessellon::resetGameSession();
        tessellon::Navigator::install(nullptr);
        eng::Director::shared().reset();
        eng::Director::shared().setView(nullptr);
        eng::SpriteFrameCache::shared().removeAll();
        eng::FileUtils::setWritableDir({});
        eng::Settings::shared().reload();
    }

    void replay(const std::string& label, const std::uint8_t* data, std::size_t size, bool open = false) {
        GetParam().run(data, size);
        if (open)
            EXPECT_FALSE(brokenProperties().empty())
                << label << " passes now: take it out of regressions/open.txt";
        else
            for (const std::string& broken : brokenProperties())
                ADD_FAILURE() << label << " breaks " << broken;
        brokenProperties().clear();
    }
};

TEST_P(FuzzReplay, SeedsAndRegressionsRunCleanly) {
    const std::uint8_t none = 0;
    replay("the empty input", &none, 0);
    EXPECT_FALSE(inputsIn(kFuzzDir / "corpus" / GetParam().name).empty())
        << "no seeds for " << GetParam().name;
    const std::map<std::string, Open> open = openRegressions();
    for (const char* folder : kInputFolders) {
        const bool regressions = folder == std::string_view("regressions");
        for (const fs::path& file : inputsIn(kFuzzDir / folder / GetParam().name)) {
            const auto listed = open.find(std::string(GetParam().name) + "/" + file.filename().string());
            const Open status = regressions && listed != open.end() ? listed->second : Open::Sanitizer;
            if (status == Open::Hangs) continue;
            const std::vector<std::uint8_t> bytes = bytesOf(file);
            replay(fs::relative(file, kFuzzDir).string(), bytes.data(), bytes.size(), status == Open::Breaks);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(tessellon_fuzz::allTargets()),
                         [](const ::testing::TestParamInfo<NamedTarget>& param) {
                             return std::string(param.param.name);
                         });

// A misspelt folder would silently never be replayed, nor would a misspelt open regression.
TEST(FuzzInputs, EveryFolderNamesATarget) {
    const auto targets = tessellon_fuzz::allTargets();
    for (const char* folder : kInputFolders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kFuzzDir / folder, ec)) {
            if (!entry.is_directory(ec)) continue;
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                                    [&name](const NamedTarget& t) { return t.name == name; }))
                << folder << "/" << name << " names no fuzz target";
        }
    }
}

TEST(FuzzInputs, EveryOpenRegressionExists) {
    for (const auto& [name, status] : openRegressions())
        EXPECT_TRUE(fs::is_regular_file(kFuzzDir / "regressions" / name))
            << "regressions/open.txt names " << name;
}

}  // namespace

#endif  // TESSELLON_FUZZ_DATA_DIR
