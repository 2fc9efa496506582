#pragma once

#include <memory>

#include "engine/files/SaveStatus.h"
#include "ui/SaveBanner.h"

namespace tessellon::desktop {

/// How the desktop shows that the player's progress cannot be saved: while SaveStatus reports
/// a problem, the SaveBanner is over whatever scene runs (it moves to each new scene), and the
/// held writes are tried again every few seconds. The retry is a one-shot callback on the shown
/// banner, so the sleeping frame loop wakes for it, and an idle game with nothing to retry keeps
/// sleeping. Main thread only; one at a time, installed once the first scene runs.
class SaveNotice {
  public:
    static constexpr double kRetrySeconds = 3.0;

    SaveNotice();
    ~SaveNotice();
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    /// The banner, shown or not (tests and screenshots look at it).
    const SaveBanner& banner() const { return *banner_; }
    bool isShown() const { return shown_; }

  private:
    void onProblem(eng::SaveProblem problem);
    /// Puts the banner on the running scene, if it is not there, and arms the retry.
    void attach();
    void retry();

    eng::RefPtr<SaveBanner> banner_;
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for work posted to the main thread
};

}  // namespace tessellon::desktop
