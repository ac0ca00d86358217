/*
 * Keeps a tree of nodes in which a parent retains its children and a child points back without
 * retaining. Enter, exit, clean-up and drawing all walk down this tree, and handlers may change it
 * on the way, so the walks run over retained snapshots and most check the parent again before each
 * call. Transforms and the drawing order are cached behind stale flags, which whatever changes
 * their inputs must set. Timers and actions live in the shared scheduler and action manager, keyed
 * by node; paused_ tells them whether a new entry starts paused.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {
// One counter serves all nodes, so no two siblings share a number. That makes drawsBefore a strict
// order with no ties, and std::sort, which is not stable, still gives one definite result.
uint64_t g_arrival = 0;
}  // namespace

Node* Node::create() { return initAndAutorelease(new Node); }

Node::~Node() {
    // The scheduler and the action manager are keyed by this address, so their entries must go
    // before the memory does.
    ActionManager::instance().removeAllActionsFromTarget(this);
    Scheduler::instance().unscheduleAll(this);
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* child : kids) {
        // Others may still hold the child after the release, so its back pointer is cleared first.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- children ---

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) {
        log("addChild: invalid child");
        return;
    }
    if (child->parent_) {
        log("addChild: the child already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    // Without a tag argument the child keeps the tag it already had.
    if (tag != kInvalidTag) child->tag_ = tag;
    children_.push_back(child);
    drawOrderStale_ = true;
    // The child is already linked and listed here, so its enter handler can use its parent and
    // siblings, or even remove itself.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionFinished();
    } else if (entering_) {
        child->onEnter();  // the transition's end reaches it with its new siblings
    }
}

bool Node::drawsBefore(const Node* a, const Node* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    return a->arrival_ < b->arrival_;
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = children_;
    std::sort(sorted.begin(), sorted.end(), drawsBefore);
    return sorted;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Without this reference, a handler that drops the last other one would leave the lines below
    // using a destroyed child.
    RefPtr<Node> keep(child);  // exit handlers may drop other references
    if (child->running_) {
        child->onExitTransitionStarted();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The nested removal has already erased and released the child; going on would release it
    // twice.
    if (child->parent_ != this) return;  // removed again from inside its own exit
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    drawOrderStale_ = true;
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
        return;
    }
    log("removeChildByTag: no child with tag %d", tag);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Removal edits children_, so the loop needs its own copy. A child that an earlier exit
    // handler already removed fails removeChild's parent check and is skipped.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids) removeChild(child.get(), cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // Even with an unchanged z the child moves behind its equals in the order: of A, B, C at z 0,
    // reordering A to 0 draws B, C, A.
    child->arrival_ = ++g_arrival;
    drawOrderStale_ = true;
}

// --- geometry ---

Vec2 Node::anchorPointInPoints() const {
    if (ignoreAnchor_) return {};
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

AffineTransform Node::nodeToParentTransform() const {
    if (!toParentStale_) return toParent_;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        double rad = rotation_ * std::numbers::pi / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    AffineTransform& t = toParent_;
    // Clockwise rotation in a y-up space.
    t.a = cs * scaleX_;
    // At 90 degrees cs is about 0 and sn is 1, so the local x axis (1, 0) maps to (0, -1): a
    // clockwise turn.
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = anchorPointInPoints();
    // Chosen so that the anchor lands exactly on position_. With scale 2, no rotation, position
    // (100, 50) and anchor (10, 20) in points, the translation is (80, 10), and the anchor's x
    // maps to 2 × 10 + 80 = 100.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    toParentStale_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is applied on the left, from the nearest outwards. The product is not cached,
    // so a moved ancestor needs to mark no descendants stale.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- colour ---

Color3B Node::cascadedColor() const {
    Color3B p = parent_->displayedColor();
    // The product is formed as int, so it cannot overflow a byte, and the division truncates: 200
    // under 128 gives 25600 / 255 = 100. The caller has checked that parent_ is set.
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

uint8_t Node::cascadedOpacity() const {
    return static_cast<uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
}

// --- drawing ---

void Node::visit(Renderer& renderer) {
    if (!visible_) return;
    // A draw handler may drop the last reference to this node while its own visit is running.
    RefPtr<Node> keep(this);
    renderer.pushTransform(nodeToParentTransform());
    // The drawing order is sorted once for each change of the children, not every frame.
    if (drawOrderStale_) {
        // These pointers are not retained. They stay valid because adding, detaching and
        // reordering children each set the stale flag, which rebuilds the list before its next
        // use.
        drawOrder_ = children_;
        std::sort(drawOrder_.begin(), drawOrder_.end(), drawsBefore);
        drawOrderStale_ = false;
    }
    if (drawOrder_.empty()) {
        draw(renderer);
        renderer.popTransform();
        return;
    }
    // Held, so a child removed by another's draw is still safe to visit.
    std::vector<RefPtr<Node>> kids(drawOrder_.begin(), drawOrder_.end());
    // One index runs through both loops: with children at z -1, 0 and 2, the first loop draws -1,
    // then the node draws itself, then the second draws 0 and 2.
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(renderer);
    draw(renderer);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer);
    renderer.popTransform();
}

// --- life cycle ---

void Node::onEnter() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    entering_ = true;
    // A child that a sibling's handler removed and added back has already been entered by
    // addChild; the running check keeps it from entering twice.
    for (const auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
    entering_ = false;
    resumeSchedulerAndActions();
    // Set last, so a child added during the loop takes addChild's entering_ branch and is not told
    // of the transition's end too early.
    running_ = true;
}

void Node::onEnterTransitionFinished() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->parent_ == this) child->onEnterTransitionFinished();
}

void Node::onExitTransitionStarted() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->parent_ == this) child->onExitTransitionStarted();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by an exit handler is not entered into a
    // node that is leaving.
    running_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (const auto& child : kids)
        if (child->parent_ == this) child->cleanup();
}

// --- timers ---

void Node::schedule(TimerSel s, float interval, unsigned repeat, float delay) {
    // Passing paused_ lets a timer be scheduled before the node enters: it waits until
    // resumeSchedulerAndActions.
    Scheduler::instance().schedule(this, s, interval, repeat, delay, paused_);
}

void Node::scheduleOnce(TimerSel s, float delay) { Scheduler::instance().scheduleOnce(this, s, delay, paused_); }

void Node::unschedule(TimerSel s) { Scheduler::instance().unschedule(this, s); }

bool Node::isScheduled(TimerSel s) const { return Scheduler::instance().isScheduled(const_cast<Node*>(this), s); }

void Node::scheduleUpdate(int priority) {
    // A pointer to a virtual member calls the override, so a subclass's update runs.
    Scheduler::instance().scheduleUpdate(this, sel(&Node::update), priority, paused_);
}

void Node::unscheduleUpdate() { Scheduler::instance().unscheduleUpdate(this); }

void Node::unscheduleAllSelectors() { Scheduler::instance().unscheduleAll(this); }

void Node::pauseSchedulerAndActions() {
    // Pauses are not counted: one resume, including the one in onEnter, undoes any number of them.
    paused_ = true;
    Scheduler::instance().pauseTarget(this);
    ActionManager::instance().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    Scheduler::instance().resumeTarget(this);
    ActionManager::instance().resumeTarget(this);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!ActionManager::instance().addAction(action, this, paused_)) return nullptr;
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action && action->target() == this) ActionManager::instance().removeAction(action);
}

void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return ActionManager::instance().getActionByTag(tag, const_cast<Node*>(this)); }

std::size_t Node::numberOfRunningActions() const {
    return ActionManager::instance().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

bool containsWorldPoint(const Node& node, Vec2 world) {
    Size s = node.contentSize();
    // Tested in the node's own space, so a rotated node is hit on its real shape and not on the
    // corners of its boundingBox.
    return Rect(0, 0, s.width, s.height).containsPoint(node.convertToNodeSpace(world));
}

bool isShownWithAncestors(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace eng
