#pragma once

#include <functional>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

/// Where log lines go: standard error by default; tests install their own sink.
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
void setSink(Sink sink);
void write(Level level, std::string_view tag, std::string_view message);
/// Runs `work` with the process's standard error pointed at /dev/null, for a library that prints
/// its own noise while it starts (the sound device's probing). Lines written to the log by other
/// threads meanwhile wait until it is done rather than being lost.
void withStandardErrorQuiet(const std::function<void()>& work);

inline void debug(std::string_view tag, std::string_view message) {
    write(Level::Debug, tag, message);
}

}  // namespace eng::log
