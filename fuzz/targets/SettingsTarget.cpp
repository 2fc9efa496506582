// The settings file holds the high scores, the saved-game flags and the "done" flags. The store
// reads whatever is on disk and rewrites the whole file on every change, so every integer it
// read must come back unchanged after that rewrite, alongside the one just set.

#include <map>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/settings/Settings.h"
#include "fuzz/targets/FuzzScratch.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/PlistTexts.h"
#include "services/GameKeys.h"

namespace tessellon_fuzz {

namespace {

constexpr const char* kName = "settings";
constexpr const char* kChangedKey = tessellon::keys::kHighScoreClassic;
constexpr int kChangedValue = 4321;

std::map<std::string, int> storedValues(const eng::PlistDict& keysOnDisk) {
    eng::Settings& settings = eng::Settings::shared();
    std::map<std::string, int> values;
    for (const auto& [key, value] : keysOnDisk) values[key] = settings.getInteger(key);
    values[kChangedKey] = settings.getInteger(kChangedKey);
    return values;
}

}  // namespace

int fuzzSettings(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = scratchDir(kName);
    const std::filesystem::path file = dir / "settings.plist";
    if (!writeBytes(file, data, size)) return 0;
    eng::FileUtils::setWritableDir(dir);
    eng::Settings& settings = eng::Settings::shared();
    settings.reload();
    // The keys the file names, whatever their values, are the ones asked for afterwards.
    const eng::PlistDict onDisk = eng::DictionaryFile::read(file);
    settings.setInteger(kChangedKey, kChangedValue);
    const std::map<std::string, int> before = storedValues(onDisk);
    settings.flush();
    if (!eng::FileWriteQueue::finish()) return 0;
    settings.reload();
    if (storedValues(onDisk) != before)
        reportBrokenProperty(kName, std::string("a setting changes when the file is rewritten") +
                                        std::string(troubleWithTexts(eng::PlistValue(onDisk))));
    return 0;
}

}  // namespace tessellon_fuzz
