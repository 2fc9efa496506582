#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Affine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace eng {

class Action;
class RenderQueue;

/// A node of the scene graph. A parent keeps its children alive through RefPtr; the child's
/// pointer to its parent is plain (the parent always outlives its link to the child).
///
/// Positions are in design units, origin bottom left, y up; the position is where the anchor
/// point lies in the parent. Rotation is in degrees, clockwise. Children with a negative local
/// z-order are drawn before their parent, the rest after it; equal z-orders keep the order of
/// addition. A non-zero global z-order draws the node (and its subtree) above or below
/// everything of lower or higher global z-order.
class Node : public Ref {
  public:
    static RefPtr<Node> create();
    ~Node() override;

    // Hierarchy.
    void addChild(const RefPtr<Node>& child);
    void addChild(const RefPtr<Node>& child, int localZOrder);
    void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    /// Detaches from the parent. With cleanup, the node's (and its subtree's) actions and
    /// scheduled callbacks are stopped. Safe inside the node's own action callback.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }

    // Geometry.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Normalised: (0, 0) bottom left, (1, 1) top right.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    /// When set, the anchor point does not shift the node (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);

    Affine nodeToParentTransform() const;
    /// The transform the node would have at `position` instead of its own.
    Affine nodeToParentTransformAt(Vec2 position) const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The node's content rectangle in its parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    // Appearance.
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    void setOpacity(std::uint8_t o);
    std::uint8_t getOpacity() const { return opacity_; }
    /// Opacity times the parents' opacities when cascading is enabled on this node.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on);
    void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }

    // Lifecycle: enter runs parent first, exit children first.
    virtual void onEnter();
    virtual void onExit();
    /// Stops every action and scheduled callback of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions (owned by the director's action manager, stopped with the node).
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;

    // Scheduler: callbacks that die with the node.
    void scheduleOnce(std::function<void()> fn, double delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Drawing.
    void visit(RenderQueue& queue, const Affine& parentWorld, std::uint8_t parentOpacity);
    /// Visits the node as the frame's root placed at `position` instead of its own (a moved
    /// scene drawn where it rests, by a renderer that moves its whole output instead).
    void visitAsRootAt(RenderQueue& queue, Vec2 position);
    virtual void draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity);

    /// Render-cached: the node and its subtree are collected once and then drawn as one group,
    /// which a renderer that supports it keeps as a picture of the output's size, until
    /// something in the subtree changes (any setter of a node in it, a child added or removed,
    /// a sprite's frame, a label's text or colour) or the group's scale or rotation in the world,
    /// displayed opacity, inherited global z or the output size changes; the group is then
    /// collected and drawn anew. A group that only moves (it or an ancestor changes position) is
    /// not: its commands, and its picture, are drawn where it has moved to, as a layer shaking.
    /// For static pictures (backdrops) under a few moving things.
    ///
    /// Global z-orders inside a cached group order its nodes among themselves only: the whole
    /// group is drawn at the cached node's own place in the frame.
    ///
    /// Only an opaque group (see setRenderCachedOpaque) is kept as a picture: SDL blends
    /// straight, not premultiplied, alpha, so a translucent picture could not be laid over
    /// other drawing exactly. Other groups, and every group on a renderer without render
    /// targets, draw their collected commands each frame, which saves only the visit.
    void setRenderCached(bool cached);
    bool isRenderCached() const { return cache_ != nullptr; }
    /// Declares that the cached subtree covers the whole output with opaque pixels, as a
    /// full-screen backdrop does: its picture then replaces everything under it, unblended.
    /// Give such a group the first place in the frame, since what is drawn before it is lost.
    void setRenderCachedOpaque(bool opaque);
    bool isRenderCachedOpaque() const { return cacheOpaque_; }

    /// Bumped whenever anything that is drawn changes; the frame loop skips frames without change.
    static std::uint64_t sceneRevision();
    static void markSceneChanged();

  protected:
    Node();
    /// Something this node draws changed: bumps the scene revision and invalidates the
    /// render-cached groups the node belongs to. Subclasses call it when their own drawing
    /// state (a frame, a text) changes.
    void markChanged();

  private:
    struct RenderCache;

    void sortChildrenIfNeeded();
    void detachChild(std::size_t index, bool cleanup);
    void visitWithWorld(RenderQueue& queue, const Affine& world, std::uint8_t parentOpacity);
    void visitSubtree(RenderQueue& queue, const Affine& world, std::uint8_t opacity);
    void visitCached(RenderQueue& queue, const Affine& world, std::uint8_t opacity);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenDirty_ = false;
    std::uint32_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;
    int tag_ = -1;
    std::string name_;
    bool running_ = false;
    bool cacheOpaque_ = false;
    std::unique_ptr<RenderCache> cache_;  // set while render-cached
};

}  // namespace eng
