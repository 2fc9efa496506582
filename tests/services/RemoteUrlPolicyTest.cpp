// Which base URLs the remote switches may come from and which links a browser may be given.

#include "services/RemoteUrlPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace tessellon::remote_url {
namespace {

TEST(RemoteUrlPolicy, BaseUrlIsHttpsOrHttpOnThisMachine) {
    struct Case {
        std::string base;
        bool allowed;
    };
    const Case cases[] = {
        {"https://files.example.com/tessellon", true},
        {"https://files.example.com:8443/a/b/", true},
        {"https://[2001:db8::1]/x", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.255.3.4/remote", true},
        {"http://localhost:9000/", true},
        {"http://LocalHost", true},
        {"http://[::1]:8000/x", true},
        {"http://files.example.com/tessellon", false},
        {"http://10.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.256/", false},
        {"http://localhost.example.com/", false},
        {"http://[::2]/", false},
        {"http://127.0.0.1@evil.example.com/", false},  // the host is the part after '@'
        {"http://evil.example.com@127.0.0.1/", true},
        {"http://localhost:80x/", false},
        {"HTTPS://files.example.com", false},
        {"ftp://files.example.com", false},
        {"files.example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host/a b", false},
        {"https://host/a\tb", false},
        {"https://host/\xc3\xa4", false},
        {"https://host/?x=1", false},
        {"https://host/#top", false},
        {"https://host/%41", true},
        {"https://host/%4", false},
        {"https://host/" + std::string(kMaxUrlBytes, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAllowedBaseUrl(c.base), c.allowed) << c.base;
}

TEST(RemoteUrlPolicy, LinksLoseTheirTrailingLineBreakAndNothingElse) {
    struct Case {
        std::string link;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"https://example.com/game?id=7&x=%20", "https://example.com/game?id=7&x=%20"},
        {"http://example.com", "http://example.com"},
        {"https://example.com/app\n", "https://example.com/app"},
        {"https://example.com/app\r\n", "https://example.com/app"},
        {"https://example.com/app\n\n\r", "https://example.com/app"},
        {"https://example.com/a;b,c=d!*'()[]@$+~_.-#frag", "https://example.com/a;b,c=d!*'()[]@$+~_.-#frag"},
        {"https://example.com/app\n ", std::nullopt},
        {"https://example.com/app \n", std::nullopt},
        {"https://example.com/\tx", std::nullopt},
        {"https://example.com/a\nb", std::nullopt},
        {"https://example.com/\x7f", std::nullopt},
        {std::string("https://example.com/a\0b", 23), std::nullopt},
        {" https://example.com", std::nullopt},
        {"https://example.com/\"quoted\"", std::nullopt},
        {"https://example.com/<b>", std::nullopt},
        {"https://example.com/a\\b", std::nullopt},
        {"https://example.com/{x}|^`", std::nullopt},
        {"https://example.com/%zz", std::nullopt},
        {"https://example.com/%", std::nullopt},
        {"https://ex\xc3\xa4mple.com", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"HTTPS://example.com", std::nullopt},
        {"http://", std::nullopt},
        {"https:///etc/passwd", std::nullopt},
        {"\n", std::nullopt},
        {"", std::nullopt},
        {"https://example.com/" + std::string(kMaxUrlBytes, 'a'), std::nullopt},
        // Plain http stays a link the player may open: it is shown to the player, not fetched.
        {"http://files.example.com/page", "http://files.example.com/page"},
    };
    for (const Case& c : cases) EXPECT_EQ(openableLink(c.link), c.opened) << c.link;
}

}  // namespace
}  // namespace tessellon::remote_url
