#pragma once

namespace tessellon::web {

/// Starts the game in the page once its files are loaded: the canvas view, the sound that
/// waits for a gesture, the application's launch and the browser-driven frame loop. The page's
/// script then feeds it input, size changes and visibility through the tessellon_web_* calls.
void startWebGame();

}  // namespace tessellon::web
