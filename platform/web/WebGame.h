#pragma once

#include <string>

namespace tessellon::web {

/// What the page hands the game at start-up (from its build settings and its query).
struct WebOptions {
    std::string remoteBaseUrl;  // empty: the remote switches are not fetched
};

/// Starts the game in the page once its files are loaded: the canvas view, the sound that
/// waits for a gesture, the application's launch and the browser-driven frame loop. The page's
/// script then feeds it input, size changes and visibility through the tessellon_web_* calls.
void startWebGame(const WebOptions& options);

}  // namespace tessellon::web
