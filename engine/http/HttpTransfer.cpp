#include "engine/http/HttpTransfer.h"

#include <strings.h>

#include <cstring>
#include <utility>

namespace eng {
namespace {

constexpr std::size_t kMaxUrlBytes = std::size_t{16} * 1024;

// Called before every request on a connection, the first and each redirect's.
int checkPeer(void* self, char* primaryIp, char*, int, int) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const char* scheme = nullptr;
    curl_easy_getinfo(transfer->handle(), CURLINFO_SCHEME, &scheme);
    const bool secure = scheme && strcasecmp(scheme, "https") == 0;
    return secure || isLoopbackAddress(primaryIp ? primaryIp : "") ? CURL_PREREQFUNC_OK
                                                                   : CURL_PREREQFUNC_ABORT;
}

long orDefault(long value, long fallback) {
    return value > 0 ? value : fallback;
}

}  // namespace

bool isLoopbackAddress(std::string_view ip) {
    if (ip.starts_with("::ffff:")) ip.remove_prefix(7);  // an IPv4 address in IPv6 form
    return ip.starts_with("127.") || ip == "::1";
}

HttpTransfer::HttpTransfer(HttpRequest request) : request_(std::move(request)), easy_(curl_easy_init()) {
    ready_ = easy_ && configure();
}

HttpTransfer::~HttpTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
}

bool HttpTransfer::configure() {
    if (request_.url.empty() || request_.url.size() > kMaxUrlBytes) return false;
    const HttpOptions defaults;
    const auto& o = request_.options;
    const auto maxBytes = static_cast<curl_off_t>(o.maxBodyBytes);
    bool ok = curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 3L) == CURLE_OK;
    // Plain http only between this machine and itself, for the first URL and for every
    // redirect: off the machine a network attacker could rewrite what comes back.
    ok = ok && curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &checkPeer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                                orDefault(o.connectTimeoutMs, defaults.connectTimeoutMs)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                                orDefault(o.totalTimeoutMs, defaults.totalTimeoutMs)) == CURLE_OK;
    // A Content-Length over the cap fails at once; 0 would mean "no limit" to libcurl, and the
    // write callback enforces the cap on streamed bodies either way.
    if (maxBytes > 0) ok = ok && curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, maxBytes) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onData) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Tessellon") == CURLE_OK;
    return ok;
}

std::size_t HttpTransfer::onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const std::size_t bytes = size * count;
    const std::size_t room = transfer->request_.options.maxBodyBytes - transfer->body_.size();
    if (bytes > room) {
        transfer->overCap_ = true;
        return 0;  // anything but `bytes` makes libcurl abort the transfer
    }
    transfer->body_.insert(transfer->body_.end(), data, data + bytes);
    return bytes;
}

HttpResponse HttpTransfer::finish(CURLcode result) {
    HttpResponse response;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
    response.ok = result == CURLE_OK && !overCap_ && response.status >= 200 && response.status < 300;
    if (response.ok) response.body = std::move(body_);
    return response;
}

}  // namespace eng
