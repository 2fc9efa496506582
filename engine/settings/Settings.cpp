/*
 * Reads the file into a map on first use, answers and changes values there, and queues the whole
 * map for writing on flush(). Two damage flags start equal at load and then part:
 * unreadableOnDisk_ clears once the old file is kept aside, while damagedWhenRead_ lasts until
 * reload().
 */
#include "engine/settings/Settings.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"

namespace eng {
namespace {

constexpr const char* kAsideSuffix = ".unreadable";

std::filesystem::path settingsPath() {
    return FileUtils::writableDir() / "settings.plist";
}

bool fitsInt(std::int64_t i) {
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

void Settings::ensureLoaded() const {
    if (loaded_) return;
    // Set before reading, so a damaged file is not read again until reload().
    loaded_ = true;
    values_.clear();
    const DictionaryFile::Contents file = DictionaryFile::readContents(settingsPath());
    bool damaged = file.state == DictionaryFile::State::Unreadable || file.unreadValues > 0;
    for (const auto& [key, value] : file.dict) {
        // The range is checked before narrowing: 3000000000 is an integer but exceeds 2147483647,
        // so its key is left out and the file counts as damaged.
        if (value.isInteger() && fitsInt(value.asInteger()))
            values_[key] = value.toInt();
        else
            damaged = true;  // the game writes nothing else: someone else changed the file
    }
    unreadableOnDisk_ = damaged;
    damagedWhenRead_ = damaged;
    if (damaged && file.state == DictionaryFile::State::Whole)
        log::write(log::Level::Warn, "settings",
                   "settings.plist holds values that are not the game's integers; the others are used");
}

int Settings::getInteger(const std::string& key) const {
    ensureLoaded();
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second;
}

void Settings::setInteger(const std::string& key, int value) {
    ensureLoaded();
    values_[key] = value;
}

void Settings::flush() {
    ensureLoaded();
    PlistDict dict;
    for (const auto& [key, value] : values_) dict.emplace(key, PlistValue(value));
    if (unreadableOnDisk_) {
        // The flag stays set on this return, so the next flush() tries again with the values still
        // in memory.
        if (!DictionaryFile::keepAside(settingsPath(), kAsideSuffix)) return;
        unreadableOnDisk_ = false;
    }
    DictionaryFile::queueWrite(settingsPath(), dict, kAsideSuffix);
}

void Settings::reload() {
    loaded_ = false;
    unreadableOnDisk_ = false;
    damagedWhenRead_ = false;
    values_.clear();
}

// Setting a key puts it in the map, which makes it known even after a damaged read.
bool Settings::isUnknown(const std::string& key) const {
    ensureLoaded();
    return damagedWhenRead_ && values_.find(key) == values_.end();
}

}  // namespace eng
