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
constexpr const char* kPanel = "container_confirm.png";
// The exit question's and the update notice's buttons, below the panel's question.
constexpr float kMenuButtonsY = -67;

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

float PopupLayer::contentOffset() const {
    return crossPromotion_ && crossPromotion_->getParent() == this ? kRoomForPicture : 0.0f;
}

void PopupLayer::addConfirmPanel(float offset, PanelPicture picture, const char* question,
                                 float questionScale, float buttonY,
                                 std::initializer_list<ConfirmButton> buttons) {
    auto panel = picture == PanelPicture::ImageFile ? eng::Sprite::createWithFile(kPanel)
                                                    : eng::Sprite::createWithSpriteFrameName(kPanel);
    panel->setPosition(0, offset - 26);
    panel->setScaleY(0.9f);
    container_->addChild(panel);

    auto text = eng::Sprite::createWithSpriteFrameName(question);
    text->setPosition(2, offset + 23);
    text->setScale(questionScale);
    container_->addChild(text);

    for (const ConfirmButton& b : buttons)
        addButton(b.frame, {b.x, offset + buttonY}, 0.9f, 0.88f, b.callback);
}

void PopupLayer::initExitGame() {
    initCommonFrame();
    addConfirmPanel(addCrossPromotionImage(), PanelPicture::ImageFile, "text_question_exit.png", 1.0f,
                    kMenuButtonsY,
                    {{"button_yes.png", -88, &PopupLayer::confirmExitGame},
                     {"button_no.png", 88, &PopupLayer::callbackReturnGame}});
    growIn(0.5);
}

void PopupLayer::initUpdateGame() {
    initCommonFrame();
    // No way to close it: the only button asks the platform for the update link.
    addConfirmPanel(addCrossPromotionImage(), PanelPicture::AtlasFrame, "text_update_game.png", 1.3f,
                    kMenuButtonsY, {{"button_update.png", 0, &PopupLayer::callBackMoreGame}});
    growIn(0.5);
}

}  // namespace tessellon
