/*
 * Checks the scene graph: ownership and weak pointers, the order of entering and leaving the
 * stage, drawing order, opacity, tags, and conversion between coordinate spaces. Drawing is tested
 * without a renderer, by visiting the fixture's scene into a queue and reading the sorted commands
 * back, with a marker's red channel telling which node made each one. The geometry tests compare
 * against tables worked out by hand, in which y points up and positive rotation is clockwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/View.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/RenderQueue.h"
#include "support/StageFixture.h"

namespace {

using eng::Affine;
using eng::Director;
using eng::LayerColor;
using eng::Node;
using eng::Rect;
using eng::RefPtr;
using eng::RenderQueue;
using eng::Scene;
using eng::Vec2;
using eng::WeakPtr;

class SceneGraph : public eng_test::StageFixture {
  protected:
    /// A 10 × 10 solid quad whose red channel names it in the draw commands.
    static RefPtr<LayerColor> marker(std::uint8_t id) { return LayerColor::create({id, 0, 0, 255}, 10, 10); }
    /// The markers in the order the frame would draw them.
    std::vector<int> drawOrder() {
        RenderQueue queue;
        // Visits with an identity transform and full opacity, so the result depends on the graph
        // alone and no director step is needed.
        scene->visit(queue, Affine{}, 255);
        std::vector<int> ids;
        for (const auto& c : queue.sorted()) ids.push_back(c.color.r);
        return ids;
    }
};

TEST_F(SceneGraph, AWeakPointerReadsNullOnceItsNodeIsDestroyed) {
    RefPtr<Node> parent = Node::create();
    WeakPtr<Node> weakParent(parent), weakChild, copy;
    {
        RefPtr<Node> child = Node::create();
        weakChild = child;
        parent->addChild(child);
    }
    // The block's counted reference is gone by now, so this copies a weak pointer whose node lives
    // through its parent alone.
    copy = weakChild;
    EXPECT_TRUE(weakChild) << "the parent keeps its child alive";
    EXPECT_EQ(copy.get(), parent->getChildren().front().get());
    parent->removeAllChildren();
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(copy);
    // The arrow operator on an expired pointer yields null, which a caller can test before using
    // it.
    EXPECT_EQ(copy.operator->(), nullptr);
    parent.reset();
    EXPECT_FALSE(weakParent);
    EXPECT_FALSE(WeakPtr<Node>(nullptr));
}

TEST_F(SceneGraph, ANodeHasAtMostOneParent) {
    RefPtr<Node> a = Node::create(), b = Node::create(), child = Node::create();
    a->addChild(child);
    // These three additions have to be ignored: the child already has a parent, a node cannot hold
    // itself, and null is no node. To move to `b`, the child must first leave `a`.
    b->addChild(child);
    child->addChild(child);
    a->addChild(nullptr);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(a->getChildren().size(), 1u);
    EXPECT_TRUE(b->getChildren().empty());
    EXPECT_TRUE(child->getChildren().empty());
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), b.get());
}

// The base methods pass the event on to the children, so logging before Node::onEnter and after
// Node::onExit records each node's place relative to its subtree. Entering runs from the root down
// and leaving from the leaves up.
TEST_F(SceneGraph, EnterRunsParentFirstAndExitChildrenFirst) {
    struct Recorder : Node {
        std::vector<std::string>* log = nullptr;
        std::string name;
        // Logged where the base class hands on to the children.
        void onEnter() override {
            log->push_back("enter " + name);
            Node::onEnter();
        }
        void onExit() override {
            Node::onExit();
            log->push_back("exit " + name);
        }
    };
    // Declared before the nodes, which hold a raw pointer to it, so that it is destroyed after
    // them.
    std::vector<std::string> log;
    auto make = [&](std::string name) {
        RefPtr<Recorder> r(new Recorder);
        r->log = &log;
        r->name = std::move(name);
        return r;
    };
    RefPtr<Recorder> parent = make("parent"), child = make("child"), grandchild = make("grandchild");
    child->addChild(grandchild);
    parent->addChild(child);
    EXPECT_TRUE(log.empty()) << "nothing is on the stage yet";
    scene->addChild(parent);
    EXPECT_TRUE(grandchild->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "enter grandchild",
                                             "exit grandchild", "exit child", "exit parent"}));
}

TEST_F(SceneGraph, LocalZOrderDecidesDrawingOrderAroundTheParent) {
    RefPtr<LayerColor> parent = marker(100);
    scene->addChild(parent);
    // Pairs of z-order and marker id, added in this sequence. Ids 2 and 4 share -1, and ids 1 and
    // 5 share 0, to show that ties keep the order of addition.
    const std::pair<int, std::uint8_t> children[] = {{0, 1}, {-1, 2}, {5, 3}, {-1, 4}, {0, 5}, {-3, 6}};
    std::vector<Node*> byId(7, nullptr);
    for (auto [z, id] : children) {
        RefPtr<LayerColor> c = marker(id);
        // The raw pointer stays valid because the parent keeps the child.
        byId[id] = c.get();
        parent->addChild(c, z);
    }
    // Below 0 before the parent, the rest after it; equal z-orders in order of addition.
    EXPECT_EQ(drawOrder(), (std::vector<int>{6, 2, 4, 100, 1, 5, 3}));
    byId[3]->setLocalZOrder(-5);
    byId[1]->setLocalZOrder(0);  // unchanged: keeps its place
    // Now 3 is at -5, 6 at -3 and 4 at -1, all before the parent; 1 and 5 stay at 0, and 2 comes
    // last at 7.
    byId[2]->setLocalZOrder(7);
    EXPECT_EQ(drawOrder(), (std::vector<int>{3, 6, 4, 100, 1, 5, 2}));
}

// A global z-order outranks the place in the tree. The overlay hangs under the lowest node but
// draws last at 1000, and the underlay hangs under the highest but draws first at -1. Inside the
// overlay's subtree the local order still applies, so its child at -1 comes just before it: 11,
// then 10.
TEST_F(SceneGraph, GlobalZOrderDrawsASubtreeAboveOrBelowEverything) {
    RefPtr<LayerColor> low = marker(1), middle = marker(2), high = marker(3);
    scene->addChild(low, 1);
    scene->addChild(middle, 2);
    scene->addChild(high, 3);
    RefPtr<LayerColor> overlay = marker(10), overlayChild = marker(11), underlay = marker(20);
    overlay->addChild(overlayChild, -1);  // inherits the overlay's global z-order
    overlay->setGlobalZOrder(1000);
    low->addChild(overlay);
    underlay->setGlobalZOrder(-1);
    high->addChild(underlay, 4);
    EXPECT_EQ(drawOrder(), (std::vector<int>{20, 1, 2, 3, 11, 10}));
}

// The two cases differ for children. Hiding a node removes its whole subtree, so marker 4 is
// missing. Opacity 0 removes just the node's own quad, and marker 5 is still drawn because it does
// not take its parent's opacity.
TEST_F(SceneGraph, InvisibleOrFullyTransparentNodesDrawNothing) {
    RefPtr<LayerColor> hidden = marker(1), transparent = marker(2), shown = marker(3);
    hidden->addChild(marker(4));
    transparent->addChild(marker(5));
    scene->addChild(hidden);
    scene->addChild(transparent);
    scene->addChild(shown);
    hidden->setVisible(false);
    transparent->setOpacity(0);
    EXPECT_EQ(drawOrder(), (std::vector<int>{5, 3}));
}

// The switch belongs to the node that receives the opacity, not to the parent that gives it:
// `parent` never enables it, yet `cascading` is dimmed to 128 × 128 / 255, about 64. The
// grandchild, opaque itself, takes that 64 on, while `own` keeps its 200.
TEST_F(SceneGraph, OpacityCascadesOnlyWhereEnabled) {
    RefPtr<LayerColor> parent = marker(1), cascading = marker(2), own = marker(3), grandchild = marker(4);
    parent->setOpacity(128);
    cascading->setOpacity(128);
    cascading->setCascadeOpacityEnabled(true);
    own->setOpacity(200);
    grandchild->setCascadeOpacityEnabled(true);
    parent->addChild(cascading);
    parent->addChild(own);
    cascading->addChild(grandchild);
    scene->addChild(parent);
    EXPECT_EQ(cascading->getOpacity(), 128);
    EXPECT_EQ(cascading->getDisplayedOpacity(), 64);
    EXPECT_EQ(own->getDisplayedOpacity(), 200);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    RenderQueue queue;
    scene->visit(queue, Affine{}, 255);
    std::vector<int> alphas;
    for (const auto& c : queue.sorted()) alphas.push_back(c.color.a);
    // In drawing order: the parent, the cascading child, its own child, then `own`. The queued
    // colours must carry the displayed opacity, not the one that was set.
    EXPECT_EQ(alphas, (std::vector<int>{128, 64, 64, 200}));
}

TEST_F(SceneGraph, GetChildByTag) {
    RefPtr<Node> popup = Node::create(), pause = Node::create(), other = Node::create();
    // Set before the node is added; adding it without a tag argument must leave this one in place.
    pause->setTag(116);
    scene->addChild(popup, 2000, 101);
    scene->addChild(pause, 3);
    scene->addChild(other);
    EXPECT_EQ(scene->getChildByTag(101), popup.get());
    EXPECT_EQ(scene->getChildByTag(116), pause.get());
    EXPECT_EQ(popup->getLocalZOrder(), 2000);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
    popup->removeFromParent();
    EXPECT_EQ(scene->getChildByTag(101), nullptr);
    // Only direct children are found.
    pause->addChild(popup, 0, 101);
    EXPECT_EQ(scene->getChildByTag(101), nullptr);
    EXPECT_EQ(pause->getChildByTag(101), popup.get());
}

// One row of the conversion table. `position` is where the anchor lands, `anchor` is a fraction of
// `content`, and `nodePoint` is measured from the content's corner, not from the anchor.
// `worldPoint` is the result for a parent at the origin; the test adds the parent's real offset.
struct Placement {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    eng::Size content;
    Vec2 scale;
    float rotation;
    Vec2 nodePoint;
    Vec2 worldPoint;
};

// Rotation goes through sines and cosines, which are not exact in floating point even for right
// angles, so transformed points are compared within this distance.
constexpr float kTolerance = 1e-3f;

// The anchor comes off first, then scale, then rotation, then position. In "90 clockwise, wide",
// (40, 0) less (20, 10) is (20, -10), widened to (40, -10), turned to (-10, -40) and moved to (90,
// 160). Turning before scaling would give (80, 180), so this row fixes the order.
TEST_F(SceneGraph, ConvertsBetweenNodeAndWorldSpace) {
    const Placement cases[] = {
        {"plain", {100, 200}, {0, 0}, {40, 20}, {1, 1}, 0, {5, 5}, {105, 205}},
        {"anchor", {100, 200}, {0.5f, 0.5f}, {40, 20}, {1, 1}, 0, {0, 0}, {80, 190}},
        {"scale", {100, 200}, {0, 0}, {40, 20}, {2, 3}, 0, {10, 10}, {120, 230}},
        {"mirrored", {100, 200}, {0.5f, 0.5f}, {40, 20}, {-1, 1}, 0, {40, 20}, {80, 210}},
        {"90 clockwise", {100, 200}, {0.5f, 0.5f}, {40, 20}, {1, 1}, 90, {40, 20}, {110, 180}},
        {"90 clockwise, wide", {100, 200}, {0.5f, 0.5f}, {40, 20}, {2, 1}, 90, {40, 0}, {90, 160}},
        {"270 clockwise", {100, 200}, {0.5f, 0.5f}, {40, 20}, {1, 1}, 270, {40, 20}, {90, 220}},
        {"-90 like 270", {100, 200}, {0.5f, 0.5f}, {40, 20}, {1, 1}, -90, {40, 20}, {90, 220}},
        {"180", {100, 200}, {0.5f, 0.5f}, {40, 20}, {1, 1}, 180, {0, 0}, {120, 210}},
        {"45 scaled", {0, 0}, {0, 0}, {10, 10}, {2, 2}, 45, {1, 0}, {1.41421f, -1.41421f}},
    };
    // A moved parent makes sure that world coordinates include it and are not merely the parent's
    // own.
    RefPtr<Node> parent = Node::create();
    parent->setPosition(7, -3);
    scene->addChild(parent);
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        n->setContentSize(c.content);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        parent->addChild(n);
        const Vec2 offset{7, -3};
        const Vec2 world = n->convertToWorldSpace(c.nodePoint);
        EXPECT_NEAR(world.x, c.worldPoint.x + offset.x, kTolerance);
        EXPECT_NEAR(world.y, c.worldPoint.y + offset.y, kTolerance);
        const Vec2 back = n->convertToNodeSpace(c.worldPoint + offset);
        EXPECT_NEAR(back.x, c.nodePoint.x, kTolerance);
        EXPECT_NEAR(back.y, c.nodePoint.y, kTolerance);
        // Points far outside the content have to survive the round trip too. This needs an
        // invertible transform, which holds because no row has a scale of zero.
        for (const Vec2 p : {Vec2{0, 0}, Vec2{480, 800}, Vec2{-33.5f, 12.25f}}) {
            const Vec2 round = n->convertToWorldSpace(n->convertToNodeSpace(p));
            EXPECT_NEAR(round.x, p.x, kTolerance);
            EXPECT_NEAR(round.y, p.y, kTolerance);
        }
    }
}

TEST_F(SceneGraph, ConversionsFollowEveryAncestor) {
    // A scaled, rotated parent under a moved grandparent: the child's point (0, 0) lands at
    // (-2, -1) from its anchor, turned 180°, moved by (10, 0), doubled, turned 90° clockwise.
    RefPtr<Node> grandparent = Node::create(), parent = Node::create(), child = Node::create();
    grandparent->setPosition(50, 50);
    parent->setScale(2);
    parent->setRotation(90);
    child->setContentSize({4, 2});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(180);
    parent->addChild(child);
    grandparent->addChild(parent);
    scene->addChild(grandparent);
    // In the parent: (2, 1) + (10, 0) = (12, 1); doubled (24, 2); turned: (2, -24); moved: (52, 26).
    const Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 52.0f, kTolerance);
    EXPECT_NEAR(world.y, 26.0f, kTolerance);
    // The inverse undoes the steps from the outside in: (52, 26) less (50, 50) is (2, -24), turned
    // back (24, 2), halved (12, 1), less (10, 0) is (2, 1), turned 180° (-2, -1), and adding the
    // anchor's (2, 1) gives (0, 0).
    const Vec2 local = child->convertToNodeSpace({52, 26});
    EXPECT_NEAR(local.x, 0.0f, kTolerance);
    EXPECT_NEAR(local.y, 0.0f, kTolerance);
}

// The layer's origin has to land exactly on its position. If a centred anchor counted, a 480 × 800
// layer at (10, 20) would start at (-230, -380) instead.
TEST_F(SceneGraph, LayersAndScenesIgnoreTheirAnchorForPosition) {
    RefPtr<eng::Layer> layer = eng::Layer::create();
    layer->setPosition(10, 20);
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), (eng::Size{480, 800}));
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), (Vec2{10, 20}));
    EXPECT_EQ(layer->convertToNodeSpace({240, 400}), (Vec2{230, 380}));
}

// The centre stays at (100, 100) in every case. A quarter turn swaps the sides, so 40 × 20 becomes
// 20 × 40 with its corner at (90, 80). The mirrored case shows that a negative scale still yields
// a positive size.
TEST_F(SceneGraph, BoundingBoxInTheParentCoversTheTransformedContent) {
    struct Case {
        Vec2 scale;
        float rotation;
        Rect expected;
    };
    const Case cases[] = {
        {{1, 1}, 0, {80, 90, 40, 20}},
        {{2, 2}, 0, {60, 80, 80, 40}},
        {{1, 1}, 90, {90, 80, 20, 40}},
        {{-1, 1}, 270, {90, 80, 20, 40}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> n = Node::create();
        n->setContentSize({40, 20});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(100, 100);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        const Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, kTolerance) << c.rotation;
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, kTolerance) << c.rotation;
        EXPECT_NEAR(box.size.x, c.expected.size.x, kTolerance) << c.rotation;
        EXPECT_NEAR(box.size.y, c.expected.size.y, kTolerance) << c.rotation;
    }
}

}  // namespace
