/*
 * Runs each GET as a browser fetch and matches its answer to its callback by a numeric id. start
 * files the callback under a new id and launches the script; the script reports through
 * tessellon_fetch_finished, which passes the result to the active back end's finish, and that
 * removes the entry and calls the callback. The script holds an id, not a pointer, so an answer
 * can arrive after the back end is gone without touching freed memory.
 */
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "engine/http/HttpClient.h"

// The web build's GETs: the browser's fetch, on the main thread. The body is read as a stream
// and the request is aborted as soon as it passes the cap or the time-out, so a large answer
// costs neither memory nor time. Redirects are followed by the browser; an answer that ends on
// a URL of another scheme than the request's is refused.

// clang-format off
EM_JS(void, tessellon_fetch_start, (int id, const char* urlPtr, double maxBytes, double timeoutMs), {
    const url = UTF8ToString(urlPtr);
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    const finish = (status, bytes) => {
        clearTimeout(timer);
        let ptr = 0;
        const length = bytes ? bytes.length : 0;
        if (length > 0) {
            // This buffer lives in the module's heap and passes to tessellon_fetch_finished, which
            // frees it; an empty body sends a null pointer.
            ptr = _malloc(length);
            HEAPU8.set(bytes, ptr);
        }
        _tessellon_fetch_finished(id, status, ptr, length);
    };
    const sameScheme = (a, b) => new URL(a).protocol === new URL(b).protocol;
    (async () => {
        try {
            const response = await fetch(url, {
                method: 'GET', credentials: 'omit', cache: 'no-store', redirect: 'follow',
                referrerPolicy: 'no-referrer', signal: controller.signal
            });
            if (response.url && !sameScheme(url, response.url)) {
                controller.abort();
                return finish(0, null);
            }
            if (response.status < 200 || response.status > 299) {
                controller.abort();
                return finish(response.status, null);
            }
            // A missing header reads as null and becomes 0, so this check passes and the running
            // total below decides.
            const announced = Number(response.headers.get('Content-Length'));
            if (announced > maxBytes) {
                controller.abort();
                // A negative status means the body is over the cap: -200 comes out of the back end
                // as status 200 with ok false.
                return finish(-response.status, null);
            }
            const chunks = [];
            let total = 0;
            if (response.body) {
                const reader = response.body.getReader();
                for (;;) {
                    const part = await reader.read();
                    if (part.done) break;
                    total += part.value.length;
                    if (total > maxBytes) {
                        controller.abort();
                        return finish(-response.status, null);
                    }
                    chunks.push(part.value);
                }
            }
            const bytes = new Uint8Array(total);
            let offset = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, offset);
                offset += chunk.length;
            }
            finish(response.status, bytes);
        } catch (e) {
            // Network errors land here, and so does the timer's abort, which makes the pending
            // fetch or read throw; both are reported as status 0.
            finish(0, null);
        }
    })();
});
// clang-format on

namespace eng {
namespace {

constexpr long kDefaultTotalTimeoutMs = 15000;

class FetchHttpBackend;
FetchHttpBackend* activeBackend = nullptr;  // the one back end; requests find it by id

bool isHttpUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

class FetchHttpBackend : public HttpBackend {
  public:
    FetchHttpBackend() { activeBackend = this; }
    ~FetchHttpBackend() override {
        shutdown();
        // Cleared only if it still points here, so a back end made later keeps its registration.
        if (activeBackend == this) activeBackend = nullptr;
    }

    bool usable() const override { return true; }

    void start(std::string url, HttpOptions options, HttpCallback finished) override {
        const int id = nextId_++;
        // Filed before the URL check, because the delayed failure looks its callback up by id too.
        pending_[id] = Pending{options.maxBodyBytes, std::move(finished)};
        if (!isHttpUrl(url)) return fail(id);
        const long timeout = options.totalTimeoutMs > 0 ? options.totalTimeoutMs : kDefaultTotalTimeoutMs;
        tessellon_fetch_start(id, url.c_str(), static_cast<double>(options.maxBodyBytes),
                              static_cast<double>(timeout));
    }

    void shutdown() override {
        // The browser's requests run on; their answers find no pending entry and are dropped.
        std::map<int, Pending> cut;
        // Emptying the map first lets a callback start a new request without disturbing this loop.
        cut.swap(pending_);
        for (auto& [id, pending] : cut) pending.finished(HttpResponse{});
    }

    void finish(int id, int status, std::uint8_t* bytes, int length) {
        const auto found = pending_.find(id);
        if (found == pending_.end()) return;
        // Taken out before the call, so a repeated answer for this id finds nothing and the
        // callback may itself change the map.
        Pending pending = std::move(found->second);
        pending_.erase(found);
        HttpResponse response;
        response.status = status < 0 ? -status : status;
        // Tests the signed status, so a negated one is never ok; the body is copied because the
        // caller frees the buffer afterwards.
        if (status >= 200 && status <= 299 && static_cast<std::size_t>(length) <= pending.maxBytes) {
            response.ok = true;
            response.body.assign(bytes, bytes + length);
        }
        pending.finished(response);
    }

  private:
    struct Pending {
        std::size_t maxBytes = 0;
        HttpCallback finished;
    };

    void fail(int id) {
        // Answered later, as from the network: never inside start().
        emscripten_async_call(
            [](void* arg) {
                // The id travels in the pointer argument, and the back end is looked up when the
                // call runs, since it may have been destroyed by then.
                if (activeBackend)
                    activeBackend->finish(static_cast<int>(reinterpret_cast<std::intptr_t>(arg)), 0, nullptr,
                                          0);
            },
            reinterpret_cast<void*>(static_cast<std::intptr_t>(id)), 0);
    }

    int nextId_ = 1;
    std::map<int, Pending> pending_;
};

}  // namespace

std::unique_ptr<HttpBackend> makePlatformHttpBackend() {
    return std::make_unique<FetchHttpBackend>();
}

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void tessellon_fetch_finished(int id, int status, std::uint8_t* bytes,
                                                              int length) {
    if (eng::activeBackend) eng::activeBackend->finish(id, status, bytes, length);
    // Freed here whether or not a back end took the answer; freeing null does nothing.
    std::free(bytes);
}
