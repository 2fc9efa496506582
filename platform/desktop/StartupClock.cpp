/*
 * Works out how long ago the process started: its start time, in clock ticks since boot, is read
 * from /proc/self/stat and subtracted from the boot-time clock. The parser takes plain text and
 * does no file access itself. A failure in either step gives an empty result.
 */
#include "platform/desktop/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessellon::desktop {

namespace {
constexpr int kStartTimeField = 22;  // man 5 proc: (22) starttime
}

std::optional<unsigned long long> parseStartTicks(const char* statText) {
    if (!statText) return std::nullopt;
    // The last ')' ends the command name: in "7 (a) b) S 1" a search from the left would stop
    // inside it.
    const char* p = std::strrchr(statText, ')');
    if (!p) return std::nullopt;
    ++p;
    // Fields after the command name start at (3) state; walk to field 22.
    for (int field = 3; field < kStartTimeField; ++field) {
        while (*p == ' ') ++p;
        if (!*p) return std::nullopt;
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    // strtoull would take a sign and turn "-1" into a huge number, so a digit must come first.
    if (*p < '0' || *p > '9') return std::nullopt;
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(p, &end, 10);
    if (end == p || (*end != ' ' && *end != '\n' && *end != '\0')) return std::nullopt;
    return ticks;
}

std::optional<double> millisecondsSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return std::nullopt;
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const auto startTicks = parseStartTicks(text);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The kernel counts the start time on the boot-time clock, suspend included.
    if (!startTicks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    // At 100 ticks per second, tick 250 becomes 2500 ms.
    const double startMs = static_cast<double>(*startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
    return nowMs > startMs ? nowMs - startMs : 0.0;
}

}  // namespace tessellon::desktop
