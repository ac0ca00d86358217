#pragma once
// The scene graph's node: children, geometry, colour, life cycle, timers and actions.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/time/Scheduler.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // --- children ---
    // A child that already has a parent is refused and logged. A running parent enters the child at once,
    // and so does a parent whose children are entering (a child added by a sibling's enter).
    virtual void addChild(Node* child, int z = 0, int tag = kInvalidTag);
    // Insertion order.
    const std::vector<Node*>& children() const { return children_; }
    // Draw order: z, then order of arrival.
    std::vector<Node*> sortedChildren() const;
    std::size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    // First match in insertion order.
    Node* getChildByTag(int tag) const;
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    // Changes z and gives a fresh arrival number; the insertion order stays.
    void reorderChild(Node* child, int z);

    // --- geometry ---
    Vec2 position() const { return position_; }
    virtual void setPosition(Vec2 p) { position_ = p; toParentStale_ = true; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(Vec2 a) { anchor_ = a; toParentStale_ = true; }
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool ignore) { ignoreAnchor_ = ignore; toParentStale_ = true; }
    // anchor × content size, or (0, 0) when the anchor is ignored for positioning.
    Vec2 anchorPointInPoints() const;
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; toParentStale_ = true; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Meaningful when both axes agree.
    float scale() const { return scaleX_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; toParentStale_ = true; }
    virtual void setScaleX(float s) { scaleX_ = s; toParentStale_ = true; }
    virtual void setScaleY(float s) { scaleY_ = s; toParentStale_ = true; }
    // Degrees, positive clockwise.
    float rotation() const { return rotation_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; toParentStale_ = true; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    int zOrder() const { return z_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- user data ---
    void* userData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }
    intptr_t userInt() const { return userInt_; }
    void setUserInt(intptr_t v) { userInt_ = v; }
    // Retained while set.
    Ref* userObject() const { return userObject_.get(); }
    void setUserObject(Ref* o) { userObject_ = o; }

    // --- transforms ---
    // translate(position) · rotate · scale · translate(−anchor in points); worked out again only after
    // one of those changed.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // A touch location is a world point in design space.
    Vec2 convertTouchToNodeSpace(Vec2 touch) const { return convertToNodeSpace(touch); }
    // The content rectangle mapped into the parent's space, axis-aligned.
    Rect boundingBox() const;

    // --- colour and opacity ---
    Color3B color() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    // Own value × the parent's displayed value when the parent cascades.
    Color3B displayedColor() const { return parent_ && parent_->cascadeColor_ ? cascadedColor() : color_; }
    uint8_t displayedOpacity() const { return parent_ && parent_->cascadeOpacity_ ? cascadedOpacity() : opacity_; }
    bool cascadesColor() const { return cascadeColor_; }
    void setCascadesColor(bool on) { cascadeColor_ = on; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadesOpacity(bool on) { cascadeOpacity_ = on; }

    // --- drawing ---
    // Skips an invisible node with its subtree; children with z < 0 before the node itself.
    virtual void visit(Renderer& renderer);
    virtual void draw(Renderer& renderer) {}

    // --- life cycle ---
    // Children enter first, then the node resumes its timers and actions and becomes running.
    virtual void onEnter();
    virtual void onEnterTransitionFinished();
    virtual void onExitTransitionStarted();
    // The node pauses its timers and actions and stops running, then the children exit.
    virtual void onExit();
    // Stops all actions, unschedules all timers, then cleans up the children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- timers (paused while the node is not running) ---
    template <class T>
    void schedule(void (T::*f)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(sel(f), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*f)(float), float delay) { scheduleOnce(sel(f), delay); }
    template <class T>
    void unschedule(void (T::*f)(float)) { unschedule(sel(f)); }
    template <class T>
    bool isScheduled(void (T::*f)(float)) const { return isScheduled(sel(f)); }
    void schedule(TimerSel s, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerSel s, float delay);
    void unschedule(TimerSel s);
    bool isScheduled(TimerSel s) const;
    // Per-frame update(dt).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions (paused while the node is not running) ---
    // Returns the action; an action instance that is already running is refused (null).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

protected:
    Node() = default;

private:
    static bool drawsBefore(const Node* a, const Node* b);  // z, then order of arrival
    Color3B cascadedColor() const;
    uint8_t cascadedOpacity() const;
    void detachChild(Node* child, bool cleanup);

    // What a visit reads of every node, side by side after the counts (a frame visits thousands of nodes,
    // few of them in the cache).
    bool visible_ = true;
    bool drawOrderStale_ = false;
    mutable bool toParentStale_ = true;
    int z_ = 0;
    std::vector<Node*> drawOrder_;  // children_ sorted by drawsBefore, made again when stale
    mutable AffineTransform toParent_;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained
    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    intptr_t userInt_ = 0;
    RefPtr<Ref> userObject_;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    bool entering_ = false;  // its children are being entered
    bool paused_ = true;  // timers and actions wait until the node enters
};

// True when the node and all its ancestors are visible: what a touch widget checks before claiming.
bool isShownWithAncestors(const Node& node);
// True when a world point (a touch) lies in the node's content rectangle, taken in the node's own space.
bool containsWorldPoint(const Node& node, Vec2 world);

}  // namespace eng
