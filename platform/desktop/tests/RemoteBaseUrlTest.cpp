// The base URL of the remote switches at start-up: a refused one costs the switches and one
// line on stderr, never the game.

#include "platform/desktop/RemoteBaseUrl.h"

#include <gtest/gtest.h>

#include <string>

#include "services/DownloadLinkImageGame.h"

namespace tessellon::desktop {
namespace {

// A trailing slash is dropped from an accepted address. Plain http passes for the loopback address
// but not for another host; a different scheme or a space in the address is refused.
TEST(RemoteBaseUrl, RefusedAddressesGiveOneLineAndNoSwitches) {
    struct Case {
        std::string given;
        std::string base;  // empty: refused
    };
    const Case cases[] = {
        {"https://files.example.com/tessellon/", "https://files.example.com/tessellon"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://files.example.com/tessellon", ""},
        {"ftp://files.example.com", ""},
        {"https://a b/", ""},
    };
    for (const Case& c : cases) {
        // Capture restarts for each case, so the text compared below belongs to one call and an
        // accepted address must print nothing.
        testing::internal::CaptureStderr();
        EXPECT_EQ(applyRemoteBaseUrl(c.given, ""), !c.base.empty()) << c.given;
        const std::string err = testing::internal::GetCapturedStderr();
        // The first refused case follows an accepted one, so an empty base here also proves that a
        // refusal clears the earlier address instead of leaving it in force.
        EXPECT_EQ(DownloadLinkImageGame::baseUrl(), c.base) << c.given;
        EXPECT_EQ(err, c.base.empty() ? "tessellon: " + std::string(kRefusedBaseUrlLine) + "\n" : "")
            << c.given;
    }
    // Nothing given and nothing built in: no switches, and nothing to say.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(applyRemoteBaseUrl("", ""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(DownloadLinkImageGame::baseUrl(), "");
}

TEST(RemoteBaseUrl, TheBuildsAddressServesUnlessTheCommandLineNamesOne) {
    EXPECT_TRUE(applyRemoteBaseUrl("", "https://built.example.com/remote"));
    EXPECT_EQ(DownloadLinkImageGame::baseUrl(), "https://built.example.com/remote");
    EXPECT_TRUE(applyRemoteBaseUrl("https://given.example.com", "https://built.example.com/remote"));
    EXPECT_EQ(DownloadLinkImageGame::baseUrl(), "https://given.example.com");

    testing::internal::CaptureStderr();
    // A refused built-in address has its own message, and it too clears the address accepted just
    // before.
    EXPECT_FALSE(applyRemoteBaseUrl("", "http://built.example.com/remote"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessellon: " + std::string(kRefusedBuiltInBaseUrlLine) + "\n");
    EXPECT_EQ(DownloadLinkImageGame::baseUrl(), "");
    // The base is static and outlives the test, so it is left empty for whatever runs next in this
    // process, even when an expectation above has failed.
    DownloadLinkImageGame::setBaseUrl("");
}

}  // namespace
}  // namespace tessellon::desktop
