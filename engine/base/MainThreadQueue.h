#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

/// Work handed to the main thread by other threads (HTTP answers, bridge answers).
///
/// Worker threads post; the frame loop drains once per frame. Work posted while a drain is
/// running waits for the next drain, so a callback that posts more work cannot starve the frame.
class MainThreadQueue {
  public:
    /// The process-wide queue that the frame loop drains.
    static MainThreadQueue& shared();

    /// Queues `work` for the next drain. Thread-safe; an empty function is ignored.
    void post(std::function<void()> work);

    /// Runs, on the calling (main) thread, every piece of work posted before the call, in
    /// posting order. Work posted during the drain is kept for the next one.
    void drain();

    /// Number of pieces of work waiting for a drain.
    std::size_t pending() const;

    /// Drops every piece of work waiting (tests, shutdown) without running it.
    void clear();

    /// Called after every post(), on the posting thread: a frame loop that sleeps while
    /// nothing moves sets it to wake itself up. It must be safe to call from any thread.
    /// Null: nothing is called.
    void setWakeHook(std::function<void()> hook);

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::function<void()> wake_;
};

}  // namespace eng
