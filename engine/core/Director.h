#pragma once

#include <cstdint>

#include "engine/app/View.h"
#include "engine/core/ActionManager.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/RenderQueue.h"

namespace eng {

/// Runs the frames. step(dt) is exactly one frame: apply a pending scene replacement, advance
/// the actions and the one-shot callbacks, run work handed over by other threads, advance a
/// fade, and draw when anything changed. Nothing here reads the wall clock.
class Director {
  public:
    static Director& shared();

    void setView(RefPtr<View> view);
    View* getView() const { return view_.get(); }
    Size getDesignSize() const;

    void runWithScene(RefPtr<Scene> scene);
    /// Takes effect at the next frame; the old scene is then removed with its actions,
    /// callbacks and (through its nodes' onExit) listeners.
    void replaceScene(RefPtr<Scene> scene);
    /// Fades to black in half the duration, swaps, fades back in. Touches and keys are
    /// ignored while it runs; the new scene runs (and is the running scene) from its start.
    void replaceSceneWithFade(RefPtr<Scene> scene, double duration);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return fade_.active; }

    void step(double dt);

    /// After a frame: how many seconds may pass before a frame could change anything. 0 while
    /// an action runs, a scene replacement or fade is on its way, posted work waits, a touch is
    /// held or the scene waits to be drawn; otherwise the time until the next one-shot callback,
    /// or infinity when only input or posted work can change anything. The platform loop may
    /// stop asking for frames for that long (see FramePacer::wake).
    double secondsUntilFrameNeeded() const;
    /// The platform loop slept `seconds` without frames: the one-shot callbacks count that time
    /// as if the frames had run, so a callback due in 0.85 s still runs at 0.85 s.
    void creditSleptTime(double seconds) { scheduler_.advanceWithoutRunning(seconds); }
    /// Draws the current frame even when nothing changed (window exposed or resized).
    void forceRedraw() { drawnRevision_ = 0; }
    /// Draws into the view's renderer if it has one; returns whether anything was drawn.
    bool drawFrame();
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t frameCount() const { return frames_; }

    /// Stopped: step() does nothing, so every action and callback stays where it is.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    /// Asks the platform loop to quit.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    ActionManager& actionManager() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return events_; }

    /// What reset() does with the loaded textures and sprite frames.
    enum class Pictures { Drop, Keep };
    /// Drops every scene, action, callback and listener, and the cached pictures unless asked
    /// to keep them (pictures never change once loaded, so a new run may share them).
    void reset(Pictures pictures = Pictures::Drop);

  private:
    static Node* movedScreen(Node& scene);
    Director() = default;
    void applyPendingScene();
    void swapTo(RefPtr<Scene> scene);
    void advanceFade(double dt);

    RefPtr<View> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    double pendingFade_ = 0.0;
    struct Fade {
        bool active = false;
        RefPtr<Scene> outgoing;
        double duration = 0, elapsed = 0;
    } fade_;
    RefPtr<LayerColor> fadeLayer_;
    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher events_;
    RenderQueue queue_;
    std::uint64_t drawnRevision_ = 0;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t frames_ = 0;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ending_ = false;
};

}  // namespace eng
