#pragma once

#include "platform/desktop/DesktopOptions.h"

namespace tessellon::desktop {

/// Runs the game in a desktop window with the given options, from SDL's start to its end.
/// Returns the process exit status: 0 after a normal quit, 1 when the window cannot be made
/// or a requested screenshot cannot be written.
int runDesktopGame(const DesktopOptions& options);

}  // namespace tessellon::desktop
