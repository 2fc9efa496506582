/*
 * Installs a hook that captures this object and appends file names under the mutex shared with
 * names() and clear(), so stop() must run before the object is destroyed.
 */
#include "support/CompletedWrites.h"

#include <filesystem>

#include "engine/files/FileUtils.h"

namespace eng_test {

void CompletedWrites::start() {
    eng::FileUtils::setWriteCompletedHook([this](const std::filesystem::path& p) {
        std::lock_guard lock(mutex_);
        names_.push_back(p.filename().string());
    });
}

void CompletedWrites::stop() {
    eng::FileUtils::setWriteCompletedHook(nullptr);
}

std::vector<std::string> CompletedWrites::names() {
    std::lock_guard lock(mutex_);
    return names_;
}

void CompletedWrites::clear() {
    std::lock_guard lock(mutex_);
    names_.clear();
}

}  // namespace eng_test
