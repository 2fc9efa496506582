/*
 * Links the game's file hooks to the page's storage script and carries the script's answers back.
 * load() keeps the caller's callback, installs the listener and both hooks, and only then asks for
 * the files. The page answers through the two exported functions at the end: one releases the
 * callback, the other turns a number into a SaveProblem for SaveStatus, whose listener sends the
 * message text to the page.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <filesystem>
#include <utility>

#include "board/GameSession.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SaveStatus.h"
#include "platform/web/PageInterface.h"
#include "scenes/PlayModes.h"

// The page's storage layer is window.tessellon.storage (shell/storage.js). Without it (the
// script failed to load) the game starts with an empty folder.
// clang-format off
EM_JS(void, tessellon_storage_load, (), {
    const storage = window.tessellon && window.tessellon.storage;
    if (storage) storage.load(Module);
    else setTimeout(() => { _tessellon_storage_outcome(3); _tessellon_storage_loaded(); }, 0);
});

// UTF8ToString copies the text, so the pointers need to stay valid only during the call.
EM_JS(void, tessellon_storage_written, (const char* path, int savedGame), {
    const storage = window.tessellon && window.tessellon.storage;
    if (storage) storage.written(UTF8ToString(path), savedGame !== 0);
});

EM_JS(void, tessellon_storage_moved, (const char* from, const char* to), {
    const storage = window.tessellon && window.tessellon.storage;
    if (storage) storage.moved(UTF8ToString(from), UTF8ToString(to));
});

EM_JS(void, tessellon_storage_show_problem, (const char* text), {
    const storage = window.tessellon && window.tessellon.storage;
    if (storage) storage.showProblem(UTF8ToString(text));
});
// clang-format on

namespace tessellon::web {

namespace {

std::function<void()>& whenLoaded() {
    static std::function<void()> loaded;
    return loaded;
}

// The page asks the browser to keep its storage for good once a game has been saved.
bool isSavedGame(const std::filesystem::path& p) {
    // Only the last part of the path is compared; the folder plays no role.
    for (const GameMode mode : kGameModes)
        if (p.filename() == playMode(mode).saveFile) return true;
    return false;
}

eng::SaveProblem problemOf(int outcome) {
    switch (static_cast<StorageOutcome>(outcome)) {
        case StorageOutcome::Stored:
            return eng::SaveProblem::None;
        case StorageOutcome::NoStorage:
            return eng::SaveProblem::NoBrowserStorage;
        case StorageOutcome::Full:
            return eng::SaveProblem::BrowserStorageFull;
        case StorageOutcome::Unread:
            return eng::SaveProblem::StoredFilesUnread;
        case StorageOutcome::Failed:
        // The number comes from a script, so one outside the enum, such as 9, also counts as a
        // failure.
        default:
            return eng::SaveProblem::BrowserStorageFailed;
    }
}

}  // namespace

void WebStorage::load(std::function<void()> loaded) {
    whenLoaded() = std::move(loaded);
    eng::SaveStatus::setListener([](eng::SaveProblem problem) {
        tessellon_storage_show_problem(eng::SaveStatus::message(problem).c_str());
    });
    // The page writes the stored files into the folder itself: these see only the game's own.
    eng::FileUtils::setWriteCompletedHook(
        [](const std::filesystem::path& p) { tessellon_storage_written(p.c_str(), isSavedGame(p) ? 1 : 0); });
    eng::FileUtils::setFileMovedHook([](const std::filesystem::path& from, const std::filesystem::path& to) {
        tessellon_storage_moved(from.c_str(), to.c_str());
    });
    // Last, because the answers need the callback and listener in place. Without the page's
    // script, a timer reports Failed and then loaded, after this function has returned.
    tessellon_storage_load();
}

void WebStorage::onLoaded() {
    // The slot is emptied before the call, so a second signal finds nothing to run. In main() a
    // repeat would lower the shared count of three again and could start the game before fonts or
    // pictures are ready.
    if (auto loaded = std::exchange(whenLoaded(), nullptr)) loaded();
}

void WebStorage::onOutcome(int outcome) {
    eng::SaveStatus::report(problemOf(outcome));
}

}  // namespace tessellon::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void tessellon_storage_loaded() {
    tessellon::web::WebStorage::onLoaded();
}
EMSCRIPTEN_KEEPALIVE void tessellon_storage_outcome(int outcome) {
    tessellon::web::WebStorage::onOutcome(outcome);
}
}
