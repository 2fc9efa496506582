#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

/// The player's files (saved games, settings) are written through this queue, so that a move
/// never waits for the storage. Each write is FileUtils::writeFileAtomic of the bytes handed
/// over, and writes are done one at a time in the order they were handed over, so that the
/// order of the files on disk is the order the game wrote them in.
///
/// Two builds: on a worker thread where the platform has threads (the desktop), and at once on
/// the calling thread where it has none (the browser), where a write is a copy in memory and the
/// storage is synced by FileUtils' write-completed hook.
///
/// Where there are threads, a write that fails (full disk, read-only folder, a directory in the
/// way, an I/O error) is held with every write handed over after it, and SaveStatus is told
/// why; the held writes are tried again, in their order and each file with its newest bytes,
/// when the next write is handed over or at retryHeld(). SaveStatus hears None once every
/// write handed over is on disk.
///
/// Main thread only, except that writeFileAtomic itself may run on the worker.
class FileWriteQueue {
  public:
    /// Hands over a write of `bytes` to `p`. A failed write changes nothing on disk and is
    /// reported by the next finish(). A directory at `p` is moved to "<p><asideSuffix>" at the
    /// first failed write (when the suffix is not empty).
    static void write(std::filesystem::path p, std::string bytes, std::string asideSuffix = {});

    /// Waits until no write of `p` is waiting or under way: call before reading `p`.
    static void waitUntilWritten(const std::filesystem::path& p);

    /// Waits until every write handed over so far is done (before the app exits or goes to the
    /// background, and before a test changes how writes behave).
    static void waitUntilIdle();

    /// waitUntilIdle(), then whether every write done since the previous finish() succeeded.
    static bool finish();

    /// The bytes of `p` held after a failed write, or nullopt (FileUtils::readFile reads these).
    static std::optional<std::string> heldBytes(const std::filesystem::path& p);
    /// Whether writes are held after a failure, waiting for a retry.
    static bool hasHeldWrites();
    /// Tries the held writes again (a timer while the game runs, and before it exits).
    static void retryHeld();
    /// Forgets the held writes, as the end of the process does (tests' simulated restarts).
    static void discardHeld();
};

}  // namespace eng
