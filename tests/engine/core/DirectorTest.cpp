/*
 * Steps the shared director frame by frame and checks how scenes are replaced, faded, frozen and
 * drawn while shaken. Scenes append their enter, exit, touch, tick and timer events to a log owned
 * by the fixture, and the tests compare that log with the exact order expected. Weak pointers tell
 * whether a replaced scene was really destroyed, so a test must first give up its own counted
 * reference to it. The drawing tests swap in a renderer that records the corners and the output
 * offset of the last frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Renderer.h"

namespace {

using eng::CallFunc;
using eng::DelayTime;
using eng::Director;
using eng::ListenerRegistration;
using eng::MoveBy;
using eng::Node;
using eng::RefPtr;
using eng::RepeatForever;
using eng::Scene;
using eng::Sequence;
using eng::Touch;
using eng::TouchListener;
using eng::WeakPtr;

constexpr double kFrame = 1.0 / 60.0;

// A scene with a touch listener that lives as long as the scene, a moving child, a repeating
// action and a scheduled call back: everything a replacement has to take down with it.
class BusyScene : public Scene {
  public:
    static RefPtr<BusyScene> create(std::vector<std::string>* log, std::string name) {
        RefPtr<BusyScene> s(new BusyScene);
        s->log_ = log;
        s->name_ = std::move(name);
        RefPtr<Node> mover = Node::create();
        s->mover = mover.get();
        s->addChild(mover);
        RefPtr<TouchListener> l = TouchListener::create();
        l->swallowTouches = true;
        // Captures a raw pointer, so the handler adds no reference to the scene. A counted one
        // would let the scene's own listener keep the scene alive, and the weak-pointer checks
        // could not see it go.
        l->onTouchBegan = [s = s.get()](Touch&) {
            s->log_->push_back(s->name_ + ":touch");
            return true;
        };
        // Registered at creation, not on entering: a scene waiting to replace another already has
        // its listener in the dispatcher, at the same priority as the running scene's.
        Director::shared().eventDispatcher().addTouchListener(l, -10);
        s->registration_ = ListenerRegistration(&Director::shared().eventDispatcher(), l);
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + ":enter");
        // 60 units in 0.5 s is 2 units a frame at 60 frames a second, which the position checks
        // below count on.
        mover->runAction(MoveBy::create(0.5, {60, 0}));
        // One tick every 0.1 s, that is every 6 frames; the timer below falls due after 0.45 s, or
        // 27 frames, between the ticks of frames 24 and 30.
        runAction(RepeatForever::create(Sequence::create(
            {DelayTime::create(0.1), CallFunc::create([this] { log_->push_back(name_ + ":tick"); })})));
        scheduleOnce([this] { log_->push_back(name_ + ":timer"); }, 0.45, "timer");
    }
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Scene::onExit();
    }

    Node* mover = nullptr;  // a child: lives as long as the scene

  private:
    BusyScene() = default;
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    ListenerRegistration registration_;
};

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The director is shared by the whole process, so each test starts by clearing what an
        // earlier one may have left. The view is set after the reset, not before it.
        Director::shared().reset();
        Director::shared().setView(eng::HeadlessView::create("director", {480, 800}));
    }
    // Scenes hold a raw pointer to `log`, so the director has to let go of them here, while the
    // fixture's members still exist.
    void TearDown() override { Director::shared().reset(); }

    static Director& director() { return Director::shared(); }
    static void advance(int frames) {
        for (int i = 0; i < frames; ++i) director().step(kFrame);
    }
    static void touch() {
        director().eventDispatcher().touchBegan(0, {10, 10});
        director().eventDispatcher().touchEnded(0, {10, 10});
    }
    // Hands over the entries and leaves the log empty, so that the next check sees just what was
    // logged since this one.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Scenes, ReplacementTakesEffectAtTheNextStepAndDestroysTheOldScene) {
    // The inner block drops the test's own reference to the old scene. From then on the weak
    // pointer reads null as soon as the engine lets go of it.
    WeakPtr<BusyScene> weakOld;
    {
        RefPtr<BusyScene> old = BusyScene::create(&log, "old");
        weakOld = old;
        director().runWithScene(old);
    }
    advance(3);
    RefPtr<BusyScene> next = BusyScene::create(&log, "new");
    director().replaceScene(next);
    EXPECT_EQ(director().getRunningScene(), weakOld.get());
    // Both scenes have a listener registered by now, yet the log must show the old one alone
    // taking this touch.
    touch();
    EXPECT_TRUE(weakOld);
    EXPECT_EQ(takeLog(), (Log{"old:enter", "old:touch"}));
    advance(1);
    EXPECT_FALSE(weakOld);
    EXPECT_EQ(director().getRunningScene(), next.get());
    EXPECT_EQ(takeLog(), (Log{"old:exit", "new:enter"}));
    // Only the new scene's two actions, one call back and one listener are left.
    EXPECT_EQ(director().actionManager().size(), 2u);
    EXPECT_EQ(director().scheduler().size(), 1u);
    EXPECT_EQ(director().eventDispatcher().touchListenerCount(), 1u);
    // Counted from the step that entered the scene, ticks come at frames 6, 12, 18 and 24, the
    // timer at 27 and a fifth tick at 30, which gives the order expected below.
    advance(30);
    touch();
    EXPECT_EQ(takeLog(),
              (Log{"new:tick", "new:tick", "new:tick", "new:tick", "new:timer", "new:tick", "new:touch"}));
}

// Requests a replacement while the dispatcher is still delivering a touch to the old scene's
// listeners. The old scene exits in the following step, after "pressed" has been logged. The scene
// named "new" is superseded before it ever enters, so it leaves no entry.
TEST_F(Scenes, AButtonOfTheOldSceneMayReplaceItFromItsOwnHandler) {
    WeakPtr<BusyScene> weakOld;
    {
        RefPtr<BusyScene> old = BusyScene::create(&log, "old");
        weakOld = old;
        director().runWithScene(old);
    }
    RefPtr<TouchListener> button = TouchListener::create();
    button->onTouchBegan = [](Touch&) { return true; };
    button->onTouchEnded = [this](Touch&) {
        log.push_back("pressed");
        director().replaceScene(BusyScene::create(&log, "new"));
        director().replaceScene(BusyScene::create(&log, "newer"));  // the last request wins
    };
    director().eventDispatcher().addTouchListener(button, -2000);
    {
        // The registration covers just this touch; the button is out of the dispatcher before the
        // step that swaps the scenes.
        ListenerRegistration buttonRegistration(&director().eventDispatcher(), button);
        touch();
    }
    advance(1);
    EXPECT_FALSE(weakOld);
    EXPECT_EQ(takeLog(), (Log{"old:enter", "old:touch", "pressed", "old:exit", "newer:enter"}));
}

// The frame counts are duration times 60: 0.2 s gives 12 steps, of which the first makes the new
// scene the running one and the other 11 run in the loop. The old scene has to survive until the
// last of them, so here, unlike in a plain replacement, "new:enter" comes before "old:exit".
TEST_F(Scenes, FadeMakesTheNewSceneRunAtOnceAndDropsTouchesUntilItEnds) {
    struct Case {
        double duration;
        int frames;
    };
    for (const Case c : {Case{0.5, 30}, Case{0.2, 12}, Case{0.25, 15}}) {
        SCOPED_TRACE(c.duration);
        // Reset comes before the clear, so anything the previous case's scenes log on their way
        // out is thrown away too.
        director().reset();
        log.clear();
        WeakPtr<BusyScene> weakOld;
        {
            RefPtr<BusyScene> old = BusyScene::create(&log, "old");
            weakOld = old;
            director().runWithScene(old);
        }
        RefPtr<BusyScene> next = BusyScene::create(&log, "new");
        director().replaceSceneWithFade(next, c.duration);
        EXPECT_FALSE(director().isInTransition());
        advance(1);
        EXPECT_EQ(director().getRunningScene(), next.get());
        EXPECT_TRUE(director().isInTransition());
        for (int i = 1; i < c.frames; ++i) {
            // Touched before every remaining step of the fade; the single "new:touch" expected
            // below proves that none of these got through.
            touch();
            ASSERT_TRUE(weakOld) << "frame " << i;
            advance(1);
        }
        EXPECT_FALSE(weakOld);
        EXPECT_FALSE(director().isInTransition());
        touch();
        Log entries = takeLog();
        // Ticks and timers depend on the fade's length, so they are taken out to let one expected
        // log serve the three cases.
        std::erase_if(entries,
                      [](const std::string& e) { return e.ends_with(":tick") || e.ends_with(":timer"); });
        EXPECT_EQ(entries, (Log{"old:enter", "new:enter", "old:exit", "new:touch"}));
        // The new scene's actions ran through the fade: the 0.5 s move it started on entering,
        // in the first frame, ends 30 frames later.
        advance(30 - c.frames);
        // With a 0.2 s fade, 12 + 18 = 30 steps have run, the entering one included, so the move
        // has had 29 of its 30 frames and stands near 58. The next step completes it.
        EXPECT_LT(next->mover->getPositionX(), 60.0f);
        advance(1);
        EXPECT_EQ(next->mover->getPositionX(), 60.0f);
    }
}

// Ten frames into a 60-frame fade both earlier scenes are still held by the transition. One step
// after the new request both must be gone, and the last touch shows that the block on touches went
// with the fade.
TEST_F(Scenes, AReplacementDuringAFadeEndsTheFadeAtOnce) {
    WeakPtr<BusyScene> weakFirst, weakSecond;
    {
        RefPtr<BusyScene> first = BusyScene::create(&log, "first"),
                          second = BusyScene::create(&log, "second");
        weakFirst = first;
        weakSecond = second;
        director().runWithScene(first);
        director().replaceSceneWithFade(second, 1.0);
    }
    advance(10);
    RefPtr<BusyScene> third = BusyScene::create(&log, "third");
    director().replaceScene(third);
    advance(1);
    EXPECT_FALSE(weakFirst);
    EXPECT_FALSE(weakSecond);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), third.get());
    touch();
    EXPECT_EQ(takeLog().back(), "third:touch");
}

// Steps taken while stopped count no frames: 10 before, 100 ignored, then 20 more make 30. The
// pause leaves no gap in the timing either, since ticks resume at frames 12, 18 and 24, the timer
// runs at 27 and the last tick at 30.
TEST_F(Scenes, StoppedAnimationFreezesActionsAndCallBacksWhereTheyAre) {
    RefPtr<BusyScene> scene = BusyScene::create(&log, "s");
    director().runWithScene(scene);
    advance(10);
    const float x = scene->mover->getPositionX();
    EXPECT_FLOAT_EQ(x, 20.0f);
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    advance(100);
    EXPECT_EQ(scene->mover->getPositionX(), x);
    EXPECT_EQ(director().frameCount(), 10u);
    EXPECT_EQ(takeLog(), (Log{"s:enter", "s:tick"}));
    director().startAnimation();
    advance(1);
    EXPECT_FLOAT_EQ(scene->mover->getPositionX(), 22.0f);
    advance(19);
    // The end of a move is compared exactly, the positions on the way with a tolerance: float
    // steps may be slightly off, but the finished action has to land on its target.
    EXPECT_EQ(scene->mover->getPositionX(), 60.0f);
    EXPECT_EQ(director().frameCount(), 30u);
    EXPECT_EQ(takeLog(), (Log{"s:tick", "s:tick", "s:tick", "s:timer", "s:tick"}));
}

// A renderer that can move its whole output, as the page's canvas does: it keeps the last
// frame's corners and the offset it was handed.
class MovingRenderer : public eng::Renderer {
  public:
    explicit MovingRenderer(bool moves) : moves_(moves) {}
    void render(const std::vector<eng::DrawCommand>& commands, eng::Size) override {
        // Cleared on each call, so `corners` describes one frame and can be compared with a copy
        // taken earlier.
        corners.clear();
        for (const eng::DrawCommand& c : commands)
            for (const eng::Vec2& p : c.corners) corners.push_back(p);
    }
    void present() override {}
    bool movesOutput() const override { return moves_; }
    void setOutputOffset(eng::Vec2 units) override { offset = units; }

    std::vector<eng::Vec2> corners;
    eng::Vec2 offset;

  private:
    bool moves_;
};

// A shaken screen, drawn by `renderer`: one layer in a scene, with two coloured panels in it,
// run and drawn once at rest. The director's view goes back to one without a renderer at the
// end, before the renderer goes.
struct ShakenScreen {
    MovingRenderer& renderer;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<eng::Layer> layer = eng::Layer::create();
    std::vector<eng::Vec2> atRest;

    explicit ShakenScreen(MovingRenderer& r) : renderer(r) {
        // Sizes and places with fractions make rounding visible: adding a shake to the corners and
        // taking it off again could change their last bits, and the comparison with `atRest` is
        // exact.
        for (const float x : {10.0f, 250.0f}) {
            RefPtr<eng::LayerColor> panel = eng::LayerColor::create({200, 100, 50, 255}, 120.5f, 77.25f);
            panel->setPosition(x, 333.3f);
            layer->addChild(panel);
        }
        scene->addChild(layer);
        Director::shared().setView(eng::HeadlessView::create("shaken", {480, 800}, &renderer));
        Director::shared().runWithScene(scene);
        // The corners exist only after a step has drawn the scene, so the rest position is copied
        // after it.
        Director::shared().step(kFrame);
        atRest = renderer.corners;
    }
    ~ShakenScreen() { Director::shared().setView(eng::HeadlessView::create("director", {480, 800})); }
    // A copy would put the shared view back a second time when destroyed, so copying is ruled out.
    ShakenScreen(const ShakenScreen&) = delete;
    ShakenScreen& operator=(const ShakenScreen&) = delete;
};

TEST_F(Scenes, AScreenShakenAsAWholeIsDrawnAtRestByARendererThatMovesItsOutput) {
    MovingRenderer moving(true);
    ShakenScreen screen(moving);
    // Without this, two empty lists would compare equal and the test would pass with nothing
    // drawn.
    ASSERT_FALSE(screen.atRest.empty());
    for (const eng::Vec2 shake : {eng::Vec2{1.37f, -2.11f}, eng::Vec2{-0.3f, 0.7f}}) {
        // The layer's position is expected to reach the renderer as the output offset, leaving the
        // draw commands as they were at rest.
        screen.layer->setPosition(shake.x, shake.y);
        advance(1);
        EXPECT_EQ(moving.corners, screen.atRest) << "the same corners as at rest";
        EXPECT_EQ(moving.offset, shake);
    }
    // A scene that holds more than its one layer moves as drawn: only its own place is left out.
    screen.scene->addChild(Node::create());
    // The layer still has the last shake, (-0.3, 0.7). With a second child in the scene that shift
    // has to show up in the corners, and the offset has to return to zero.
    advance(1);
    EXPECT_EQ(moving.offset, (eng::Vec2{}));
    EXPECT_NE(moving.corners, screen.atRest);
}

TEST_F(Scenes, ARendererThatCannotMoveItsOutputDrawsTheShakenScreenWhereItIs) {
    MovingRenderer fixed(false);
    ShakenScreen screen(fixed);
    screen.layer->setPosition(2, 3);
    advance(1);
    ASSERT_EQ(fixed.corners.size(), screen.atRest.size());
    // With no output offset available, the shift is part of the drawn corners: each compared
    // coordinate is the rest value plus (2, 3).
    EXPECT_EQ(fixed.corners.front(), screen.atRest.front() + eng::Vec2(2, 3));
    EXPECT_EQ(fixed.offset, (eng::Vec2{}));
}

}  // namespace
