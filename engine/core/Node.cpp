/*
 * Keeps the scene tree and turns it into draw commands. Setters here store a value and call
 * markChanged, which raises a global revision and marks the cached groups up the parent chain for
 * collecting again. A visit then walks down from the root, combining transforms and opacities,
 * sorting children when needed, and either drawing the subtree or reusing a cached group. Enter,
 * exit and cleanup walk the same tree, while actions and timers live in the director's managers
 * with the node as their target. The counters are plain globals without a lock, so nodes must be
 * changed from one thread.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Director.h"
#include "engine/render/CachedGroup.h"
#include "engine/render/RenderQueue.h"

namespace eng {

namespace {
std::uint64_t g_sceneRevision = 1;
std::uint32_t g_arrivalCounter = 0;
}  // namespace

std::uint64_t Node::sceneRevision() {
    return g_sceneRevision;
}
void Node::markSceneChanged() {
    ++g_sceneRevision;
}

// A cached group's commands and what they were collected with; stale once any of it differs.
struct Node::RenderCache {
    CachedGroup group;
    bool dirty = true;
    Affine world;
    std::uint8_t opacity = 0;
    float globalZ = 0;

    // The same content where it was collected, or moved there: a translation of the group
    // changes where its picture goes, not the picture.
    bool holdsContentFor(const Affine& w, std::uint8_t o, float z) const {
        return w.a == world.a && w.b == world.b && w.c == world.c && w.d == world.d && o == opacity &&
               z == globalZ;
    }
};

void Node::markChanged() {
    markSceneChanged();
    // Every cached group around the node: an outer group's picture holds the inner one's.
    for (Node* n = this; n; n = n->parent_)
        if (n->cache_) n->cache_->dirty = true;
}

Node::Node() = default;

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node);
}

// Children may outlive this node through other references, so their plain parent pointers are
// cleared. Timers hold a plain pointer to their target and must be dropped before the node is
// gone.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
    Director& d = Director::shared();
    d.actionManager().removeAllActionsFromTarget(this);
    d.scheduler().unscheduleAllForTarget(this);
}

void Node::addChild(const RefPtr<Node>& child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    // A child that already has a parent is ignored, not moved: call removeFromParent first, with
    // cleanup false to keep its actions and timers.
    if (!child || child->parent_ || child.get() == this) return;
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number for each addition: a child removed and added again goes behind its siblings
    // of equal z-order.
    child->orderOfArrival_ = ++g_arrivalCounter;
    children_.push_back(child);
    childrenDirty_ = true;
    markChanged();
    // Comes last, when the child is fully linked, because onEnter may use its parent or change the
    // tree.
    if (running_) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

// The child exits and is cleaned up while its parent pointer is still set, so overrides of onExit
// and cleanup can still reach the parent.
void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until this function returns
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the child list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    // Called on the parent, since the detached child no longer has a path up to the cached groups
    // that showed it.
    markChanged();
}

// Tests the list anew in each round because onExit may change it; a child added meanwhile is
// removed too.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// Looks at direct children, not deeper ones. With duplicate tags the first in the current list
// order wins, and that order can change when the children are sorted.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markChanged();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markChanged();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    markChanged();
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markChanged();
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    markChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markChanged();
}

Affine Node::nodeToParentTransform() const {
    return nodeToParentTransformAt(position_);
}

Affine Node::nodeToParentTransformAt(Vec2 position) const {
    const Vec2 anchorPts{contentSize_.x * anchor_.x, contentSize_.y * anchor_.y};
    // Negated because a positive angle turns counterclockwise with y up. At 90 degrees and scale
    // 1, b is -1 and c is 1, so the point (1, 0) goes to (0, -1): a clockwise turn.
    const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = position.x;
    t.ty = position.y;
    // Shifts the origin so that the scaled and rotated anchor lands on the position. A 100 by 50
    // node with anchor (0.5, 0.5), scale 2 and position (200, 100) gets its origin at (100, 50).
    if (!ignoreAnchor_) {
        t.tx -= t.a * anchorPts.x + t.c * anchorPts.y;
        t.ty -= t.b * anchorPts.x + t.d * anchorPts.y;
    }
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent is multiplied on the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    const Affine t = nodeToParentTransform();
    // All four corners are needed because rotation can make any of them the extreme one. A 100 by
    // 50 node turned by 90 degrees has bounds of 50 by 100.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.x, 0}), t.apply(contentSize_),
                             t.apply({0, contentSize_.y})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markChanged();
}

void Node::setOpacity(std::uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    markChanged();
}

std::uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    // A node's own flag decides whether its parent's opacity counts, so the walk ends at the first
    // node that does not cascade. The division rounds down: 128 under a parent of 128 gives 64.
    for (const Node* n = this; n->cascadeOpacity_ && n->parent_; n = n->parent_)
        o = o * n->parent_->opacity_ / 255u;
    return static_cast<std::uint8_t>(o);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (on == cascadeOpacity_) return;
    cascadeOpacity_ = on;
    markChanged();
}

void Node::setColor(Color3B c) {
    color_ = c;
    markChanged();
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // Sorting waits until the parent's next visit, so several changes cost one sort.
    if (parent_) parent_->childrenDirty_ = true;
    markChanged();
}

void Node::setGlobalZOrder(float z) {
    globalZOrder_ = z;
    markChanged();
}

void Node::onEnter() {
    // Set before the children enter, so that a child added during this walk enters at once through
    // addChild; the running_ test below keeps any child from entering twice.
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && c->running_) c->onExit();
    // Cleared after the children have left. An override of onExit must call this one, or the node
    // stays marked as running.
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // A copy again, since an overridden cleanup may change the list; it also keeps the children
    // alive during the loop.
    auto children = children_;
    for (auto& c : children) c->cleanup();
}

Action* Node::runAction(RefPtr<Action> action) {
    // Taken before the move, which empties the RefPtr. The caller gets a plain pointer that does
    // not keep the action alive.
    Action* raw = action.get();
    Director::shared().actionManager().addAction(std::move(action), this);
    // Raises the revision without marking cached groups: starting an action alters no picture yet,
    // and the setters it calls later do the marking.
    markSceneChanged();
    return raw;
}

void Node::stopAllActions() {
    Director::shared().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::shared().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::shared().actionManager().removeActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::shared().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleOnce(std::function<void()> fn, double delaySeconds, const std::string& key) {
    Director::shared().scheduler().scheduleOnce(this, std::move(fn), delaySeconds, key);
}
void Node::unschedule(const std::string& key) {
    Director::shared().scheduler().unschedule(this, key);
}
void Node::unscheduleAllCallbacks() {
    Director::shared().scheduler().unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::shared().scheduler().isScheduled(this, key);
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    // The arrival number breaks ties, so a child whose z-order is changed and then restored
    // returns to its old place. Arrivals 1, 2, 3 with z-orders 0, -1, 0 sort to 2, 1, 3.
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::setRenderCached(bool cached) {
    if (cached == isRenderCached()) return;
    if (cached) {
        // A new cache starts dirty, so the next visit collects it. The opaque flag is kept on the
        // node, so it survives turning caching off and on.
        cache_ = std::make_unique<RenderCache>();
        cache_->group.setOpaque(cacheOpaque_);
    } else {
        cache_.reset();
    }
    markChanged();
}

void Node::setRenderCachedOpaque(bool opaque) {
    if (opaque == cacheOpaque_) return;
    cacheOpaque_ = opaque;
    if (cache_) cache_->group.setOpaque(opaque);
    markChanged();  // drawn another way: what renderers kept of the group is stale
}

void Node::visit(RenderQueue& queue, const Affine& parentWorld, std::uint8_t parentOpacity) {
    // A hidden node skips its whole subtree, whatever the children's own visibility.
    if (visible_) visitWithWorld(queue, parentWorld * nodeToParentTransform(), parentOpacity);
}

void Node::visitAsRootAt(RenderQueue& queue, Vec2 position) {
    if (visible_) visitWithWorld(queue, nodeToParentTransformAt(position), 255);
}

void Node::visitWithWorld(RenderQueue& queue, const Affine& world, std::uint8_t parentOpacity) {
    const std::uint8_t opacity =
        cascadeOpacity_ ? static_cast<std::uint8_t>(unsigned(opacity_) * parentOpacity / 255u) : opacity_;
    // Pushed before the cached branch, because visitCached reads the resulting z as part of what
    // its content depends on; the pop must match on both branches.
    queue.pushGlobalZ(globalZOrder_);
    if (cache_)
        visitCached(queue, world, opacity);
    else
        visitSubtree(queue, world, opacity);
    queue.popGlobalZ();
}

// Children cascade from this node's displayed opacity.
void Node::visitSubtree(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    // Must come first: the split below relies on negative z-orders standing at the front. With
    // z-orders -2, 0 and 3, the order is -2, this node, 0, 3.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(queue, world, opacity);
    draw(queue, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, world, opacity);
}

void Node::visitCached(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    RenderCache& cache = *cache_;
    const float z = queue.currentGlobalZ();
    if (cache.dirty || !cache.holdsContentFor(world, opacity, z)) {
        // Cleared first, so that a change made while collecting (a label laying out its text)
        // is collected again in the next frame rather than lost.
        cache.dirty = false;
        // Stored when collecting, not on each visit, so later offsets are measured from where the
        // commands were made.
        cache.world = world;
        cache.opacity = opacity;
        cache.globalZ = z;
        queue.beginGroup();
        visitSubtree(queue, world, opacity);
        queue.endGroup(cache.group);
    }
    // If the group was collected at x 100 and now stands at 103, it is drawn 3 to the right; right
    // after collecting, the offset is zero.
    queue.addGroup(cache.group, {world.tx - cache.world.tx, world.ty - cache.world.ty});
}

// A plain node draws nothing itself, but its children are still visited.
void Node::draw(RenderQueue&, const Affine&, std::uint8_t) {}

}  // namespace eng
