/*
 * Keeps a tree in which a parent retains its children and a child points back without retaining.
 * Entering and leaving the stage walk this tree, switching each node's actions and timers on and
 * off in the shared managers reached through the Director. Displayed opacity and colour are pushed
 * down when something changes, while transforms are computed on request. Child order is repaired
 * lazily: changes mark the list dirty and getChildren sorts it. Changes to the tree or to z order
 * also raise a global version number.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"

namespace tl {

uint64_t Node::graphVersion_ = 1;
// One counter for all nodes, raised on insertion and on reordering, so among siblings with equal z
// the one placed last has the highest number.
uint64_t Node::arrivalCounter_ = 0;

namespace {
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::~Node() {
    // A node dies only when nothing holds it; its own bookkeeping must go with it.
    actions().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    EventDispatcher::instance().removeEventListenersForTarget(this);
    // A child held elsewhere outlives this node, so its parent pointer is cleared before the
    // release. No onExit or cleanup is sent to the children here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    touchGraph();
}

// --- transform -----------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
void Node::setContentSize(Size s) { contentSize_ = s; }
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

AffineTransform Node::nodeToParentTransform() const {
    // Clockwise degrees: a positive angle turns +x towards -y.
    float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cr = std::cos(rad), sr = std::sin(rad);
    // The anchor is a fraction of the content size, and the translation is chosen so that this
    // point lands on position_. With size 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and
    // position (200, 100), the anchor is at (50, 25) and the translation is (200 - 100, 100 - 50)
    // = (100, 50).
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    AffineTransform t;
    t.a = cr * scaleX_;
    t.b = sr * scaleX_;
    t.c = -sr * scaleY_;
    t.d = cr * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the root's transform is applied last. Nothing is
    // cached: the cost grows with depth on each call.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- appearance ----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    uint8_t parentOpacity = 255;
    // A parent that does not cascade counts as fully opaque, whatever its own opacity.
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Computed from the untouched opacity_, so repeated updates do not pile up. The division
    // truncates: 128 under 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B c) {
    color_ = c;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B p) {
    // Each channel is scaled like opacity: 200 under 100 gives 20000 / 255 = 78. White as the
    // parent colour leaves it unchanged.
    displayedColor_ = {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                       static_cast<uint8_t>(color_.b * p.b / 255)};
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching off passes 255 down, which frees the children from this node's share and leaves
    // them their own opacity.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

// --- ordering ------------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Goes through the parent because its list must be marked for sorting. Setting the same z
        // again still moves the node after its equals.
        parent_->reorderChild(this, z);
    } else {
        // With no parent there is nothing to sort; the value waits for the addChild overload that
        // takes only a child.
        localZ_ = z;
    }
}

void Node::setGlobalZOrder(float z) {
    if (globalZ_ != z) {
        globalZ_ = z;
        touchGraph();
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // Arrival breaks ties: (z 1, arrival 5), (0, 9), (0, 7) become (0, 7), (0, 9), (1, 5).
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy. Adding, removing or reordering children while looping over it
// can invalidate the loop, so the lifecycle walks copy it first.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// --- tree ----------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ) {
    // A node has one parent; adding it twice is a programming error we refuse quietly.
    if (!child || child->parent_ || child == this) return;
    // Linked before onEnter, so the child can already reach its parent and scene there. Under a
    // parent that is not running, the child enters later, with the parent.
    insertChild(child, localZ);
    if (running_) {
        child->onEnter();
        // A child added after the scene's entry transition finished is told so at once.
        if (Scene* scene = getScene(); scene && scene->entryTransitionFinished())
            child->onEnterTransitionDidFinish();
    }
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
}

void Node::insertChild(Node* child, int localZ) {
    // This reference is given back by detachChild or by the destructor.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    child->arrival_ = ++arrivalCounter_;
    children_.push_back(child);
    childrenDirty_ = true;
    touchGraph();
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // The exit calls run while the child is still linked, so they can use getParent and getScene.
    // The release comes last because it may destroy the child.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, a running child keeps its actions and timers, paused by onExit. If the
    // caller holds a reference, the child can be added again and onEnter resumes them.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    touchGraph();
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Takes the last entry of the stored list each time, so erasing it shifts no others.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZ;
    // A fresh arrival number puts the child after siblings of equal z, even when z itself did not
    // change.
    child->arrival_ = ++arrivalCounter_;
    childrenDirty_ = true;
    touchGraph();
}

// Looks at direct children only; with duplicate tags the first in sorted order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : getChildren())
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor may be a plain node, as in a subtree not yet attached; the cast then
    // gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is off stage or paused is added paused, and starts with
    // onEnter or resume.
    actions().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- timers --------------------------------------------------------------------------------------

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Repeat 0 means no runs beyond the first, so only the delay decides when it fires.
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

// --- lifecycle -----------------------------------------------------------------------------------

void Node::pause() {
    paused_ = true;
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    // Off stage, only the flag is cleared; onEnter then does the resuming.
    if (running_) {
        actions().resumeTarget(this);
        scheduler().resumeTarget(this);
    }
}

void Node::onEnter() {
    // Set before the children are visited, so a child added by one of their onEnter calls is
    // entered by addChild, though it is not in the copy below.
    running_ = true;
    if (!paused_) {
        actions().resumeTarget(this);
        scheduler().resumeTarget(this);
    }
    // Copy: an onEnter may add or remove siblings.
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids) {
        RefPtr<Node> hold(c);
        // Skips a child that a sibling has moved away, and one already entered because it was
        // removed and added again during this loop.
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids) {
        RefPtr<Node> hold(c);
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids) {
        RefPtr<Node> hold(c);
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    std::vector<Node*> kids = getChildren();
    // The reverse of onEnter: children leave first, while this node still counts as running.
    // Actions and timers are then paused rather than removed, and paused_ keeps its value.
    for (Node* c : kids) {
        RefPtr<Node> hold(c);
        if (c->parent_ == this && c->running_) c->onExit();
    }
    running_ = false;
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
}

void Node::cleanup() {
    // Changes neither running_ nor the tree, so the node can be given new actions and timers
    // afterwards.
    stopAllActions();
    unscheduleAllCallbacks();
    EventDispatcher::instance().removeEventListenersForTarget(this);
    std::vector<Node*> kids = getChildren();
    for (Node* c : kids) {
        RefPtr<Node> hold(c);
        c->cleanup();
    }
}

// --- draw order ----------------------------------------------------------------------------------

void Node::collectDrawOrderInto(std::vector<std::pair<float, const Node*>>& out, float inheritedZ) const {
    // Zero means inherit, so under a parent at 5 a child left at 0 is drawn at 5.
    float z = globalZ_ != 0 ? globalZ_ : inheritedZ;
    const auto& kids = getChildren();
    size_t i = 0;
    // Relies on the sorted list, where negative z comes first: the loop stops at the first child
    // that belongs after this node.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->collectDrawOrderInto(out, z);
    out.emplace_back(z, this);
    for (; i < kids.size(); ++i) kids[i]->collectDrawOrderInto(out, z);
}

void Node::collectDrawOrder(std::vector<Node*>& out) const {
    std::vector<std::pair<float, const Node*>> order;
    collectDrawOrderInto(order, 0);
    // Must be stable to keep tree order among equal global z. For a parent with children A (local
    // -1), B (global 3) and C (local 1), the walk gives A, parent, B, C and the sort gives A,
    // parent, C, B.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    out.reserve(order.size());
    for (auto& [z, n] : order) out.push_back(const_cast<Node*>(n));
}

}  // namespace tl
