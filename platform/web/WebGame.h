#pragma once

namespace tessellon::web {

/// Starts the game in the page once its files are loaded: the canvas view, the sound that
/// waits for a gesture, the application's launch and the browser-driven frame loop. The page's
/// script then feeds it input, size changes and visibility through the tessellon_web_* calls.
void startWebGame();

/// Every call from the page into the game calls this first: the frame loop stops asking for
/// frames while nothing moves, and whatever the call changes is then stepped and drawn.
void wakeFrameLoop();

}  // namespace tessellon::web
