#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Director.h"

namespace eng_test {

/// One stepped frame of the stage.
inline constexpr double kStageFrame = 1.0 / 60.0;

/// The engine on its own: a running scene on a headless 480 × 800 view, frames stepped by
/// hand, 1/60 s each. Every test starts on a fresh director.
class StageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director& d = eng::Director::shared();
        d.reset();
        d.setView(eng::HeadlessView::create("stage", {480, 800}));
        scene = eng::Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override { eng::Director::shared().reset(); }

    static void advance(int frames) {
        for (int i = 0; i < frames; ++i) eng::Director::shared().step(kStageFrame);
    }
    static std::uint64_t frameNow() { return eng::Director::shared().frameCount(); }
    /// A plain node on the stage.
    eng::RefPtr<eng::Node> addNode(eng::Vec2 at = {}) {
        eng::RefPtr<eng::Node> n = eng::Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }

    eng::RefPtr<eng::Scene> scene;
};

}  // namespace eng_test
