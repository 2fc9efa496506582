// A saved game is read back from the player's disk, where anything may have happened to it.
// Whatever the file holds, the game reads it without crashing, and a game it accepts is one it
// can write and read again unchanged: the play scene saves right after resuming.

#include "engine/plist/DictionaryFile.h"
#include "fuzz/targets/FuzzScratch.h"
#include "fuzz/targets/FuzzTargets.h"
#include "scenes/PlayModes.h"
#include "scenes/SavedGame.h"
#include "services/GameKeys.h"

namespace tessellon_fuzz {

namespace {

constexpr const char* kName = "saved_game";

bool sameGame(const tessellon::SavedGame& a, const tessellon::SavedGame& b) {
    if (a.cells != b.cells || a.slots != b.slots || a.score != b.score) return false;
    // A colour is only written for a slot that holds a piece.
    for (int n = 0; n < 3; ++n)
        if (a.slots[n] >= 0 && a.colours[n] != b.colours[n]) return false;
    return true;
}

// Every mode's codec: a game it accepts stays accepted once written back.
void checkWrittenBack(const std::filesystem::path& file, const tessellon::SavedGame& game) {
    if (!eng::DictionaryFile::write(file, tessellon::encodeSavedGame(game))) return;
    const tessellon::SavedGame back = tessellon::decodeSavedGame(eng::DictionaryFile::read(file));
    if (!sameGame(game, back)) reportBrokenProperty(kName, "a saved game written back reads different");
    for (tessellon::GameMode mode : tessellon::kGameModes) {
        const auto isStoredCell = tessellon::playMode(mode).isStoredCell;
        if (tessellon::isPlausibleSavedGame(game, isStoredCell) &&
            !tessellon::isPlausibleSavedGame(back, isStoredCell))
            reportBrokenProperty(kName, "a saved game written back is no longer accepted");
    }
}

}  // namespace

int fuzzSavedGame(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = scratchDir(kName) / tessellon::keys::kSaveFileSurvival;
    if (!writeBytes(file, data, size)) return 0;
    const tessellon::SavedGame game = tessellon::decodeSavedGame(eng::DictionaryFile::read(file));
    checkWrittenBack(file, game);
    return 0;
}

}  // namespace tessellon_fuzz
