/*
 * Hands each GET to a platform back end made on demand and routes its answer through the
 * main-thread queue. The mutex guards the back end pointer, while the in-flight count is atomic
 * because deliver may run on a back end's thread. The destructor shuts the back end down first,
 * since its callbacks hold this client's address.
 */
#include "engine/http/HttpClient.h"

#include <mutex>

#include "engine/base/MainThreadQueue.h"

namespace eng {

struct HttpClient::State {
    std::mutex mutex;
    std::unique_ptr<HttpBackend> backend;
};

HttpClient::HttpClient() : state_(std::make_unique<State>()) {
    // The queue must outlive the client: answers cut off at exit are still posted to it.
    MainThreadQueue::shared();
}

HttpClient::~HttpClient() {
    shutdown();
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::get(std::string url, HttpOptions options, HttpCallback onDone) {
    if (!onDone) onDone = [](const HttpResponse&) {};
    ++inFlight_;
    std::lock_guard lock(state_->mutex);
    if (!state_->backend) {
        auto backend = makePlatformHttpBackend();
        // An unusable back end is not kept, so the next get tries to make one again.
        if (backend && backend->usable()) state_->backend = std::move(backend);
    }
    if (!state_->backend) return deliver(std::move(onDone), HttpResponse{});
    state_->backend->start(std::move(url), options,
                           [this, done = std::move(onDone)](const HttpResponse& answer) mutable {
                               deliver(std::move(done), answer);
                           });
}

void HttpClient::shutdown() {
    std::unique_ptr<HttpBackend> stopping;
    {
        std::lock_guard lock(state_->mutex);
        stopping.swap(state_->backend);
    }
    // Called outside the lock, so get is not blocked while the back end stops; a second shutdown
    // finds null and does nothing.
    if (stopping) stopping->shutdown();  // answers what was cut off
}

void HttpClient::deliver(HttpCallback onDone, HttpResponse response) {
    MainThreadQueue::shared().post(
        [done = std::move(onDone), answer = std::move(response)] { done(answer); });
    --inFlight_;
}

}  // namespace eng
