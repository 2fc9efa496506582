#pragma once

#include <nlohmann/json.hpp>

#include "services/BridgeMessages.h"
#include "services/MessageBridge.h"

namespace tessellon::rate {

inline constexpr const char* kGroup = bridge::group::kRateGameSelectors;
inline constexpr const char* kSelector = bridge::message::kCallBackRequestGame;
inline constexpr const char* kRequestMessage = bridge::message::kRequestRateGame;

/// A start button was pressed: counts the start, up to 4, unless the player chose to rate.
void advancePlayCounter();
/// The request is due: the player has not chosen to rate and has started more than 3 games.
bool isShowRateGame();
/// Registers the answer callback (group "RateGameSelectors", selector "callBackRequestGame",
/// target `menu`) and sends "requestRateGame" with empty parameters.
void sendRequest(eng::Node* menu, BridgeCallback onAnswer);
/// Acts on an answer: "rate" switches the request off for good, "remind" restarts the count;
/// anything else changes nothing. Always removes the callback group.
void handleAnswer(const nlohmann::json& params);
/// Removes the callback group (the menu leaves the stage).
void cancel();

}  // namespace tessellon::rate
