/*
 * Checks when the scheduler calls timers and per-frame updates, using a simulated clock that moves
 * only when a test advances it. The first argument of an advance is the time to pass and the
 * optional second the length of a frame, both in microseconds, so expected fire times are exact.
 * Recording nodes note the clock at each call, and tests compare these notes after running frames.
 * Much of it concerns callbacks that change the schedule while it is being run: adding, removing
 * or altering timers, or destroying their own target.
 */
#include "engine/time/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/EngineTest.h"

namespace {

using eng::Clock;
using eng::Node;

// Keeps a record of its calls: ticks by clock time, the other callbacks by name. Tests hook into a
// tick to change the schedule from inside it.
struct Ticker : Node {
    static Ticker* create() {
        auto* t = new Ticker;
        t->autorelease();
        return t;
    }
    void tick(float seconds) {
        lastArg = seconds;
        fires.push_back(Clock::elapsedMicros());
        // Runs last, after the fire is recorded: hooks read the number of fires to choose what to
        // do, and one that destroys the node leaves nothing here to touch it.
        if (onTick) onTick(this);
    }
    void other(float) { order.push_back("other"); }
    void update(float dt) override {
        lastArg = dt;
        order.push_back("update");
    }
    float lastArg = -1;
    std::vector<int64_t> fires;
    std::vector<std::string> order;
    // A plain function pointer, so a hook cannot capture anything and works through the node it is
    // given.
    void (*onTick)(Ticker*) = nullptr;
    int budget = 0;
};

class SchedulerTest : public testing_support::EngineTest {
protected:
    // A node in the running scene.
    Ticker* running() {
        // Later calls in the same test add to the scene already running; only the first starts
        // one, with a step of zero time before the node is added.
        if (!director().runningScene()) {
            director().runWithScene(eng::Scene::create());
            director().step(0);
        }
        Ticker* t = Ticker::create();
        director().runningScene()->addChild(t);
        return t;
    }
};

TEST_F(SchedulerTest, OnceTimerFiresAtItsDelay) {
    Ticker* t = running();
    t->scheduleOnce(&Ticker::tick, 0.4f);
    // One microsecond short of the delay, so the next advance pins the exact moment of the fire.
    advance(399999);
    EXPECT_TRUE(t->fires.empty());
    advance(1);
    EXPECT_EQ(t->fires, (std::vector<int64_t>{400000}));
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    advance(1000000);
    EXPECT_EQ(t->fires.size(), 1u);
}

TEST_F(SchedulerTest, CatchUpFiresOncePerFullInterval) {
    Ticker* t = running();
    t->schedule(&Ticker::tick, 0.015f);
    advance(600000, 16667);
    // 600000 / 15000 is 40, more than the 36 or so frames that ran, so some frames had to fire
    // twice.
    EXPECT_EQ(t->fires.size(), 40u);
    EXPECT_FLOAT_EQ(t->lastArg, 0.015f);  // a timer is told its interval
    // Several fires in one long frame.
    t->fires.clear();
    // The earlier time was an exact multiple of the interval, so nothing is carried over and 45 ms
    // holds three intervals.
    advance(45000, 45000);
    EXPECT_EQ(t->fires.size(), 3u);
    Ticker* u = running();
    u->scheduleUpdate();
    advance(25000, 25000);
    EXPECT_FLOAT_EQ(u->lastArg, 0.025f);  // an update is told the frame's dt
}

// Runs its task once, from whichever callback comes first: its update, a timer or a call-function.
struct Starter : Node {
    static Starter* create() { return eng::autoreleased(new Starter); }
    void update(float) override { run(); }
    void timer(float) { run(); }
    void call() { run(); }
    void run() {
        if (!task) return;
        auto now = std::move(task);
        // Cleared before the call: a moved-from function has no guaranteed state, and the update
        // or timer that started this runs again in the next frame.
        task = nullptr;
        now();
    }
    std::function<void()> task;
};

// Runs every pairing of where the scheduling call comes from and which timer it concerns, as a new
// timer could otherwise be reached later in the same frame and be credited with that frame's time.
TEST_F(SchedulerTest, TimerScheduledInsideAFrameGetsNoTimeFromIt) {
    enum class From { Update, Timer, CallFunction };
    enum class On { EarlierNode, LaterNode, ItsOwnTimer };
    for (From from : {From::Update, From::Timer, From::CallFunction}) {
        for (On on : {On::EarlierNode, On::LaterNode, On::ItsOwnTimer}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(from) << " " << static_cast<int>(on));
            Ticker* earlier = running();
            // Gives this node a place ahead of the starter; half a second is too long for the
            // timer to fire during the few frames run here.
            earlier->schedule(&Ticker::other, 0.5f);  // first in the order
            auto* starter = Starter::create();
            director().runningScene()->addChild(starter);
            Ticker* later = running();
            Ticker* target = on == On::EarlierNode ? earlier : later;
            int64_t scheduledAt = -1;
            starter->task = [&] {
                scheduledAt = Clock::elapsedMicros();
                target->schedule(&Ticker::tick, 0.01f);
                // The second level of the same rule: the tick itself adds a timer to its own node
                // while that node's timers are being run.
                if (on == On::ItsOwnTimer) target->onTick = [](Ticker* t) { t->schedule(&Ticker::other, 0); };
            };
            switch (from) {
                case From::Update: starter->scheduleUpdate(); break;
                case From::Timer: starter->schedule(&Starter::timer, 0); break;
                case From::CallFunction: starter->runAction(eng::CallFunc::create(starter, &Starter::call)); break;
            }
            advance(16667);
            ASSERT_GE(scheduledAt, 0);
            // The frame lasted longer than the 10 ms interval, so a timer given its time would
            // have fired already.
            EXPECT_TRUE(target->fires.empty());
            advance(16667);
            ASSERT_EQ(target->fires.size(), 1u);
            // A frame of 16667 holds one full interval of 10000, hence a single fire, and the
            // clock reads the frame's end rather than 10 ms.
            EXPECT_EQ(target->fires[0] - scheduledAt, 16667);  // the next frame, one interval on
            if (on == On::ItsOwnTimer) {
                EXPECT_TRUE(target->order.empty());  // scheduled by the first fire: waits a frame
                advance(16667);
                EXPECT_EQ(target->order, (std::vector<std::string>{"other"}));
            }
            // Empties the scene, so nodes of this pairing cannot run in the next.
            director().runningScene()->removeAllChildren();
        }
    }
}

TEST_F(SchedulerTest, IntervalZeroFiresOncePerFrameAndRepeatCountsExtraFires) {
    Ticker* t = running();
    t->schedule(&Ticker::tick, 0);
    advance(100000, 25000);
    EXPECT_EQ(t->fires.size(), 4u);
    t->unschedule(&Ticker::tick);
    t->fires.clear();
    // The repeat count excludes the first fire, so 2 gives three in all; the run of two seconds
    // shows that the timer then stops by itself.
    t->schedule(&Ticker::tick, 0.1f, 2, 0.5f);  // at 0.5 s, then twice every 0.1 s
    int64_t start = Clock::elapsedMicros();
    advance(2000000, 10000);
    EXPECT_EQ(t->fires, (std::vector<int64_t>{start + 500000, start + 600000, start + 700000}));
}

TEST_F(SchedulerTest, UnscheduleInsideCallbackEndsTheCatchUpAndRescheduleStartsAfresh) {
    Ticker* t = running();
    t->onTick = [](Ticker* self) {
        self->unschedule(&Ticker::tick);
        // The fire is already recorded, so 1 means the first call. The second call only
        // unschedules, which ends the timer.
        if (self->fires.size() == 1) self->schedule(&Ticker::tick, 0.1f);
    };
    t->schedule(&Ticker::tick, 0.01f);
    advance(50000, 50000);  // five intervals due, but the first fire unschedules
    ASSERT_EQ(t->fires.size(), 1u);
    // Brings the new timer to one microsecond before its interval; had any of the four skipped
    // intervals been carried over, it would have fired here.
    advance(99999, 99999);  // the fresh 0.1 s timer counts from its scheduling
    EXPECT_EQ(t->fires.size(), 1u);
    advance(1, 1);
    EXPECT_EQ(t->fires.size(), 2u);
}

TEST_F(SchedulerTest, IntervalChangedInsideCallbackAppliesToTheRestOfTheFrame) {
    Ticker* t = running();
    t->onTick = [](Ticker* self) { self->schedule(&Ticker::tick, 0.03f); };
    t->schedule(&Ticker::tick, 0.01f);
    // With the old interval kept for the whole frame there would be ten fires instead of four.
    advance(100000, 100000);  // 0.01 then 0.03, 0.03, 0.03 (at 0.04, 0.07, 0.10)
    EXPECT_EQ(t->fires.size(), 4u);
}

TEST_F(SchedulerTest, RescheduleKeepsPhaseAndSecondOnceChangesNothing) {
    Ticker* t = running();
    t->schedule(&Ticker::tick, 1.0f);
    advance(600000, 100000);
    // Scheduling the same timer again does not restart it: 600 ms before and 400 ms after make up
    // the one second.
    t->schedule(&Ticker::tick, 1.0f);
    advance(400000, 100000);
    EXPECT_EQ(t->fires.size(), 1u);

    t->unschedule(&Ticker::tick);
    t->fires.clear();
    int64_t start = Clock::elapsedMicros();
    t->scheduleOnce(&Ticker::tick, 0.5f);
    advance(300000, 100000);
    t->scheduleOnce(&Ticker::tick, 0.5f);
    // Runs until 800 ms after the start, when a restarted delay would end, so both a late fire and
    // a second one would show.
    advance(500000, 100000);
    EXPECT_EQ(t->fires, (std::vector<int64_t>{start + 500000}));
}

TEST_F(SchedulerTest, NodeOutsideTheSceneWaitsAndCountsFromEntering) {
    eng::RefPtr<Ticker> keep(Ticker::create());  // held by the game until it adds the node
    Ticker* t = keep.get();
    director().runWithScene(eng::Scene::create());
    t->schedule(&Ticker::tick, 2.0f);
    // Far longer than the interval, yet none of it counts, since the timer is paused until the
    // node enters the running scene.
    advance(5000000);
    EXPECT_TRUE(t->fires.empty());
    int64_t entered = Clock::elapsedMicros();
    director().runningScene()->addChild(t);
    advance(1500000);
    EXPECT_TRUE(t->fires.empty());
    advance(500000);
    EXPECT_EQ(t->fires, (std::vector<int64_t>{entered + 2000000}));
    // Removed without cleanup: paused, and resumes when re-added.
    t->removeFromParent(false);
    // Twice the interval passes outside the scene without a fire; the timer itself survives
    // because the removal asked for no cleanup.
    advance(4000000);
    EXPECT_EQ(t->fires.size(), 1u);
    director().runningScene()->addChild(t);
    advance(2000000);
    EXPECT_EQ(t->fires.size(), 2u);
}

TEST_F(SchedulerTest, EnteringAParentlessNodeDirectlyRunsItsTimers) {
    eng::RefPtr<Ticker> keep(Ticker::create());  // a connection-like node that is never in a scene
    keep->schedule(&Ticker::tick, 0.01f);
    // Entering is what starts the timers, not having a parent; the matching exit below pauses them
    // again.
    keep->onEnter();
    advance(50000, 10000);
    EXPECT_EQ(keep->fires.size(), 5u);
    keep->onExit();
    advance(50000, 10000);
    EXPECT_EQ(keep->fires.size(), 5u);
}

TEST_F(SchedulerTest, UpdatesByPriorityRunBeforeIntervalTimers) {
    running();  // starts the scene the records join
    std::vector<std::string> order;
    struct Rec : Node {
        void update(float) override { out->push_back(name); }
        void tick(float) { out->push_back(name + " timer"); }
        std::vector<std::string>* out;
        std::string name;
    };
    auto make = [&](std::string name) {
        auto* r = new Rec;
        r->autorelease();
        // The pointer has no initial value, so it must be set before a frame can call the node.
        r->out = &order;
        r->name = std::move(name);
        director().runningScene()->addChild(r);
        return r;
    };
    Rec* timerFirst = make("t");
    // Scheduled before any update and still last in the result: updates go first, lower priority
    // numbers ahead of higher ones, and equal ones in the order they were scheduled.
    timerFirst->schedule(&Rec::tick, 0);
    Rec* late = make("late");
    late->scheduleUpdate(5);
    Rec* early = make("early");
    early->scheduleUpdate(-1);
    Rec* early2 = make("early2");
    early2->scheduleUpdate(-1);
    advance(16667);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "early2", "late", "t timer"}));
}

TEST_F(SchedulerTest, TargetDestroyedByItsOwnCallbackIsNotTouchedAgain) {
    Ticker* t = running();
    t->schedule(&Ticker::tick, 0.01f);
    // Due in the same frame as the tick that removes the node, so the scheduler has to drop this
    // timer as well as the four remaining intervals of the first.
    t->schedule(&Ticker::other, 0.01f);
    t->onTick = [](Ticker* self) { self->removeFromParent(true); };
    // Watches the node without keeping it alive, so it turns empty once the node is destroyed.
    eng::WeakHandle<Ticker> weak(t);
    advance(50000, 50000);
    EXPECT_FALSE(weak);  // ran clean: sanitizers watch for use after free
}

TEST_F(SchedulerTest, AnyObjectCanBeATargetAndIsForgottenWhenGone) {
    struct Plain : eng::Ref {
        void tick(float) { ++count; }
        int count = 0;
    };
    auto* p = new Plain;
    auto other = eng::RefPtr<Plain>::adopt(new Plain);
    // Scheduling takes no reference to the target, so the release further down is the one that
    // destroys the object.
    eng::Scheduler::instance().schedule(p, eng::sel(&Plain::tick), 0.1f);
    eng::Scheduler::instance().schedule(other.get(), eng::sel(&Plain::tick), 0.1f);
    advance(300000);
    EXPECT_EQ(p->count, 3);
    p->release();  // no unschedule: the scheduler must skip the dead target
    advance(300000);
    // Three fires from each 300 ms; losing a dead target must not disturb the timers of the
    // others.
    EXPECT_EQ(other->count, 6);  // the live target keeps its timer
}

}  // namespace
