#include "platform/desktop/SaveNotice.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/files/FileWriteQueue.h"

namespace tessellon::desktop {

namespace {
constexpr const char* kRetryKey = "retry held writes";
}  // namespace

SaveNotice::SaveNotice() : banner_(SaveBanner::create()) {
    // A scene replaced under the banner lets it go; it is put on the new one in the same frame
    // (the replacement comes before the frame's posted work) or, after a fade, the next.
    banner_->setOnLeftStage([weak = std::weak_ptr<bool>(alive_), this] {
        eng::MainThreadQueue::shared().post([weak, this] {
            if (weak.lock() && shown_) attach();
        });
    });
    eng::SaveStatus::setListener([this](eng::SaveProblem problem) { onProblem(problem); });
    onProblem(eng::SaveStatus::current());
}

SaveNotice::~SaveNotice() {
    eng::SaveStatus::setListener(nullptr);
    banner_->setOnLeftStage(nullptr);
    eng::Director::shared().scheduler().unscheduleAllForTarget(banner_.get());
    banner_->removeFromParent();
}

void SaveNotice::onProblem(eng::SaveProblem problem) {
    if (problem == eng::SaveProblem::None) {
        shown_ = false;
        eng::Director::shared().scheduler().unschedule(banner_.get(), kRetryKey);
        banner_->removeFromParent();
        return;
    }
    banner_->setMessage(eng::SaveStatus::message(problem));
    shown_ = true;
    attach();
}

void SaveNotice::attach() {
    eng::Director& director = eng::Director::shared();
    eng::Scene* scene = director.getRunningScene();
    if (!scene) return;
    if (banner_->getParent() != scene) {
        banner_->removeFromParent();
        scene->addChild(banner_, SaveBanner::kLocalZ);
    }
    if (!director.scheduler().isScheduled(banner_.get(), kRetryKey))
        director.scheduler().scheduleOnce(
            banner_.get(), [this] { retry(); }, kRetrySeconds, kRetryKey);
}

void SaveNotice::retry() {
    eng::FileWriteQueue::retryHeld();
    // The answer comes through SaveStatus: None takes the banner away, and with it this timer.
    eng::Director::shared().scheduler().scheduleOnce(
        banner_.get(), [this] { retry(); }, kRetrySeconds, kRetryKey);
}

}  // namespace tessellon::desktop
