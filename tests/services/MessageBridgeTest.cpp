// The message bridge: the envelope of what the game sends, and how answers from the platform
// side reach their callbacks (next frame, as an action on the target, dropped when in doubt).

#include "services/MessageBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"

namespace tessellon {
namespace {

using nlohmann::json;

class RecordingReceiver : public BridgeReceiver {
  public:
    void receiveCppMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

struct Delivery {
    eng::Node* target = nullptr;
    json params;
};

class MessageBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge().reset();
        eng::Director& d = eng::Director::shared();
        d.reset();
        d.setView(eng::HeadlessView::create("Tessellon", {480, 800}));
        scene_ = eng::Scene::create();
        d.runWithScene(scene_);
        target_ = eng::Node::create();
        scene_->addChild(target_);
    }
    void TearDown() override {
        bridge().reset();
        eng::Director::shared().reset();
        eng::Director::shared().setView(nullptr);
    }

    static MessageBridge& bridge() { return MessageBridge::shared(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::shared().step(1.0 / 60.0);
    }
    // A callback that records every delivery into `into`.
    static BridgeCallback recordInto(std::vector<Delivery>& into) {
        return [&into](eng::Node* target, const json& params) { into.push_back({target, params}); };
    }
    static std::string answer(const std::string& selector, const std::string& paramsText = "{}") {
        return R"({"calling_method_name":")" + selector + R"(","calling_method_params":)" + paramsText + "}";
    }

    eng::RefPtr<eng::Scene> scene_;
    eng::RefPtr<eng::Node> target_;
};

// --- outgoing ------------------------------------------------------------------------------

TEST_F(MessageBridgeTest, SendHandsOneCompactTextToReceiverAndTap) {
    RecordingReceiver receiver;
    std::vector<std::string> tapped;
    bridge().setReceiver(&receiver);
    bridge().setTap([&tapped](const std::string& text) { tapped.push_back(text); });

    EXPECT_TRUE(bridge().send("showAdFullScreen"));
    EXPECT_TRUE(bridge().send("moreGame", json{{"IdMoreGame", "x"}}));

    const std::vector<std::string> expected{
        R"({"calling_method_name":"showAdFullScreen","calling_method_params":{}})",
        R"({"calling_method_name":"moreGame","calling_method_params":{"IdMoreGame":"x"}})"};
    EXPECT_EQ(receiver.texts, expected);
    EXPECT_EQ(tapped, expected);
}

TEST_F(MessageBridgeTest, EmptyNameIsNotSent) {
    RecordingReceiver receiver;
    int tapped = 0;
    bridge().setReceiver(&receiver);
    bridge().setTap([&tapped](const std::string&) { ++tapped; });
    EXPECT_FALSE(bridge().send("", json{{"a", "b"}}));
    EXPECT_TRUE(receiver.texts.empty());
    EXPECT_EQ(tapped, 0);
}

TEST_F(MessageBridgeTest, TapSeesMessagesWithoutReceiver) {
    std::vector<std::string> tapped;
    bridge().setTap([&tapped](const std::string& text) { tapped.push_back(text); });
    bridge().send("rateGame");
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(MessageBridgeTest, EncodeEscapesAndAlwaysCarriesParameters) {
    struct Case {
        const char* what;
        json params;
        const char* expectedParams;
    };
    const Case cases[] = {
        {"empty map", json::object(), "{}"},
        {"no value at all", json(), "{}"},
        {"non-ASCII escaped", json{{"k", "caf\xc3\xa9 \xe2\x9c\x93"}}, R"({"k":"caf\u00e9 \u2713"})"},
        {"control characters escaped", json{{"k", "a\nb\x01"}}, R"({"k":"a\nb\u0001"})"},
        {"invalid UTF-8 replaced, not thrown", json{{"k", "a\xff"}}, R"({"k":"a\ufffd"})"},
        {"numbers and lists keep their forms", json{{"n", 3}, {"l", {1, true}}}, R"({"l":[1,true],"n":3})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            MessageBridge::encode("m", c.params),
            std::string(R"({"calling_method_name":"m","calling_method_params":)") + c.expectedParams + "}")
            << c.what;
    }
}

// --- incoming ------------------------------------------------------------------------------

TEST_F(MessageBridgeTest, AnswerRunsOnTheNextFrameAsAnActionOnTheTarget) {
    std::vector<Delivery> got;
    bridge().registerCallback("G", "answer", recordInto(got), target_.get());

    bridge().receiveFromPlatform(answer("answer", R"({"callbackRate":"rate"})"));
    EXPECT_TRUE(got.empty()) << "not at once";
    EXPECT_EQ(target_->getNumberOfRunningActions(), 1u);

    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, target_.get());
    EXPECT_EQ(got[0].params, (json{{"callbackRate", "rate"}}));
    step();
    EXPECT_EQ(got.size(), 1u) << "one step only";
}

TEST_F(MessageBridgeTest, AnswerPostedFromAnotherThreadRunsOnTheMainThread) {
    std::vector<Delivery> got;
    std::thread::id ranOn;
    bridge().registerCallback(
        "G", "answer",
        [&](eng::Node* target, const json& params) {
            ranOn = std::this_thread::get_id();
            got.push_back({target, params});
        },
        target_.get());

    std::thread platform([] { MessageBridge::shared().postFromPlatform(answer("answer")); });
    platform.join();
    step();  // the text reaches the bridge and becomes an action
    EXPECT_TRUE(got.empty());
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MessageBridgeTest, CallbackWithoutTargetRunsAtOnce) {
    std::vector<Delivery> got;
    bridge().registerCallback("G", "answer", recordInto(got), nullptr);
    bridge().receiveFromPlatform(answer("answer", "[1,2]"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, nullptr);
    EXPECT_EQ(got[0].params, json::array({1, 2}));
}

TEST_F(MessageBridgeTest, MissingParametersArriveAsNull) {
    std::vector<Delivery> got;
    bridge().registerCallback("G", "answer", recordInto(got), nullptr);
    bridge().receiveFromPlatform(R"({"calling_method_name":"answer"})");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].params.is_null());
}

TEST_F(MessageBridgeTest, FirstRegisteredCallbackOfTheSelectorWins) {
    std::vector<Delivery> first, second;
    bridge().registerCallback("G1", "answer", recordInto(first), nullptr);
    bridge().registerCallback("G2", "answer", recordInto(second), nullptr);
    bridge().receiveFromPlatform(answer("answer"));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
}

TEST_F(MessageBridgeTest, TextsThatAreNotGoodAnswersAreDropped) {
    const std::string good = answer("answer");
    const std::size_t cap = MessageBridge::kMaxIncomingBytes;
    std::string deep(70, '[');
    deep += std::string(70, ']');
    struct Case {
        const char* what;
        std::string text;
        bool delivered;
    };
    const Case cases[] = {
        {"a good answer", good, true},
        {"exactly at the size cap", good + std::string(cap - good.size(), ' '), true},
        {"one byte over the size cap", good + std::string(cap - good.size() + 1, ' '), false},
        {"not JSON", "{calling_method_name: answer}", false},
        {"cut short", good.substr(0, good.size() - 1), false},
        {"an array", "[" + good + "]", false},
        {"a string", R"("answer")", false},
        {"empty text", "", false},
        {"no name", R"({"calling_method_params":{}})", false},
        {"name not a string", R"({"calling_method_name":7})", false},
        {"unknown selector", answer("somethingElse"), false},
        {"selector differs in case", answer("Answer"), false},
        {"nested too deep", answer("answer", deep), false},
        {"invalid UTF-8", answer("answer", "{\"k\":\"\xff\"}"), false},
    };
    for (const Case& c : cases) {
        std::vector<Delivery> got;
        bridge().reset();
        bridge().registerCallback("G", "answer", recordInto(got), nullptr);
        bridge().receiveFromPlatform(c.text);
        EXPECT_EQ(got.size(), c.delivered ? 1u : 0u) << c.what;
    }
}

TEST_F(MessageBridgeTest, DestroyedTargetDropsTheAnswer) {
    std::vector<Delivery> got;
    eng::RefPtr<eng::Node> doomed = eng::Node::create();
    scene_->addChild(doomed);
    bridge().registerCallback("G", "answer", recordInto(got), doomed.get());
    bridge().receiveFromPlatform(answer("answer"));  // pending as an action

    scene_->removeChild(doomed.get());
    doomed.reset();  // the last reference: the node is gone
    step(2);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(bridge().hasCallback("answer")) << "a destroyed target's callback counts as removed";
    bridge().receiveFromPlatform(answer("answer"));
    step(2);
    EXPECT_TRUE(got.empty());
}

TEST_F(MessageBridgeTest, RemovingAGroupRemovesEachOfItsCallbacksOnly) {
    std::vector<Delivery> a, b, other;
    bridge().registerCallback("G", "first", recordInto(a), nullptr);
    bridge().registerCallback("G", "second", recordInto(b), nullptr);
    bridge().registerCallback("H", "first", recordInto(other), nullptr);

    bridge().removeGroup("G");
    EXPECT_FALSE(bridge().hasCallback("second"));
    bridge().receiveFromPlatform(answer("first"));
    bridge().receiveFromPlatform(answer("second"));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(other.size(), 1u) << "the other group's callback under the same selector now answers";
}

TEST_F(MessageBridgeTest, CallbackMayRemoveItsOwnGroupWhileRunning) {
    int runs = 0;
    const BridgeCallback removeSelf = [&runs](eng::Node*, const json&) {
        ++runs;
        MessageBridge::shared().removeGroup("G");
    };
    bridge().registerCallback("G", "now", removeSelf, nullptr);
    bridge().registerCallback("G", "later", removeSelf, target_.get());

    bridge().receiveFromPlatform(answer("now"));  // removes "later" as well
    EXPECT_EQ(runs, 1);
    bridge().registerCallback("G", "later", removeSelf, target_.get());
    bridge().receiveFromPlatform(answer("later"));
    step();
    EXPECT_EQ(runs, 2);
    bridge().receiveFromPlatform(answer("later"));
    step();
    EXPECT_EQ(runs, 2);
}

TEST_F(MessageBridgeTest, AnswerPendingWhenItsGroupIsRemovedIsDropped) {
    std::vector<Delivery> got;
    bridge().registerCallback("G", "answer", recordInto(got), target_.get());
    bridge().receiveFromPlatform(answer("answer"));
    bridge().removeGroup("G");
    step(2);
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace tessellon
