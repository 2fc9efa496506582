/*
 * Keeps integers in a map that is filled from the property-list file on first use and queued for
 * writing as a whole by flush(). Reads, changes and flushes load first, so a flush does not drop
 * values already stored.
 */
#include "engine/settings/Settings.h"

#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"

namespace eng {
namespace {

std::filesystem::path settingsPath() {
    return FileUtils::writableDir() / "settings.plist";
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

void Settings::ensureLoaded() const {
    if (loaded_) return;
    // Set before reading, so an unreadable file is not read again until reload().
    loaded_ = true;
    values_.clear();
    const DictionaryFile::Contents file = DictionaryFile::readContents(settingsPath());
    unreadableOnDisk_ = file.state == DictionaryFile::State::Unreadable;
    for (const auto& [key, value] : file.dict)
        if (value.isInteger()) values_[key] = value.toInt();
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
        // Returning leaves the flag set, so the next flush tries to keep the file again before
        // queueing a write.
        if (!DictionaryFile::keepAside(settingsPath(), ".unreadable")) return;
        unreadableOnDisk_ = false;
    }
    DictionaryFile::queueWrite(settingsPath(), dict);
}

void Settings::reload() {
    loaded_ = false;
    unreadableOnDisk_ = false;
    values_.clear();
}

}  // namespace eng
