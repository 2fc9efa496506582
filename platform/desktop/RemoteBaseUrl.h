#pragma once

#include <string>

#include "services/DownloadLinkImageGame.h"

namespace tessellon::desktop {

/// The lines printed when the base URL of the remote switches is refused.
inline constexpr const char* kRefusedBaseUrlLine =
    "--remote-base-url: only https URLs, or http on a loopback address";
inline constexpr const char* kRefusedBuiltInBaseUrlLine =
    "the built-in remote base URL: only https URLs, or http on a loopback address";

/// Sets where the remote switches come from: `fromCommandLine` when given, else `builtIn`
/// (the address the build was configured with). A refused address gets one line on stderr
/// and leaves the game without remote switches; it never stops the game. Returns whether a
/// base is in use.
bool applyRemoteBaseUrl(const std::string& fromCommandLine,
                        const std::string& builtIn = DownloadLinkImageGame::builtInBaseUrl());

}  // namespace tessellon::desktop
