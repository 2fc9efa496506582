// The tutorial as a first-time player meets it: started from the menu in either mode, three
// prepared boards whose piece fits only its gap, the hand that shows the move, the lines each
// drop clears, and the chosen mode at the end. Screenshots of the steps go to
// TESSELLON_SCREENSHOT_DIR when it is set.

#include "scenes/TutorialScene.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/ItemBrick.h"
#include "board/ManagerGame.h"
#include "engine/core/LayerColor.h"
#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "scenes/GameScene.h"
#include "scenes/PlayModes.h"
#include "scenes/SurvivalScene.h"
#include "services/GameKeys.h"
#include "support/PlayFixture.h"
#include "ui/MButton.h"
#include "ui/PopupLayer.h"

namespace tessellon {
namespace {

using tessellon_test::BoardPicture;
using Strings = std::vector<std::string>;

// The centre of the tutorial's middle tray rectangle (170, 67, 140, 140).
const eng::Vec2 kMiddleTray{240, 137};
// What the darkening leaves open in every step: the middle tray slot.
const eng::Rect kTrayWindow{170, 82, 140, 129};

// One step as the game's design draws it.
struct StepDesign {
    int shape;
    eng::Vec2 gapAnchor;  // where the piece's anchor goes to fill the gap
    int drawnBricks;
    int lines;  // the lines the drop into the gap completes
    eng::Rect gapWindow;
    eng::Vec2 framePosition;
    float frameRotation;
    eng::Vec2 frameScale;
    eng::Vec2 hand, circle, handGoal, circleGoal;
    BoardPicture occupancyAfterDrop;  // '#' occupied, '.' free
};

const StepDesign kSteps[3] = {
    {8,
     {4, 5},
     45,
     5,
     {108, 461, 222, 52},
     {219.175f, 486.25f},
     0.0f,
     {1.92f, 1.32f},
     {261, 113},
     {240, 145},
     {239.875f, 454.25f},
     {218.875f, 486.25f},
     BoardPicture(10, "##.....###")},
    {3,
     {4, 4},
     36,
     4,
     {191, 374, 56, 183},
     {218.875f, 465.125f},
     90.0f,
     {1.55f, 1.4f},
     {261, 118},
     {240, 150},
     {239.875f, 433.75f},
     {218.875f, 465.75f},
     {"##########", "##########", "##########", "..........", "..........", "..........", "..........",
      "##########", "##########", "##########"}},
    {17,
     {4, 4},
     32,
     4,
     {191, 420, 99, 95},
     {240.0f, 467.625f},
     0.0f,
     {0.85f, 2.41f},
     {261, 113},
     {240, 145},
     {261, 433.125f},
     {240, 465.125f},
     {"####..####", "####..####", "####..####", "####..####", "..........", "..........", "####..####",
      "####..####", "####..####", "####..####"}},
};

std::string joined(const BoardPicture& rows) {
    std::string out;
    for (const std::string& row : rows) out += row + '\n';
    return out;
}

// The middles between consecutive distinct edges of the rectangles along one axis, within
// 0..limit.
std::vector<float> cellMiddles(const std::vector<eng::Rect>& rects, float limit, bool alongX) {
    std::vector<float> edges{0, limit};
    for (const eng::Rect& r : rects) {
        const float low = alongX ? r.origin.x : r.origin.y;
        const float size = alongX ? r.size.x : r.size.y;
        for (float e : {low, low + size})
            if (e > 0 && e < limit) edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<float> middles;
    for (std::size_t i = 1; i < edges.size(); ++i) middles.push_back((edges[i - 1] + edges[i]) / 2);
    return middles;
}

void expectAt(const eng::Node* node, eng::Vec2 p, const char* what) {
    EXPECT_NEAR(node->getPositionX(), p.x, 1e-3) << what;
    EXPECT_NEAR(node->getPositionY(), p.y, 1e-3) << what;
}

class TutorialTest : public tessellon_test::PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        setSetting(keys::kTutorialDone, 0);
    }

    TutorialScene* tutorial() const { return layerAs<TutorialScene>(); }
    static eng::Vec2 startButton(GameMode mode) { return playMode(mode).menuButton.position; }
    void startFromMenu(GameMode mode) {
        tap(startButton(mode));
        advance(0.6);
    }

    /// Steps until the piece's lift or flight back is over; returns the seconds it took.
    double waitForMoveToEnd() {
        int frames = 0;
        while (tutorial()->isLiftInProgress() && frames < 120) {
            step();
            ++frames;
        }
        return frames * kFrame;
    }

    /// Takes the middle piece, waits out the lift (the piece ignores the finger until then),
    /// drags the piece's anchor onto the cell and lets go. The frame after the release is not
    /// stepped, so its immediate effects can be seen.
    void dropAt(eng::Vec2 cell) {
        touchDown(kMiddleTray);
        step();
        waitForMoveToEnd();
        ItemShapeGame* piece = tutorial()->getCurrentPiece();
        ASSERT_NE(piece, nullptr);
        const eng::Vec2 q = kMiddleTray + (cellPos(static_cast<int>(cell.x), static_cast<int>(cell.y)) -
                                           piece->getPosition());
        touchMove(q);
        step();
        touchUp(q);
    }

    /// Fills the current step's gap and waits until the next step is laid out.
    void solveStep() {
        const int current = tutorial()->getTutorialStep();
        dropAt(kSteps[current - 1].gapAnchor);
        advance(0.3);
    }

    /// Bricks drawn on the board, whether or not the board grid still holds them.
    int boardBricks() const {
        int count = 0;
        for (const auto& child : tutorial()->getChildren())
            count += dynamic_cast<ItemBrick*>(child.get()) ? 1 : 0;
        return count;
    }

    int brickGridCount() const {
        int count = 0;
        for (const auto& column : tutorial()->getBrickGrid())
            for (const ItemBrick* brick : column) count += brick ? 1 : 0;
        return count;
    }
};

TEST_F(TutorialTest, FirstStartOfEitherModeRunsTheTutorialWithTheModeRecorded) {
    for (GameMode mode : kGameModes) {
        SCOPED_TRACE(modeKeys(mode).name);
        restart();
        startFromMenu(mode);
        ASSERT_NE(tutorial(), nullptr);
        EXPECT_EQ(tutorial()->getTutorialStep(), 1);
        EXPECT_EQ(ManagerGame::IsPuzzleGame, mode == GameMode::Classic);
        EXPECT_EQ(ManagerGame::IsSurvivalGame, mode == GameMode::Survival);
        EXPECT_EQ(GameSession::current().playedModes(), std::vector<GameMode>{mode});
        for (GameMode other : kGameModes) {
            EXPECT_FALSE(GameSession::current().flags(other).isGamePlaying);
            EXPECT_EQ(setting(playMode(other).savedFlagKey), 0);
        }
    }
}

TEST_F(TutorialTest, FinishingStepThreeMarksItDoneAndStartsTheChosenModeEveryTimeAfter) {
    for (GameMode mode : kGameModes) {
        SCOPED_TRACE(modeKeys(mode).name);
        setSetting(keys::kTutorialDone, 0);
        restart();
        startFromMenu(mode);
        solveStep();
        solveStep();
        ASSERT_EQ(tutorial()->getTutorialStep(), 3);
        dropAt(kSteps[2].gapAnchor);
        advance(0.2);
        EXPECT_EQ(setting(keys::kTutorialDone), 0) << "written only when the last step ends";
        ASSERT_NE(tutorial(), nullptr);
        advance(0.1);
        EXPECT_EQ(setting(keys::kTutorialDone), keys::kDoneValue);
        EXPECT_TRUE(eng::Director::shared().isInTransition());
        advance(0.35);
        EXPECT_TRUE(eng::Director::shared().isInTransition()) << "a fade of 0.5 s";
        advance(0.2);
        EXPECT_FALSE(eng::Director::shared().isInTransition());
        EXPECT_NE(runningLayer(), nullptr);
        EXPECT_EQ(runningLayer(), playMode(mode).peekInstance());

        restart();  // a later run of the app: the same button goes straight to the mode
        startFromMenu(mode);
        EXPECT_EQ(tutorial(), nullptr);
        EXPECT_NE(runningLayer(), nullptr);
        EXPECT_EQ(runningLayer(), playMode(mode).peekInstance());
    }
}

// Each step's board is occupied everywhere but the gap, bricks or not, so the piece fits only
// there: over drawn bricks, half in the gap or over empty-looking cells it flies back.
TEST_F(TutorialTest, WrongDropsFlyBackWithTheReturnSoundAndRestartTheHand) {
    struct Case {
        int step;
        eng::Vec2 cell;
        const char* where;
    };
    const Case cases[] = {
        {1, {4, 6}, "on the bricks above the gap"},
        {1, {5, 5}, "one cell right, half on empty-looking cells"},
        {1, {2, 5}, "three cells left, over empty-looking cells"},
        {1, {7, 1}, "lower right, mostly over empty-looking cells"},
        {2, {4, 5}, "one cell up"},
        {2, {4, 3}, "one cell down, onto an empty-looking cell"},
        {2, {8, 7}, "top right, mostly on empty-looking cells"},
        {2, {0, 1}, "bottom left, mostly on empty-looking cells"},
        {3, {5, 4}, "one cell right"},
        {3, {4, 3}, "one cell down"},
        {3, {8, 8}, "top right, all on empty-looking cells"},
        {3, {0, 0}, "bottom left, all on empty-looking cells"},
    };
    startFromMenu(GameMode::Classic);
    advance(1.0);  // the piece has grown into its slot
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + ", " + c.where);
        if (tutorial()->getTutorialStep() < c.step) {
            solveStep();
            advance(1.0);
        }
        ASSERT_EQ(tutorial()->getTutorialStep(), c.step);
        const StepDesign& design = kSteps[c.step - 1];
        ItemShapeGame* piece = tutorial()->getTraySlot(2);
        ASSERT_NE(piece, nullptr);
        const eng::Vec2 rest = piece->getPosition();
        const std::string board = occupancyPicture();
        clearSounds();
        dropAt(c.cell);
        EXPECT_EQ(sounds(), (Strings{"click_brick.wav", "block_return.wav"}));
        EXPECT_EQ(occupancyPicture(), board);
        // The hand starts its loop again from the tray.
        EXPECT_TRUE(tutorial()->getHand()->isVisible());
        EXPECT_TRUE(tutorial()->getTouchCircle()->isVisible());
        expectAt(tutorial()->getHand(), design.hand, "hand");
        expectAt(tutorial()->getTouchCircle(), design.circle, "circle");
        EXPECT_FLOAT_EQ(tutorial()->getHand()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(tutorial()->getTouchCircle()->getScale(), 0.0f);
        advance(0.5);
        EXPECT_EQ(tutorial()->getTraySlot(2), piece);
        expectAt(piece, rest, "piece back in its slot");
        EXPECT_FLOAT_EQ(piece->getScale(), 0.5f);
        EXPECT_EQ(tutorial()->getTutorialStep(), c.step);
    }
}

TEST_F(TutorialTest, TouchesAreRefusedWhileThePieceFliesBack) {
    startFromMenu(GameMode::Classic);
    advance(1.0);
    dropAt({4, 9});  // the top row: a long flight back
    step();
    clearSounds();
    touchDown(kMiddleTray);
    EXPECT_FALSE(tutorial()->isTouchActive());
    EXPECT_TRUE(tutorial()->isLiftInProgress()) << "the flight goes on";
    touchUp(kMiddleTray);
    EXPECT_TRUE(sounds().empty());
    waitForMoveToEnd();
    touchDown(kMiddleTray);
    EXPECT_TRUE(tutorial()->isTouchActive());
    EXPECT_EQ(sounds(), Strings{"click_brick.wav"});
}

// The tutorial's tray rectangles lie 10 units below the classic ones.
TEST_F(TutorialTest, TrayTouchAreaIsTenUnitsLower) {
    struct Case {
        eng::Vec2 p;
        bool taken;
    };
    startFromMenu(GameMode::Classic);
    advance(1.0);
    for (const Case& c :
         {Case{{240, 67}, true}, Case{{170, 207}, true}, Case{{310, 137}, true}, Case{{240, 66}, false},
          Case{{240, 210}, false}, Case{{90, 137}, false}, Case{{390, 137}, false}}) {
        SCOPED_TRACE(std::to_string(c.p.x) + ", " + std::to_string(c.p.y));
        touchDown(c.p);
        EXPECT_EQ(tutorial()->isTouchActive(), c.taken);
        if (!c.taken) continue;
        touchUp(c.p);
        waitForMoveToEnd();  // the piece flies home before the next touch
    }
}

// Lift and flight back both last 0.06 s per 100 units; the finger is ignored while the piece
// moves, and the lifted piece sits 10 units lower than in the classic game.
TEST_F(TutorialTest, LiftAndFlightBackTimingsAndTheLiftedPlace) {
    startFromMenu(GameMode::Classic);
    advance(1.0);
    ItemShapeGame* piece = tutorial()->getTraySlot(2);
    const eng::Vec2 rest = piece->getPosition();
    const eng::Vec2 finger{240, 207};
    touchDown(finger);
    EXPECT_FALSE(tutorial()->getHand()->isVisible());
    EXPECT_FALSE(tutorial()->getTouchCircle()->isVisible());
    EXPECT_EQ(tutorial()->getHand()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(tutorial()->getTargetFrame()->getNumberOfRunningActions(), 1u) << "the frame keeps blinking";
    touchMove(finger + eng::Vec2{0, 100});  // ignored: the lift is running
    // A one-row piece: 286.125 + 10 above the finger less 157.
    const eng::Vec2 lifted{240, 207 - 157 + 296.125f};
    EXPECT_NEAR(waitForMoveToEnd(), rest.distance(lifted) / 100 * 0.06, kFrame);
    expectAt(piece, lifted, "lifted");
    EXPECT_FLOAT_EQ(piece->getScale(), 1.0f);

    const eng::Vec2 far = cellPos(4, 9);
    touchMove(finger + eng::Vec2{0, 100} + (far - lifted));
    step();
    expectAt(piece, far, "moved by the finger's last step only");
    touchUp(finger);
    EXPECT_NEAR(waitForMoveToEnd(), far.distance(rest) / 100 * 0.06, kFrame);
    expectAt(piece, rest, "back");
    EXPECT_FLOAT_EQ(piece->getScale(), 0.5f);
}

TEST_F(TutorialTest, EachDropClearsExactlyItsLinesAndTheNextStepFollowsAQuarterSecondLater) {
    startFromMenu(GameMode::Classic);
    advance(1.0);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        const StepDesign& design = kSteps[n - 1];
        EXPECT_EQ(boardBricks(), design.drawnBricks);
        clearSounds();
        const int score = tutorial()->getScoreGame();
        dropAt(design.gapAnchor);
        EXPECT_EQ(sounds(), (Strings{"click_brick.wav", "eat_lines.wav"}));
        EXPECT_EQ(tutorial()->getScoreGame() - score, 35 * design.lines - 5) << "lines with bricks only";
        EXPECT_EQ(occupancyPicture(), joined(design.occupancyAfterDrop));
        EXPECT_EQ(brickGridCount(), 0) << "every drawn brick is cleared";
        EXPECT_EQ(tutorial()->getTraySlot(2), nullptr);
        if (n == 3) break;
        step(14);
        EXPECT_EQ(tutorial()->getTutorialStep(), n);
        step(2);
        EXPECT_EQ(tutorial()->getTutorialStep(), n + 1);
        ASSERT_NE(tutorial()->getTraySlot(2), nullptr);
        EXPECT_EQ(tutorial()->getTraySlot(2)->getTypeItemGame(), kSteps[n].shape);
        advance(1.0);
        EXPECT_EQ(boardBricks(), kSteps[n].drawnBricks) << "no brick of the earlier step is left";
    }
}

TEST_F(TutorialTest, ScoreStaysZeroAndTheBestIsTheClassicHighScoreInEitherMode) {
    for (GameMode mode : kGameModes) {
        SCOPED_TRACE(modeKeys(mode).name);
        setSetting(keys::kHighScoreClassic, 10);  // low enough for the first step to pass it
        for (GameMode other : kGameModes)
            if (other != GameMode::Classic) setSetting(playMode(other).highScoreKey, 777);
        restart();
        startFromMenu(mode);
        EXPECT_EQ(tutorial()->getHighScoreLabel()->getString(), "10");
        solveStep();
        advance(1.0);
        EXPECT_EQ(tutorial()->getScoreGame(), 170) << "five lines are counted";
        EXPECT_EQ(tutorial()->getScoreLabel()->getString(), "0");
        EXPECT_EQ(tutorial()->getHighScoreLabel()->getString(), "10");
        EXPECT_FALSE(tutorial()->getAddScoreLabel()->isVisible());
        EXPECT_EQ(tutorial()->getNewHighScoreLabel(), nullptr);
        EXPECT_EQ(setting(keys::kHighScoreClassic), 10);
    }
}

TEST_F(TutorialTest, PausePictureAndBackKeyDoNothing) {
    startFromMenu(GameMode::Classic);
    eng::Node* pause = tutorial()->getChildByTag(PlayScene::kPauseButtonTag);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(dynamic_cast<MButton*>(pause), nullptr) << "a plain picture";
    expectAt(pause, {426, 754}, "pause picture");
    EXPECT_FLOAT_EQ(pause->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(pause->getScaleY(), 0.66f);
    EXPECT_EQ(pause->getLocalZOrder(), 3);
    clearSounds();
    tap({426, 754});
    keyBack();
    advance(0.6);
    EXPECT_EQ(tutorial()->getChildByTag(PopupLayer::kTag), nullptr);
    EXPECT_TRUE(sounds().empty());
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->getTutorialStep(), 1);
}

TEST_F(TutorialTest, InterruptedTutorialStartsAgainFromStepOne) {
    startFromMenu(GameMode::Classic);
    solveStep();
    ASSERT_EQ(tutorial()->getTutorialStep(), 2);
    advance(1.0);
    restart();
    EXPECT_EQ(setting(keys::kTutorialDone), 0);
    EXPECT_EQ(setting(keys::kSavedClassic), 0) << "the tutorial saves nothing";
    EXPECT_FALSE(std::filesystem::exists(eng::FileUtils::writableDir() / keys::kSaveFileClassic));
    startFromMenu(GameMode::Classic);
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->getTutorialStep(), 1);
    EXPECT_EQ(tutorial()->getTraySlot(2)->getTypeItemGame(), kSteps[0].shape);
    EXPECT_EQ(boardBricks(), kSteps[0].drawnBricks);
}

// The darkening covers the screen once everywhere except the gap's window and the middle tray
// slot; the frame, circle and hand are drawn above it, the pieces and bricks below.
TEST_F(TutorialTest, EachStepLaysOutItsPieceFrameAndDarkening) {
    startFromMenu(GameMode::Classic);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        if (n > 1) solveStep();
        ASSERT_EQ(tutorial()->getTutorialStep(), n);
        const StepDesign& design = kSteps[n - 1];
        TutorialScene* t = tutorial();
        ASSERT_NE(t->getTraySlot(2), nullptr);
        EXPECT_EQ(t->getTraySlot(2)->getTypeItemGame(), design.shape);
        EXPECT_EQ(t->getTraySlot(1), nullptr);
        EXPECT_EQ(t->getTraySlot(3), nullptr);
        EXPECT_EQ(t->getTraySlot(2)->getLocalZOrder(), 12);

        eng::Sprite* frame = t->getTargetFrame();
        expectAt(frame, design.framePosition, "target frame");
        EXPECT_FLOAT_EQ(frame->getRotation(), design.frameRotation);
        EXPECT_FLOAT_EQ(frame->getScaleX(), design.frameScale.x);
        EXPECT_FLOAT_EQ(frame->getScaleY(), design.frameScale.y);
        int shown = 0, toggles = 0;
        bool was = frame->isVisible();
        for (int i = 0; i < 60; ++i) {
            step();
            shown += frame->isVisible() ? 1 : 0;
            toggles += frame->isVisible() != was ? 1 : 0;
            was = frame->isVisible();
        }
        EXPECT_NEAR(shown, 30, 1) << "half a second on, half a second off";
        EXPECT_EQ(toggles, 2);

        std::vector<eng::Rect> dark;
        for (const auto& child : t->getOverlay()->getChildren()) {
            auto* layer = dynamic_cast<eng::LayerColor*>(child.get());
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getColor(), (eng::Color3B{0, 0, 0}));
            EXPECT_EQ(layer->getOpacity(), 155);
            EXPECT_EQ(layer->getLocalZOrder(), 15);
            dark.emplace_back(layer->getPositionX(), layer->getPositionY(), layer->getContentSize().x,
                              layer->getContentSize().y);
        }
        // Between consecutive edges coverage is constant: one point per such cell is exact.
        std::vector<eng::Rect> all = dark;
        all.push_back(design.gapWindow);
        all.push_back(kTrayWindow);
        int wrong = 0;
        for (float y : cellMiddles(all, 800, false)) {
            for (float x : cellMiddles(all, 480, true)) {
                const eng::Vec2 p{x, y};
                int layers = 0;
                for (const eng::Rect& r : dark) layers += r.containsPoint(p) ? 1 : 0;
                const bool open = design.gapWindow.containsPoint(p) || kTrayWindow.containsPoint(p);
                if (layers != (open ? 0 : 1) && wrong++ == 0)
                    ADD_FAILURE() << "at " << p.x << ", " << p.y << ": " << layers << " layers";
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(t->getOverlay()->getLocalZOrder(), 14);
        EXPECT_EQ(frame->getLocalZOrder(), 18);
        EXPECT_EQ(t->getTouchCircle()->getLocalZOrder(), 19);
        EXPECT_EQ(t->getHand()->getLocalZOrder(), 20);
        EXPECT_FLOAT_EQ(t->getHand()->getRotation(), -30.0f);
        const eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
        EXPECT_EQ(t->getHand()->getSpriteFrame(), frames.getSpriteFrameByName("handHelp.png"));
        EXPECT_EQ(t->getTouchCircle()->getSpriteFrame(), frames.getSpriteFrameByName("circleTouchHelp.png"));
        EXPECT_EQ(frame->getSpriteFrame(), frames.getSpriteFrameByName("boundRectHelp.png"));

        for (int i = 0; i < 60 && !frame->isVisible(); ++i) step();
        shoot("tutorial-step" + std::to_string(n));
    }
}

// The bricks each step draws, rows from the top, as the design's tables give them: the digit
// is the colour, '.' no brick (the gap included).
const BoardPicture kStepColours[3] = {
    {"..33333...", "..55552...", "..55555...", "..33333...", "..........", "..33333...", "..12221...",
     "..12221...", "..12221...", "..15551..."},
    {"..........", "..........", "..........", "1555.22545", "1135.22521", "1123.22113", "1253.33333",
     "..........", "..........", ".........."},
    {"....00....", "....00....", "....00....", "....00....", "3333..3333", "3333..3333", "....00....",
     "....00....", "....00....", "....00...."},
};

TEST_F(TutorialTest, EachStepDrawsItsBricksInTheirColours) {
    startFromMenu(GameMode::Classic);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        if (n > 1) solveStep();
        ASSERT_EQ(tutorial()->getTutorialStep(), n);
        BoardPicture drawn;
        for (int row = 9; row >= 0; --row) {
            std::string line;
            for (int column = 0; column < 10; ++column) {
                const ItemBrick* brick = tutorial()->getBrickGrid()[column][row];
                line += brick ? static_cast<char>('0' + brick->getIndexItemBrick()) : '.';
            }
            drawn.push_back(line);
        }
        EXPECT_EQ(joined(drawn), joined(kStepColours[n - 1]));
    }
}

// Where the hand and the circle are, and how big, a given time into their loop: press
// (0.45 s), travel to the gap (0.65 s), lift (0.45 s), return (0.4 s), 1.95 s a round.
struct HandPose {
    eng::Vec2 hand, circle;
    float handScale, circleScale;
};

HandPose handPoseAt(const StepDesign& d, double t) {
    const double phases[4] = {0.45, 0.65, 0.45, 0.4};
    t = std::fmod(t, 1.95);
    int phase = 0;
    while (phase < 3 && t >= phases[phase]) t -= phases[phase++];
    const float f = static_cast<float>(t / phases[phase]);
    auto mix = [f](auto a, auto b) { return a + (b - a) * f; };
    switch (phase) {
        case 0:
            return {d.hand, d.circle, mix(1.0f, 0.85f), mix(0.0f, 1.0f)};
        case 1:
            return {mix(d.hand, d.handGoal), mix(d.circle, d.circleGoal), 0.85f, 1.0f};
        case 2:
            return {d.handGoal, d.circleGoal, mix(0.85f, 1.0f), mix(1.0f, 0.0f)};
        default:
            return {mix(d.handGoal, d.hand), mix(d.circleGoal, d.circle), 1.0f, 0.0f};
    }
}

TEST_F(TutorialTest, HandLoopsFromTheTrayToTheGap) {
    startFromMenu(GameMode::Classic);
    advance(1.0);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        if (n > 1) {
            solveStep();
            advance(1.0);
        }
        ASSERT_EQ(tutorial()->getTutorialStep(), n);
        dropAt({0, 9});  // a wrong drop starts the loop afresh
        eng::Sprite* hand = tutorial()->getHand();
        eng::Sprite* circle = tutorial()->getTouchCircle();
        int frames = 0;
        // Inside each phase of two rounds, away from the phase boundaries.
        for (int sample : {15, 46, 78, 105, 132, 163, 195, 222}) {
            step(sample - frames);
            frames = sample;
            const HandPose want = handPoseAt(kSteps[n - 1], frames * kFrame);
            const std::string at = "at frame " + std::to_string(frames);
            EXPECT_NEAR(hand->getPositionX(), want.hand.x, 0.05) << at;
            EXPECT_NEAR(hand->getPositionY(), want.hand.y, 0.05) << at;
            EXPECT_NEAR(circle->getPositionX(), want.circle.x, 0.05) << at;
            EXPECT_NEAR(circle->getPositionY(), want.circle.y, 0.05) << at;
            EXPECT_NEAR(hand->getScale(), want.handScale, 1e-3) << at;
            EXPECT_NEAR(circle->getScale(), want.circleScale, 1e-3) << at;
            EXPECT_TRUE(hand->isVisible() && circle->isVisible()) << at;
        }
    }
}

}  // namespace
}  // namespace tessellon
