// The pause popup and the reset question that replaces its content in place.

#include "engine/core/Sprite.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {

void PopupLayer::initPauseGame() {
    initCommonFrame();

    addMainPanel({0, 0});

    auto title = eng::Sprite::createWithSpriteFrameName("title_pause_popup.png");
    title->setPosition(0, 190);
    title->setScale(1.2f);
    container_->addChild(title);

    addButton("button_resume.png", {0, 65}, 1.0f, 0.95f, &PopupLayer::callbackReturnGame);
    addButton("button_new_game.png", {0, -32}, 1.0f, 0.95f, &PopupLayer::callbackResetGame);
    addSmallButtonRow(kPauseSmallRowY);

    growIn(0.5);
}

void PopupLayer::callbackResetGame() {
    // The tapped button lives in the old container; MButton keeps itself alive until its
    // callback returns.
    if (container_) container_->removeFromParent();
    initResetGame();
}

void PopupLayer::initResetGame() {
    addContainer(1.0f);
    // The reset question's buttons sit 5 units higher than the menu's questions'.
    addConfirmPanel(contentOffset(), PanelPicture::ImageFile, "text_question_reset.png", 1.0f, -62,
                    {{"button_no.png", 88, &PopupLayer::callbackReturnGame},
                     {"button_yes.png", -88, &PopupLayer::confirmResetGame}});
}

}  // namespace tessellon
