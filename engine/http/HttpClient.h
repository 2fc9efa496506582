#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// The answer to one GET.
struct HttpResponse {
    bool ok = false;         ///< a 2xx answer whose body fits the cap
    long status = 0;         ///< the HTTP status, 0 when no answer came
    std::vector<char> body;  ///< the body when ok, otherwise empty
};

/// Limits of one GET. Zero or negative time-outs mean the defaults below.
struct HttpOptions {
    std::size_t maxBodyBytes = 64 * 1024;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
};

/// The handler of a GET's answer; runs on the main thread.
using HttpCallback = std::function<void(const HttpResponse&)>;

/// How a build performs GETs: libcurl on a worker thread on the desktop, the browser's fetch
/// on the web. Each started request is finished exactly once, from any thread, never inside
/// start(); the client hands the answer to the main thread.
class HttpBackend {
  public:
    virtual ~HttpBackend() = default;
    /// False when the back end cannot work at all (every request then fails at once).
    virtual bool usable() const = 0;
    virtual void start(std::string url, HttpOptions options, HttpCallback finished) = 0;
    /// Cuts off every request still in progress, finishing each with ok == false.
    virtual void shutdown() = 0;
};

/// The build's back end (the source file that defines it is chosen by the build).
std::unique_ptr<HttpBackend> makePlatformHttpBackend();

/// Asynchronous HTTP GET, answers delivered on the main thread.
///
/// Every get() is answered exactly once, always from MainThreadQueue::drain() and never inside
/// get(). Only http and https are allowed, for the first URL and for redirects (at most 3); TLS
/// certificates are verified. A body over the cap, whether announced by Content-Length or
/// streamed, gives ok == false with an empty body.
class HttpClient {
  public:
    /// The client the game uses.
    static HttpClient& shared();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts fetching `url`; `onDone` receives the answer during a later drain. The back end
    /// starts on the first call (and again after shutdown()). Thread-safe on the desktop.
    void get(std::string url, HttpOptions options, HttpCallback onDone);

    /// Stops the back end. Requests still queued or in progress are cut off and answered with
    /// ok == false (through the main-thread queue, like any answer). Safe to call twice.
    void shutdown();

    /// Requests accepted by get() whose answer has not been posted to the main thread yet.
    std::size_t inFlight() const { return inFlight_.load(); }

  private:
    HttpClient();
    void deliver(HttpCallback onDone, HttpResponse response);

    struct State;
    std::unique_ptr<State> state_;
    std::atomic<std::size_t> inFlight_{0};
};

}  // namespace eng
