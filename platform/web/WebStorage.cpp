/*
 * Keeps the files under /data in the browser's IndexedDB: mounting copies them into memory,
 * requestSync() copies them back. Both copies are asynchronous and report through the exported C
 * functions. Only one copy back runs at a time, tracked in the shared SyncState.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/Log.h"

// clang-format off
EM_JS(void, tessellon_storage_mount, (), {
    try {
        FS.mkdir('/data');
    } catch (e) {
    }
    try {
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(true, (error) => _tessellon_storage_loaded(error ? 0 : 1));
    } catch (e) {
        _tessellon_storage_loaded(0);
    }
});

EM_JS(void, tessellon_storage_sync, (), {
    try {
        FS.syncfs(false, (error) => _tessellon_storage_synced(error ? 0 : 1));
    } catch (e) {
        // Put off so that onSynced() does not run inside the requestSync() that started the copy.
        setTimeout(() => _tessellon_storage_synced(0), 0);
    }
});
// clang-format on

namespace tessellon::web {

namespace {
struct SyncState {
    std::function<void()> loaded;
    bool syncing = false;
    bool again = false;
};

SyncState& state() {
    static SyncState s;
    return s;
}
}  // namespace

void WebStorage::mountAndLoad(std::function<void()> loaded) {
    state().loaded = std::move(loaded);
    tessellon_storage_mount();
}

void WebStorage::requestSync() {
    SyncState& s = state();
    if (s.syncing) {
        s.again = true;
        return;
    }
    s.syncing = true;
    tessellon_storage_sync();
}

void WebStorage::onLoaded(bool ok) {
    if (!ok) eng::log::write(eng::log::Level::Error, "web", "no browser storage: files are not kept");
    // Called after a failed load too, so the start goes on without storage. Emptied first, so it
    // runs once.
    if (auto loaded = std::exchange(state().loaded, nullptr)) loaded();
}

void WebStorage::onSynced(bool ok) {
    SyncState& s = state();
    s.syncing = false;
    if (!ok) eng::log::write(eng::log::Level::Warn, "web", "a copy to browser storage failed");
    // A running copy may miss writes made since it began. Three requests during one copy lead to a
    // single further copy. `syncing` must already be false here, or requestSync() would only set
    // `again`.
    if (std::exchange(s.again, false)) requestSync();
}

}  // namespace tessellon::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void tessellon_storage_loaded(int ok) {
    tessellon::web::WebStorage::onLoaded(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void tessellon_storage_synced(int ok) {
    tessellon::web::WebStorage::onSynced(ok != 0);
}
}
