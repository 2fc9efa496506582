// The remote switches against a loopback server: what each file's answer turns on, and that
// anything but a clean answer leaves the game as if the files did not exist.

#include "services/DownloadLinkImageGame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "services/CallBackNativeAd.h"
#include "services/MessageBridge.h"
#include "services/PictureHeader.h"
#include "support/LocalHttpServer.h"
#include "support/PictureFile.h"
#include "support/TempDir.h"

namespace tessellon {
namespace {

using namespace std::chrono_literals;

// Counts the times the update switch asks for the update screen.
struct UpdateCounter {
    int updateScreens = 0;
};

using eng_test::PictureFormat;

std::string makePicture(int w, int h, PictureFormat format, const std::filesystem::path& dir) {
    return eng_test::pictureFile(w, h, format, dir);
}

class DownloadLinkImageGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DownloadLinkImageGame::setOnUpdateRequired([this] { ++updates_.updateScreens; });
        eng::Director& d = eng::Director::shared();
        d.reset();
        d.setView(eng::HeadlessView::create("Tessellon", {480, 800}));
        DownloadLinkImageGame::resetForTesting();
        ASSERT_TRUE(DownloadLinkImageGame::setBaseUrl(server_.baseUrl()));
    }
    void TearDown() override {
        DownloadLinkImageGame::resetForTesting();
        DownloadLinkImageGame::setBaseUrl("");
        eng::HttpClient::shared().shutdown();
        eng::Director::shared().reset();
        eng::Director::shared().setView(nullptr);
        MessageBridge::shared().reset();
        DownloadLinkImageGame::setOnUpdateRequired({});
    }

    void serveSwitches(const std::string& link, const std::string& update, const std::string& enable) {
        server_.serve("/LinkGame.txt", 200, link);
        server_.serve("/checkUpdateGame.txt", 200, update);
        server_.serve("/EnableDownload.txt", 200, enable);
    }

    // Frames run until every request has been answered and handled (bounded: 10 s).
    static bool stepUntilSettled() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            eng::Director::shared().step(1.0 / 60.0);
            if (eng::HttpClient::shared().inFlight() == 0 && eng::MainThreadQueue::shared().pending() == 0)
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // One run of the app: the first use sends the requests; returns once all are handled.
    DownloadLinkImageGame* run() {
        DownloadLinkImageGame* remote = DownloadLinkImageGame::getInstance();
        EXPECT_TRUE(stepUntilSettled());
        return remote;
    }

    UpdateCounter updates_;
    eng_test::LocalHttpServer server_;
    eng_test::TempDir dir_;
};

TEST_F(DownloadLinkImageGameTest, EachFileIsFetchedOnceAndTheSwitchesTakeEffect) {
    serveSwitches("https://example.com/next", "true", "true");
    server_.serve("/Image_Game.jpg", 200, makePicture(8, 6, PictureFormat::Png, dir_.path()));
    DownloadLinkImageGame* remote = run();
    EXPECT_EQ(DownloadLinkImageGame::getInstance(), remote);
    for (const char* path :
         {"/LinkGame.txt", "/checkUpdateGame.txt", "/EnableDownload.txt", "/Image_Game.jpg"})
        EXPECT_EQ(server_.requestCount(path), 1) << path;
    EXPECT_EQ(remote->getLinkGame(), "https://example.com/next");
    EXPECT_EQ(updates_.updateScreens, 1);
    ASSERT_NE(remote->getImageGame(), nullptr);
    EXPECT_EQ(remote->getImageGame()->getContentSize(), (eng::Size{8, 6}));
}

TEST_F(DownloadLinkImageGameTest, NoBaseUrlMeansNoRequestAtAll) {
    DownloadLinkImageGame::setBaseUrl("");
    serveSwitches("https://example.com/next", "true", "true");
    DownloadLinkImageGame* remote = DownloadLinkImageGame::getInstance();
    EXPECT_EQ(eng::HttpClient::shared().inFlight(), 0u);
    for (int frame = 0; frame < 5; ++frame) eng::Director::shared().step(1.0 / 60.0);
    EXPECT_EQ(server_.totalRequests(), 0);
    EXPECT_EQ(remote->getLinkGame(), "");
    EXPECT_EQ(remote->getImageGame(), nullptr);
    EXPECT_EQ(updates_.updateScreens, 0);
}

TEST_F(DownloadLinkImageGameTest, UnreachableServerLeavesEverythingOff) {
    std::string closedBase;
    {
        eng_test::LocalHttpServer gone;
        closedBase = gone.baseUrl();
    }
    ASSERT_TRUE(DownloadLinkImageGame::setBaseUrl(closedBase));
    DownloadLinkImageGame* remote = run();
    EXPECT_EQ(remote->getLinkGame(), "");
    EXPECT_EQ(remote->getImageGame(), nullptr);
    EXPECT_EQ(updates_.updateScreens, 0);
}

TEST_F(DownloadLinkImageGameTest, LinkIsKeptWholeAndSentWithMoreGame) {
    struct Case {
        int status;
        std::string body, link;
    };
    const Case cases[] = {
        {200, "https://example.com/app\n", "https://example.com/app\n"},
        {200, "  spaced \r\n", "  spaced \r\n"},
        {200, "", ""},
        {404, "https://example.com/app", ""},
        {500, "https://example.com/app", ""},
    };
    for (const Case& c : cases) {
        DownloadLinkImageGame::resetForTesting();
        server_.serve("/LinkGame.txt", c.status, c.body);
        EXPECT_EQ(run()->getLinkGame(), c.link) << c.status << " " << c.body;
    }

    std::vector<std::string> sent;
    MessageBridge::shared().setTap([&sent](const std::string& text) { sent.push_back(text); });
    CallBackNativeAd::getInstance()->moreGame();
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"calling_method_name":"moreGame","calling_method_params":{"IdMoreGame":""}})"}));
    DownloadLinkImageGame::resetForTesting();
    server_.serve("/LinkGame.txt", 200, "https://example.com/app\n");
    run();
    CallBackNativeAd::getInstance()->moreGame();
    EXPECT_EQ(
        sent.back(),
        R"({"calling_method_name":"moreGame","calling_method_params":{"IdMoreGame":"https://example.com/app\n"}})");
}

TEST_F(DownloadLinkImageGameTest, UpdateSwitchIsOnOnlyForExactlyTrue) {
    struct Case {
        int status;
        std::string body;
        int updateScreens;
    };
    const Case cases[] = {
        {200, "true", 1},  {200, "true ", 0}, {200, "True", 0}, {200, "true\n", 0},
        {200, " true", 0}, {200, "", 0},      {404, "true", 0}, {200, std::string("true\0", 5), 0},
    };
    for (const Case& c : cases) {
        DownloadLinkImageGame::resetForTesting();
        updates_.updateScreens = 0;
        server_.serve("/checkUpdateGame.txt", c.status, c.body);
        run();
        EXPECT_EQ(updates_.updateScreens, c.updateScreens) << c.status << " '" << c.body << "'";
    }
}

TEST_F(DownloadLinkImageGameTest, PictureOnlyWhenSwitchedOnAndGood) {
    const std::string png = makePicture(16, 9, PictureFormat::Png, dir_.path());
    const std::string jpeg = makePicture(16, 9, PictureFormat::Jpeg, dir_.path());
    const std::string tooWide =
        makePicture(DownloadLinkImageGame::kMaxImageSide + 1, 1, PictureFormat::Png, dir_.path());
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(tooWide.empty());
    std::string tooLong = png;
    tooLong.resize(DownloadLinkImageGame::kMaxImageBytes + 1, '\0');  // a good header, too many bytes

    struct Case {
        const char* what;
        std::string enable;
        int status;
        std::string picture;
        bool shown;
        int pictureRequests;
    };
    const Case cases[] = {
        {"PNG", "true", 200, png, true, 1},
        {"JPEG", "true", 200, jpeg, true, 1},
        {"switch off", "True", 200, png, false, 0},
        {"missing picture", "true", 404, "", false, 1},
        {"server error", "true", 500, png, false, 1},
        {"not a picture", "true", 200, "GIF89a but not really", false, 1},
        {"a PNG cut short", "true", 200, png.substr(0, png.size() / 2), false, 1},
        {"wider than the largest side", "true", 200, tooWide, false, 1},
        {"longer than the byte cap", "true", 200, tooLong, false, 1},
    };
    for (const Case& c : cases) {
        DownloadLinkImageGame::resetForTesting();
        eng_test::LocalHttpServer server;  // fresh request counts
        ASSERT_TRUE(DownloadLinkImageGame::setBaseUrl(server.baseUrl()));
        server.serve("/EnableDownload.txt", 200, c.enable);
        server.serve("/Image_Game.jpg", c.status, c.picture, "image/jpeg");
        DownloadLinkImageGame* remote = run();
        EXPECT_EQ(remote->getImageGame() != nullptr, c.shown) << c.what;
        EXPECT_EQ(server.requestCount("/Image_Game.jpg"), c.pictureRequests) << c.what;
    }
}

TEST_F(DownloadLinkImageGameTest, AnswersForAnEarlierRunAreDropped) {
    serveSwitches("https://example.com/next", "true", "false");
    server_.setDelayMs(100);
    DownloadLinkImageGame::getInstance();
    DownloadLinkImageGame::resetForTesting();  // a new run starts before the answers arrive
    DownloadLinkImageGame::setBaseUrl("");
    DownloadLinkImageGame* current = DownloadLinkImageGame::getInstance();
    EXPECT_TRUE(stepUntilSettled());
    EXPECT_EQ(server_.totalRequests(), 3) << "the earlier run's requests were answered";
    EXPECT_EQ(updates_.updateScreens, 0);
    EXPECT_EQ(current->getLinkGame(), "");
}

TEST(DownloadLinkImageGameBaseUrl, OnlyHttpsOrHttpOnThisMachineIsAccepted) {
    struct Case {
        const char* url;
        const char* base;
    };
    const Case cases[] = {
        {"https://files.example.com/game/", "https://files.example.com/game"},
        {"https://127.0.0.1:8080", "https://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/remote//", "http://127.0.0.1:8080/remote"},
        {"http://localhost:8000", "http://localhost:8000"},
        {"http://files.example.com", ""},
        {"", ""},
        {"ftp://files.example.com", ""},
        {"file:///etc", ""},
        {"javascript:alert(1)", ""},
        {"HTTP://files.example.com", ""},
        {"http://", ""},
        {"https:///path", ""},
        {"http://a b", ""},
        {"http://host\n", ""},
        {"https://host/?x=1", ""},
        {"https://host/#top", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DownloadLinkImageGame::setBaseUrl(c.url), *c.base != '\0') << c.url;
        EXPECT_EQ(DownloadLinkImageGame::baseUrl(), c.base) << c.url;
    }
    DownloadLinkImageGame::setBaseUrl("");
}

// --- picture headers ------------------------------------------------------------------------

std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    return s + std::string(5, '\0');
}

// SOI, an APP0 segment, then a frame header of the given kind with height and width.
std::string jpegHeader(unsigned char frameMarker, int w, int h, bool fillBytes = false) {
    std::string s("\xff\xd8\xff\xe0\x00\x06JF\x00\x00", 10);
    if (fillBytes) s += "\xff\xff";
    s += {'\xff', static_cast<char>(frameMarker), '\x00', '\x0b', '\x08'};
    for (int v : {h, w}) s += {static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
    return s + std::string("\x01\x01\x11\x00", 4);
}

TEST(PictureHeader, DeclaredSizeOfPngAndJpegOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureSize> size;
    };
    const std::string png = pngHeader(5000, 20);
    const Case cases[] = {
        {"PNG", png, PictureSize{5000, 20}},
        {"PNG cut inside its header", png.substr(0, 23), std::nullopt},
        {"PNG of width 0", pngHeader(0, 20), std::nullopt},
        {"PNG beyond 2^31", pngHeader(0x80000000u, 1), std::nullopt},
        {"baseline JPEG", jpegHeader(0xc0, 640, 480), PictureSize{640, 480}},
        {"progressive JPEG", jpegHeader(0xc2, 60000, 3), PictureSize{60000, 3}},
        {"JPEG with fill bytes", jpegHeader(0xc1, 7, 9, true), PictureSize{7, 9}},
        {"JPEG with height left to later", jpegHeader(0xc0, 7, 0), std::nullopt},
        {"JPEG whose first table is not a frame", jpegHeader(0xc4, 7, 9).substr(0, 14), std::nullopt},
        {"JPEG cut short", jpegHeader(0xc0, 640, 480).substr(0, 15), std::nullopt},
        {"JPEG with a segment longer than the file", std::string("\xff\xd8\xff\xe0\xff\xff", 6),
         std::nullopt},
        {"GIF", "GIF89a\x10\x00\x10\x00", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredPictureSize(c.bytes.data(), c.bytes.size()), c.size) << c.what;
}

}  // namespace
}  // namespace tessellon
