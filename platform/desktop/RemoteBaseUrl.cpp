/*
 * Picks one base URL, the command line's before the built-in one, and passes it to
 * DownloadLinkImageGame, whose acceptance decides the result.
 */
#include "platform/desktop/RemoteBaseUrl.h"

#include <cstdio>

namespace tessellon::desktop {

bool applyRemoteBaseUrl(const std::string& fromCommandLine, const std::string& builtIn) {
    const bool given = !fromCommandLine.empty();
    const std::string& base = given ? fromCommandLine : builtIn;
    if (base.empty()) {
        DownloadLinkImageGame::setBaseUrl("");
        return false;
    }
    // A refused command-line address does not fall back to the built-in one.
    if (DownloadLinkImageGame::setBaseUrl(base)) return true;
    std::fprintf(stderr, "tessellon: %s\n", given ? kRefusedBaseUrlLine : kRefusedBuiltInBaseUrlLine);
    return false;
}

}  // namespace tessellon::desktop
