#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include "engine/base/MainThreadQueue.h"
#include "engine/http/HttpWorker.h"

namespace eng {
namespace {

// libcurl's global set-up is not thread-safe: it runs once, before the first worker starts.
void initCurlOnce() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

}  // namespace

HttpClient::HttpClient() {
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
    std::lock_guard lock(mutex_);
    if (!worker_) {
        initCurlOnce();
        auto worker = std::make_unique<HttpWorker>(
            [this](HttpCallback done, HttpResponse r) { deliver(std::move(done), std::move(r)); });
        if (worker->started()) worker_ = std::move(worker);
    }
    if (!worker_) return deliver(std::move(onDone), HttpResponse{});
    worker_->enqueue({std::move(url), options, std::move(onDone)});
}

void HttpClient::shutdown() {
    std::unique_ptr<HttpWorker> stopping;
    {
        std::lock_guard lock(mutex_);
        stopping.swap(worker_);
    }
    stopping.reset();  // joins the thread; answers what was cut off
}

void HttpClient::deliver(HttpCallback onDone, HttpResponse response) {
    MainThreadQueue::shared().post(
        [done = std::move(onDone), answer = std::move(response)] { done(answer); });
    --inFlight_;
}

}  // namespace eng
