#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"
#include "engine/files/SaveStatus.h"

// The build for platforms with threads: one worker writes the files handed over, oldest first.
// It is started for a burst of writes (a move's save and flag) and ends when they are done, so
// nothing waits between moves; starting a thread costs little next to an fsync.
//
// A write that fails is held, with every write handed over after it: none of them is tried
// until a retry (the next write handed over, or retryHeld), so the disk never sees a later file
// before an earlier one (a flag before the saved game it points at). While held, the writes of
// one file are merged into one: the newest bytes, in the place of the file's first held write.
// This is also the writer that tells SaveStatus whether the player's progress reaches the disk.

namespace eng {

namespace {

struct Job {
    std::filesystem::path path;
    std::string bytes;
    std::string asideSuffix;
};

// One job per file, at the file's first place, holding its last bytes.
void mergeByFile(std::deque<Job>& jobs) {
    std::deque<Job> merged;
    std::map<std::filesystem::path, std::size_t> placeOf;
    for (Job& job : jobs) {
        const auto [it, fresh] = placeOf.try_emplace(job.path, merged.size());
        if (fresh)
            merged.push_back(std::move(job));
        else
            merged[it->second] = std::move(job);
    }
    jobs = std::move(merged);
}

class Writer {
  public:
    // The worker finishes every write handed over before the process ends (held ones are lost,
    // as they would be without the queue).
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;  // no one is left to hear a report, and what it reports to may be gone
        }
        waitUntilIdle();
        std::lock_guard lock(mutex_);
        if (worker_.joinable()) worker_.join();
    }

    void add(Job job) {
        std::unique_lock lock(mutex_);
        jobs_.push_back(std::move(job));
        if (held_) {
            mergeByFile(jobs_);
            held_ = false;  // a new save retries the held ones, in front of it
        }
        if (!running_) start(lock);
    }

    void retry() {
        std::unique_lock lock(mutex_);
        if (!held_) return;
        held_ = false;
        start(lock);
    }

    void waitFor(const std::filesystem::path& p) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return held_ || !holds(p); });
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !current_ && (held_ || jobs_.empty()); });
    }

    std::optional<std::string> heldBytes(const std::filesystem::path& p) {
        std::lock_guard lock(mutex_);
        if (!held_) return std::nullopt;
        for (const Job& j : jobs_)
            if (j.path == p) return j.bytes;
        return std::nullopt;
    }

    bool hasHeld() {
        std::lock_guard lock(mutex_);
        return held_;
    }

    void discardHeld() {
        std::lock_guard lock(mutex_);
        if (!held_) return;
        jobs_.clear();
        held_ = false;
    }

    bool takeFailure() {
        std::lock_guard lock(mutex_);
        return std::exchange(failed_, false);
    }

  private:
    bool holds(const std::filesystem::path& p) const {
        if (current_ && current_->path == p) return true;
        for (const Job& j : jobs_)
            if (j.path == p) return true;
        return false;
    }

    // Called with the lock held; the last worker has said it ends and let go of the lock, so
    // joining it takes no time.
    void start(std::unique_lock<std::mutex>& lock) {
        if (worker_.joinable()) worker_.join();
        running_ = true;
        try {
            worker_ = std::thread([this] {
                std::unique_lock workerLock(mutex_);
                writeAll(workerLock);
            });
        } catch (const std::system_error&) {
            writeAll(lock);  // no thread to be had: the writes are done here rather than lost
        }
    }

    // Writes the jobs in order until none is left or one fails; then tells SaveStatus. Called
    // and left with the lock held.
    void writeAll(std::unique_lock<std::mutex>& lock) {
        SaveProblem outcome = SaveProblem::None;
        while (!jobs_.empty()) {
            current_ = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            const SaveProblem problem =
                FileUtils::tryWriteFileAtomic(current_->path, current_->bytes, current_->asideSuffix);
            lock.lock();
            if (problem != SaveProblem::None) {
                failed_ = true;
                jobs_.push_front(std::move(*current_));
                mergeByFile(jobs_);  // a newer write of the same file, handed over meanwhile
                held_ = true;
                outcome = problem;
            }
            current_.reset();
            done_.notify_all();
            if (held_) break;
        }
        running_ = false;
        // Under the lock, so that the reports of two workers in a row come in their order.
        // SaveStatus only logs and posts to the main thread: it never calls back in here.
        if (!ending_) SaveStatus::report(outcome);
    }

    std::mutex mutex_;
    std::condition_variable done_;  // a job was finished or held
    std::deque<Job> jobs_;
    std::optional<Job> current_;
    bool held_ = false;     // jobs_ starts with a write that failed: nothing is tried until a retry
    bool failed_ = false;   // a write failed since the last takeFailure
    bool running_ = false;  // a worker takes the jobs; false once it has decided to end
    bool ending_ = false;   // the process is ending: the writes are finished, not reported
    std::thread worker_;
};

// Made after FileUtils' own state and the queue its reports are posted to, so destroyed
// (after its last write) before them.
Writer& writer() {
    (void)FileUtils::resourceDirs();
    (void)SaveStatus::current();
    (void)MainThreadQueue::shared();
    static Writer w;
    return w;
}

}  // namespace

void FileWriteQueue::write(std::filesystem::path p, std::string bytes, std::string asideSuffix) {
    writer().add({std::move(p), std::move(bytes), std::move(asideSuffix)});
}

void FileWriteQueue::waitUntilWritten(const std::filesystem::path& p) {
    writer().waitFor(p);
}

void FileWriteQueue::waitUntilIdle() {
    writer().waitUntilIdle();
}

bool FileWriteQueue::finish() {
    writer().waitUntilIdle();
    return !writer().takeFailure();
}

std::optional<std::string> FileWriteQueue::heldBytes(const std::filesystem::path& p) {
    return writer().heldBytes(p);
}

bool FileWriteQueue::hasHeldWrites() {
    return writer().hasHeld();
}

void FileWriteQueue::retryHeld() {
    writer().retry();
}

void FileWriteQueue::discardHeld() {
    writer().discardHeld();
}

}  // namespace eng
