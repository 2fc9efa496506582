// Which base URLs the remote switches may come from and which links a browser may be given: the
// cases are one table (tests/data/url_policy_cases.json) that every copy of the policy passes.

#include "services/RemoteUrlPolicy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace tessellon::remote_url {
namespace {

using nlohmann::json;

class RemoteUrlPolicy : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::ifstream in(std::string(TESSELLON_TEST_SOURCE_DIR) + "/tests/data/url_policy_cases.json");
        table() = json::parse(in, nullptr, false);
    }
    static json& table() {
        static json cases;
        return cases;
    }
    // The case's address: its text, with maxUrlBytes copies of padWith after it when it has one.
    static std::string address(const json& c, const char* key) {
        std::string text = c.at(key).get<std::string>();
        if (c.contains("padWith"))
            for (std::size_t i = 0; i < kMaxUrlBytes; ++i) text += c.at("padWith").get<std::string>();
        return text;
    }
    static const json& cases(const char* list) {
        EXPECT_TRUE(table().is_object()) << "tests/data/url_policy_cases.json is missing or not JSON";
        static const json none = json::array();
        return table().is_object() && table().contains(list) ? table().at(list) : none;
    }
};

TEST_F(RemoteUrlPolicy, TheTableHoldsTheLengthCapOfThePolicy) {
    ASSERT_TRUE(table().is_object());
    EXPECT_EQ(table().value("maxUrlBytes", 0u), kMaxUrlBytes);
    EXPECT_GT(cases("baseUrls").size(), 10u);
    EXPECT_GT(cases("links").size(), 10u);
}

TEST_F(RemoteUrlPolicy, BaseUrlIsHttpsOrHttpOnThisMachine) {
    for (const json& c : cases("baseUrls")) {
        const std::string base = address(c, "url");
        EXPECT_EQ(isAllowedBaseUrl(base), c.at("allowed").get<bool>()) << base;
    }
}

TEST_F(RemoteUrlPolicy, LinksLoseTheirTrailingLineBreakAndNothingElse) {
    for (const json& c : cases("links")) {
        const std::string link = address(c, "link");
        const json& opened = c.at("opened");
        EXPECT_EQ(openableLink(link),
                  opened.is_null() ? std::nullopt : std::optional<std::string>(opened.get<std::string>()))
            << link;
    }
}

}  // namespace
}  // namespace tessellon::remote_url
