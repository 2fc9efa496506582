// Answers from the platform side are outside data: any text must be either delivered to its
// callback or dropped, never crash, and whatever is delivered must encode again. The rating
// answer goes on to the game's own handler, which may write the settings.

#include <string_view>

#include "engine/files/FileUtils.h"
#include "engine/settings/Settings.h"
#include "fuzz/targets/FuzzScratch.h"
#include "fuzz/targets/FuzzTargets.h"
#include "services/MessageBridge.h"
#include "services/RateGameRequest.h"

namespace tessellon_fuzz {

namespace {

void reencode(eng::Node*, const nlohmann::json& params) {
    (void)tessellon::MessageBridge::encode("callBackRequestGame", params);
}

void answerRating(eng::Node* target, const nlohmann::json& params) {
    reencode(target, params);
    tessellon::rate::handleAnswer(params);  // removes its own group while it runs
}

}  // namespace

int fuzzBridgeJson(const std::uint8_t* data, std::size_t size) {
    eng::FileUtils::setWritableDir(scratchDir("bridge_json"));
    eng::Settings::shared().reload();
    tessellon::MessageBridge& bridge = tessellon::MessageBridge::shared();
    bridge.reset();
    // Without a target the callback runs at once, inside receiveFromPlatform.
    bridge.registerCallback(tessellon::rate::kGroup, tessellon::rate::kSelector, answerRating, nullptr);
    bridge.registerCallback("Other", "answer", reencode, nullptr);
    bridge.receiveFromPlatform(std::string_view(reinterpret_cast<const char*>(data), size));
    bridge.reset();
    return 0;
}

}  // namespace tessellon_fuzz
