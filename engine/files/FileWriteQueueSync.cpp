#include <atomic>

#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"

// The build for platforms without threads: every write is done at once, on the caller's thread.

namespace eng {

namespace {
std::atomic<bool> g_failed{false};
}  // namespace

void FileWriteQueue::write(std::filesystem::path p, std::string bytes, std::string) {
    if (!FileUtils::writeFileAtomic(p, bytes)) g_failed.store(true);
}

void FileWriteQueue::waitUntilWritten(const std::filesystem::path&) {}

void FileWriteQueue::waitUntilIdle() {}

bool FileWriteQueue::finish() {
    return !g_failed.exchange(false);
}

// Nothing is held here: a write is a copy in memory, and the browser's storage reports itself.
std::optional<std::string> FileWriteQueue::heldBytes(const std::filesystem::path&) {
    return std::nullopt;
}

bool FileWriteQueue::hasHeldWrites() {
    return false;
}

void FileWriteQueue::retryHeld() {}

void FileWriteQueue::discardHeld() {}

}  // namespace eng
