#include "services/DownloadLinkImageGame.h"

#include <cstdint>
#include <string_view>

#include "engine/render/TextureCache.h"
#include "services/PictureHeader.h"
#include "services/RemoteUrlPolicy.h"

#ifndef TESSELLON_REMOTE_BASE_URL
#define TESSELLON_REMOTE_BASE_URL ""
#endif

namespace tessellon {

namespace {

// Never destroyed: the instance and its picture serve the whole run, and releasing a texture
// during static destruction could outlive the renderer.
eng::RefPtr<DownloadLinkImageGame>& instanceSlot() {
    static auto* slot = new eng::RefPtr<DownloadLinkImageGame>;
    return *slot;
}

std::function<void()>& updateRequiredSlot() {
    static std::function<void()> onUpdateRequired;
    return onUpdateRequired;
}

// Bumped by resetForTesting: answers to requests of an earlier instance are dropped.
std::uint64_t g_generation = 0;
bool g_baseOverridden = false;
std::string g_overriddenBase;

// The base as the requests use it (without trailing slashes), or empty when the policy
// refuses it.
std::string acceptedBase(std::string_view url) {
    if (!remote_url::isAllowedBaseUrl(url)) return {};
    while (url.ends_with('/') && !url.ends_with("://")) url.remove_suffix(1);
    return std::string(url);
}

const std::string& configuredBase() {
    static const std::string base = acceptedBase(TESSELLON_REMOTE_BASE_URL);
    return base;
}

std::string_view bodyText(const eng::HttpResponse& response) {
    return {response.body.data(), response.body.size()};
}

bool isSwitchOn(const eng::HttpResponse& response) {
    return response.ok && bodyText(response) == "true";
}

using Handler = void (DownloadLinkImageGame::*)(const eng::HttpResponse&);

// The instance lives for the whole run, yet a test may start a new run: look it up again when
// the answer arrives instead of holding on to it.
eng::HttpCallback answerTo(Handler handler) {
    return [handler, generation = g_generation](const eng::HttpResponse& response) {
        DownloadLinkImageGame* instance = instanceSlot().get();
        if (generation == g_generation && instance) (instance->*handler)(response);
    };
}

void fetch(const std::string& url, std::size_t maxBytes, Handler handler) {
    if (url.empty()) return;
    eng::HttpOptions options;
    options.maxBodyBytes = maxBytes;
    eng::HttpClient::shared().get(url, options, answerTo(handler));
}

}  // namespace

DownloadLinkImageGame* DownloadLinkImageGame::getInstance() {
    if (!instanceSlot()) create();
    return instanceSlot().get();
}

DownloadLinkImageGame* DownloadLinkImageGame::create() {
    eng::RefPtr<DownloadLinkImageGame>& slot = instanceSlot();
    slot = eng::RefPtr<DownloadLinkImageGame>(new DownloadLinkImageGame);
    slot->initDownloadFileTxt();
    slot->initCheckUpdateGame();
    slot->initCheckEnableDownload();
    return slot.get();
}

bool DownloadLinkImageGame::setBaseUrl(const std::string& url) {
    g_baseOverridden = true;
    g_overriddenBase = acceptedBase(url);
    return !g_overriddenBase.empty();
}

std::string DownloadLinkImageGame::builtInBaseUrl() {
    return TESSELLON_REMOTE_BASE_URL;
}

const std::string& DownloadLinkImageGame::baseUrl() {
    return g_baseOverridden ? g_overriddenBase : configuredBase();
}

void DownloadLinkImageGame::resetForTesting() {
    ++g_generation;
    instanceSlot().reset();
}

std::string DownloadLinkImageGame::urlFor(const char* file) const {
    const std::string& base = baseUrl();
    if (base.empty()) return {};
    return base + "/" + file + "?dl=1";
}

void DownloadLinkImageGame::initDownloadFileTxt() {
    fetch(urlFor("LinkGame.txt"), kMaxTextBytes, &DownloadLinkImageGame::onFileTxtDownLoaded);
}

void DownloadLinkImageGame::initCheckUpdateGame() {
    fetch(urlFor("checkUpdateGame.txt"), kMaxTextBytes, &DownloadLinkImageGame::onFileTxtUpdateGame);
}

void DownloadLinkImageGame::initCheckEnableDownload() {
    fetch(urlFor("EnableDownload.txt"), kMaxTextBytes, &DownloadLinkImageGame::onFileTxtCheckEnableDownload);
}

void DownloadLinkImageGame::initDownloadImage() {
    fetch(urlFor("Image_Game.jpg"), kMaxImageBytes, &DownloadLinkImageGame::onImageDownLoaded);
}

void DownloadLinkImageGame::onFileTxtDownLoaded(const eng::HttpResponse& response) {
    if (!response.ok || !link_.empty()) return;
    link_ = std::string(bodyText(response));
}

void DownloadLinkImageGame::setOnUpdateRequired(std::function<void()> onUpdateRequired) {
    updateRequiredSlot() = std::move(onUpdateRequired);
}

void DownloadLinkImageGame::onFileTxtUpdateGame(const eng::HttpResponse& response) {
    // A copy: the screen change may install another callback.
    if (isSwitchOn(response))
        if (std::function<void()> onUpdateRequired = updateRequiredSlot()) onUpdateRequired();
}

void DownloadLinkImageGame::onFileTxtCheckEnableDownload(const eng::HttpResponse& response) {
    if (isSwitchOn(response)) initDownloadImage();
}

void DownloadLinkImageGame::onImageDownLoaded(const eng::HttpResponse& response) {
    if (picture_ || !response.ok || response.body.size() > kMaxImageBytes) return;
    // Refuse oversized pictures before the decoder allocates their pixels.
    const auto declared = declaredPictureSize(response.body.data(), response.body.size());
    if (!declared || declared->width > kMaxImageSide || declared->height > kMaxImageSide) return;
    // The browser decodes in a later frame: the instance is looked up again then.
    eng::TextureCache::decodeImage(
        response.body.data(), response.body.size(), kMaxImageSide,
        [generation = g_generation](const eng::RefPtr<eng::Texture>& texture) {
            DownloadLinkImageGame* instance = instanceSlot().get();
            if (!texture || generation != g_generation || !instance || instance->picture_) return;
            instance->picture_ = eng::Sprite::createWithTexture(texture);
        });
}

}  // namespace tessellon
