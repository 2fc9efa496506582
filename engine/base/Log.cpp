/*
 * Sends each log line to the installed sink, or formats it onto standard error when there is none.
 * The default write and the silencing of standard error share one mutex; the sink path takes no
 * lock.
 */
#include "engine/base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace eng::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
// Held while standard error is pointed away, and while a line is written to it.
std::recursive_mutex& standardErrorMutex() {
    // Recursive because work run by withStandardErrorQuiet may itself log on the same thread,
    // which would deadlock on a plain mutex.
    static std::recursive_mutex m;
    return m;
}
constexpr char letter(Level l) {
    switch (l) {
        case Level::Debug:
            return 'D';
        case Level::Info:
            return 'I';
        case Level::Warn:
            return 'W';
        case Level::Error:
            return 'E';
    }
    return '?';
}
}  // namespace

void setSink(Sink s) {
    sink() = std::move(s);
}

void write(Level level, std::string_view tag, std::string_view message) {
    if (sink()) {
        sink()(level, tag, message);
        return;
    }
    std::lock_guard lock(standardErrorMutex());
    // A string_view need not end in a null, so the precision bounds each read.
    std::fprintf(stderr, "%c/%.*s: %.*s\n", letter(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void withStandardErrorQuiet(const std::function<void()>& work) {
    std::lock_guard lock(standardErrorMutex());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
    work();
    // Without a saved copy the redirection was skipped, so nothing needs restoring.
    if (saved < 0) return;
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

}  // namespace eng::log
