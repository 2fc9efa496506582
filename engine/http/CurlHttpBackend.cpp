#include <curl/curl.h>

#include "engine/http/HttpClient.h"
#include "engine/http/HttpWorker.h"

// The desktop's GETs: libcurl on one worker thread.
namespace eng {
namespace {

// libcurl's global set-up is not thread-safe: it runs once, before the first worker starts.
void initCurlOnce() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

class CurlHttpBackend : public HttpBackend {
  public:
    CurlHttpBackend() {
        initCurlOnce();
        worker_ = std::make_unique<HttpWorker>(
            [](const HttpCallback& finished, const HttpResponse& response) { finished(response); });
    }

    bool usable() const override { return worker_ && worker_->started(); }

    void start(std::string url, HttpOptions options, HttpCallback finished) override {
        worker_->enqueue({std::move(url), options, std::move(finished)});
    }

    void shutdown() override { worker_.reset(); }  // joins the thread; answers what was cut off

  private:
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace

std::unique_ptr<HttpBackend> makePlatformHttpBackend() {
    return std::make_unique<CurlHttpBackend>();
}

}  // namespace eng
