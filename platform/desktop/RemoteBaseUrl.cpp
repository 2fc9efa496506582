#include "platform/desktop/RemoteBaseUrl.h"

#include <cstdio>

#include "services/DownloadLinkImageGame.h"

namespace tessellon::desktop {

bool applyRemoteBaseUrl(const std::string& fromCommandLine) {
    const std::string base =
        fromCommandLine.empty() ? DownloadLinkImageGame::builtInBaseUrl() : fromCommandLine;
    if (base.empty()) {
        DownloadLinkImageGame::setBaseUrl("");
        return false;
    }
    if (DownloadLinkImageGame::setBaseUrl(base)) return true;
    std::fprintf(stderr, "tessellon: %s\n", kRefusedBaseUrlLine);
    return false;
}

}  // namespace tessellon::desktop
