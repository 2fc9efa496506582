#pragma once

#include <optional>

namespace tessellon::desktop {

/// Milliseconds since the kernel started this process (exec and library loading included), at
/// the kernel's clock-tick resolution (usually 10 ms). Empty when /proc cannot tell.
std::optional<double> millisecondsSinceProcessStart();

/// Parses the start time, in clock ticks since boot, out of the text of /proc/<pid>/stat.
/// The command name in parentheses may itself hold spaces and parentheses.
std::optional<unsigned long long> parseStartTicks(const char* statText);

}  // namespace tessellon::desktop
