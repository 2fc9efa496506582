/*
 * Carries out the requests the game sends as JSON text: each message is checked, its name picks
 * the action, and browser or dialog work goes to the ExternalCommands object. A rating request
 * makes a round trip: the answer arrives on another thread, is posted to the main thread queue,
 * and only there changes state and goes back through the bridge. Whether a store page exists is
 * settled at construction and decides both rating paths. Separately, a tap on the bridge can
 * append its outgoing messages to a log file.
 */
#include "platform/desktop/DesktopPlatformSide.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "services/BridgeMessages.h"
#include "services/GameModes.h"
#include "services/RemoteUrlPolicy.h"

#ifndef TESSELLON_STORE_PAGE_URL
#define TESSELLON_STORE_PAGE_URL ""
#endif

namespace tessellon::desktop {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxScoreDigits = 11;  // "-2147483648"

// A score as the dialog shows it: the decimal text the game sent, or "-" for anything else.
std::string scoreText(const json& params, const char* key) {
    const auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return "-";
    const std::string& text = it->get_ref<const std::string&>();
    // Skips a leading minus: "-12" is checked from index 1, while a lone "-" has size 1, not above
    // start, and is refused like an empty text.
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    if (text.size() <= start || text.size() > kMaxScoreDigits) return "-";
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return "-";
    }
    return text;
}

std::string stringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// NotNow falls to the default; Unavailable would too, but ratingAnswered returns before asking for
// its text.
const char* answerText(RateChoice choice) {
    switch (choice) {
        case RateChoice::Rate:
            return bridge::answer::kRate;
        case RateChoice::RemindLater:
            return bridge::answer::kRemind;
        default:
            return bridge::answer::kLater;
    }
}

}  // namespace

std::string highScoresText(const json& params) {
    // Mixing an lvalue with a temporary makes this conditional yield a new json, so params is
    // copied; binding it to a const reference keeps it alive to the end of the function.
    const json& map = params.is_object() ? params : json::object();
    std::string text = "High scores";
    // Every table row gives a line, so a missing score still shows its title, followed by "-".
    for (const ModeKeys& row : kModeKeys)
        text += std::string("\n") + row.title + ": " + scoreText(map, row.leaderboardKey);
    return text;
}

std::string rateAnswerMessage(RateChoice choice) {
    return MessageBridge::encode(bridge::message::kCallBackRequestGame,
                                 json{{bridge::param::kCallbackRate, answerText(choice)}});
}

DesktopPlatformSide::DesktopPlatformSide(std::unique_ptr<ExternalCommands> commands,
                                         const std::string& storePageUrl)
    : commands_(std::move(commands)), storePage_(remote_url::openableLink(storePageUrl)) {}

std::string DesktopPlatformSide::defaultStorePageUrl() {
    return TESSELLON_STORE_PAGE_URL;
}

void DesktopPlatformSide::receiveCppMessage(const std::string& text) {
    if (text.size() > MessageBridge::kMaxIncomingBytes) return;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so is dropped by the next check.
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    const auto nameIt = message.find(bridge::envelope::kCallingMethodName);
    if (nameIt == message.end() || !nameIt->is_string()) return;
    const std::string& name = nameIt->get_ref<const std::string&>();
    const auto paramsIt = message.find(bridge::envelope::kCallingMethodParams);
    // Absent or wrongly typed parameters become an empty object, so the handlers can look up keys
    // without checking again.
    const json params = paramsIt != message.end() && paramsIt->is_object() ? *paramsIt : json::object();

    if (name == bridge::message::kExitGameNow) eng::Director::shared().end();
    if (name == bridge::message::kShowAdFullScreen) ++adsRequested_;
    if (name == bridge::message::kRateGame) rate();
    if (name == bridge::message::kMoreGame) openIfWebUrl(stringMember(params, bridge::param::kIdMoreGame));
    if (name == bridge::message::kSubmitHighScoreLeaderboard) showHighScores(params);
    if (name == bridge::message::kRequestRateGame) askForRating();
}

void DesktopPlatformSide::openIfWebUrl(const std::string& url) {
    if (const std::optional<std::string> link = remote_url::openableLink(url)) commands_->open(*link);
}

void DesktopPlatformSide::rate() {
    if (storePage_) {
        commands_->open(*storePage_);
    } else {
        commands_->showInfo(kNoStorePageNotice);
    }
}

void DesktopPlatformSide::showHighScores(const json& params) {
    commands_->showInfo(highScoresText(params));
}

void DesktopPlatformSide::askForRating() {
    if (!storePage_) {
        // "Rate now" would lead nowhere: the player is asked again another time.
        MessageBridge::shared().postFromPlatform(rateAnswerMessage(RateChoice::NotNow));
        return;
    }
    // A repeated request gets no answer of its own; the open dialog's answer serves for both.
    if (ratingDialogOpen_) return;
    ratingDialogOpen_ = true;
    // The dialog's thread only copies the weak pointer and posts; members are touched on the main
    // thread alone, so the open flag needs no lock.
    commands_->askRate([this, alive = std::weak_ptr<char>(alive_)](RateChoice choice) {
        // Handled on the main thread, where this object lives and dies: once it is gone, so is
        // the game that the answer was for.
        eng::MainThreadQueue::shared().post([this, alive, choice] {
            if (alive.lock()) ratingAnswered(choice);
        });
    });
}

void DesktopPlatformSide::ratingAnswered(RateChoice choice) {
    // Cleared before the early return, so that a dialog that could not be shown does not block
    // later requests.
    ratingDialogOpen_ = false;
    if (choice == RateChoice::Unavailable) return;
    // Dereferencing is valid because a dialog is only opened when storePage_ holds a link, and
    // nothing here resets it afterwards.
    if (choice == RateChoice::Rate) commands_->open(*storePage_);
    MessageBridge::shared().receiveFromPlatform(rateAnswerMessage(choice));
}

bool installBridgeLog(const std::filesystem::path& file) {
    std::FILE* raw = std::fopen(file.c_str(), "ae");  // "e": not inherited by the browser or dialogs
    if (!raw) {
        std::fprintf(stderr, "tessellon: cannot open the bridge log %s: %s\n", file.c_str(),
                     std::strerror(errno));
        return false;
    }
    // Shared ownership lets the tap's callable be copied; the file closes when the last copy goes.
    std::shared_ptr<std::FILE> log(raw, [](std::FILE* f) { std::fclose(f); });
    MessageBridge::shared().setTap([log](const std::string& text) {
        std::fputs(text.c_str(), log.get());
        std::fputc('\n', log.get());
        std::fflush(log.get());
    });
    return true;
}

}  // namespace tessellon::desktop
