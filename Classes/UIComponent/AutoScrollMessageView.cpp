/*
 * Shows posted texts one at a time as labels crossing the strip from right to left. Entering the
 * scene creates the queue, the polling schedule and the observer; a post appends a label that is
 * both a child and a queue entry. The poll starts the oldest label when none is moving, and the
 * end of its movement removes it and lets a later poll start the next. Leaving the scene undoes
 * all of this.
 */
#include "UIComponent/AutoScrollMessageView.h"

#include "UIComponent/ClipVisit.h"
#include "UIComponent/PopupText.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/String.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLabel.h"

namespace {
constexpr std::size_t kQueueCapacity = 10;
constexpr float kLabelFontSize = 20;
constexpr float kStartBeyondRight = 10;
}  // namespace

AutoScrollMessageView* AutoScrollMessageView::instance(eng::Size size) {
    auto* view = new AutoScrollMessageView();
    if (!view->initWithColor(eng::Color4B{0, 0, 0, 96}, size.width, size.height)) {
        // The object still holds the reference from new, so a failed init has to release it here.
        view->release();
        return nullptr;
    }
    return eng::autoreleased(view);
}

AutoScrollMessageView::~AutoScrollMessageView() { eng::NotificationCenter::shared().removeAllObservers(this); }

void AutoScrollMessageView::initMessageView() {
    queue_ = eng::RefPtr<eng::Array>(eng::Array::create(kQueueCapacity));
    schedule(&AutoScrollMessageView::messageScrollController, kControllerInterval);
    eng::NotificationCenter::shared().addObserver(this, &AutoScrollMessageView::messageObserverCallback,
                                                  kMessageNotification);
}

void AutoScrollMessageView::releaseMessageView() {
    // The observer goes first, so no post can add a label while the queue is being emptied.
    eng::NotificationCenter::shared().removeObserver(this, kMessageNotification);
    unschedule(&AutoScrollMessageView::messageScrollController);
    if (queue_) {
        // The labels belong to the queue's run; a strip shown again starts with none.
        eng::RefPtr<eng::Array> queue = std::move(queue_);
        // Removal with cleanup also ends the scroll action of a label under way, so its done
        // callback does not arrive later.
        for (const eng::RefPtr<eng::Ref>& label : *queue) removeChild(static_cast<eng::Node*>(label.get()), true);
    }
    // Without this reset, a strip left in mid-scroll would come back believing a label is moving
    // and never start another.
    moving_ = 0;
}

void AutoScrollMessageView::onEnter() {
    eng::ColorLayer::onEnter();
    initMessageView();
}

void AutoScrollMessageView::onExit() {
    releaseMessageView();
    eng::ColorLayer::onExit();
}

void AutoScrollMessageView::messageObserverCallback(const eng::NotificationPayload& payload) {
    // A text object takes precedence; the pointer is read as characters only when the object is
    // not a text.
    if (auto* text = dynamic_cast<eng::String*>(payload.object())) {
        addMessage(text->getCString());
    } else if (payload.pointer()) {
        addMessage(static_cast<const char*>(payload.pointer()));
    }
}

void AutoScrollMessageView::addMessage(const char* text) {
    if (!queue_) return;
    eng::TextLabel* label = eng::TextLabel::create(PopupText::shown(text), "Arial", kLabelFontSize);
    if (!label) return;
    label->setAnchorPoint({0, 0});
    eng::Size size = contentSize();
    // Waits just outside the right edge, centred vertically: in a 300 by 30 strip, a label 20 high
    // stands at (310, 5).
    label->setPosition(size.width + kStartBeyondRight, (size.height - label->contentSize().height) / 2);
    addChild(label);
    queue_->addObject(label);
}

void AutoScrollMessageView::messageScrollController(float) {
    if (!queue_ || queue_->count() == 0 || moving_) return;
    auto* label = static_cast<eng::Node*>(queue_->objectAtIndex(0));
    moving_ = 1;
    // The anchor is the label's left bottom corner, so x = -width puts its right edge on the
    // strip's left edge. The time is fixed, so longer texts move faster: a 140 wide label in a 300
    // wide strip covers 450 pixels in 15 seconds.
    eng::Vec2 end(-label->contentSize().width, label->position().y);
    label->runAction(eng::Sequence::create({
        eng::MoveTo::create(kScrollSeconds, end),
        eng::CallFuncN::create(this, &AutoScrollMessageView::messageMoveDoneCallback),
    }));
}

void AutoScrollMessageView::messageMoveDoneCallback(eng::Node* label) {
    if (queue_) queue_->removeObject(label);
    removeChild(label, true);
    // The next label starts on a later poll, not here, so up to one interval may pass between
    // messages.
    moving_ = 0;
}

void AutoScrollMessageView::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    clip_visit::Scope clip(renderer, *this);
    eng::ColorLayer::visit(renderer);
}
