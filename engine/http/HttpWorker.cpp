/*
 * Runs HTTP GETs side by side on one background thread. Callers put requests in a mutex-guarded
 * queue and wake the thread, which makes each one a transfer on the shared libcurl multi handle,
 * drives them together and passes the results to deliver_. Only the queue and the stop flag are
 * shared under the lock; the active transfers belong to the thread. On shutdown the thread fails
 * what is in progress, then the destructor fails what is still queued.
 */
#include "engine/http/HttpWorker.h"

#include <system_error>
#include <utility>

namespace eng {
namespace {

// Upper bound of one wait; curl_multi_wakeup ends it early when work arrives.
constexpr int kPollTimeoutMs = 1000;

}  // namespace

HttpWorker::HttpWorker(Deliver deliver) : deliver_(std::move(deliver)), multi_(curl_multi_init()) {
    if (!multi_) return;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: started() stays false and the client answers with failures.
    }
}

HttpWorker::~HttpWorker() {
    {
        // The lock is released before the join below: takeIncoming() needs it to see the flag, so
        // holding it would deadlock.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        curl_multi_wakeup(multi_);
        thread_.join();
    }
    // Whatever the thread did not take gets its failure answer here.
    std::deque<HttpRequest> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(incoming_);
    }
    failAll(left);
    if (multi_) curl_multi_cleanup(multi_);
}

void HttpWorker::enqueue(HttpRequest request) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(request));
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::run() {
    std::deque<HttpRequest> requests;
    while (takeIncoming(requests)) {
        startTransfers(requests);
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishDoneTransfers();
        // libcurl remembers a wakeup sent before this wait begins, so a request queued just after
        // takeIncoming() does not sit out the timeout.
        curl_multi_poll(multi_, nullptr, 0, kPollTimeoutMs, nullptr);
    }
    // Stopping: transfers in progress are cut off.
    for (auto& [easy, transfer] : active_) {
        // An easy handle has to leave the multi handle before its cleanup, which active_.clear()
        // triggers through ~HttpTransfer.
        curl_multi_remove_handle(multi_, easy);
        deliver_(std::move(transfer->request().onDone), HttpResponse{});
    }
    active_.clear();
}

// Moves new requests into `into`; false once the worker is asked to stop.
bool HttpWorker::takeIncoming(std::deque<HttpRequest>& into) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    while (!incoming_.empty()) {
        into.push_back(std::move(incoming_.front()));
        incoming_.pop_front();
    }
    return true;
}

void HttpWorker::startTransfers(std::deque<HttpRequest>& requests) {
    while (!requests.empty()) {
        // Held by pointer because libcurl keeps this object's address for its callbacks, so the
        // object must stay put when ownership passes to active_.
        auto transfer = std::make_unique<HttpTransfer>(std::move(requests.front()));
        requests.pop_front();
        CURL* easy = transfer->handle();
        if (!transfer->ready() || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            deliver_(std::move(transfer->request().onDone), HttpResponse{});
            continue;
        }
        active_.emplace(easy, std::move(transfer));
    }
}

void HttpWorker::finishDoneTransfers() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = active_.find(message->easy_handle);
        if (found == active_.end()) continue;
        // The result is read first, because removing the handle invalidates message.
        HttpResponse response = found->second->finish(message->data.result);
        curl_multi_remove_handle(multi_, message->easy_handle);
        deliver_(std::move(found->second->request().onDone), std::move(response));
        active_.erase(found);
    }
}

void HttpWorker::failAll(std::deque<HttpRequest>& requests) {
    for (auto& request : requests) deliver_(std::move(request.onDone), HttpResponse{});
    requests.clear();
}

}  // namespace eng
