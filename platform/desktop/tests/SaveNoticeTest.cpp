// The desktop's notice that progress cannot be saved: the banner is over the running scene while
// SaveStatus reports a problem, follows a new scene, and its retry wakes the sleeping loop every
// few seconds; with no problem the loop sleeps until an input.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/files/SaveStatus.h"
#include "platform/desktop/SaveNotice.h"
#include "support/StageFixture.h"

namespace tessellon::desktop {
namespace {

using eng::SaveProblem;
using eng::SaveStatus;

class SaveNoticeTest : public eng_test::StageFixture {
  protected:
    void SetUp() override {
        StageFixture::SetUp();
        SaveStatus::reset();
        eng::MainThreadQueue::shared().clear();
    }
    void TearDown() override {
        SaveStatus::reset();
        eng::MainThreadQueue::shared().clear();
        StageFixture::TearDown();
    }
    static double idleSeconds() { return eng::Director::shared().secondsUntilFrameNeeded(); }
};

TEST_F(SaveNoticeTest, TheBannerShowsWhileSavesFailFollowsTheSceneAndItsRetryWakesTheLoop) {
    SaveNotice notice;
    advance(1);
    EXPECT_FALSE(notice.isShown());
    EXPECT_TRUE(std::isinf(idleSeconds())) << "nothing failed: the loop sleeps until an input";

    SaveStatus::report(SaveProblem::DiskFull);  // as the writer thread does
    EXPECT_EQ(idleSeconds(), 0.0) << "the report wakes the loop";
    advance(1);
    ASSERT_TRUE(notice.isShown());
    EXPECT_EQ(notice.banner().getParent(), scene.get());
    EXPECT_EQ(notice.banner().getMessage(), "Progress cannot be saved: the disk is full");
    EXPECT_GT(notice.banner().getLocalZOrder(), 1000) << "above the popups";
    EXPECT_GT(idleSeconds(), SaveNotice::kRetrySeconds - 0.1);
    EXPECT_LE(idleSeconds(), SaveNotice::kRetrySeconds) << "the retry wakes the sleeping loop";
    advance(static_cast<int>(SaveNotice::kRetrySeconds * 60) + 1);
    EXPECT_LE(idleSeconds(), SaveNotice::kRetrySeconds) << "and again after each retry";

    auto next = eng::Scene::create();
    eng::Director::shared().replaceScene(next);
    advance(2);
    EXPECT_EQ(notice.banner().getParent(), next.get()) << "it follows the new scene";
    EXPECT_LE(idleSeconds(), SaveNotice::kRetrySeconds);

    SaveStatus::report(SaveProblem::FolderNotWritable);
    advance(1);
    EXPECT_EQ(notice.banner().getMessage(), "Progress cannot be saved: the folder cannot be written");

    SaveStatus::report(SaveProblem::None);
    advance(1);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(notice.banner().getParent(), nullptr);
    advance(1);
    EXPECT_TRUE(std::isinf(idleSeconds())) << "no retry left once everything is saved";
}

TEST_F(SaveNoticeTest, AProblemReportedBeforeTheNoticeIsShownAtOnce) {
    SaveStatus::report(SaveProblem::IoError);
    eng::MainThreadQueue::shared().clear();  // reported before anyone listened
    SaveNotice notice;
    EXPECT_TRUE(notice.isShown());
    EXPECT_EQ(notice.banner().getMessage(), "Progress cannot be saved: the disk reported an error");
}

}  // namespace
}  // namespace tessellon::desktop
