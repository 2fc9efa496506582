// The game-over popup: the score of the game and the high score, a new game, the leaderboard,
// the way home, the sound switch, and the view button that lets the player peek at the board.

#include <string>

#include "board/GameSession.h"
#include "board/PlayLayout.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "scenes/PlayModes.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

constexpr float kFontSize = 30;
constexpr eng::Vec2 kViewButtonPosition{397, 758};
constexpr float kViewButtonGlobalZ = 100;

// The score panel is dark: white text with the soft night shadow of the rest of the game, the
// captions in the warm accent so the numbers stand out.
constexpr eng::Color4B kCaptionColour{0xFF, 0xB5, 0x47, 0xFF};
constexpr eng::Color4B kValueColour{0xFF, 0xFF, 0xFF, 0xFF};
constexpr eng::Color4B kShadowColour{0x0D, 0x1B, 0x2E, 0x99};
constexpr eng::Vec2 kShadowOffset{0, -2};

struct Scores {
    int score = 0;
    int highScore = 0;
};

Scores scoresOfPlayedMode() {
    Scores shown;
    for (GameMode mode : GameSession::current().playedModes()) {
        const ModeStatus status = modeStatus(mode);
        shown = {status.score, status.highScore};
    }
    return shown;
}

/// A caption ends at its point and grows to the left; a number starts there and grows right.
eng::RefPtr<eng::Label> makeScoreLabel(const std::string& text, eng::Vec2 at, bool caption) {
    auto label = eng::Label::createWithTTF(text, layout::kFont, kFontSize, {0, 0},
                                           caption ? eng::TextHAlignment::Right : eng::TextHAlignment::Left,
                                           eng::TextVAlignment::Center);
    label->setAnchorPoint({caption ? 1.0f : 0.0f, 0.5f});
    label->setPosition(at);
    label->setTextColor(caption ? kCaptionColour : kValueColour);
    label->enableShadow(kShadowColour, kShadowOffset);
    return label;
}

}  // namespace

void PopupLayer::initGameOver(bool noView) {
    setContentSize({480, 800});
    dimLayer_ = addDimLayer();
    if (!noView) {
        viewButton_ = eng::Sprite::createWithSpriteFrameName("view_game.png");
        viewButton_->setPosition(kViewButtonPosition);
        addChild(viewButton_);
        viewButton_->setGlobalZOrder(kViewButtonGlobalZ);
    }
    addContainer(0.01f);

    auto title = eng::Sprite::createWithSpriteFrameName("title_gameover_popup.png");
    title->setPosition(0, 175);
    title->setScale(1.1f);
    container_->addChild(title, 2);

    addMainPanel({0, -20});

    auto scorePanel = eng::Sprite::createWithSpriteFrameName("container_score_popup.png");
    scorePanel->setPosition(0, 72);
    scorePanel->setScale(1.1f);
    container_->addChild(scorePanel);

    addGameOverScores();

    addButton("button_new_game.png", {0, kGameOverNewGameY}, 1.0f, 0.95f, &PopupLayer::confirmNewGame);
    addSmallButtonRow(kGameOverSmallRowY);

    growIn(0.75);
}

void PopupLayer::addGameOverScores() {
    const Scores shown = scoresOfPlayedMode();
    container_->addChild(makeScoreLabel("High-Score : ", {38, 95}, true));
    container_->addChild(makeScoreLabel("Your-Score : ", {37.7f, 50}, true));
    container_->addChild(makeScoreLabel(std::to_string(shown.highScore), {38, 95}, false));
    container_->addChild(makeScoreLabel(std::to_string(shown.score), {38, 50}, false));
}

}  // namespace tessellon
