#pragma once

#include <filesystem>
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
/// Main thread only, except that writeFileAtomic itself may run on the worker.
class FileWriteQueue {
  public:
    /// Hands over a write of `bytes` to `p`. A failed write changes nothing on disk and is
    /// reported by the next finish().
    static void write(std::filesystem::path p, std::string bytes);

    /// Waits until no write of `p` is waiting or under way: call before reading `p`.
    static void waitUntilWritten(const std::filesystem::path& p);

    /// Waits until every write handed over so far is done (before the app exits or goes to the
    /// background, and before a test changes how writes behave).
    static void waitUntilIdle();

    /// waitUntilIdle(), then whether every write done since the previous finish() succeeded.
    static bool finish();
};

}  // namespace eng
