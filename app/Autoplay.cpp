#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/LineClearing.h"
#include "engine/core/Director.h"
#include "engine/random/Random.h"
#include "scenes/PlayScene.h"
#include "ui/MenuScene.h"
#include "ui/PopupLayer.h"

namespace tessellon {

namespace {

// Apart from the ids the desktop gives the mouse, so a real click never joins a bot gesture.
constexpr int kTouchId = 77;
// The menu listens from its first frame on; a tap on a screen that is still there a second
// later was refused, and is tried again.
constexpr int kFramesBeforeFirstTap = 2;
constexpr int kFramesBetweenTaps = 60;
// The fast pace: a move every few frames, the piece jumping to its cell.
constexpr int kFramesBetweenFastMoves = 3;
// The normal pace: the piece glides to its cell for 0.4 s, and after the drop the board and
// the score (which follows 0.25 s after a drop) stand still for 0.5 s before the next lift.
constexpr int kGlideFrames = 24;
constexpr int kFramesBetweenNormalMoves = 30;
constexpr int kFramesWhenNoMove = 10;
// The game-over popup grows in for 0.75 s; its buttons are tapped once it stands still.
constexpr int kFramesBeforeNewGame = 60;
// A lift lasts a few frames; this only guards against waiting forever.
constexpr int kMaxLiftFrames = 120;
// One move in three is random, the rest clear as many lines as they can, so that long games,
// crowded boards and clearings all come up.
constexpr int kRandomMoveOneIn = 3;

eng::EventDispatcher& dispatcher() {
    return eng::Director::shared().eventDispatcher();
}

eng::Node* runningLayer() {
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<eng::Layer*>(child.get())) return child.get();
    return nullptr;
}

eng::Vec2 cellPosition(int column, int row) {
    return ManagerGame::getPosWithIndex({static_cast<float>(column), static_cast<float>(row)});
}

}  // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string saveReportLine(const std::string& file, const eng::PlistDict& game) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(fnv1a64(eng::plist::serialize(eng::PlistValue(game)))));
    return "save " + file + " " + hex;
}

Autoplay::Autoplay(GameMode mode, std::uint32_t seed, LineSink out, Pace pace)
    : mode_(mode), out_(std::move(out)), pace_(pace), random_(seed), waitFrames_(kFramesBeforeFirstTap) {
    eng::Random::seed(seed);
    PlayScene::setSaveObserver(
        [this](const std::string& file, const eng::PlistDict& game) { out_(saveReportLine(file, game)); });
    out_(std::string("autoplay ") + playMode(mode).name + " seed " + std::to_string(seed));
}

Autoplay::~Autoplay() {
    // A cancelled touch drops a carried piece like a release does, and that move is saved:
    // it is still reported.
    if (phase_ != Phase::Idle) dispatcher().touchCancelled(kTouchId, touchPoint_);
    PlayScene::setSaveObserver(nullptr);
}

void Autoplay::printToStdout(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Autoplay::onFrame() {
    ++frame_;
    switch (phase_) {
        case Phase::TapDown:
            return finishTap();
        case Phase::Lifting:
            return continueDrag();
        case Phase::Gliding:
            return continueGlide();
        case Phase::Releasing:
            return finishDrag();
        case Phase::Idle:
            break;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // Touches are ignored during a fade: wait for the next scene.
    if (eng::Director::shared().isInTransition() || !dispatcher().isEnabled()) return;
    eng::Node* layer = runningLayer();
    if (dynamic_cast<MenuScene*>(layer)) return actOnMenu();
    if (auto* scene = dynamic_cast<PlayScene*>(layer)) actOnPlayScene(*scene);
}

void Autoplay::actOnMenu() {
    if (frame_ < nextTapFrame_) return;
    beginTap(playMode(mode_).menuButton.position);
    nextTapFrame_ = frame_ + kFramesBetweenTaps;
}

void Autoplay::actOnPlayScene(PlayScene& scene) {
    if (answerGameOverPopup(scene)) return;
    if (scene.getIsGameOver()) {
        if (endedScene_.get() != &scene) {
            endedScene_ = &scene;
            out_(std::string("game over ") + scene.getPlayName() + " score " +
                 std::to_string(scene.getScoreGame()));
        }
        return;
    }
    if (scene.getChildByTag(PopupLayer::kTag) || scene.isTouchActive() || scene.isLiftInProgress()) return;
    Move move;
    if (!chooseMove(scene, move)) {
        waitFrames_ = kFramesWhenNoMove;
        return;
    }
    beginDrag(scene, move);
}

// True while a game-over popup is up: after it has settled, its new-game button is tapped.
bool Autoplay::answerGameOverPopup(PlayScene& scene) {
    auto* popup = dynamic_cast<PopupLayer*>(scene.getChildByTag(PopupLayer::kTag));
    if (!popup || popup->getKind() != ccPopupGameOver) {
        popupFrames_ = 0;
        return false;
    }
    if (++popupFrames_ < kFramesBeforeNewGame || frame_ < nextTapFrame_) return true;
    ++newGames_;
    out_(std::string("new game ") + scene.getPlayName());
    beginTap(PopupLayer::kGameOverNewGameButton);
    nextTapFrame_ = frame_ + kFramesBetweenTaps;
    return true;
}

void Autoplay::beginTap(eng::Vec2 point) {
    touchPoint_ = point;
    dispatcher().touchBegan(kTouchId, point);
    phase_ = Phase::TapDown;
}

void Autoplay::finishTap() {
    dispatcher().touchEnded(kTouchId, touchPoint_);
    phase_ = Phase::Idle;
}

void Autoplay::beginDrag(PlayScene& scene, const Move& move) {
    ++moves_;
    out_("move " + std::to_string(moves_) + " " + scene.getPlayName() + " slot " + std::to_string(move.slot) +
         " cell " + std::to_string(move.column) + " " + std::to_string(move.row));
    move_ = move;
    dragScene_ = &scene;
    liftFrames_ = 0;
    touchPoint_ = ItemShapeGame::slotCentre(move.slot);
    dispatcher().touchBegan(kTouchId, touchPoint_);
    phase_ = Phase::Lifting;
}

// Once the lift is over the piece follows the finger by the finger's own moves, so one move
// by (cell − piece) puts the piece's anchor on the cell, in every play scene alike.
void Autoplay::continueDrag() {
    PlayScene* scene = dragScene_.get();
    if (scene && scene->isLiftInProgress() && ++liftFrames_ < kMaxLiftFrames) return;
    ItemShapeGame* piece = scene ? scene->getCurrentPiece() : nullptr;
    if (!piece || !scene->isTouchActive()) {
        dispatcher().touchCancelled(kTouchId, touchPoint_);
        phase_ = Phase::Idle;
        return;
    }
    const eng::Vec2 target = touchPoint_ + (cellPosition(move_.column, move_.row) - piece->getPosition());
    if (pace_ == Pace::Fast) {
        touchPoint_ = target;
        dispatcher().touchMoved(kTouchId, touchPoint_);
        phase_ = Phase::Releasing;
        return;
    }
    glideFrom_ = touchPoint_;
    glideTo_ = target;
    glideFrames_ = 0;
    phase_ = Phase::Gliding;
    continueGlide();
}

void Autoplay::continueGlide() {
    PlayScene* scene = dragScene_.get();
    if (!scene || !scene->isTouchActive()) {
        dispatcher().touchCancelled(kTouchId, touchPoint_);
        phase_ = Phase::Idle;
        return;
    }
    ++glideFrames_;
    const float t = static_cast<float>(glideFrames_) / static_cast<float>(kGlideFrames);
    touchPoint_ = glideFrames_ >= kGlideFrames ? glideTo_ : glideFrom_ + (glideTo_ - glideFrom_) * t;
    dispatcher().touchMoved(kTouchId, touchPoint_);
    if (glideFrames_ >= kGlideFrames) phase_ = Phase::Releasing;
}

void Autoplay::finishDrag() {
    dispatcher().touchEnded(kTouchId, touchPoint_);
    phase_ = Phase::Idle;
    waitFrames_ = pace_ == Pace::Fast ? kFramesBetweenFastMoves : kFramesBetweenNormalMoves;
}

bool Autoplay::chooseMove(const PlayScene& scene, Move& move) {
    std::vector<Move> moves;
    for (int slot = 1; slot <= 3; ++slot) {
        const ItemShapeGame* piece = scene.getTraySlot(slot);
        if (!piece) continue;
        for (int c = 0; c < board::kBoardCells; ++c)
            for (int r = 0; r < board::kBoardCells; ++r)
                if (piece->checkPosValidtion(cellPosition(c, r), {float(c), float(r)}, scene.getOccupancy()))
                    moves.push_back({slot, c, r});
    }
    if (moves.empty()) return false;
    std::shuffle(moves.begin(), moves.end(), random_);
    if (std::uniform_int_distribution<int>(1, kRandomMoveOneIn)(random_) == 1) {
        move = moves.front();
        return true;
    }
    move = *std::max_element(moves.begin(), moves.end(), [&](const Move& a, const Move& b) {
        return linesCleared(scene, a) < linesCleared(scene, b);
    });
    return true;
}

int Autoplay::linesCleared(const PlayScene& scene, const Move& move) const {
    const ItemShapeGame* piece = scene.getTraySlot(move.slot);
    board::Occupancy occupancy = scene.getOccupancy();
    std::vector<eng::Vec2> cells{{static_cast<float>(move.column), static_cast<float>(move.row)}};
    for (eng::Vec2 offset : piece->getCellOffsets())
        cells.push_back(
            {static_cast<float>(move.column) + offset.x, static_cast<float>(move.row) + offset.y});
    for (eng::Vec2 cell : cells) occupancy[static_cast<int>(cell.x)][static_cast<int>(cell.y)] = true;
    return board::findFullLines(cells, occupancy).lines;
}

}  // namespace tessellon
