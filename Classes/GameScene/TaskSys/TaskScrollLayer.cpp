/*
 * Clips the view's drawing and rolls its content vertically, from drags and from a repeating
 * timer. Both go through rollList, which tests the end element before it lets the subclass move
 * anything. Touch-down belongs to the subclass: it has to record the point and the time and call
 * enableScrollingFor, since touchMoved and touchEnded rely on those values.
 */
#include "GameScene/TaskSys/TaskScrollLayer.h"

#include "UIComponent/ClipVisit.h"
#include "engine/time/Clock.h"

bool TaskScrollLayer::initScrolling(eng::Color4B colour, eng::Size size, int priority) {
    if (!initWithColor(colour, size.width, size.height)) return false;
    m_nPriority = priority;
    setTouchPriority(priority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void TaskScrollLayer::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    // Declared before the clip scope, so it is released after it: the layer outlives the clipping
    // even if drawing drops its last other reference.
    eng::RefPtr<TaskScrollLayer> keep(this);
    clip_visit::Scope clip(renderer, *this);
    ColorLayer::visit(renderer);
}

void TaskScrollLayer::onExit() {
    stopFlick();
    ColorLayer::onExit();
}

eng::Vec2 TaskScrollLayer::convertToScreenPoint(const eng::Node* node) {
    eng::Vec2 p;
    for (const eng::Node* n = node; n; n = n->parent()) p = p + n->position();
    return p;
}

bool TaskScrollLayer::checkTouchIsValid(eng::Vec2 point) const {
    eng::Vec2 origin = convertToScreenPoint(this);
    eng::Size s = contentSize();
    return point.x > origin.x && point.x < origin.x + s.width && point.y > origin.y && point.y < origin.y + s.height;
}

int64_t TaskScrollLayer::currentTimeInMS() { return eng::Clock::nowMillis(); }

bool TaskScrollLayer::isFlicking() const { return isScheduled(&TaskScrollLayer::rollTimer); }

void TaskScrollLayer::stopFlick() {
    // Refilling the count here gives the next flick its full run even when this one was cut short:
    // 50 steps of 3, or 150 units in about 0.65 seconds.
    m_nRollCount = kRollCount;
    unschedule(&TaskScrollLayer::rollTimer);
}

void TaskScrollLayer::enableScrollingFor(eng::Vec2 point) {
    m_bScrollEnabled = hasContent() && checkTouchIsValid(point) && contentHeight() > contentSize().height;
}

bool TaskScrollLayer::rollList(float dy) {
    if (dy == 0 || !rollsNow()) return false;
    eng::Node* edge = dy > 0 ? bottomElement() : topElement();
    if (!edge) return false;
    float y = edge->position().y + dy;
    // With margin 5, a bottom element at y 1 may rise by 3 to 4, but from 4 the step to 7 is
    // refused whole, not shortened to fit.
    if (dy > 0 && !(y < m_nMargin)) return false;
    if (dy < 0 && !(y > contentSize().height - edge->contentSize().height - m_nMargin)) return false;
    moveContent(dy);
    return true;
}

void TaskScrollLayer::touchMoved(eng::Touch* touch) {
    if (m_bScrollEnabled) rollList(touch->location().y - touch->previousLocation().y);
}

void TaskScrollLayer::touchEnded(eng::Touch* touch) {
    m_touchUpPoint = touch->location();
    m_nTouchUpTime = currentTimeInMS();
    if (m_bScrollEnabled && m_nTouchUpTime - m_nTouchDownTime <= kFlickMillis)
        schedule(&TaskScrollLayer::rollTimer, kTickSeconds);
}

void TaskScrollLayer::rollTimer(float) {
    // A quick tap that ends at the height where it began leaves dy at 0, which rollList refuses.
    float dy = 0;
    if (m_touchUpPoint.y > m_touchDownPoint.y) dy = static_cast<float>(m_nRollStep);
    if (m_touchUpPoint.y < m_touchDownPoint.y) dy = -static_cast<float>(m_nRollStep);
    bool moved = rollList(dy);
    if (!moved && stopsFlickWhenRefused_) {
        stopFlick();
        return;
    }
    // Refused ticks use up the count too, so a view that does not stop on refusal still ends its
    // timer.
    if (--m_nRollCount <= 0) stopFlick();
}
