#pragma once

#include <functional>
#include <string>

#include "engine/core/Sprite.h"
#include "engine/http/HttpClient.h"

namespace tessellon {

/// Fetches the remote switches once per run: the cross-promotion link, the forced-update
/// switch, the picture switch and the picture. A switch is on only when its file is exactly
/// "true". The URLs are the configured base URL + "/" + file name + "?dl=1"; with no base URL
/// nothing is fetched and everything stays off.
class DownloadLinkImageGame : public eng::Node {
  public:
    /// The single instance; the first call makes it and sends the three text requests.
    static DownloadLinkImageGame* getInstance();
    /// The base URL (no trailing slash needed); set before the first getInstance(). Only what
    /// remote_url::isAllowedBaseUrl accepts (https, or http on a loopback address) is taken;
    /// anything else is refused and leaves the base empty, so nothing is fetched.
    static bool setBaseUrl(const std::string& url);
    /// The base URL the build was configured with (TESSELLON_REMOTE_BASE_URL), unchecked.
    static std::string builtInBaseUrl();
    static const std::string& baseUrl();
    /// Forgets the instance and its picture (tests: a new run of the app).
    static void resetForTesting();
    /// What the update switch does when it is on: the app shows its update screen here. Unset,
    /// the switch does nothing.
    static void setOnUpdateRequired(std::function<void()> onUpdateRequired);

    std::string getLinkGame() const { return link_; }
    /// The picture, shared by the popups that show it; null until it has arrived.
    eng::Sprite* getImageGame() const { return picture_.get(); }

    // Requests and their answers.
    void initDownloadFileTxt();
    void initCheckUpdateGame();
    void initCheckEnableDownload();
    void initDownloadImage();
    void onFileTxtDownLoaded(const eng::HttpResponse& response);
    void onFileTxtUpdateGame(const eng::HttpResponse& response);
    void onFileTxtCheckEnableDownload(const eng::HttpResponse& response);
    void onImageDownLoaded(const eng::HttpResponse& response);

    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    static constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;
    static constexpr int kMaxImageSide = 4096;

  private:
    DownloadLinkImageGame() = default;
    static DownloadLinkImageGame* create();
    std::string urlFor(const char* file) const;

    eng::RefPtr<eng::Sprite> picture_;
    std::string link_;
};

}  // namespace tessellon
