#pragma once

#include <curl/curl.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/http/HttpTransfer.h"

namespace eng {

/// The thread that performs GETs, all at once on one libcurl multi handle.
///
/// Each request is answered exactly once through `deliver`, called on the worker thread (or
/// in the destructor for requests cut off by shutdown).
class HttpWorker {
  public:
    using Deliver = std::function<void(HttpCallback, HttpResponse)>;

    /// Starts the thread; check started() before enqueueing.
    explicit HttpWorker(Deliver deliver);
    /// Stops the thread, joins it and answers every unfinished request with ok == false.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    bool started() const { return thread_.joinable(); }

    /// Hands a request to the thread and wakes it. Thread-safe.
    void enqueue(HttpRequest request);

  private:
    void run();
    bool takeIncoming(std::deque<HttpRequest>& into);
    void startTransfers(std::deque<HttpRequest>& requests);
    void finishDoneTransfers();
    void failAll(std::deque<HttpRequest>& requests);

    Deliver deliver_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::deque<HttpRequest> incoming_;
    bool stopping_ = false;
    std::map<CURL*, std::unique_ptr<HttpTransfer>> active_;  // touched by the worker thread only
    std::thread thread_;
};

}  // namespace eng
