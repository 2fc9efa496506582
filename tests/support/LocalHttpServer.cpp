/*
 * Answers HTTP requests with prepared responses over a real socket, so client code can be tested
 * against a server in the same process. One thread accepts connections and starts a thread for
 * each, which reads a request head, looks up its path, waits for the set delay, replies and
 * closes. Routes and counters are guarded by mutex_ because tests use them while handlers run;
 * connections_ belongs to the accept thread until the destructor has joined it. At shutdown a pipe
 * wakes the accept thread and stopSignal_ wakes handlers that are waiting out the delay.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>

namespace eng_test {
namespace {

constexpr std::size_t kMaxRequestBytes = std::size_t{64} * 1024;
constexpr int kReadTimeoutMs = 3000;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return; otherwise SIGPIPE could end the whole test process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads up to the blank line that ends the request head; empty on time-out, close or excess.
std::string readRequestHead(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        // The limit applies to each wait, not to the whole head, so a client that keeps sending
        // small pieces can take longer in total.
        if (::poll(&p, 1, kReadTimeoutMs) <= 0) return {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        head.append(buffer, static_cast<std::size_t>(n));
        if (head.size() > kMaxRequestBytes) return {};
    }
    // May include bytes that arrived after the blank line; requestPath() looks only at the first
    // line.
    return head;
}

// The path of "GET /path?query HTTP/1.1", without the query; empty when the line is not one.
std::string requestPath(const std::string& head) {
    const auto lineEnd = head.find("\r\n");
    const std::string_view line = std::string_view(head).substr(0, lineEnd);
    const auto firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos) return {};
    const auto secondSpace = line.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos) return {};
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
    // "/a?b=1" and the cut at '?' leaves "/a". Without a '?', find() returns npos and the whole
    // target stays.
    std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    target = target.substr(0, target.find('?'));
    return std::string(target);
}

// Closes gracefully: the client reads everything before seeing the end of the stream.
void closeConnection(int fd) {
    ::shutdown(fd, SHUT_WR);
    char buffer[512];
    pollfd p{fd, POLLIN, 0};
    // Drains what the client still sends until it closes or stays silent for 500 ms. Closing a TCP
    // socket with unread input can reset the connection and lose response bytes the client has not
    // read yet.
    while (::poll(&p, 1, 500) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

}  // namespace

LocalHttpServer::LocalHttpServer(Listen on) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(on == Listen::Loopback ? INADDR_LOOPBACK : INADDR_ANY);
    // Port 0 lets the system pick a free port, so servers can run side by side; getsockname()
    // below writes the chosen one back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    const bool bound = listenFd_ >= 0 &&
                       ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(listenFd_, 64) == 0 &&
                       ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       ::pipe2(wakePipe_, O_CLOEXEC) == 0;
    if (!bound) {
        // The pipe is the last link in the chain above, so on failure the socket is the only
        // descriptor that can be open.
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a handler in waitDelay() cannot check the flag, miss the
        // notification and then sleep for the full delay.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    const char wake = 'x';
    [[maybe_unused]] const auto ignored = ::write(wakePipe_[1], &wake, 1);
    // Joined before connections_ is touched, because until then the accept thread may still add or
    // erase entries. The descriptors are closed last, once no thread uses them. Joining a handler
    // can take a while if its client is silent, as reads run to their time-out.
    acceptThread_.join();
    for (auto& connection : connections_) connection.thread.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string LocalHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalHttpServer::serve(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier route for the path; a handler that has already fetched its copy still
    // sends the old one.
    routes_[path] = Route{status, std::move(body), std::move(contentType), {}, true};
}

void LocalHttpServer::serveStreamed(const std::string& path, int status, std::string body,
                                    std::string contentType) {
    std::lock_guard lock(mutex_);
    // The final false leaves out Content-Length, so the client learns where the body ends from the
    // connection closing.
    routes_[path] = Route{status, std::move(body), std::move(contentType), {}, false};
}

void LocalHttpServer::serveRedirect(const std::string& path, const std::string& location, int status) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{status, {}, "text/plain", location, true};
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
}

int LocalHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void LocalHttpServer::acceptLoop() {
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // Waits without a time limit, relying on the pipe to wake it for shutdown. After an
        // interrupted call both revents are still 0, so the loop just polls again.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (stopping_ || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Finished threads are collected whenever a new connection arrives, which keeps the list
        // from growing over a long test.
        reapFinished();
        Connection& connection = connections_.emplace_back();
        // The thread keeps a reference to its entry, so connections_ must not move its elements
        // when others are added or erased. Setting done is the thread's last action, so joining it
        // in reapFinished() hardly blocks.
        connection.thread = std::thread([this, fd, &connection] {
            handle(fd);
            connection.done = true;
        });
    }
}

void LocalHttpServer::reapFinished() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = connections_.erase(it);
    }
}

LocalHttpServer::Route LocalHttpServer::routeFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Counted before the delay and the reply, and for unknown paths too, so a test can see a
    // request that has not been answered yet.
    ++counts_[path];
    ++total_;
    const auto found = routes_.find(path);
    // Returned as a copy, so the handler can build and send its response without holding the lock.
    if (found != routes_.end()) return found->second;
    return Route{404, "not found", "text/plain", {}, true};
}

// False when the server stops during the wait.
bool LocalHttpServer::waitDelay() {
    std::unique_lock lock(mutex_);
    // wait_for() returns the predicate's value: true when stopping, which is negated here, and
    // false once the delay has run out.
    return !stopSignal_.wait_for(lock, std::chrono::milliseconds(delayMs_.load()),
                                 [this] { return stopping_.load(); });
}

void LocalHttpServer::handle(int fd) {
    const std::string head = readRequestHead(fd);
    const std::string path = requestPath(head);
    // Covers both a head that could not be read and a malformed first line; such connections are
    // closed without a reply and are not counted.
    if (path.empty()) {
        ::close(fd);
        return;
    }
    const Route route = routeFor(path);
    if (!waitDelay()) {
        ::close(fd);
        return;
    }
    std::string response =
        "HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    response += "Content-Type: " + route.contentType + "\r\n";
    if (!route.location.empty()) response += "Location: " + route.location + "\r\n";
    if (route.withLength) response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    // The body is skipped if the head could not be sent; either way the connection is closed after
    // this one request.
    if (sendAll(fd, response)) sendAll(fd, route.body);
    closeConnection(fd);
}

}  // namespace eng_test
