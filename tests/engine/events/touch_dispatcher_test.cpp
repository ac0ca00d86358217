/*
 * Checks how touches travel through prioritised handlers: who sees a begin, who claims it, who
 * withholds it from the rest, and what happens when handlers are added, removed or destroyed
 * during delivery. Probes write each call into a log owned by the fixture, and the injected
 * touches run through the director's dispatcher, so comparing the log checks both the receivers
 * and their order. Hooks on the probes change the dispatcher from inside a callback. Other tests
 * cover address reuse, a real menu, and the conversion from pixels to design points.
 */
#include "engine/events/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/events/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using eng::Touch;
using eng::TouchDispatcher;
using eng::Vec2;

// Records every call as "name:event" into a shared log; claims when told to.
struct Probe : eng::Ref, eng::TouchDelegate {
    // The returned handle is the sole owner, so resetting it destroys the probe. The log is
    // borrowed and must outlive it.
    static eng::RefPtr<Probe> make(std::vector<std::string>* log, std::string name, bool claims = true) {
        auto p = eng::RefPtr<Probe>::adopt(new Probe);
        p->log = log;
        p->name = std::move(name);
        p->claims = claims;
        return p;
    }
    // The hook runs before the answer is given, so it can alter the dispatcher, or claims itself,
    // while the begin is still being decided.
    bool touchBegan(Touch* t) override {
        log->push_back(name + ":began");
        if (onBegan) onBegan(t);
        return claims;
    }
    void touchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void touchEnded(Touch* t) override {
        log->push_back(name + ":ended");
        if (onEnded) onEnded(t);
    }
    void touchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }
    // The number of touches is part of the entry: a begin with one touch is logged as
    // "name:all-began1".
    void touchesBegan(const eng::TouchList& l) override { log->push_back(name + ":all-began" + std::to_string(l.size())); }
    void touchesEnded(const eng::TouchList& l) override { log->push_back(name + ":all-ended" + std::to_string(l.size())); }

    std::vector<std::string>* log = nullptr;
    std::string name;
    bool claims = true;
    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onEnded;
};

using Log = std::vector<std::string>;

class TouchDispatchTest : public testing_support::EngineTest {
protected:
    TouchDispatcher& td() { return director().touchDispatcher(); }
    Log log;
};

TEST_F(TouchDispatchTest, SmallerPriorityFirstAndAtEqualPriorityTheLastRegistered) {
    auto a = Probe::make(&log, "a", false), b = Probe::make(&log, "b", false), c = Probe::make(&log, "c", false);
    td().addTargetedDelegate(b.get(), 0, true);
    td().addTargetedDelegate(c.get(), 0, true);
    td().addTargetedDelegate(a.get(), -100, true);
    td().injectBegin(1, {10, 10});
    // The order is -100 first, then c before b at 0, because c was registered later.
    EXPECT_EQ(log, (Log{"a:began", "c:began", "b:began"}));  // refusing never stops the loop
}

TEST_F(TouchDispatchTest, ClaimWithoutSwallowLetsTheNextHandlerSeeTheSameTouch) {
    auto view = Probe::make(&log, "view"), button = Probe::make(&log, "button");
    // The view claims without swallowing, so the button behind it can claim the same touch, and
    // both then get every move and end.
    td().addTargetedDelegate(view.get(), -150, false);
    td().addTargetedDelegate(button.get(), -100, true);
    td().injectBegin(1, {5, 5});
    td().injectMove(1, {6, 6});
    td().injectEnd(1, {7, 7});
    EXPECT_EQ(log, (Log{"view:began", "button:began", "view:moved", "button:moved", "view:ended", "button:ended"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimerWithholdsTheTouchFromLaterHandlers) {
    auto top = Probe::make(&log, "top"), below = Probe::make(&log, "below"), all = Probe::make(&log, "all");
    td().addTargetedDelegate(top.get(), -10, true);
    td().addTargetedDelegate(below.get(), 0, true);
    td().addStandardDelegate(all.get(), 0);
    // A tap is a begin and an end. Top claims and swallows the begin, so neither below nor the
    // standard handler hears of it.
    td().injectTap(1, {0, 0});
    EXPECT_EQ(log, (Log{"top:began", "top:ended"}));

    log.clear();
    top->claims = false;  // refuses: the swallow flag does not matter then
    td().injectTap(2, {0, 0});
    EXPECT_EQ(log, (Log{"top:began", "below:began", "below:ended"}));

    log.clear();
    below->claims = false;  // nobody swallows: the standard handler gets it after the targeted ones
    td().injectTap(3, {0, 0});
    EXPECT_EQ(log, (Log{"top:began", "below:began", "all:all-began1", "all:all-ended1"}));
}

TEST_F(TouchDispatchTest, SwallowFlagIsReadAfterEachCall) {
    auto view = Probe::make(&log, "view"), button = Probe::make(&log, "button");
    // The view is registered as swallowing but clears the flag inside its begin. The button still
    // gets the touch, so the dispatcher must look at the flag after the call, not before.
    view->onBegan = [&](Touch*) { td().setSwallowsTouches(view.get(), false); };
    td().addTargetedDelegate(view.get(), -150, true);
    td().addTargetedDelegate(button.get(), -100, true);
    td().injectBegin(1, {5, 5});
    EXPECT_EQ(log, (Log{"view:began", "button:began"}));
}

TEST_F(TouchDispatchTest, AClaimEndsWithItsTouchEvenWhenAnEarlierClaimerSwallowedTheEnd) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancel" : "end");
        log.clear();
        auto view = Probe::make(&log, "view"), button = Probe::make(&log, "button");
        td().addTargetedDelegate(view.get(), -150, false);
        td().addTargetedDelegate(button.get(), -100, true);
        td().injectBegin(0, {5, 5});
        // The extra reference keeps the touch object valid after its end, so that the claim can be
        // asked about below.
        eng::RefPtr<Touch> first(td().activeTouch(0));
        td().setSwallowsTouches(view.get(), true);  // mid-touch: the button hears no more of this one
        if (cancelled)
            td().injectCancel(0);
        else
            td().injectEnd(0, {5, 5});
        // The view swallowed the end, so the button was not told, yet its claim must be gone. A
        // claim left behind could send it the moves of the finger's next touch.
        EXPECT_FALSE(td().hasClaimed(button.get(), first.get()));
        // The next touch of the same finger, refused by both.
        log.clear();
        view->claims = false;
        button->claims = false;
        td().injectBegin(0, {5, 5});
        td().injectMove(0, {6, 6});
        td().injectEnd(0, {6, 6});
        // Both refused the begin, so the move and the end reach nobody.
        EXPECT_EQ(log, (Log{"view:began", "button:began"}));
        // The loop's second round registers new probes, so it must start with no handlers left
        // from this one.
        td().removeAllDelegates();
    }
}

TEST_F(TouchDispatchTest, HandlerRemovedInsideItsOwnBeginIsNeverCalledAgain) {
    auto popup = Probe::make(&log, "popup"), below = Probe::make(&log, "below");
    // The popup unregisters during its own begin and still returns true. Its claim and swallow
    // flag count for touch 1, so below sees nothing of it, and the popup itself hears no move or
    // end.
    popup->onBegan = [&](Touch*) { td().removeDelegate(popup.get()); };
    td().addTargetedDelegate(popup.get(), -200, true);
    td().addTargetedDelegate(below.get(), 0, true);
    td().injectBegin(1, {0, 0});
    td().injectMove(1, {1, 1});
    td().injectEnd(1, {1, 1});
    td().injectTap(2, {0, 0});
    // The closing popup still took its touch; the later one reaches the handler below.
    EXPECT_EQ(log, (Log{"popup:began", "below:began", "below:ended"}));
    EXPECT_FALSE(td().isRegistered(popup.get()));
}

TEST_F(TouchDispatchTest, RemovalDuringDispatchSkipsLaterHandlersAtOnce) {
    auto first = Probe::make(&log, "first", false), second = Probe::make(&log, "second");
    first->onBegan = [&](Touch*) { td().removeDelegate(second.get()); };
    td().addTargetedDelegate(first.get(), -1, true);
    td().addTargetedDelegate(second.get(), 0, true);
    td().injectTap(1, {0, 0});
    // Second was registered when the touch began, but the removal takes effect before its turn.
    EXPECT_EQ(log, (Log{"first:began"}));
}

TEST_F(TouchDispatchTest, HandlersAddedDuringDispatchTakePartFromTheNextEvent) {
    auto opener = Probe::make(&log, "opener", false), popup = Probe::make(&log, "popup");
    // The popup has the smallest priority but joins too late for the begin in progress, so touch 1
    // goes to the opener alone.
    opener->onBegan = [&](Touch*) { td().addTargetedDelegate(popup.get(), -500, true); };
    td().addTargetedDelegate(opener.get(), 0, true);
    td().injectBegin(1, {0, 0});
    EXPECT_EQ(log, (Log{"opener:began"}));
    EXPECT_TRUE(td().isRegistered(popup.get()));
    log.clear();
    td().injectEnd(1, {0, 0});  // the popup never claimed touch 1
    td().injectBegin(2, {0, 0});
    // Touch 1 ends without an entry, since the opener refused it and the popup never saw its
    // begin. Touch 2 reaches the popup first, which swallows it ahead of the opener.
    EXPECT_EQ(log, (Log{"popup:began"}));
}

TEST_F(TouchDispatchTest, DuplicateRegistrationKeepsTheFirst) {
    auto a = Probe::make(&log, "a"), b = Probe::make(&log, "b");
    td().addTargetedDelegate(a.get(), 10, true);
    td().addTargetedDelegate(b.get(), 0, true);
    td().addTargetedDelegate(a.get(), -10, true);  // ignored: a stays at 10, behind b
    td().injectBegin(1, {0, 0});
    // With the new priority a would come first at -10. It remains at 10, so b at 0 claims and
    // swallows the touch before it.
    EXPECT_EQ(log, (Log{"b:began"}));
    EXPECT_EQ(td().handlerCount(), 2u);
}

TEST_F(TouchDispatchTest, ADelegateThatIsGoneIsSkipped) {
    auto a = Probe::make(&log, "a");
    auto b = Probe::make(&log, "b");
    td().addTargetedDelegate(a.get(), 0, true);
    td().addTargetedDelegate(b.get(), 1, true);
    a.reset();  // destroyed without unregistering
    td().injectTap(1, {0, 0});
    EXPECT_EQ(log, (Log{"b:began", "b:ended"}));
}

// Always built in the same storage, so that a new object takes the address of one that is gone.
struct SameAddressProbe : Probe, eng::KeypadDelegate {
    // Hands out the same static block each time, so only one object may exist at a time: the first
    // must be destroyed before the second is made.
    static void* operator new(std::size_t size) {
        // The check stands inside the function body because the class is complete there and its
        // size is known.
        static_assert(sizeof(SameAddressProbe) <= sizeof(storage));
        return size <= sizeof(storage) ? storage : nullptr;
    }
    // Nothing to free, as the storage is static; the destructor has still run by then.
    static void operator delete(void*) {}
    alignas(std::max_align_t) static inline unsigned char storage[512];
};

TEST_F(TouchDispatchTest, ANewDelegateAtTheAddressOfAGoneOneIsRegistered) {
    auto* first = new SameAddressProbe;
    first->log = &log;
    first->name = "first";
    td().addTargetedDelegate(first, 0, true);
    eng::KeypadDispatcher::shared().addDelegate(first);
    // Both addresses are taken while the object lives. The delegate pointer refers to a base part
    // of the object, so it may differ from the object's own address.
    const eng::TouchDelegate* gone = first;
    const void* address = first;
    first->release();  // gone without unregistering
    EXPECT_FALSE(td().isRegistered(gone));

    auto* second = new SameAddressProbe;
    // The test proves nothing unless the address is really reused, so this stops it otherwise.
    ASSERT_EQ(static_cast<const void*>(second), address);
    second->log = &log;
    second->name = "second";
    td().addTargetedDelegate(second, 0, true);
    eng::KeypadDispatcher::shared().addDelegate(second);
    EXPECT_TRUE(td().isRegistered(second));
    EXPECT_TRUE(eng::KeypadDispatcher::shared().isRegistered(second));
    // The count of one shows that the entry of the destroyed object is not counted beside the new
    // one, though both share an address.
    EXPECT_EQ(td().handlerCount(), 1u);
    EXPECT_EQ(eng::KeypadDispatcher::shared().delegateCount(), 1u);
    td().injectTap(1, {0, 0});
    EXPECT_EQ(log, (Log{"second:began", "second:ended"}));
    // Unregistered from both dispatchers before the last reference goes.
    td().removeDelegate(second);
    eng::KeypadDispatcher::shared().removeDelegate(second);
    second->release();
}

// The scroll container's end: it cancels the touch for every claimer, takes it back and swallows, so the
// rest of the end delivery stops at it and no button under it fires.
TEST_F(TouchDispatchTest, NestedCancelFromTouchEndStopsTheOuterDelivery) {
    director().runWithScene(eng::Scene::create());
    advance(16667);
    int fired = 0;
    struct Counter : eng::Ref {
        int* n;
        void hit(eng::Ref*) { ++*n; }
    };
    auto counter = eng::RefPtr<Counter>::adopt(new Counter);
    counter->n = &fired;
    eng::MenuItem* item = eng::MenuItem::create(counter.get(), &Counter::hit);
    item->setContentSize({100, 100});
    item->setPosition(50, 50);
    eng::Menu* menu = eng::Menu::createWithItems({item});
    menu->setPosition(0, 0);
    director().runningScene()->addChild(menu);

    auto view = Probe::make(&log, "view");
    bool activeDuringEnd = false;
    // The order matters. The cancel reaches every claimer, the view included, and ends their
    // claims. The view then turns swallowing on and claims the touch again, so when its end
    // callback returns it counts as a swallowing claimer and the outer delivery stops there.
    view->onEnded = [&](Touch* t) {
        activeDuringEnd = td().activeTouch(t->id()) == t;
        td().cancelTouch(t);
        td().setSwallowsTouches(view.get(), true);
        td().claimTouch(view.get(), t);
    };
    td().addTargetedDelegate(view.get(), -200, false);
    auto after = Probe::make(&log, "after");
    td().addTargetedDelegate(after.get(), 100, false);

    td().injectBegin(1, {50, 50});
    EXPECT_EQ(menu->state(), eng::Menu::State::Tracking);
    td().injectEnd(1, {50, 50});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(menu->state(), eng::Menu::State::Waiting);  // it got the cancel
    // The cancel is logged after the end because it happens inside the end callback.
    EXPECT_EQ(log, (Log{"view:began", "view:ended", "view:cancelled"}));
    // The touch still counts as active while its end is being delivered, and is dropped only
    // afterwards.
    EXPECT_TRUE(activeDuringEnd);
    EXPECT_EQ(td().activeTouchCount(), 0u);

    // Without the nested cancel the same tap fires the item.
    view->onEnded = nullptr;
    // The hook left swallowing on; unless it is cleared, the view would keep the next begin from
    // the menu.
    td().setSwallowsTouches(view.get(), false);
    td().injectTap(2, {50, 50});
    EXPECT_EQ(fired, 1);
}

TEST_F(TouchDispatchTest, TouchesCarryPreviousAndStartLocationsPerFinger) {
    auto p = Probe::make(&log, "p");
    td().addTargetedDelegate(p.get(), 0, false);
    td().injectBegin({{1, {10, 10}}, {2, {100, 100}}});
    td().injectMove({{1, {15, 12}}, {2, {90, 100}}});
    // Only finger 1 moves here, so its previous location becomes (15, 12), while finger 2 keeps
    // (100, 100) from the move before.
    td().injectMove(1, {20, 20});
    Touch* one = td().activeTouch(1);
    Touch* two = td().activeTouch(2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->startLocation(), Vec2(10, 10));
    EXPECT_EQ(one->previousLocation(), Vec2(15, 12));
    EXPECT_EQ(one->location(), Vec2(20, 20));
    EXPECT_EQ(two->previousLocation(), Vec2(100, 100));
    EXPECT_EQ(two->location(), Vec2(90, 100));
    td().injectCancel(2);
    td().injectEnd(1, {20, 20});
    EXPECT_EQ(td().activeTouchCount(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:cancelled"), 1);
    // The move with two fingers gives one call per touch, and the single move adds the third.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:moved"), 3);
}

TEST_F(TouchDispatchTest, DevicePixelsBecomeDesignPointsWithTheOriginBottomLeft) {
    director().setFrameSize({1280, 720});  // scale 1.5
    // Pixels count down from the top and design points up from the bottom. At scale 1.5, x is 150
    // / 1.5 = 100, and pixel row 720 lies 720 / 1.5 = 480 points below the top, which is y = 0.
    Vec2 p = TouchDispatcher::designPointFromPixels({150, 720});
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 0);
    p = TouchDispatcher::designPointFromPixels({0, 0});
    EXPECT_FLOAT_EQ(p.y, 480);
}

}  // namespace
