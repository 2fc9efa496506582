#include <atomic>

#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"

// The build for platforms without threads: every write is done at once, on the caller's thread.

namespace eng {

namespace {
std::atomic<bool> g_failed{false};
}  // namespace

void FileWriteQueue::write(std::filesystem::path p, std::string bytes) {
    if (!FileUtils::writeFileAtomic(p, bytes)) g_failed.store(true);
}

void FileWriteQueue::waitUntilWritten(const std::filesystem::path&) {}

void FileWriteQueue::waitUntilIdle() {}

bool FileWriteQueue::finish() {
    return !g_failed.exchange(false);
}

}  // namespace eng
