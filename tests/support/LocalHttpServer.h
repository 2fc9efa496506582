#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace eng_test {

/// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests of code that
/// downloads. It answers every request with "Connection: close", one connection per thread.
/// Paths not set up with serve…() get 404. Query strings are ignored when matching and counting.
class LocalHttpServer {
  public:
    enum class Listen { Loopback, EveryAddress };
    /// Binds and starts serving at once; throws std::runtime_error when no socket can be opened.
    /// EveryAddress also answers on the machine's network addresses.
    explicit LocalHttpServer(Listen on = Listen::Loopback);
    /// Stops serving, cutting off delayed answers, and joins every thread.
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>", to which a path such as "/LinkGame.txt" is appended.
    std::string baseUrl() const;

    /// Answers GET `path` with `status` and `body`, with a Content-Length.
    void serve(const std::string& path, int status, std::string body, std::string contentType = "text/plain");
    /// Answers GET `path` with `body` but no Content-Length: the end of the body is the close.
    void serveStreamed(const std::string& path, int status, std::string body,
                       std::string contentType = "application/octet-stream");
    /// Answers GET `path` with a redirect to `location` (absolute URL or path).
    void serveRedirect(const std::string& path, const std::string& location, int status = 302);

    /// Waits this long before answering each request (0: no wait).
    void setDelayMs(int ms) { delayMs_ = ms; }

    /// How many requests for `path` arrived (counted as soon as the request is read).
    int requestCount(const std::string& path) const;
    /// How many requests arrived in all.
    int totalRequests() const;

  private:
    struct Route {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
        bool withLength = true;
    };
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void handle(int fd);
    Route routeFor(const std::string& path);
    bool waitDelay();
    void reapFinished();

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> delayMs_{0};
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    int total_ = 0;

    std::list<Connection> connections_;  // touched by the accept thread, then the destructor
    std::thread acceptThread_;
};

}  // namespace eng_test
