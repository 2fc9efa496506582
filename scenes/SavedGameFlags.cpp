/*
 * Walks the modes once and sets the game-in-progress flag for those whose flag is unknown but
 * whose saved file exists.
 */
#include "scenes/SavedGameFlags.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/DictionaryFile.h"
#include "engine/settings/Settings.h"
#include "scenes/PlayModes.h"

namespace tessellon {

void recoverSavedGameFlags() {
    eng::Settings& settings = eng::Settings::shared();
    for (GameMode mode : kGameModes) {
        const PlayMode& m = playMode(mode);
        if (!settings.isUnknown(m.savedFlagKey)) continue;
        const auto file = eng::DictionaryFile::readContents(eng::FileUtils::writableDir() / m.saveFile);
        // Only a missing file is skipped; a damaged one still gets its flag, because the play
        // scene judges the contents on loading.
        if (file.state == eng::DictionaryFile::State::Missing) continue;
        settings.setInteger(m.savedFlagKey, 1);
        eng::log::write(eng::log::Level::Warn, "settings",
                        std::string("the settings were unreadable: the ") + m.name + " game in " +
                            m.saveFile + " is resumed");
    }
}

}  // namespace tessellon
