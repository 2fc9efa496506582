#pragma once

#include <initializer_list>

#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"
#include "engine/input/EventDispatcher.h"

namespace tessellon {

/// The kinds of popup.
enum ccTypePopup {
    ccPopupPause = 0,
    ccPopupGameOver = 1,
    ccPopupExit = 2,
    ccPopupUpdate = 3,
};

/// The modal overlay: pause, game over, exit question, update notice, and the reset question
/// built in place inside the pause popup. Added to the running layer with tag 101 and z-order
/// 2000; its buttons (priority −2000) and its own listener (−1999) take every touch.
class PopupLayer : public eng::Node {
  public:
    static constexpr int kTag = 101;
    static constexpr int kZOrder = 2000;
    static constexpr int kSoundSwitchTag = 15;

    // The popups' layout, in design units: their panel stands at the screen's middle; the pause
    // and game-over popups end in a row of small buttons (home, leaderboard, sound switch).
    static constexpr eng::Size kScreen{480, 800};
    static constexpr eng::Vec2 kScreenCentre{240, 400};
    static constexpr float kHomeButtonX = -90, kTopScoreButtonX = 0, kSoundSwitchX = 90;
    static constexpr float kPauseSmallRowY = -130;
    static constexpr float kGameOverNewGameY = -48;
    static constexpr float kGameOverSmallRowY = kGameOverNewGameY - 23 - 80;
    /// The game-over popup's new-game button on the screen, once the popup has grown in.
    static constexpr eng::Vec2 kGameOverNewGameButton = kScreenCentre + eng::Vec2{0, kGameOverNewGameY};

    static eng::RefPtr<PopupLayer> createPopup(ccTypePopup kind, bool noView);
    ~PopupLayer() override;

    // Builders.
    void initPauseGame();
    void initGameOver(bool noView);
    void initExitGame();
    void initUpdateGame();
    void initResetGame();

    // Button callbacks.
    void callbackReturnGame();
    void callbackResetGame();
    void confirmResetGame();
    void confirmNewGame();
    void callBackMenuGame();
    void confirmExitGame();
    void callbackSoundGame();
    void callbackTopScore();
    void callBackMoreGame();
    void hideShowLayer();

    ccTypePopup getKind() const { return kind_; }
    eng::Node* getContainer() const { return container_.get(); }
    eng::Node* getViewButton() const { return viewButton_.get(); }
    eng::Node* getDimLayer() const { return dimLayer_.get(); }
    eng::Node* getCrossPromotionImage() const { return crossPromotion_.get(); }

    void onEnter() override;
    void onExit() override;

  private:
    PopupLayer() = default;
    bool onTouchDown(eng::Touch& touch);
    void onTouchUp(eng::Touch& touch);

    // Building blocks of the builders.
    void initCommonFrame();
    eng::RefPtr<eng::LayerColor> addDimLayer();
    void addContainer(float scale);
    void growIn(double seconds);
    /// The pause and game-over popups' panel picture, stretched to 390 × 390 units.
    void addMainPanel(eng::Vec2 position);
    void addButton(const char* frame, eng::Vec2 position, float normalScale, float touchScale,
                   void (PopupLayer::*callback)());
    void addSoundSwitch(eng::Vec2 position, float normalScale, float touchScale);
    /// The leaderboard, home and sound switch row at height `y`, in that order.
    void addSmallButtonRow(float y);
    /// Shows the shared cross-promotion picture above the content; returns how far the content
    /// moves down to make room for it (0 without a picture).
    float addCrossPromotionImage();
    float contentOffset() const;
    /// The confirmation panel inside the container, `offset` units below its usual height:
    /// the panel picture ("container_confirm.png", an image file or an atlas frame), the
    /// question or notice at (2, offset + 23), and its buttons. The buttons' y differs between
    /// the questions of the menu and the one of the pause popup.
    struct ConfirmButton {
        const char* frame;
        float x;
        void (PopupLayer::*callback)();
    };
    enum class PanelPicture { ImageFile, AtlasFrame };
    void addConfirmPanel(float offset, PanelPicture picture, const char* question, float questionScale,
                         float buttonY, std::initializer_list<ConfirmButton> buttons);
    void addGameOverScores();

    // The peek of the game-over popup.
    void beginPeekIfOnViewButton(const eng::Touch& touch);
    void endPeek(const eng::Touch& touch);

    /// A fresh game of the mode being played (new game, reset question).
    void restartPlayedMode();

    ccTypePopup kind_ = ccPopupPause;
    eng::RefPtr<eng::Node> container_;
    float buttonPriority_ = -2000.0f;
    eng::ListenerRegistration listener_;
    eng::RefPtr<eng::Sprite> crossPromotion_;  // shared picture; also a child while shown here
    eng::RefPtr<eng::Sprite> viewButton_;
    eng::RefPtr<eng::LayerColor> dimLayer_;
    int peekTouchId_ = -1;
};

}  // namespace tessellon
