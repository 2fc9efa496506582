#include <cstdio>
#include <string>
#include <string_view>

#include "engine/files/FileUtils.h"
#include "engine/render/PictureDecode.h"
#include "engine/text/TextRaster.h"
#include "platform/web/ConsoleLog.h"
#include "platform/web/WebGame.h"
#include "platform/web/WebPlatformSide.h"
#include "platform/web/WebStorage.h"
#include "services/DownloadLinkImageGame.h"
#include "services/MessageBridge.h"

// The page's script starts the module with its settings as arguments:
// "--remote-base-url URL" (already checked there; checked again here).
int main(int argc, char** argv) {
    using namespace tessellon::web;
    installConsoleLog();
    std::string remoteBaseUrl;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string_view(argv[i]) == "--remote-base-url") remoteBaseUrl = argv[i + 1];
    }
    eng::FileUtils::setResourceDirs({"/resources"});
    eng::FileUtils::setWritableDir(WebStorage::kWritableDir);

    // Lives as long as the page; the bridge only points at it.
    static WebPlatformSide platformSide;
    tessellon::MessageBridge::shared().setReceiver(&platformSide);
    // The switches' own setter applies the policy; a refused address leaves the game without them.
    if (!remoteBaseUrl.empty() && !tessellon::DownloadLinkImageGame::setBaseUrl(remoteBaseUrl))
        std::fputs("remote base URL: only https URLs, or http on a loopback address\n", stderr);

    // The first scene reads the saved games, draws texts and shows pictures: it is built only
    // once the saved games and the fonts are loaded and the pictures decoded, which the browser
    // does at the same time.
    static int loading = 3;
    const auto loaded = [] {
        if (--loading == 0) startWebGame();
    };
    eng::picture_decode::preparePictures(loaded);
    eng::text_raster::prepareFonts(loaded);
    WebStorage::load(loaded);
    return 0;
}
