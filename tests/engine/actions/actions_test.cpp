/*
 * Runs actions on nodes of a live scene and checks where the nodes end up, in which frame their
 * callbacks come and what is still running. Time moves only through advance(), in microseconds,
 * cut into frames of 16667 unless a test passes its own frame length. Callbacks land in a
 * recording node that notes the clock and can then remove nodes or start and stop actions, so many
 * tests change the set of actions while it is being stepped. Weak handles and kept references show
 * what was destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

using namespace eng;

// A node that records when its callbacks run and can be told what to do inside them.
struct Actor : Node {
    static Actor* create() { return autoreleased(new Actor); }
    // The time is recorded before onDone runs, because onDone may remove this node and drop its
    // last reference; nothing touches a member afterwards. doneWith and doneWithData store what
    // they saw first for the same reason.
    void done() {
        calls.push_back(Clock::elapsedMicros());
        if (onDone) onDone(this);
    }
    void doneWith(Node* n) {
        seenNode = n;
        done();
    }
    void doneWithData(Node* n, void* data) {
        // Takes data as zero-terminated text and copies it, so the string can be checked after the
        // action is gone.
        seenText = static_cast<const char*>(data);
        doneWith(n);
    }
    std::vector<int64_t> calls;
    Node* seenNode = nullptr;
    std::string seenText;
    // A plain function pointer, so only lambdas without captures fit; they get the actor as their
    // argument.
    void (*onDone)(Actor*) = nullptr;
};

class ActionsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        // A frame of zero length settles the scene without using up any of the test's time.
        director().step(0);
    }
    // The scene holds the actor from here on, so a test needs no reference of its own unless it
    // outlives the removal.
    Actor* onStage() {
        Actor* a = Actor::create();
        scene->addChild(a);
        return a;
    }
    Scene* scene = nullptr;
};

TEST_F(ActionsTest, NodeOutsideTheSceneRunsItsSpawnOnlyAfterEntering) {
    // The created actor is autoreleased and has no parent yet, so this reference keeps it alive
    // through the frames before it enters.
    RefPtr<Actor> keep(Actor::create());
    Actor* a = keep.get();
    a->runAction(Sequence::create({Spawn::create({MoveBy::create(2, {100, 0}), FadeOut::create(1)}),
                                   CallFunc::create(a, &Actor::done)}));
    advance(3000000);
    EXPECT_EQ(a->position(), Vec2(0, 0));
    EXPECT_TRUE(a->calls.empty());
    int64_t entered = Clock::elapsedMicros();
    scene->addChild(a);
    advance(1000000);
    // One second into the scene the 2 s move is half done, at 50, and the 1 s fade is complete.
    // The spawn lasts as long as its longest part, so the callback comes 2 s after entering; the 3
    // s spent outside count for nothing.
    EXPECT_NEAR(a->position().x, 50, 1e-3);
    EXPECT_EQ(a->opacity(), 0);
    advance(1000000);
    EXPECT_EQ(a->position(), Vec2(100, 0));
    EXPECT_EQ(a->calls, (std::vector<int64_t>{entered + 2000000}));
}

TEST_F(ActionsTest, SequenceCarriesLeftoverIntoTheCallFunction) {
    Actor* a = onStage();
    // 0.35 s ends inside the 21st frame of 1/60 s: the call comes in that frame, not the next.
    a->runAction(Sequence::create({MoveTo::create(0.35f, {10, 0}), CallFunc::create(a, &Actor::done),
                                   MoveBy::create(0.1f, {0, 10})}));
    int64_t start = Clock::elapsedMicros();
    // Twenty frames reach 333340 µs and the 21st 350007, which is 7 µs past the end of the first
    // move.
    advance(21 * 16667);
    ASSERT_EQ(a->calls.size(), 1u);
    // The callback sees the clock of its frame, 350007, not the exact 350000 at which the move
    // ended.
    EXPECT_EQ(a->calls[0], start + 21 * 16667);
    // 0.00001 s of the move-by ran in that same frame.
    EXPECT_NEAR(a->position().y, 10 * (21 * 16667 - 350000) / 100000.0, 1e-3);
    advance(200000);
    EXPECT_EQ(a->position(), Vec2(10, 10));
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
}

// The sequence still has a move to run when its callback removes the node for good. It must stop
// there without touching the node, and the empty handle shows that nothing kept the node alive.
TEST_F(ActionsTest, CallFunctionRemovingItsOwnNodeRunsClean) {
    Actor* a = onStage();
    a->onDone = [](Actor* self) { self->removeFromParent(true); };
    WeakHandle<Actor> weak(a);
    a->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create(a, &Actor::doneWith),
                                   MoveBy::create(1, {5, 5})}));
    advance(200000);
    EXPECT_FALSE(weak);
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(ActionsTest, RemoveSelfAndParentRemovalInsideCallbacks) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Actor* a = Actor::create();
    Actor* b = Actor::create();
    parent->addChild(a);
    parent->addChild(b);
    WeakHandle<Node> wp(parent);
    a->runAction(Sequence::create({MoveBy::create(0.1f, {1, 1}), RemoveSelf::create()}));
    b->onDone = [](Actor* self) { self->parent()->removeFromParent(true); };
    b->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create(b, &Actor::done)}));
    // Stops between the two events: a removed itself at 0.1 s, while b acts only at 0.2 s. Then
    // b's callback takes away the parent that holds b itself, and the whole branch has to go.
    advance(150000);
    EXPECT_EQ(parent->childrenCount(), 1u);
    advance(100000);
    EXPECT_FALSE(wp);
}

TEST_F(ActionsTest, StoppingAllInsideTheSequenceAndStartingAnother) {
    Actor* a = onStage();
    a->onDone = [](Actor* self) {
        // Stops the very sequence this callback is called from. The move started next must survive
        // that, so the order of the two calls matters.
        self->stopAllActions();
        self->runAction(EaseOut::create(MoveTo::create(0.3f, {0, 0}), 3));
    };
    a->runAction(Sequence::create({EaseOut::create(MoveTo::create(0.35f, {100, 0}), 3),
                                   CallFunc::create(a, &Actor::done), MoveBy::create(5, {0, 500})}));
    // A single frame of the full 0.35 s, so the move ends exactly on its target with no time left
    // over. The one action counted afterwards is the move started in the callback.
    advance(350000, 350000);
    EXPECT_EQ(a->position(), Vec2(100, 0));
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
    advance(300000);
    EXPECT_EQ(a->position(), Vec2(0, 0));  // the bounce back ran; the old move-by never did
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
}

// An action started in a callback must not move in the frame that started it, whichever node gets
// it. Otherwise the result would depend on the order in which nodes are stepped.
TEST_F(ActionsTest, ActionStartedDuringTheUpdateStepsFromTheNextFrame) {
    // Where the node given the move stands in the order, and whether it already runs something.
    enum class Mover { LaterIdle, LaterBusy, EarlierBusy, TheCallerItself };
    for (Mover kind : {Mover::LaterIdle, Mover::LaterBusy, Mover::EarlierBusy, Mover::TheCallerItself}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Actor* a = onStage();
        Actor* b = kind == Mover::TheCallerItself ? a : onStage();
        // The second actor always joins the scene second. What differs is who gets an action
        // first: here b does, before a has any, while LaterBusy gives b its delay after a's
        // callback action.
        if (kind == Mover::EarlierBusy) b->runAction(DelayTime::create(5));
        // Static because onDone can't capture; it is set again in each round.
        static Actor* mover;
        mover = b;
        a->onDone = [](Actor*) { mover->runAction(MoveBy::create(1, {100, 0})); };
        a->runAction(CallFunc::create(a, &Actor::done));
        if (kind == Mover::LaterBusy) b->runAction(DelayTime::create(5));
        advance(16667);
        EXPECT_EQ(b->position(), Vec2(0, 0));
        // The move has now run 983333 µs and stands near 98.3. One more frame of 16667 makes
        // exactly 1 s, so it started neither a frame early nor a frame late.
        advance(1000000 - 16667);
        EXPECT_LT(b->position().x, 100);
        advance(16667);
        EXPECT_EQ(b->position(), Vec2(100, 0));
        // Takes the 5 s delays along, so no action reaches into the next round.
        scene->removeAllChildren();
    }
}

TEST_F(ActionsTest, NodeDestroyedWithoutCleanupTakesItsActionsAlong) {
    Actor* a = onStage();
    // The extra reference keeps the action, not the node, so its state can be read once the node
    // is gone.
    RefPtr<Action> kept(a->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0}))));
    a->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(a, &Actor::done)}));
    advance(100000);
    a->removeFromParent(false);  // no cleanup: the last reference goes with the removal
    // Runs past the 0.5 s mark, where the sequence would have called into the destroyed actor had
    // it still been scheduled.
    advance(1000000);
    EXPECT_FALSE(kept->isScheduled());
    EXPECT_EQ(kept->target(), nullptr);
}

// An action instance carries its own progress and target, so it can serve one node at a time. A
// second start returns null and logs the refusal; a clone has its own state and may run.
TEST_F(ActionsTest, RunningAnInstanceTwiceIsRefused) {
    testing_support::LogCapture log;
    Actor* a = onStage();
    Actor* b = onStage();
    Action* move = MoveBy::create(1, {10, 0});
    EXPECT_EQ(a->runAction(move), move);
    EXPECT_EQ(b->runAction(move), nullptr);
    EXPECT_TRUE(log.contains("already running"));
    EXPECT_NE(b->runAction(move->clone()), nullptr);
}

TEST_F(ActionsTest, RepeatsAndForever) {
    Actor* a = onStage();
    // Zero rounds means the inner action isn't run even once, and the repeat still ends by itself.
    a->runAction(Repeat::create(CallFunc::create(a, &Actor::done), 0));
    advance(16667);
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(a->numberOfRunningActions(), 0u);

    a->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create(a, &Actor::done)}), 4));
    // Each round takes 0.1 s. The first 0.25 s frame holds two of them with 0.05 s left over, and
    // the second frame holds the other two.
    advance(1000000, 250000);  // four rounds inside the first 0.5 s: caught up, none lost
    EXPECT_EQ(a->calls.size(), 4u);

    a->calls.clear();
    // The callback takes no time, so a forever repeat that tried to use up the rest of the frame
    // would never return.
    a->runAction(RepeatForever::create(CallFunc::create(a, &Actor::done)));
    advance(5 * 16667);
    EXPECT_EQ(a->calls.size(), 5u);  // once per frame, never in a loop
    a->stopAllActions();

    a->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    advance(500000);
    EXPECT_NEAR(a->rotation(), 180, 1e-2);
    // The total turn is now 540 degrees. The remainder by 360 makes the check hold whether or not
    // the angle is stored wrapped.
    advance(1000000);
    EXPECT_NEAR(std::fmod(a->rotation(), 360.0f), 180, 1e-2);
}

TEST_F(ActionsTest, TagsPauseAndStop) {
    Actor* a = onStage();
    Action* glow = RepeatForever::create(TintBy::create(0.1f, 0, 200, 0));
    glow->setTag(5);
    a->runAction(glow);
    a->runAction(MoveBy::create(1, {100, 0}));
    EXPECT_EQ(a->getActionByTag(5), glow);
    EXPECT_EQ(a->numberOfRunningActions(), 2u);
    advance(100000);
    EXPECT_EQ(a->color().g, 199);  // 255 + 200 wraps
    a->pauseSchedulerAndActions();
    advance(500000);
    // The move ran for 0.1 s of its 1 s, which gives 10; the 0.5 s spent paused adds nothing.
    EXPECT_NEAR(a->position().x, 10, 1e-3);
    a->resumeSchedulerAndActions();
    a->stopActionByTag(5);
    // Only the tagged glow goes; the untagged move keeps running on the same node.
    EXPECT_EQ(a->getActionByTag(5), nullptr);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, InstantKindsAndBlink) {
    Actor* a = onStage();
    a->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), Show::create()}));
    advance(16667);
    EXPECT_FALSE(a->isVisible());
    advance(100000);
    EXPECT_TRUE(a->isVisible());

    // The text reaches the callback as its data pointer and must arrive unchanged, commas and all.
    a->runAction(CallFuncND::createWithText(a, &Actor::doneWithData, "16002,2030,1250,90,0.5f"));
    advance(16667);
    EXPECT_EQ(a->seenText, "16002,2030,1250,90,0.5f");
    EXPECT_EQ(a->seenNode, a);

    // Two blinks in 1 s make slots of 0.5 s, each hidden for its first 0.25 s and visible for the
    // rest.
    Action* blink = a->runAction(Blink::create(1, 2));
    advance(300000);  // t = 0.3: 0.3 mod 0.5 = 0.3 > 0.25
    EXPECT_TRUE(a->isVisible());
    advance(100000);  // t = 0.4 still visible, 0.6 -> 0.1: hidden
    advance(200000);
    EXPECT_FALSE(a->isVisible());
    // Stopped in a hidden phase, the blink has to give back the visibility the node had before, or
    // the node would stay hidden.
    a->stopAction(blink);
    EXPECT_TRUE(a->isVisible());  // restored
}

TEST_F(ActionsTest, JumpScaleAndFadeEndOnTheirTargets) {
    Actor* a = onStage();
    a->setOpacity(200);
    a->runAction(Spawn::create({JumpTo::create(0.5f, {100, 0}, 90, 1), ScaleBy::create(0.1f, 0.5f),
                                FadeOut::create(0.2f)}));
    advance(250000);
    EXPECT_NEAR(a->position().y, 90, 1e-2);  // top of the arc at half time
    EXPECT_FLOAT_EQ(a->scale(), 0.5f);
    EXPECT_EQ(a->opacity(), 0);
    advance(250000);
    EXPECT_EQ(a->position(), Vec2(100, 0));
    // The reverse of scaling by 0.5 scales by 2, which brings 0.5 back to 1.
    a->runAction(ScaleBy::create(0.1f, 0.5f)->reverse());
    advance(100000);
    EXPECT_FLOAT_EQ(a->scale(), 1.0f);
    a->runAction(FadeIn::create(2));
    advance(1000000);
    // Halfway from 0 to 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(a->opacity(), 128, 1);
}

// The eased time must be exactly 0 and 1 at the ends, or an action would stop just short of its
// target. The exponential curve needs care here: 2^(10(t-1)) at t = 0 is about 0.00098, not 0.
TEST_F(ActionsTest, EasingEndPointsAreExact) {
    struct Probe : IntervalAction {
        Probe() : IntervalAction(1) {}
        Probe* clone() const override { return autoreleased(new Probe); }
        void update(float t) override { seen = t; }
        float seen = -1;
    };
    for (int kind = 0; kind < 3; ++kind) {
        auto* probe = new Probe;
        RefPtr<ActionEase> ease;
        if (kind == 0) ease = EaseOut::create(probe, 3);
        if (kind == 1) ease = EaseOut::create(probe, 2);
        if (kind == 2) ease = EaseExponentialIn::create(probe);
        // The ease holds its own reference to the probe, so the one from new is given up; the raw
        // pointer stays valid while ease lives. The updates below go straight to the ease, with no
        // node or clock.
        probe->release();
        ease->update(0);
        EXPECT_EQ(probe->seen, 0.0f) << kind;
        ease->update(1);
        EXPECT_EQ(probe->seen, 1.0f) << kind;
        ease->update(0.5f);
        // At half time the rates 3 and 2 give the cube root, about 0.794, and the square root,
        // about 0.707; the exponential gives 2^-5 = 0.03125.
        float expect = kind == 0 ? std::cbrt(0.5f) : kind == 1 ? std::sqrt(0.5f) : std::pow(2.0f, -5.0f);
        EXPECT_NEAR(probe->seen, expect, 1e-6) << kind;
    }
}

// A move subclass in the way the game derives its own: copy, start, step and update overridden.
struct TracedMove : MoveTo {
    static TracedMove* create(float s, Vec2 p) { return autoreleased(new TracedMove(s, p)); }
    // Builds a new TracedMove with the same duration and end, so the copy's counters start at zero
    // and it keeps the subclass's overrides.
    TracedMove* clone() const override { return cloneBase(create(duration(), endPosition())); }
    // Each override passes the call on to MoveTo and only counts it, so the move behaves like the
    // plain one.
    void startWithTarget(Node* t) override {
        MoveTo::startWithTarget(t);
        ++starts;
    }
    void step(int64_t dt) override {
        ++steps;
        MoveTo::step(dt);
    }
    void update(float t) override {
        ++updates;
        MoveTo::update(t);
    }
    int starts = 0, steps = 0, updates = 0;
    using MoveTo::MoveTo;
};

TEST_F(ActionsTest, SubclassedMoveOfZeroDurationMovesAtOnceWithOneUpdate) {
    Actor* a = onStage();
    // Keeps the move past its end so that its counters can be read after the node has let go of
    // it.
    RefPtr<TracedMove> move(TracedMove::create(0, {7, 8}));
    a->runAction(move.get());
    // Three frames, although the first is enough: a finished move must not be started or updated
    // again.
    advance(16667 * 3);
    EXPECT_EQ(a->position(), Vec2(7, 8));
    EXPECT_EQ(move->starts, 1);
    EXPECT_EQ(move->updates, 1);
    // A move that has already finished can still be cloned with its end position intact.
    RefPtr<TracedMove> copy(move->clone());
    EXPECT_EQ(copy->endPosition(), Vec2(7, 8));
}

}  // namespace
