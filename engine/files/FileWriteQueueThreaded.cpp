#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/files/FileUtils.h"
#include "engine/files/FileWriteQueue.h"

// The build for platforms with threads: one worker writes the files handed over, oldest first.
// It is started for a burst of writes (a move's save and flag) and ends when they are done, so
// nothing waits between moves; starting a thread costs little next to an fsync.

namespace eng {

namespace {

struct Job {
    std::filesystem::path path;
    std::string bytes;
};

class Writer {
  public:
    // The worker finishes every write handed over before the process ends.
    ~Writer() {
        waitUntilIdle();
        std::lock_guard lock(mutex_);
        if (worker_.joinable()) worker_.join();
    }

    void add(Job job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (running_) return;
        // The last worker has said it ends and let go of the lock: joining it takes no time.
        if (worker_.joinable()) worker_.join();
        try {
            worker_ = std::thread([this] { run(); });
            running_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: the write is done here rather than lost.
            for (; !jobs_.empty(); jobs_.pop_front())
                if (!FileUtils::writeFileAtomic(jobs_.front().path, jobs_.front().bytes)) failed_ = true;
        }
    }

    void waitFor(const std::filesystem::path& p) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !holds(p); });
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return jobs_.empty() && !current_; });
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

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (jobs_.empty()) {
                running_ = false;
                return;
            }
            current_ = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            const bool ok = FileUtils::writeFileAtomic(current_->path, current_->bytes);
            lock.lock();
            if (!ok) failed_ = true;
            current_.reset();
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;  // a job was finished
    std::deque<Job> jobs_;
    std::optional<Job> current_;
    bool failed_ = false;
    bool running_ = false;  // a worker takes the jobs; false once it has decided to end
    std::thread worker_;
};

// Made after FileUtils' own state, so destroyed (after its last write) before it.
Writer& writer() {
    (void)FileUtils::resourceDirs();
    static Writer w;
    return w;
}

}  // namespace

void FileWriteQueue::write(std::filesystem::path p, std::string bytes) {
    writer().add({std::move(p), std::move(bytes)});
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

}  // namespace eng
