// The one touch button: press and release inside call back once, a release outside calls
// nothing, and the image is back at its normal scale either way.

#include "ui/MButton.h"

#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace tessellon {
namespace {

constexpr eng::Vec2 kAt{240, 400};

class MButtonTest : public tessellon_test::GameFixture {
  protected:
    // The base set-up comes first because it brings up the layer that the button is added to.
    void SetUp() override {
        GameFixture::SetUp();
        // The last two numbers are the scales of the image: 0.7 at rest and 0.67 while pressed.
        button_ = MButton::createButtonWithFrameNameScaleTotal(
            "button_home.png", "button_home.png", [this](eng::Node*) { ++calls_; }, -3000, 0.7f, 0.67f);
        button_->setPosition(kAt);
        runningLayer()->addChild(button_);
        step();
        // The tests rely on a real width: without one, outside() would equal kAt and a release 3
        // units off centre would miss.
        ASSERT_GT(button_->rect().size.x, 10.0f);
    }

    // A full width from the centre lies half a width beyond the right edge.
    eng::Vec2 outside() const { return kAt + eng::Vec2(button_->rect().size.x, 0); }

    eng::RefPtr<MButton> button_;
    int calls_ = 0;
};

TEST_F(MButtonTest, ATapInsideCallsBackOnceAfterTheImageIsRestored) {
    touchDown(kAt);
    EXPECT_TRUE(button_->isSelected());
    EXPECT_FLOAT_EQ(button_->getImage()->getScaleX(), 0.67f);
    EXPECT_FLOAT_EQ(button_->getImage()->getScaleY(), 0.67f);
    // The finger may drift between press and release, as long as it lifts inside the rectangle.
    touchUp(kAt + eng::Vec2(3, 3));
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(button_->isSelected());
    EXPECT_FLOAT_EQ(button_->getImage()->getScaleX(), 0.7f);
}

TEST_F(MButtonTest, AReleaseOutsideCallsNothingRestoresTheImageAndLeavesTheButtonSelected) {
    touchDown(kAt);
    touchMove(outside());
    touchUp(outside());
    EXPECT_EQ(calls_, 0);
    EXPECT_FLOAT_EQ(button_->getImage()->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(button_->getImage()->getScaleY(), 0.7f);
    EXPECT_TRUE(button_->isSelected()) << "only a release inside clears the flag";

    // The flag left set by the outside release must not block a new press.
    tap(kAt);
    EXPECT_EQ(calls_, 1) << "the next tap works as usual";
    EXPECT_FALSE(button_->isSelected());
}

}  // namespace
}  // namespace tessellon
