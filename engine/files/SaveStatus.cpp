/*
 * Keeps the latest save problem and one listener behind a mutex, and turns each change of problem
 * into a log line and a main-thread task. report() stores the value and posts; announce() looks
 * the listener up only when the task runs, so a listener replaced in between gets the call.
 */
#include "engine/files/SaveStatus.h"

#include <mutex>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace eng {

namespace {

struct StatusState {
    std::mutex mutex;
    SaveProblem problem = SaveProblem::None;
    std::function<void(SaveProblem)> listener;
};

// Built on first use; the threaded writer calls current() before building its own static, so this
// state is destroyed after it.
StatusState& state() {
    static StatusState s;
    return s;
}

// Runs on the main thread: tells the listener about a change.
void announce(SaveProblem problem) {
    std::function<void(SaveProblem)> listener;
    {
        StatusState& s = state();
        std::lock_guard lock(s.mutex);
        // Copied so the call happens unlocked: a listener that calls current() or setListener()
        // would otherwise deadlock on this mutex.
        listener = s.listener;
    }
    if (listener) listener(problem);
}

}  // namespace

std::string_view SaveStatus::cause(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return {};
        case SaveProblem::DiskFull:
            return "the disk is full";
        case SaveProblem::FolderNotWritable:
            return "the folder cannot be written";
        case SaveProblem::NotAFile:
            return "something that is not a file is in the way";
        case SaveProblem::IoError:
            return "the disk reported an error";
        case SaveProblem::NoBrowserStorage:
            return "this browser keeps no storage here";
        case SaveProblem::BrowserStorageFull:
            return "the browser's storage is full";
        case SaveProblem::BrowserStorageFailed:
            return "the browser's storage failed";
        case SaveProblem::StoredFilesUnread:
            return "the stored games could not be read";
    }
    return {};
}

std::string SaveStatus::message(SaveProblem problem) {
    if (problem == SaveProblem::None) return {};
    return "Progress cannot be saved: " + std::string(cause(problem));
}

void SaveStatus::report(SaveProblem problem) {
    {
        StatusState& s = state();
        std::lock_guard lock(s.mutex);
        // Repeats stop here: DiskFull, DiskFull, None logs and posts twice, and a None on a fresh
        // state does nothing.
        if (s.problem == problem) return;
        s.problem = problem;
    }
    if (problem != SaveProblem::None)
        log::write(log::Level::Error, "save", message(problem));
    else
        log::write(log::Level::Info, "save", "progress is saved again");
    // Captures the value, so a DiskFull followed by None before a drain is still announced as
    // DiskFull.
    MainThreadQueue::shared().post([problem] { announce(problem); });
}

SaveProblem SaveStatus::current() {
    StatusState& s = state();
    std::lock_guard lock(s.mutex);
    return s.problem;
}

// Does not announce a problem already recorded; read current() for that.
void SaveStatus::setListener(std::function<void(SaveProblem)> listener) {
    StatusState& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

void SaveStatus::reset() {
    StatusState& s = state();
    std::lock_guard lock(s.mutex);
    s.problem = SaveProblem::None;
    s.listener = nullptr;
}

}  // namespace eng
