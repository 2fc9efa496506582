/*
 * Lays out the play layer, then starts a new game or resumes the saved one, and connects it to
 * touches, keys and the pause popup. initScene() runs the steps in order: flags, pictures, labels,
 * an empty board, tray areas, templates, and last the game itself, which fills that state. Still
 * pictures go into a shared cached backdrop, while labels and the pause button are children of the
 * layer. Input is tied to onEnter() and onExit(), not to the layout.
 */
#include "scenes/PlayScene.h"

#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/random/Random.h"
#include "engine/settings/Settings.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {
constexpr int kTouchPriority = -10;
constexpr int kKeyPriority = -20;
constexpr float kTileWidth = 41.85f;
constexpr std::uint8_t kTileOpacity = 180;
const eng::Color4B kTextShadow{13, 27, 46, 153};
constexpr int kBackdropZ = -10;
constexpr const char* kBackdropName = "backdrop";

eng::RefPtr<eng::Sprite> addFrame(eng::Node* parent, const char* frame, eng::Vec2 pos, int z) {
    auto s = eng::Sprite::createWithSpriteFrameName(frame);
    s->setPosition(pos);
    parent->addChild(s, z);
    return s;
}

// The pictures that never move on their own (sky, leaves, bands, panels, board and its empty
// cells) in one render-cached child of the layer, drawn as one full-screen copy while only
// pieces, bricks and texts change. It sits where the lowest of them did, and they keep their
// z-orders inside it, so everything draws in the same order as when they were the layer's own.
// Bombs and whatever else changes stay children of the layer.
eng::Node* backdropOf(eng::Node* layer) {
    // Found by name, so addDecoration() and addBoard() share one backdrop; whichever runs first
    // makes it.
    for (const auto& child : layer->getChildren())
        if (child->getName() == kBackdropName) return child.get();
    auto backdrop = eng::Node::create();
    backdrop->setName(kBackdropName);
    backdrop->setRenderCached(true);
    backdrop->setRenderCachedOpaque(true);  // the sky covers the whole screen
    layer->addChild(backdrop, kBackdropZ);
    return backdrop.get();
}

std::string formatInt(const char* format, int value) {
    // An int takes at most 11 characters, as in -2147483648, so 32 bytes leave 20 for other text
    // beside the terminator; snprintf cuts what is longer.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

// The row lives in a constexpr table at namespace scope, so the reference stays valid for the
// scene's whole life.
PlayScene::PlayScene(GameMode mode) : mode_(playMode(mode)) {}

PlayScene::~PlayScene() = default;

void PlayScene::initScene() {
    // Both flags come through pure virtual hooks, so this can't move into the PlayScene
    // constructor, where the mode's overrides aren't reachable yet.
    gameOverFlag() = false;
    gamePlayingFlag() = true;
    addDecoration();
    addScoreLabels();
    addBoard();
    auto pause = MButton::createButtonWithFrameNameScaleXY(
        "button_pause.png", "button_pause.png", [this](eng::Node*) { handlePauseGame(); }, -1000, 0.7f, 0.7f,
        0.68f, 0.68f);
    pause->setPosition(426, 754);
    addChild(pause, 3, kPauseButtonTag);
    setTrayRects(77);
    highScore_ = getHeightScoreGame();
    initInitialTemplateItem();
    startOrResumeGame();
}

void PlayScene::startOrResumeGame() {
    eng::Settings& settings = eng::Settings::shared();
    // The file is read only when the flag is 1; a missing or rejected file then falls through to a
    // new deal, just as an unset flag does.
    if (settings.getInteger(mode_.savedFlagKey) == 1 && readSavedGame()) {
        isResumedGame_ = true;
        loadGame();
        initInitialFull3ItemShape();
    } else {
        initRandomItemShapeGame();
    }
    handleFinishedInitMoveRandomShape();
    // The file first, then the flag that points at it: a crash in between leaves the flag as it
    // was, never pointing at an older game. A resumed game without a move has just ended: it
    // must not be resumable again.
    saveGame();
    // If the game has already been ended by now, the flag isn't set to 1 here, so this path
    // doesn't mark a finished game as resumable.
    if (!gameOverHandled_) {
        settings.setInteger(mode_.savedFlagKey, 1);
        settings.flush();
    }
}

void PlayScene::addDecoration() {
    eng::Node* backdrop = backdropOf(this);
    auto bg = eng::Sprite::createWithFile("bg_home.jpg");
    bg->setPosition(240, 400);
    bg->setScale(1.05f);
    backdrop->addChild(bg, -10);
    auto leaves = eng::Sprite::createWithSpriteFrameName("leafBottom.png");
    leaves->setAnchorPoint({0.5f, 0.0f});
    leaves->setPosition(225, -40);
    leaves->setScale(1.2f, 1.05f);
    backdrop->addChild(leaves, 1);
    onBackgroundAdded();

    auto top = eng::Sprite::createWithSpriteFrameName("top_bgPlay.png");
    top->setAnchorPoint({0.5f, 1.0f});
    top->setPosition(240, 805);
    const eng::Size topSize = top->getContentSize();
    // Stretches each axis on its own to 480 by 120, so a 240 by 60 picture gets scale 2 on both.
    // The test keeps an empty size from dividing by zero.
    if (topSize.x > 0 && topSize.y > 0) top->setScale(480.0f / topSize.x, 120.0f / topSize.y);
    backdrop->addChild(top, 0);
    auto bottom = eng::Sprite::createWithSpriteFrameName("botton_bgPlay.png");
    bottom->setAnchorPoint({0.5f, 0.0f});
    bottom->setPosition(240, 45);
    bottom->setScaleY(1.0f);
    backdrop->addChild(bottom, 0);
    addFrame(backdrop, "container_score_gamePlay.png", {314.5f, 754}, 0)->setScale(0.9f);
    addFrame(backdrop, "container_score_gamePlay.png", {100.5f, 754}, 0)->setScale(0.9f);
    addFrame(backdrop, "image_cup.png", {207.5f, 754}, 0)->setScale(0.65f);
    addFrame(backdrop, "text_score.png", {100.5f, 720}, 0)->setScale(0.85f);
    addFrame(backdrop, "text_best.png", {314.5f, 720}, 0)->setScale(0.85f);
}

void PlayScene::addScoreLabels() {
    scoreLabel_ = eng::Label::createWithTTF("0", kFont, 35, {0, 0}, eng::TextHAlignment::Center);
    scoreLabel_->setPosition(100.5f, 755);
    scoreLabel_->enableShadow(kTextShadow, {2, -2});
    addChild(scoreLabel_, 10);
    // Asks the settings, because initScene() fills highScore_ only after the labels are made.
    highScoreLabel_ = eng::Label::createWithTTF(formatInt("%i", getHeightScoreGame()), kFont, 35, {0, 0},
                                                eng::TextHAlignment::Center);
    highScoreLabel_->setPosition(314.5f, 755);
    highScoreLabel_->setTextColor({255, 215, 0, 255});
    highScoreLabel_->enableShadow(kTextShadow, {2, -2});
    addChild(highScoreLabel_, 10);
    addScoreLabel_ = eng::Label::createWithTTF("0", kFont, 25, {300, 300}, eng::TextHAlignment::Center,
                                               eng::TextVAlignment::Center);
    addScoreLabel_->setPosition(-1000, -1000);
    addScoreLabel_->enableShadow(kTextShadow, {2, -2});
    addScoreLabel_->setVisible(false);
    addChild(addScoreLabel_, 11);
}

void PlayScene::addBoard() {
    eng::Node* backdrop = backdropOf(this);
    auto board = eng::Sprite::createWithFile("bg_small.png");
    board->setScale(0.885f);
    board->setPosition(240.5f, 465);
    backdrop->addChild(board, 1);
    // Both grids describe the same cells and are emptied together, before startOrResumeGame() may
    // load a saved board into them.
    occupancy_ = {};
    bricks_ = {};
    for (int row = 0; row < board::kBoardCells; ++row) {
        for (int column = 0; column < board::kBoardCells; ++column) {
            auto tile = eng::Sprite::createWithSpriteFrameName("title_board.png");
            tile->setPosition(
                ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)}));
            tile->setOpacity(kTileOpacity);
            const float w = tile->getContentSize().x;
            if (w > 0) tile->setScale(kTileWidth / w);
            backdrop->addChild(tile, 2);
        }
    }
}

void PlayScene::setTrayRects(float bottom) {
    // Each area is 140 square with 10 between neighbours: 20 to 160, 170 to 310, 320 to 460. Since
    // they don't overlap, a touch falls in one slot at most.
    trayRects_[0] = eng::Rect(20, bottom, 140, 140);
    trayRects_[1] = eng::Rect(170, bottom, 140, 140);
    trayRects_[2] = eng::Rect(320, bottom, 140, 140);
}

void PlayScene::onEnter() {
    eng::Layer::onEnter();
    eng::EventDispatcher& d = eng::Director::shared().eventDispatcher();
    auto touch = eng::TouchListener::create();
    touch->swallowTouches = true;
    touch->onTouchBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](eng::Touch& t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](eng::Touch& t) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](eng::Touch& t) { onTouchCancelled(t); };
    d.addTouchListener(touch, kTouchPriority);
    touchListener_ = eng::ListenerRegistration(&d, touch);
    if (wantsKeys()) {
        auto keys = eng::KeyboardListener::create();
        keys->onKeyReleased = [this](eng::KeyCode k) { onKeyReleased(k); };
        d.addKeyboardListener(keys, kKeyPriority);
        keyListener_ = eng::ListenerRegistration(&d, keys);
    }
}

void PlayScene::onExit() {
    // Dropped before the base class leaves, so the callbacks, which capture this, stop with the
    // layer; entering again registers new listeners.
    touchListener_.reset();
    keyListener_.reset();
    eng::Layer::onExit();
}

void PlayScene::handlePauseGame() {
    if (getChildByTag(PopupLayer::kTag) || gameOverFlag()) return;
    playEffect("click_button.wav");
    addChild(PopupLayer::createPopup(ccPopupPause, false));
}

void PlayScene::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back || getChildByTag(PopupLayer::kTag) || gameOverFlag()) return;
    addChild(PopupLayer::createPopup(ccPopupPause, false));
}

int PlayScene::getHeightScoreGame() const {
    // Read from the settings on each call, so it can differ from highScore_, the copy this scene
    // keeps in memory.
    return eng::Settings::shared().getInteger(mode_.highScoreKey);
}

ItemShapeGame* PlayScene::getTraySlot(int slot) const {
    // Slots count from 1 here but from 0 in the array: slot 1 is traySlots_[0], and 0 or 4 gives
    // null.
    return slot >= 1 && slot <= 3 ? traySlots_[slot - 1] : nullptr;
}

void PlayScene::playEffect(const char* name) const {
    eng::AudioEngine::shared().playEffect(name);
}

int PlayScene::randomIndex(std::size_t size) const {
    // Avoids a modulo by zero. The 0 isn't a valid index into an empty list, so a caller must
    // still check for that.
    if (size == 0) return 0;
    // The drawn number isn't negative, so the remainder lies in 0 to size - 1: a draw of 20 with 7
    // entries gives 6.
    return static_cast<int>(static_cast<unsigned>(eng::Random::uniformInt(0, 2147483647)) % size);
}

std::string PlayScene::formatNumber(const char* format, int value) {
    return formatInt(format, value);
}

}  // namespace tessellon
