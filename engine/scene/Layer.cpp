/*
 * Ties touch and key registration to the time a node is running, and builds a solid-colour layer
 * on top of that. The enable setters record a flag; the dispatchers hear of it at once if the
 * layer is running, otherwise when it enters. Exit withdraws the registrations but leaves the
 * flags set, so the next enter registers again. Initialisation gives a layer the window's size,
 * which the colour layer may then replace before it draws its one rectangle.
 */
#include "engine/scene/Layer.h"

#include <utility>

#include "engine/base/Reset.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
bool g_failNextInit = false;
const bool g_initFailHooked = (registerResetHook([] { g_failNextInit = false; }), true);
}  // namespace

Layer* Layer::create() { return initAndAutorelease(new Layer); }

void Layer::failNextInit() { g_failNextInit = true; }

Layer::~Layer() {
    // A subclass may have registered its own way: remove whatever is there.
    TouchDispatcher::shared().removeDelegate(this);
    KeypadDispatcher::shared().removeDelegate(this);
}

bool Layer::init() {
    // Reading the flag also clears it, so one armed failure is spent on one init.
    if (std::exchange(g_failNextInit, false)) return false;
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& d = TouchDispatcher::shared();
    if (touchMode_ == TouchMode::AllAtOnce)
        d.addStandardDelegate(this, touchPriority_);
    else
        d.addTargetedDelegate(this, touchPriority_, swallows_);
}

void Layer::unregisterTouch() { TouchDispatcher::shared().removeDelegate(this); }

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!isRunning()) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterTouch();
}

void Layer::setSwallowsTouches(bool on) {
    swallows_ = on;
    TouchDispatcher::shared().setSwallowsTouches(this, on);
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on)
        KeypadDispatcher::shared().addDelegate(this);
    else
        KeypadDispatcher::shared().removeDelegate(this);
}

void Layer::onEnter() {
    // Before the children enter, so a child at the same priority (registered later) is asked first.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::shared().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Input stops before the children exit, mirroring onEnter, where it starts before they enter.
    if (touchEnabled_) unregisterTouch();
    if (keypadEnabled_) KeypadDispatcher::shared().removeDelegate(this);
    Node::onExit();
}

// --- ColorLayer ---

namespace {
bool g_failNext = false;
const bool g_failHooked = (registerResetHook([] { g_failNext = false; }), true);
}  // namespace

void ColorLayer::failNextCreation() { g_failNext = true; }

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* layer = new ColorLayer;
    if (!layer->initWithColor(color, width, height)) {
        // The creation reference is still held here; without this release a failed init would leak
        // the layer.
        layer->release();
        return nullptr;
    }
    return autoreleased(layer);
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    // Tested ahead of Layer::init, so a failure armed with failNextInit stays armed when this one
    // fires.
    if (std::exchange(g_failNext, false)) return false;
    if (!Layer::init()) return false;
    Size win = Director::instance().winSize();
    // Each axis falls back by itself: in an 800 × 480 window, width 100 and height 0 give 100 ×
    // 480.
    setContentSize({width > 0 ? width : win.width, height > 0 ? height : win.height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer) {
    Size s = contentSize();
    // Local coordinates: Node::visit has already pushed this node's transform.
    renderer.drawSolidRect(this, Rect(0, 0, s.width, s.height), displayedColor(), displayedOpacity());
}

}  // namespace eng
