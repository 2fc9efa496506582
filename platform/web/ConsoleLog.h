#pragma once

namespace tessellon::web {

/// Sends the engine's log lines to the browser's console at their level: debug and info lines
/// as debug and info (the start-up line is one), warnings and errors as warnings. Errors are
/// not console errors: the page handles each one it logs (a refused font, storage that fails),
/// and a console error is what a fault of the page shows.
void installConsoleLog();

}  // namespace tessellon::web
