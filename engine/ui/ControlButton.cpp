/*
 * Keeps a button's backgrounds, title and size in step with its enabled and highlighted flags, and
 * turns a touch that ends inside into a call on a stored handler. Setters write their field and
 * then run layout(), which works out the look again from the fields. The highlight follows the
 * touch from touchBegan() on, and touchEnded() clears it before fire() calls out.
 */
#include "engine/ui/ControlButton.h"

#include "engine/sprites/NineSliceSprite.h"

namespace eng {

ControlButton* ControlButton::create(Node* title, NineSliceSprite* background) {
    return initAndAutorelease(new ControlButton, &ControlButton::initWithTitleAndBackground, title, background);
}

bool ControlButton::initWithTitleAndBackground(Node* title, NineSliceSprite* background) {
    if (!background || !Layer::init()) return false;
    setIgnoreAnchorForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    title_ = title;
    if (title_) {
        // Recorded before the first layout(), which paints the title with the stored colour;
        // without it the title would turn to a default Color3B.
        titleColors_[index(ControlState::Normal)] = title_->color();
        title_->setAnchorPoint({0.5f, 0.5f});
        addChild(title_, 1);
    }
    setBackgroundSpriteForState(background, ControlState::Normal);
    setTouchEnabled(true);
    return true;
}

void ControlButton::setBackgroundSpriteForState(NineSliceSprite* background, ControlState state) {
    RefPtr<NineSliceSprite>& slot = backgrounds_[index(state)];
    // The slot still holds the old sprite while it leaves its parent, so giving a slot its own
    // sprite again takes it out and adds it back.
    if (slot) slot->removeFromParent();
    slot = background;
    if (background) addChild(background, 0);
    layout();
}

NineSliceSprite* ControlButton::backgroundSpriteForState(ControlState state) const {
    NineSliceSprite* own = backgrounds_[index(state)].get();
    return own ? own : backgrounds_[index(ControlState::Normal)].get();
}

void ControlButton::setTitleColorForState(Color3B color, ControlState state) {
    titleColors_[index(state)] = color;
    layout();
}

Color3B ControlButton::titleColorForState(ControlState state) const {
    const auto& own = titleColors_[index(state)];
    if (own) return *own;
    return titleColors_[index(ControlState::Normal)].value_or(Color3B{});
}

void ControlButton::setPreferredSize(Size s) {
    preferred_ = s;
    layout();
}

ControlState ControlButton::state() const {
    if (!enabled_) return ControlState::Disabled;
    return highlighted_ ? ControlState::Highlighted : ControlState::Normal;
}

void ControlButton::setEnabled(bool on) {
    enabled_ = on;
    // Disabling during a touch drops the highlight; touchMoved() then leaves it off, and
    // touchEnded() does not fire unless the button is enabled again by then.
    if (!on) highlighted_ = false;
    layout();
}

void ControlButton::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    layout();
}

void ControlButton::layout() {
    NineSliceSprite* normal = backgrounds_[index(ControlState::Normal)].get();
    if (!normal) return;
    Size size = preferred_ == Size() ? normal->preferredSize() : preferred_;
    setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    NineSliceSprite* shown = backgroundSpriteForState(state());
    for (const auto& bg : backgrounds_) {
        if (!bg) continue;
        bg->setPreferredSize(size);
        bg->setPosition(centre);
        // Compared after the fallback: a highlighted button with no highlighted background keeps
        // the normal one visible.
        bg->setVisible(bg.get() == shown);
    }
    if (title_) {
        title_->setPosition(centre);
        title_->setColor(titleColorForState(state()));
    }
}

void ControlButton::addTargetWithActionForControlEvents(Ref* target, ControlHandler handler, ControlEvent) {
    // Only touch up inside exists, so one handler is all a button keeps.
    target_ = WeakHandle<Ref>(target);
    handler_ = handler;
}

bool ControlButton::touchBegan(Touch* touch) {
    if (!enabled_ || !isShownWithAncestors(*this)) return false;
    if (!containsWorldPoint(*this, touch->location())) return false;
    setHighlighted(true);
    return true;
}

void ControlButton::touchMoved(Touch* touch) {
    if (enabled_) setHighlighted(containsWorldPoint(*this, touch->location()));
}

void ControlButton::touchEnded(Touch* touch) {
    bool inside = containsWorldPoint(*this, touch->location());
    // Cleared before firing, so the handler finds the button no longer highlighted.
    setHighlighted(false);
    if (enabled_ && inside) fire(ControlEvent::TouchUpInside);
}

void ControlButton::touchCancelled(Touch*) { setHighlighted(false); }

void ControlButton::fire(ControlEvent event) {
    // Held through the call, as keep holds the button, because the handler may drop the last other
    // reference to either.
    RefPtr<Ref> target(target_.get());
    if (!target || !handler_) return;
    RefPtr<ControlButton> keep(this);
    (target.get()->*handler_)(this, event);
}

}  // namespace eng
