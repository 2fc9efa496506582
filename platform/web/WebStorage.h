#pragma once

#include <functional>

namespace tessellon::web {

/// The writable folder's persistence in the browser. The folder lives in the page's in-memory
/// file system; the page's storage layer (shell/storage.js) keeps each of its files in
/// IndexedDB (database "/data", store "FILE_DATA", keyed by full path) and puts them into the
/// folder before the game starts. From then on every completed write and every move of a file
/// is handed to the page, which stores that file alone; the page's outcome comes back as the
/// save status (eng::SaveStatus), whose problems the page shows in its notice.
class WebStorage {
  public:
    /// The folder the game writes to.
    static constexpr const char* kWritableDir = "/data/tessellon";

    /// Asks the page for the stored files; `loaded` runs once, when they are in the folder
    /// (or when the page has none to give: the game then plays and the notice says why).
    static void load(std::function<void()> loaded);

    // Called from the page's script.
    static void onLoaded();
    /// `outcome`: a StorageOutcome (PageInterface.h): stored, no storage in this browser, storage
    /// full, storage failed, the stored files could not be read.
    static void onOutcome(int outcome);
};

}  // namespace tessellon::web
