// The exit question of the menu and the forced-update notice. Both show the cross-promotion
// picture above their content when one has been downloaded.

#include "engine/core/Sprite.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

constexpr float kPictureWidth = 320;
constexpr eng::Vec2 kPicturePosition{240, 635};
constexpr int kPictureZOrder = 100;
constexpr float kRoomForPicture = -50;

}  // namespace

float PopupLayer::addCrossPromotionImage() {
    eng::RefPtr<eng::Sprite> picture(DownloadLinkImageGame::getInstance()->getImageGame());
    if (!picture || picture->getContentSize().x <= 0) return 0;
    crossPromotion_ = picture;
    // One picture per run, shared: an earlier popup may still hold it.
    picture->removeFromParent();
    picture->setScale(kPictureWidth / picture->getContentSize().x);
    picture->setPosition(kPicturePosition);
    addChild(picture, kPictureZOrder);
    return kRoomForPicture;
}

void PopupLayer::initExitGame() {
    initCommonFrame();
    const float o = addCrossPromotionImage();

    auto panel = eng::Sprite::createWithFile("container_confirm.png");
    panel->setPosition(0, o - 26);
    panel->setScaleY(0.9f);
    container_->addChild(panel);

    auto question = eng::Sprite::createWithSpriteFrameName("text_question_exit.png");
    question->setPosition(2, o + 23);
    container_->addChild(question);

    addButton("button_yes.png", {-88, o - 67}, 0.9f, 0.88f, &PopupLayer::confirmExitGame);
    addButton("button_no.png", {88, o - 67}, 0.9f, 0.88f, &PopupLayer::callbackReturnGame);

    growIn(0.5);
}

void PopupLayer::initUpdateGame() {
    initCommonFrame();
    const float o = addCrossPromotionImage();

    auto panel = eng::Sprite::createWithSpriteFrameName("container_confirm.png");
    panel->setPosition(0, o - 26);
    panel->setScaleY(0.9f);
    container_->addChild(panel);

    auto notice = eng::Sprite::createWithSpriteFrameName("text_update_game.png");
    notice->setPosition(2, o + 23);
    notice->setScale(1.3f);
    container_->addChild(notice);

    // No way to close it: the only button asks the platform for the update link.
    addButton("button_update.png", {0, o - 67}, 0.9f, 0.88f, &PopupLayer::callBackMoreGame);

    growIn(0.5);
}

}  // namespace tessellon
