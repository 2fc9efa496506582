#include "engine/core/Director.h"

#include <algorithm>
#include <limits>

#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// Absorbs the rounding of summed frame times, so that 15 frames of 1/60 s make 0.25 s.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Director& Director::shared() {
    static Director* d = new Director;  // never destroyed: nodes may outlive static destruction order
    return *d;
}

void Director::setView(RefPtr<View> view) {
    view_ = std::move(view);
    // A new view has drawn nothing yet, even if the scene revision has not moved.
    forceRedraw();
}

Size Director::getDesignSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{480, 800};
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    // With no scene running the new one enters at once; otherwise it waits for the next step().
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    Node::markSceneChanged();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    pending_ = std::move(scene);
    pendingFade_ = 0.0;
}

void Director::replaceSceneWithFade(RefPtr<Scene> scene, double duration) {
    if (!scene) return;
    pending_ = std::move(scene);
    pendingFade_ = duration;
}

void Director::swapTo(RefPtr<Scene> scene) {
    RefPtr<Scene> old = std::move(running_);
    // Set before the old scene exits, so getRunningScene() already returns the new one during its
    // onExit().
    running_ = std::move(scene);
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    if (!running_->isRunning()) running_->onEnter();
    Node::markSceneChanged();
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // Emptied before any scene code runs, so a replacement requested from onEnter() or onExit() is
    // kept for the next frame.
    RefPtr<Scene> next = std::move(pending_);
    if (fade_.active) {  // a replacement during a fade: finish the fade at once
        RefPtr<Scene> out = std::move(fade_.outgoing);
        fade_ = {};
        events_.setEnabled(true);
        if (out) {
            if (out->isRunning()) out->onExit();
            out->cleanup();
        }
    }
    if (pendingFade_ <= 0.0 || !running_) {
        swapTo(std::move(next));
        return;
    }
    fade_.active = true;
    fade_.outgoing = running_;
    fade_.duration = pendingFade_;
    fade_.elapsed = 0.0;
    running_ = std::move(next);
    // Unlike in swapTo(), the new scene enters before the old one exits; the old one stays until
    // the fade ends.
    running_->onEnter();
    events_.setEnabled(false);
    if (!fadeLayer_) fadeLayer_ = LayerColor::create({0, 0, 0, 0});
}

void Director::advanceFade(double dt) {
    if (!fade_.active) return;
    fade_.elapsed += dt;
    // The overlay's opacity depends on elapsed time, so a redraw is needed even if no node moved.
    Node::markSceneChanged();
    if (fade_.elapsed + kTimeEpsilon < fade_.duration) return;
    RefPtr<Scene> out = std::move(fade_.outgoing);
    fade_ = {};
    if (out) {
        if (out->isRunning()) out->onExit();
        out->cleanup();
    }
    events_.setEnabled(true);
}

void Director::step(double dt) {
    if (!animating_) return;
    ++frames_;
    // Work started from here on (a new scene's onEnter, an action's call back) belongs to this
    // frame and so first advances in the next one.
    actions_.beginFrame();
    scheduler_.beginFrame();
    applyPendingScene();
    actions_.update(dt);
    scheduler_.update(dt);
    MainThreadQueue::shared().drain();
    advanceFade(dt);
    drawFrame();
}

double Director::secondsUntilFrameNeeded() const {
    if (!animating_) return std::numeric_limits<double>::infinity();  // step() does nothing
    // The redraw test needs a renderer: without one drawFrame() never updates drawnRevision_, and
    // the loop could never sleep.
    const bool busy = pending_ || fade_.active || actions_.hasRunningActions() ||
                      MainThreadQueue::shared().pending() > 0 || events_.hasActiveTouches() ||
                      (running_ && view_ && view_->getRenderer() && drawnRevision_ != Node::sceneRevision());
    return busy ? 0.0 : scheduler_.secondsUntilNextDue();
}

namespace {

bool onlyMoved(const Node& n) {
    return n.isVisible() && n.getOpacity() == 255 && n.getScaleX() == 1 && n.getScaleY() == 1 &&
           n.getRotation() == 0 && n.getGlobalZOrder() == 0;
}

}  // namespace

// The node whose position moves the whole screen: the scene, or, while the scene rests, the one
// layer it holds (a scene of this game holds its screen's layer, which a shake moves). None if
// either is turned, scaled, faded or drawn at a global z of its own, where moving the output
// would not show the same.
Node* Director::movedScreen(Node& scene) {
    if (!onlyMoved(scene)) return nullptr;
    const Affine placed = scene.nodeToParentTransform();
    if (placed.tx != 0 || placed.ty != 0 || scene.getChildren().size() != 1) return &scene;
    Node& layer = *scene.getChildren().front();
    return onlyMoved(layer) ? &layer : &scene;
}

bool Director::drawFrame() {
    Renderer* r = view_ ? view_->getRenderer() : nullptr;
    if (!r || !running_) return false;
    if (drawnRevision_ == Node::sceneRevision()) return false;
    drawnRevision_ = Node::sceneRevision();
    queue_.clear();
    const bool secondHalf = fade_.active && (fade_.elapsed + kTimeEpsilon) * 2.0 >= fade_.duration;
    Node* shown = fade_.active && !secondHalf && fade_.outgoing ? fade_.outgoing.get() : running_.get();
    // A screen moved as a whole (a shaking layer) is drawn where it rests by a renderer that can
    // move its output instead: then only what changes in it is drawn. Not during a fade, whose
    // overlay does not move.
    Node* screen = nullptr;
    if (r->movesOutput()) {
        screen = fade_.active ? nullptr : movedScreen(*shown);
        r->setOutputOffset(screen ? screen->getPosition() : Vec2{});
    }
    if (screen)
        screen->visitAsRootAt(queue_, {});
    else
        shown->visit(queue_, Affine{}, 255);
    if (fade_.active && fadeLayer_) {
        const double half = fade_.duration * 0.5;
        double k = secondHalf ? 1.0 - (fade_.elapsed - half) / half : fade_.elapsed / half;
        k = std::clamp(k, 0.0, 1.0);
        fadeLayer_->setContentSize(getDesignSize());
        fadeLayer_->setOpacity(static_cast<std::uint8_t>(k * 255.0));
        queue_.pushGlobalZ(1e9f);
        fadeLayer_->visit(queue_, Affine{}, 255);
        queue_.popGlobalZ();
    }
    r->render(queue_.sorted(), getDesignSize());
    r->present();
    // Drawing the fade overlay touched the scene revision; the frame is drawn as it is.
    drawnRevision_ = Node::sceneRevision();
    ++framesDrawn_;
    return true;
}

void Director::reset(Pictures pictures) {
    pending_.reset();
    // Scenes leave while the action, callback and event managers still hold their entries; those
    // are cleared afterwards.
    if (fade_.outgoing) {
        fade_.outgoing->onExit();
        fade_.outgoing->cleanup();
    }
    fade_ = {};
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    fadeLayer_.reset();
    actions_.clear();
    scheduler_.clear();
    events_.clear();
    // A fade cut short above would otherwise leave input disabled.
    events_.setEnabled(true);
    MainThreadQueue::shared().clear();
    if (pictures == Pictures::Drop) {
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
    }
    queue_.clear();
    animating_ = true;
    ending_ = false;
    frames_ = 0;
    forceRedraw();
}

}  // namespace eng
