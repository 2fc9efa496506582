/*
 * Builds the main menu and its bare update variant, and passes button taps on to the game session,
 * the navigator and the native services. create clears the mode flags, lays out the picture and
 * the buttons, then reads two flags shared through GameSession to choose between a delayed rating
 * request, an advertisement and nothing. Two flags of the menu itself decide whether a start
 * button is obeyed. The back key is listened to only between onEnter and onExit.
 */
#include "ui/MenuScene.h"

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "scenes/PlayModes.h"
#include "services/CallBackNativeAd.h"
#include "services/DownloadLinkImageGame.h"
#include "services/RateGameRequest.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

constexpr double kRateRequestDelay = 0.85;
constexpr const char* kRateRequestKey = "handleRequestRateGame";
constexpr int kKeyPriority = -20;

void playClick() {
    eng::AudioEngine::shared().playEffect("click_button.wav");
}

struct MenuButton {
    const char* frame;
    eng::Vec2 position;
    int priority;
    float normalScale, touchScale;
    void (MenuScene::*callback)();
};

// The modes' start buttons (their frames and places are in each mode's row).
constexpr int kModeButtonPriority = -100;
constexpr float kModeButtonScale = 0.86f, kModeButtonTouchScale = 0.83f;

// The bottom row reads exit, rate, leaderboard, sound, 92 units apart; the sound switch is
// added apart because it is a toggle.
constexpr float kRowY = 165;
// The row's x values are 102, 194 and 286, and the sound switch follows at 378. Lower priorities
// get a touch first, so these buttons at -101 win over the mode buttons at -100 wherever they
// overlap.
constexpr MenuButton kMenuButtons[] = {
    {"button_high_score.png", {286, kRowY}, -101, 0.67f, 0.65f, &MenuScene::callbackTopScore},
    {"button_like.png", {194, kRowY}, -101, 0.67f, 0.65f, &MenuScene::callbackRateGame},
    {"button_exit.png", {194 - 92, kRowY}, -101, 0.67f, 0.65f, &MenuScene::callbackQuitGame},
};
constexpr eng::Vec2 kSoundSwitchPosition{286 + 92, kRowY};

}  // namespace

eng::RefPtr<eng::Scene> MenuScene::scene() {
    auto scene = eng::Scene::create();
    scene->addChild(create());
    return scene;
}

eng::RefPtr<MenuScene> MenuScene::create() {
    eng::RefPtr<MenuScene> menu(new MenuScene);
    menu->isPendingRateRequest_ = false;
    // No mode counts as chosen or being played while the menu is up; startGame names the next one.
    for (GameMode mode : kGameModes) {
        GameSession::ModeFlags& flags = GameSession::current().flags(mode);
        flags.isChosen = false;
        flags.isGamePlaying = false;
    }
    menu->initScene();
    DownloadLinkImageGame::getInstance();
    // The rating request takes precedence: when it is due, the advertisement is not shown even if
    // it is allowed.
    if (isBackFromGamePlay) {
        if (menu->isShowRateGame()) {
            // Holds back the start buttons during the delay, so that no game begins just before
            // the request is sent.
            menu->isPendingRateRequest_ = true;
            MenuScene* raw = menu.get();  // the callback is the layer's own and dies with it
            menu->scheduleOnce([raw] { raw->handleRequestRateGame(); }, kRateRequestDelay, kRateRequestKey);
        } else if (isEnableShowAdFull) {
            CallBackNativeAd::getInstance()->showAdFullScreen();
        }
    }
    // Both flags are reset only after the checks above have read them. A ban set by
    // confirmResetGame therefore lasts for one menu, and the next menu counts as a return only if
    // the flag is set anew.
    isEnableShowAdFull = true;
    isBackFromGamePlay = false;
    return menu;
}

// Skips initScene and the session flags: the layer gets the notice but no menu buttons, and a
// pending return from a game stays recorded.
eng::RefPtr<MenuScene> MenuScene::createUpdateGame() {
    eng::RefPtr<MenuScene> menu(new MenuScene);
    menu->addChild(PopupLayer::createPopup(ccPopupUpdate, false));
    return menu;
}

eng::RefPtr<eng::Scene> MenuScene::sceneUpdateGame() {
    auto scene = eng::Scene::create();
    scene->addChild(createUpdateGame());
    // The notice sits on the menu's sky rather than on plain black.
    auto background = eng::Sprite::createWithFile("bg_home.jpg");
    background->setPosition(240, 400);
    background->setScale(1.05f);
    scene->addChild(background, -1);
    return scene;
}

void MenuScene::initScene() {
    // The sky, the title and the leaves never change: one cached full-screen picture under the
    // buttons, in the place the sky had, the three in their old order inside it.
    auto backdrop = eng::Node::create();
    backdrop->setRenderCached(true);
    backdrop->setRenderCachedOpaque(true);  // the sky covers the whole screen
    addChild(backdrop, -10);

    auto background = eng::Sprite::createWithFile("bg_home.jpg");
    background->setPosition(240, 400);
    background->setScale(1.05f);
    backdrop->addChild(background, -10);

    auto title = eng::Sprite::createWithSpriteFrameName("title_game.png");
    title->setPosition(240, 650);
    title->setScale(0.85f);
    backdrop->addChild(title);

    auto leaves = eng::Sprite::createWithSpriteFrameName("leafBottom.png");
    // With the anchor at the bottom middle, y = -40 puts the lower edge 40 units below the
    // screen's, and the scale enlarges the picture upwards and sideways only.
    leaves->setAnchorPoint({0.5f, 0.0f});
    leaves->setPosition(225, -40);
    leaves->setScale(1.2f);
    backdrop->addChild(leaves);

    addMenuButtons();
}

void MenuScene::addMenuButtons() {
    // The buttons are children of this layer, so their callbacks never outlive it.
    for (GameMode mode : kGameModes) {
        const ModeButton& layout = playMode(mode).menuButton;
        // The same frame is given for both states, so a press shows only in the scale, 0.86 to
        // 0.83.
        auto button = MButton::createButtonWithFrameNameScaleTotal(
            layout.frame, layout.frame, [this, mode](eng::Node*) { startGame(mode); }, kModeButtonPriority,
            kModeButtonScale, kModeButtonTouchScale);
        button->setPosition(layout.position);
        addChild(button);
    }
    for (const MenuButton& layout : kMenuButtons) {
        auto callback = layout.callback;
        auto button = MButton::createButtonWithFrameNameScaleTotal(
            layout.frame, layout.frame, [this, callback](eng::Node*) { (this->*callback)(); },
            layout.priority, layout.normalScale, layout.touchScale);
        button->setPosition(layout.position);
        addChild(button);
    }
    auto sound = MButton::createButtonWithFrameNameScaleTotal(
        "button_sound_on.png", "button_sound_off.png", [this](eng::Node*) { callbackSoundGame(); }, -101,
        0.67f, 0.65f);
    sound->enableToggleButton();
    sound->setPosition(kSoundSwitchPosition);
    // The tag is how callbackSoundGame finds the switch again, as no member keeps it.
    addChild(sound, 0, kSoundSwitchTag);
    // Takes the first state from the effect volume, so a menu built while the sound is off starts
    // in state 2.
    syncSoundSwitch(sound.get());
}

void MenuScene::startGame(GameMode mode) {
    if (isStartingGame_ || isPendingRateRequest_) return;
    playClick();
    // Stays set for the rest of this menu's life. The scene change comes later, through a fade,
    // and without the flag a second tap in that time would count another play and start another
    // mode.
    isStartingGame_ = true;
    // Must come before startMode, which expects the mode flags to be set already.
    GameSession::current().choose(mode);
    rate::advancePlayCounter();
    Navigator::shared().startMode(mode);
}

void MenuScene::callbackStartGame() {
    startGame(GameMode::Classic);
}

void MenuScene::callbackStartGameSurvival() {
    startGame(GameMode::Survival);
}

void MenuScene::callbackTopScore() {
    playClick();
    CallBackNativeAd::getInstance()->topScore();
}

void MenuScene::callbackRateGame() {
    playClick();
    CallBackNativeAd::getInstance()->rateGame();
}

void MenuScene::callbackQuitGame() {
    playClick();
    openExitPopup();
}

void MenuScene::openExitPopup() {
    addChild(PopupLayer::createPopup(ccPopupExit, false));
}

void MenuScene::callbackSoundGame() {
    playClick();  // at the volume before the change
    toggleSound(getChildByTag(kSoundSwitchTag));
}

bool MenuScene::isShowRateGame() const {
    return rate::isShowRateGame();
}

void MenuScene::handleRequestRateGame() {
    // Cleared before the request goes out, so the start buttons work again while the answer is
    // awaited.
    isPendingRateRequest_ = false;
    rate::sendRequest(this, [](eng::Node* target, const nlohmann::json& params) {
        // The cast relies on the target being the menu passed to sendRequest as `this`.
        static_cast<MenuScene*>(target)->callBackRequestGame(target, params);
    });
}

void MenuScene::callBackRequestGame(eng::Node* /*target*/, const nlohmann::json& params) {
    rate::handleAnswer(params);
}

void MenuScene::onEnter() {
    eng::Layer::onEnter();
    auto listener = eng::KeyboardListener::create();
    listener->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    eng::EventDispatcher& dispatcher = eng::Director::shared().eventDispatcher();
    dispatcher.addKeyboardListener(listener, kKeyPriority);
    // The listener's lambda holds a bare `this`, so the registration is kept in a member and
    // dropped in onExit; entering again makes a new listener.
    keyListener_ = eng::ListenerRegistration(&dispatcher, listener);
}

void MenuScene::onExit() {
    keyListener_.reset();
    // A rating answer that arrives once the menu has gone must change nothing.
    rate::cancel();
    eng::Layer::onExit();
}

void MenuScene::onKeyReleased(eng::KeyCode key) {
    // Does nothing while a child tagged PopupLayer::kTag is present, so the exit question is not
    // opened on top of it.
    if (key != eng::KeyCode::Back || getChildByTag(PopupLayer::kTag)) return;
    openExitPopup();
}

}  // namespace tessellon
