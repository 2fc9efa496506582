#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

#include "engine/http/HttpClient.h"

namespace eng {

/// Whether `ip` (numeric, as libcurl reports a peer) is this machine: 127.0.0.0/8 or ::1.
bool isLoopbackAddress(std::string_view ip);

/// One GET waiting for, or inside, the worker.
struct HttpRequest {
    std::string url;
    HttpOptions options;
    HttpCallback onDone;
};

/// One libcurl easy handle configured for a request, with the body received so far.
class HttpTransfer {
  public:
    explicit HttpTransfer(HttpRequest request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    /// False when the handle could not be made or configured; then it must not be performed.
    bool ready() const { return ready_; }
    CURL* handle() const { return easy_; }

    /// The answer once libcurl reports the transfer done with `result`.
    HttpResponse finish(CURLcode result);

    /// Hands the request back (to answer it when it will not be performed).
    HttpRequest& request() { return request_; }

  private:
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);
    bool configure();

    HttpRequest request_;
    CURL* easy_ = nullptr;
    bool ready_ = false;
    bool overCap_ = false;
    std::vector<char> body_;
};

}  // namespace eng
