// The remote files are outside data: any body, for any of the four files, must leave the game
// in a sane state and never crash. The first byte picks the file, the rest is the body.

#include "engine/http/HttpClient.h"
#include "fuzz/targets/FuzzTargets.h"
#include "services/CallBackNativeAd.h"
#include "services/DownloadLinkImageGame.h"
#include "services/MessageBridge.h"
#include "services/PictureHeader.h"

namespace tessellon_fuzz {

namespace {

// Set on every input: the replay test runs other targets, which change the same globals, in
// between.
void quietServices() {
    tessellon::DownloadLinkImageGame::setOnUpdateRequired({});
    tessellon::DownloadLinkImageGame::setBaseUrl("");  // the picture switch must not fetch
    tessellon::MessageBridge::shared().setTap([](const std::string&) {});
}

// The picture is refused by its header's size before decoding: one that is shown must be as
// large as its header said.
void checkPicture(const tessellon::DownloadLinkImageGame& remote, const eng::HttpResponse& response) {
    const eng::Sprite* picture = remote.getImageGame();
    if (!picture) return;
    const auto declared = tessellon::declaredPictureSize(response.body.data(), response.body.size());
    const eng::Size shown = picture->getContentSize();
    if (!declared || shown.x != static_cast<float>(declared->width) ||
        shown.y != static_cast<float>(declared->height))
        reportBrokenProperty("remote_text", "the picture shown is not the size its header declares");
}

void deliver(tessellon::DownloadLinkImageGame& remote, std::uint8_t file, const eng::HttpResponse& response) {
    switch (file % 4) {
        case 0:
            remote.onFileTxtDownLoaded(response);
            tessellon::CallBackNativeAd::getInstance()->moreGame();  // the link, encoded for the platform
            break;
        case 1:
            remote.onFileTxtUpdateGame(response);
            break;
        case 2:
            remote.onFileTxtCheckEnableDownload(response);
            break;
        default:
            remote.onImageDownLoaded(response);
            checkPicture(remote, response);
            break;
    }
}

}  // namespace

int fuzzRemoteText(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string base = tessellon::DownloadLinkImageGame::baseUrl();
    quietServices();
    using tessellon::DownloadLinkImageGame;
    DownloadLinkImageGame::resetForTesting();
    eng::HttpResponse response;
    response.ok = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    deliver(*DownloadLinkImageGame::getInstance(), data[0], response);
    tessellon::DownloadLinkImageGame::setBaseUrl(base);
    return 0;
}

}  // namespace tessellon_fuzz
