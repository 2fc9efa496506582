/*
 * Decides when the player is asked to rate the game, sends that request over the message bridge
 * and records the reply. Its state is two stored settings, the play counter and the rated flag. A
 * start advances the counter, the due check reads both, and the answer either sets the flag or
 * resets the counter.
 */
#include "services/RateGameRequest.h"

#include <string>

#include "engine/settings/Settings.h"
#include "services/GameKeys.h"

namespace tessellon::rate {

namespace {

constexpr int kDueAfterStarts = 3;  // the request is due once the counter is above this
constexpr int kCounterCap = 4;

bool playerChoseToRate() {
    return eng::Settings::shared().getInteger(keys::kRateDone) == keys::kDoneValue;
}

void store(const char* key, int value) {
    eng::Settings::shared().setInteger(key, value);
    eng::Settings::shared().flush();
}

// The answer's choice, or the empty text when the parameters do not carry one.
std::string chosenAnswer(const nlohmann::json& params) {
    if (!params.is_object()) return {};
    const auto it = params.find(bridge::param::kCallbackRate);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void advancePlayCounter() {
    if (playerChoseToRate()) return;
    const int count = eng::Settings::shared().getInteger(keys::kPlayCount);
    // From 0, four starts store 1, 2, 3 and 4; only 4 exceeds the threshold of 3. Later starts
    // write nothing, so the request stays due until it is answered.
    if (count < kCounterCap) store(keys::kPlayCount, count + 1);
}

bool isShowRateGame() {
    return !playerChoseToRate() && eng::Settings::shared().getInteger(keys::kPlayCount) > kDueAfterStarts;
}

void sendRequest(eng::Node* menu, BridgeCallback onAnswer) {
    MessageBridge& bridge = MessageBridge::shared();
    // Registered before sending, so that an answer arriving during the send finds its callback.
    bridge.registerCallback(kGroup, kSelector, std::move(onAnswer), menu);
    bridge.send(kRequestMessage, nlohmann::json::object());
}

void handleAnswer(const nlohmann::json& params) {
    const std::string answer = chosenAnswer(params);
    if (answer == bridge::answer::kRate) store(keys::kRateDone, keys::kDoneValue);
    if (answer == bridge::answer::kRemind) store(keys::kPlayCount, 0);
    cancel();
}

void cancel() {
    MessageBridge::shared().removeGroup(kGroup);
}

}  // namespace tessellon::rate
