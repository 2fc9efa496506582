/*
 * Sends each log line to the installed sink, or formats it onto standard error when the sink is
 * empty.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace eng::log {

namespace {
Sink& sink() {
    // Built on first use, so logging works even during static initialisation elsewhere.
    static Sink s;
    return s;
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
    // A string_view need not end in a null, so the lengths are passed as precisions.
    std::fprintf(stderr, "%c/%.*s: %.*s\n", letter(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace eng::log
