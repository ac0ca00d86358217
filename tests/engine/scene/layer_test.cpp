/*
 * Checks when layers receive touches and keys, what a colour layer draws, and how creation can be
 * made to fail. Pads write what reaches them into the fixture's log; a test injects taps or
 * dispatches keys and compares the order. Registration needs a layer to be both enabled and
 * running, and the touch priority counts at the moment of registering, so the order of these calls
 * decides the outcome.
 */
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/RunningScene.h"

namespace {

using eng::Layer;

// Claims every touch and records what it gets; also records keys.
struct Pad : Layer {
    static Pad* create(std::vector<std::string>* log, std::string name) {
        Pad* p = eng::initAndAutorelease(new Pad);
        p->log = log;
        p->name = std::move(name);
        return p;
    }
    bool touchBegan(eng::Touch*) override {
        log->push_back(name + ":began");
        // Claiming is not swallowing: delegates further down still get the touch unless this layer
        // was registered to swallow.
        return true;
    }
    void touchesBegan(const eng::TouchList&) override { log->push_back(name + ":all"); }
    void keyBackClicked() override { log->push_back(name + ":back"); }
    void keyMenuClicked() override { log->push_back(name + ":menu"); }
    std::vector<std::string>* log = nullptr;
    std::string name;
};

// Registers at a priority of its own choosing.
struct CustomPad : Pad {
    static CustomPad* create(std::vector<std::string>* log) {
        CustomPad* p = eng::initAndAutorelease(new CustomPad);
        p->log = log;
        p->name = "custom";
        return p;
    }
    // Replaces the default registration, so the stored priority and swallow setting play no part:
    // this pad sits at -9000 and swallows.
    void registerWithTouchDispatcher() override {
        eng::TouchDispatcher::shared().addTargetedDelegate(this, -9000, true);
    }
};

class LayerTest : public engine_test::RunningSceneTest {
protected:
    std::vector<std::string> log;
};

TEST_F(LayerTest, TouchRegistrationFollowsTheRunningState) {
    Pad* a = Pad::create(&log, "a");
    a->setTouchEnabled(true);
    EXPECT_FALSE(td().isRegistered(a));  // not running yet
    scene()->addChild(a);
    EXPECT_TRUE(td().isRegistered(a));
    a->setTouchEnabled(false);
    EXPECT_FALSE(td().isRegistered(a));
    a->setTouchEnabled(true);
    EXPECT_TRUE(td().isRegistered(a));
    // Keeps the pad alive after its parent lets go, so the checks below are about registration and
    // not about a destroyed node.
    eng::RefPtr<Pad> keep(a);
    a->removeFromParent();
    EXPECT_FALSE(td().isRegistered(a));
    td().injectTap(1, {1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(LayerTest, APriorityChangeTakesEffectThroughTouchOffAndOn) {
    Pad* a = Pad::create(&log, "a");
    Pad* b = Pad::create(&log, "b");
    for (Pad* p : {a, b}) {
        p->setSwallowsTouches(true);
        p->setTouchEnabled(true);
        scene()->addChild(p);
    }
    a->setTouchPriority(-10);  // stored only
    // Both pads are still registered at the same priority; b, added later, gets the tap and
    // swallows it. After the off and on, a stands at -10, ahead of b, and takes the second tap.
    td().injectTap(1, {1, 1});
    a->setTouchEnabled(false);
    a->setTouchEnabled(true);
    td().injectTap(2, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "a:began"}));
}

TEST_F(LayerTest, ARegistrationHookAndTheAllAtOnceModeAreHonoured) {
    CustomPad* c = CustomPad::create(&log);
    c->setTouchEnabled(true);
    Pad* all = Pad::create(&log, "all");
    all->setTouchMode(Layer::TouchMode::AllAtOnce);
    all->setTouchEnabled(true);
    Pad* plain = Pad::create(&log, "plain");
    plain->setTouchEnabled(true);
    // Set before the pad enters, so it counts at registration: -20000 comes ahead of the custom
    // pad's -9000. The custom pad swallows, which keeps the first tap from the all-at-once pad.
    plain->setTouchPriority(-20000);
    scene()->addChild(all);
    scene()->addChild(c);
    scene()->addChild(plain);
    td().injectTap(1, {1, 1});  // plain does not swallow; custom does
    EXPECT_EQ(log, (std::vector<std::string>{"plain:began", "custom:began"}));
    c->setTouchEnabled(false);
    log.clear();
    td().injectTap(2, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"plain:began", "all:all"}));
}

TEST_F(LayerTest, KeysReachKeypadLayersOfTheRunningSceneInOrderOfRegistration) {
    Pad* a = Pad::create(&log, "a");
    Pad* b = Pad::create(&log, "b");
    Pad* away = Pad::create(&log, "away");
    // Enabled before it enters, b registers on entering; a enters first and registers when
    // enabled. So b comes first, though it was made second.
    b->setKeypadEnabled(true);
    scene()->addChild(b);
    scene()->addChild(a);
    a->setKeypadEnabled(true);
    away->setKeypadEnabled(true);  // never enters
    director().keypadDispatcher().dispatchBack();
    director().keypadDispatcher().dispatchMenu();
    EXPECT_EQ(log, (std::vector<std::string>{"b:back", "a:back", "b:menu", "a:menu"}));
    log.clear();
    eng::RefPtr<Pad> keep(b);
    b->removeFromParent();
    director().keypadDispatcher().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"a:back"}));
}

TEST_F(LayerTest, ColorLayerDrawsOneRectangleOfItsColourAndCanFailToBeMade) {
    eng::ColorLayer* full = eng::ColorLayer::create({255, 0, 0, 128});
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->contentSize(), eng::Size(800, 480));
    eng::ColorLayer* box = eng::ColorLayer::create({0, 0, 255, 255}, 100, 50);
    box->setPosition(10, 20);
    scene()->addChild(full);
    scene()->addChild(box);
    advance(16667);
    const auto& frame = director().recorder()->lastFrame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].kind, eng::DrawCommand::Kind::SolidRect);
    // The alpha of the given colour becomes the layer's opacity, and the other three channels its
    // colour.
    EXPECT_EQ(frame[0].opacity, 128);
    EXPECT_EQ(frame[0].color, (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(frame[1].worldRect, eng::Rect(10, 20, 100, 50));

    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(eng::ColorLayer::create({0, 0, 0, 0}), nullptr);
    EXPECT_NE(eng::ColorLayer::create({0, 0, 0, 0}), nullptr);  // only the next one fails
}

TEST_F(LayerTest, ALayerCanFailToInitialiseOnce) {
    // The first create uses up the failure, so the second one succeeds.
    eng::Layer::failNextInit();
    EXPECT_EQ(eng::Layer::create(), nullptr);
    EXPECT_NE(eng::Layer::create(), nullptr);
    eng::Layer::failNextInit();
    EXPECT_EQ(eng::ColorLayer::create({0, 0, 0, 0}), nullptr);  // a colour layer is a layer first
}

}  // namespace
