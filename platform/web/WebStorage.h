#pragma once

#include <functional>

namespace tessellon::web {

/// The writable folder's persistence in the browser: the folder lives in the page's in-memory
/// file system, mounted over IndexedDB (database "/data", store "FILE_DATA", keyed by full
/// path). It is read once before the game starts and copied back after every completed write,
/// one copy at a time: a write during a copy asks for one more copy after it, so the last
/// state always reaches the database and no copy ever holds half a write.
class WebStorage {
  public:
    /// The folder the game writes to, inside the mount point.
    static constexpr const char* kWritableDir = "/data/tessellon";

    /// Mounts the folder and loads it; `loaded` runs once, when the files are there (or when
    /// the browser has no storage to give: the game then runs without keeping its files).
    static void mountAndLoad(std::function<void()> loaded);
    /// Copies the folder to the database now, or after the copy in progress.
    static void requestSync();

    // Called from the page's script when the browser has finished.
    static void onLoaded(bool ok);
    static void onSynced(bool ok);
};

}  // namespace tessellon::web
