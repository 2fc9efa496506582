#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/ItemBrick.h"
#include "board/ItemShapeGame.h"
#include "board/LineClearing.h"
#include "board/ManagerGame.h"
#include "board/PlayLayout.h"
#include "engine/core/Label.h"
#include "engine/core/LayerColor.h"
#include "engine/input/EventDispatcher.h"

#include "engine/plist/Plist.h"
#include "scenes/PlayModes.h"
#include "scenes/SavedGame.h"

namespace tessellon {

/// The play scene of the classic game: board, score display, pause button and tray; dragging
/// and dropping, line clearing and scoring, the tray and the end of the game, the saved game.
/// The survival and tutorial scenes are this scene with the overrides that their rules list.
class PlayScene : public eng::Layer {
  public:
    ~PlayScene() override;

    // Layout and lifecycle.
    virtual void initScene();
    void handlePauseGame();
    void onEnter() override;
    void onExit() override;

    // Touches and keys.
    virtual bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch) { handleTouchMove(touch); }
    void onTouchEnded(eng::Touch&) { handleTouchEnd(); }
    void onTouchCancelled(eng::Touch&) { handleTouchEnd(); }
    virtual void onKeyReleased(eng::KeyCode key);

    // Dragging and dropping.
    virtual void handleMoveCurrentItemShape(eng::Vec2 target, bool back);
    virtual void finishedMoveClick();
    virtual void finishedMoveIdle();
    virtual void handleTouchMove(eng::Touch& touch);
    ItemShapeGame* getItemShapeFollow(ItemShapeGame* piece);
    void handleItemShapeFollow(ItemShapeGame* ghost);
    virtual void handleTouchEnd();

    // Clearing and scoring.
    void handleEatScore(int placedBricks, std::vector<eng::Vec2> cells);
    int handleBrickAddNewEater(std::vector<eng::Vec2> cells);
    static bool checkArrContainVec(std::vector<eng::Vec2> cells, eng::Vec2 cell);
    virtual void setNumberAddScore(int points);
    /// A known high score that the score passes follows it; the banner shows once per game.
    void checkHighScore();
    void callBackShowAddScore();
    void callBackSetScoreGame();
    virtual void showTextNewHighScore();
    void hideTextNewHighScore();
    int getScoreGame() const { return score_; }
    int getHeightScoreGame() const;

    // Tray and game over.
    virtual void initInitialTemplateItem();
    virtual void initRandomItemShapeGame();
    void initInitialFull3ItemShape();
    void initRandomItemShapeTouchEnd(bool urgent = false);
    void handleFinishedInitMoveRandomShape();
    void checkGameOver();
    virtual void handleGameOver();
    virtual void showTextNoMoreMove();
    void hideTextNoMoreMove();
    virtual void callBackGameOver();

    // Saved game.
    void saveGame();
    void loadGame();
    /// Sees every saved game right before it is written: the file name (in the writable
    /// directory) and the dictionary. Null by default; the autoplay mode reports each save.
    using SaveObserver = std::function<void(const std::string& file, const eng::PlistDict& game)>;
    static void setSaveObserver(SaveObserver observer);

    // Read access for popups, tests and the survival and tutorial rules.
    const OccupancyGrid& getOccupancy() const { return occupancy_; }
    const BrickGrid& getBrickGrid() const { return bricks_; }
    ItemShapeGame* getTraySlot(int slot) const;
    ItemShapeGame* getCurrentPiece() const { return currentPiece_.get(); }
    ItemShapeGame* getCurrentGhost() const { return currentGhost_; }
    eng::Label* getScoreLabel() const { return scoreLabel_.get(); }
    eng::Label* getHighScoreLabel() const { return highScoreLabel_.get(); }
    eng::Label* getAddScoreLabel() const { return addScoreLabel_.get(); }
    eng::Label* getNewHighScoreLabel() const { return newHighScoreLabel_.get(); }
    eng::Label* getNoMoreMoveLabel() const { return noMoreMoveLabel_.get(); }
    bool getIsResumedGame() const { return isResumedGame_; }
    int getInMemoryHighScore() const { return highScore_; }
    /// The mode's name as the bot and the logs give it ("tutorial" for the tutorial).
    virtual const char* getPlayName() const { return mode_.name; }
    /// This scene's game is lost (its mode's isGameOver; the tutorial's never is).
    bool getIsGameOver() { return gameOverFlag(); }
    bool isTouchActive() const { return touchActive_; }
    bool isLiftInProgress() const { return liftInProgress_; }
    eng::Vec2 getLiftTarget() const { return liftTarget_; }

    /// The cell values the classic codec writes: a colour 1…6, or empty; a mode whose cells
    /// hold more declares its own.
    static bool isStoredCell(int value) { return value <= 6; }

    static constexpr int kPauseButtonTag = 116;
    static constexpr const char* kFont = layout::kFont;

  protected:
    /// The scene plays by the mode's keys and files (the tutorial: the classic ones, read only).
    explicit PlayScene(GameMode mode);

    /// The mode's static flags.
    virtual bool& gameOverFlag() = 0;
    virtual bool& gamePlayingFlag() = 0;

    // Layout pieces shared with the tutorial.
    void addDecoration();
    void addScoreLabels();
    void addBoard();
    void setTrayRects(float bottom);

    // Hooks for the survival and tutorial rules; the classic scene keeps these defaults.
    /// Right after the background and the leaves are added.
    virtual void onBackgroundAdded() {}
    /// After a drop that fits, once the piece is removed: refill and save.
    virtual void afterPiecePlaced();
    /// After a drop that did not fit flew back.
    virtual void afterPieceReturned() {}
    /// The shape of the piece that refills slot 3.
    virtual int chooseRefillShape(bool urgent);
    /// A new tray finds no template that fits: true deals anyway from all templates.
    virtual bool dealWhenNothingFits() { return true; }
    /// No piece of the tray fits the board: the classic and survival rules end the game.
    virtual void onNoPieceFits() { handleGameOver(); }
    /// The points of a drop (the classic table: bricks placed, or 35 a line less 5).
    virtual int pointsForMove(int lines, int placedBricks) const {
        return board::movePoints(lines, placedBricks);
    }
    /// The cells that count as filled when looking for full lines.
    virtual OccupancyGrid filledForLines() const { return occupancy_; }
    virtual int noMoreMoveFontSize() const { return 52; }
    virtual std::string noMoreMoveText() const { return "No More Move"; }
    virtual double gameOverPopupDelay() const { return 0.05; }
    virtual bool gameOverPopupNoView() const { return false; }
    /// Saved-game cell value of an occupied cell, and how a stored value comes back.
    virtual int encodeCell(ItemBrick* brick) const;
    virtual void restoreCell(int column, int row, int value);
    /// Whether a stored cell value is one this mode writes (others reject the whole file): its
    /// row's `isStoredCell`.
    bool isValidStoredCell(int value) const { return mode_.isStoredCell(value); }

    /// The tutorial has no key handling.
    virtual bool wantsKeys() const { return true; }
    /// Where a touch lifts a piece from: the tray's middle line (the tutorial's is 10 lower).
    virtual float trayLine() const { return layout::kTrayLine; }
    /// A piece was taken from the tray.
    virtual void onPiecePicked() {}
    /// The ghost shows where the dragged piece would land (not in the tutorial).
    virtual bool usesGhost() const { return true; }

    // Shared steps.
    void startOrResumeGame();
    /// Reads the saved game into `savedGame_`; false when it is damaged, missing or holds values
    /// the game never writes. The first save after that keeps the rejected file as
    /// "<file>.rejected" before it writes the new game.
    bool readSavedGame();
    static std::string formatNumber(const char* format, int value);
    /// Puts the dropped piece's bricks on the board, clears and scores; the piece is removed.
    void placeCurrentPiece(ItemShapeGame* piece);
    void placeBrickOnCell(const eng::RefPtr<ItemBrick>& brick, int column, int row);
    /// Takes every brick off the board, for rules that clear it rather than end the game.
    void clearBoard();
    void dealPiece(int slot, int shapeType, int colour);
    void playEffect(const char* name) const;
    int randomIndex(std::size_t size) const;

    const PlayMode& mode_;  // the keys and files played by (the tutorial: the classic ones)
    OccupancyGrid occupancy_{};
    BrickGrid bricks_{};
    ItemShapeGame* traySlots_[3] = {nullptr, nullptr, nullptr};  // children of this layer
    eng::WeakPtr<ItemShapeGame> currentPiece_;
    eng::Rect trayRects_[3];
    std::vector<eng::RefPtr<ItemShapeGame>> templates_;
    std::vector<ItemShapeGame*> fitting_;  // entries of templates_
    int score_ = 0;
    int highScore_ = 0;
    eng::RefPtr<eng::Label> scoreLabel_, highScoreLabel_, addScoreLabel_;
    eng::WeakPtr<eng::Label> newHighScoreLabel_, noMoreMoveLabel_;
    bool bannerShown_ = false;
    bool isResumedGame_ = false;
    std::vector<eng::RefPtr<ItemShapeGame>> ghosts_;
    ItemShapeGame* currentGhost_ = nullptr;  // an entry of ghosts_
    std::optional<SavedGame> savedGame_;
    bool rejectedOnDisk_ = false;  // the saved game there was rejected: keep it before overwriting
    bool gameOverHandled_ = false;
    bool touchActive_ = false;
    bool liftInProgress_ = false;
    eng::Vec2 dropCell_;
    eng::Vec2 touchStart_;
    eng::Vec2 liftTarget_;
    eng::ListenerRegistration touchListener_;
    eng::ListenerRegistration keyListener_;
};

}  // namespace tessellon
