#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

/// Why the player's progress could not be kept, in the words the player is shown.
enum class SaveProblem {
    None,                  // the last write reached storage
    DiskFull,              // "the disk is full"
    FolderNotWritable,     // "the folder cannot be written"
    NotAFile,              // "something that is not a file is in the way"
    IoError,               // "the disk reported an error"
    NoBrowserStorage,      // "this browser keeps no storage here"
    BrowserStorageFull,    // "the browser's storage is full"
    BrowserStorageFailed,  // "the browser's storage failed"
    StoredFilesUnread,     // "the stored games could not be read"
};

/// Whether the player's progress reaches storage: one signal for both platforms. Whatever
/// writes the player's files reports here (the atomic writer on the desktop, the browser's
/// storage on the web); the platform shows the current problem its own way (a banner drawn by
/// the game on the desktop, an HTML notice on the page).
///
/// report() may be called from any thread; the listener always runs on the main thread, once
/// per change of problem, from the main-thread queue.
class SaveStatus {
  public:
    /// The plain words for `problem` ("the disk is full"); empty for None.
    static std::string_view cause(SaveProblem problem);
    /// "Progress cannot be saved: <cause>", or empty for None.
    static std::string message(SaveProblem problem);

    /// Records the outcome of a write: None after a success.
    static void report(SaveProblem problem);
    /// The problem seen at the last report.
    static SaveProblem current();

    /// Called on the main thread with the new problem whenever it changes; null: nothing is
    /// called. Replaces the listener set before.
    static void setListener(std::function<void(SaveProblem)> listener);

    /// Forgets the problem and the listener (tests, a fresh session).
    static void reset();
};

}  // namespace eng
