/*
 * Checks how the director switches scenes, keeps time and fits a design size to a frame size, and
 * what the recorder notes of a drawn frame. Scene changes are requests: a test asks, then calls
 * step with a time in microseconds, and the switch shows after that step. Traced scenes write into
 * a list local to the test, so they have to be destroyed before that list goes. Box and Clipper
 * give the recorder nodes whose commands can be told apart by tag.
 */
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/EngineTest.h"
#include "Trace.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Scene;

using TraceScene = engine_test::Traced<Scene>;

// Draws its content rectangle.
template <class T>
T* place(T* n, Rect r, int tag) {
    // The origin becomes the position in the parent, and the tag later names the node's draw
    // command. The pool takes over the creation reference, so the caller owns nothing.
    n->setPosition(r.origin);
    n->setContentSize(r.size);
    n->setTag(tag);
    n->autorelease();
    return n;
}

struct Box : Node {
    static Box* create(Rect r, int tag) { return place(new Box, r, tag); }
    void draw(eng::Renderer& r) override {
        r.drawSolidRect(this, Rect(0, 0, contentSize().width, contentSize().height), displayedColor(),
                        displayedOpacity());
    }
};

// Clips its children to its own world rectangle.
struct Clipper : Box {
    static Clipper* create(Rect r, int tag) { return place(new Clipper, r, tag); }
    void visit(eng::Renderer& r) override {
        // Leaving before pushClip keeps pushes and pops paired. The clip spans the whole of
        // Node::visit, so it covers the clipper's own rectangle too; the size is used unscaled,
        // which fits nodes without scale or rotation.
        if (!isVisible()) return;
        Vec2 o = convertToWorldSpace({0, 0});
        r.pushClip(Rect(o.x, o.y, contentSize().width, contentSize().height));
        Node::visit(r);
        r.popClip();
    }
    using Vec2 = eng::Vec2;
};

class DirectorTest : public testing_support::EngineTest {};

TEST_F(DirectorTest, SceneReplacementIsDeferredAndOrdered) {
    std::vector<std::string> ev;
    director().runWithScene(TraceScene::create(&ev, "a"));
    EXPECT_EQ(director().runningScene(), nullptr);  // the first scene also waits for a frame
    director().step(16667);
    EXPECT_EQ(ev, (std::vector<std::string>{"enter a", "entered a"}));
    ev.clear();

    director().replaceScene(TraceScene::create(&ev, "b"));
    director().replaceScene(TraceScene::create(&ev, "c"));  // wins; b goes unused
    director().step(16667);
    // b's creation reference drains at the end of the frame.
    EXPECT_EQ(ev, (std::vector<std::string>{"exit a", "cleanup a", "gone a", "enter c", "entered c",
                                            "gone b"}));
    ev.clear();
    director().end();
    director().step(16667);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(ev, (std::vector<std::string>{"exit c", "cleanup c", "gone c"}));
}

TEST_F(DirectorTest, ReplacementAskedByATimerLeavesTheCallerAliveUntilTheSwitch) {
    struct Asker : Node {
        void ask(float) {
            eng::Director::instance().replaceScene(Scene::create());
            *stillRunning = isRunning();  // the scene switch has not happened under the caller
        }
        bool* stillRunning = nullptr;
    };
    bool stillRunning = false;
    std::vector<std::string> ev;
    TraceScene* first = TraceScene::create(&ev, "a");
    director().runWithScene(first);
    director().step(16667);
    auto* asker = eng::autoreleased(new Asker);
    asker->stillRunning = &stillRunning;
    first->addChild(asker);
    eng::WeakHandle<Asker> weak(asker);
    // The delay of 0.01 s is shorter than the 16667 microsecond step, so the request and the
    // switch it asks for both fall inside the next step.
    asker->scheduleOnce(&Asker::ask, 0.01f);
    director().step(16667);
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(weak);  // gone with the old scene at the end of that frame
    // The asker's plain scene runs (first is gone: its address may be the new scene's).
    EXPECT_EQ(dynamic_cast<TraceScene*>(director().runningScene()), nullptr);
    EXPECT_EQ(ev, (std::vector<std::string>{"enter a", "entered a", "exit a", "cleanup a", "gone a"}));
}

TEST_F(DirectorTest, ReplacingTheRunningSceneWithItselfLeavesItRunning) {
    struct Ticking : TraceScene {
        void tick(float) { ++ticks; }
        int ticks = 0;
    };
    std::vector<std::string> ev;
    // Built by hand because Traced::create returns a plain Traced, without the tick counter; out
    // must be set before the scene enters, as onEnter writes through it.
    auto* scene = new Ticking;
    scene->out = &ev;
    scene->name = "a";
    scene->init();
    scene->autorelease();
    director().runWithScene(scene);
    director().step(16667);
    scene->schedule(&Ticking::tick, 0);
    scene->runAction(eng::MoveBy::create(1, {100, 0}));
    ev.clear();

    director().replaceScene(scene);
    director().step(16667);
    director().replaceScene(TraceScene::create(&ev, "b"));
    director().replaceScene(scene);  // the last request wins: b goes unused
    director().step(16667);
    EXPECT_EQ(director().runningScene(), scene);
    EXPECT_EQ(ev, (std::vector<std::string>{"gone b"}));
    // Timer and action survive both requests: interval 0 ticks once in each of the two steps, and
    // about 0.033 s of a one-second move leaves the action still running.
    EXPECT_EQ(scene->ticks, 2);
    EXPECT_EQ(scene->numberOfRunningActions(), 1u);
    EXPECT_GT(scene->position().x, 0);
    director().end();
    director().step(0);  // the scene goes while the trace is still there
}

TEST_F(DirectorTest, StoppedLoopLetsTimePassWithoutFrames) {
    director().runWithScene(Scene::create());
    director().step(16667);
    uint64_t drawn = director().recorder()->framesDrawn();
    director().stopAnimation();
    director().advance(1000000);
    EXPECT_EQ(director().recorder()->framesDrawn(), drawn);
    EXPECT_EQ(eng::Clock::elapsedMicros(), 16667 + 1000000);
    director().startAnimation();
    director().step(16667);
    EXPECT_EQ(director().recorder()->framesDrawn(), drawn + 1);
}

TEST_F(DirectorTest, FixedHeightGeometry) {
    struct Case {
        eng::Size frame;
        float width;
    };
    for (Case c : {Case{{800, 480}, 800}, Case{{1280, 720}, 1280 / 1.5f}, Case{{1024, 600}, 1024 / 1.25f},
                   Case{{1020, 600}, 1020 / 1.25f}}) {
        // The scale is frame height over design height, and the width is what the frame then
        // holds: 1280 x 720 gives 720 / 480 = 1.5 and 853.3 points, 1024 x 600 gives 1.25 and
        // 819.2.
        director().setFrameSize(c.frame);
        director().setDesignResolution({800, 480});
        EXPECT_FLOAT_EQ(director().winSize().width, c.width) << c.frame.width;
        EXPECT_FLOAT_EQ(director().winSize().height, 480);
        EXPECT_EQ(director().visibleSize(), director().winSize());
        EXPECT_FLOAT_EQ(director().scale(), c.frame.height / 480);
    }
    // No design resolution is set again here, so the frame size alone must redo the geometry, and
    // a scene made afterwards takes the new width.
    director().setFrameSize({1280, 720});
    Scene* s = Scene::create();
    EXPECT_FLOAT_EQ(s->contentSize().width, 1280 / 1.5f);
}

TEST_F(DirectorTest, RecorderKeepsDrawOrderAndTheClipInForce) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    scene->addChild(Box::create(Rect(0, 0, 10, 10), 1), 5);
    Clipper* clip = Clipper::create(Rect(100, 100, 50, 50), 2);
    scene->addChild(clip, 0);
    clip->addChild(Box::create(Rect(10, 10, 100, 100), 3), 1);
    clip->addChild(Box::create(Rect(0, 0, 5, 5), 4), -1);
    Clipper* inner = Clipper::create(Rect(20, 20, 100, 100), 5);
    clip->addChild(inner, 2);
    inner->addChild(Box::create(Rect(0, 0, 1, 1), 6));
    Box* hidden = Box::create(Rect(0, 0, 1, 1), 7);
    hidden->setVisible(false);
    scene->addChild(hidden);
    director().step(16667);

    const auto& cmds = director().recorder()->lastFrame();
    std::vector<int> tags;
    for (const auto& c : cmds) tags.push_back(c.tag);
    // A child with a negative z comes before its parent's own rectangle, the others after it:
    // under the clipper, 4 (z -1) precedes 2, then come 3 (z 1) and 5 (z 2) with its child 6. Box
    // 1 was added first but has z 5, so it ends the list; the hidden 7 leaves no command.
    EXPECT_EQ(tags, (std::vector<int>{4, 2, 3, 5, 6, 1}));
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_FALSE(cmds[5].clip.has_value());
    EXPECT_EQ(cmds[0].clip, Rect(100, 100, 50, 50));
    EXPECT_EQ(cmds[2].worldRect, Rect(110, 110, 100, 100));
    EXPECT_EQ(cmds[2].clip, Rect(100, 100, 50, 50));
    // The inner clipper starts at 100 + 20 = 120 and the outer one ends at 150, which leaves 30
    // each way.
    EXPECT_EQ(cmds[4].clip, Rect(120, 120, 30, 30));  // nested clips intersect
    EXPECT_EQ(cmds[4].worldRect, Rect(120, 120, 1, 1));
}

TEST_F(DirectorTest, ResetTearsDownTheRunningScene) {
    std::vector<std::string> ev;
    director().runWithScene(TraceScene::create(&ev, "a"));
    director().step(16667);
    eng::Clock::advance(5);
    eng::resetEngine();
    EXPECT_EQ(ev.back(), "gone a");
    EXPECT_EQ(eng::Clock::elapsedMicros(), 0);
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_FALSE(director().hasEnded());
}

}  // namespace
