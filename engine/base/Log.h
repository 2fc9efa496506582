#pragma once

#include <functional>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

/// Where log lines go: standard error by default; tests install their own sink.
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
void setSink(Sink sink);
void write(Level level, std::string_view tag, std::string_view message);
inline void debug(std::string_view tag, std::string_view message) {
    write(Level::Debug, tag, message);
}

}  // namespace eng::log
