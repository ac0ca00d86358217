/*
 * Checks how the shared notification center delivers posts while observers come, go and die, even
 * in the middle of a post. Listeners append their label to one list owned by the fixture, so the
 * order of that list is the order of delivery. A listener can also run an action from inside its
 * callback, which is how the tests remove, add or post again during a delivery.
 */
#include "engine/events/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Reset.h"

namespace eng {
namespace {

using ::testing::ElementsAre;

class Listener : public Ref {
public:
    using Action = std::function<void(Listener*, const NotificationPayload&)>;

    // Adopting takes over the reference that new created without adding one, so the returned
    // handle is the sole owner and resetting it destroys the listener.
    static RefPtr<Listener> create(std::vector<std::string>* calls, std::string label, Action action = {}) {
        return RefPtr<Listener>::adopt(new Listener(calls, std::move(label), std::move(action)));
    }
    // The hook runs at the start of destruction, while the listener's members are still intact and
    // its registrations may still be in the center.
    ~Listener() override {
        if (onDestroy) onDestroy();
    }

    // The label and payload are stored before the action runs, so they are recorded even when the
    // action removes this listener or posts again. A nested post overwrites last.
    void onNote(const NotificationPayload& payload) {
        calls_->push_back(label_);
        last = payload;
        if (action_) action_(this, payload);
    }
    void observe(std::string_view name, const void* filter = nullptr) {
        NotificationCenter::shared().addObserver(this, &Listener::onNote, name, filter);
    }

    NotificationPayload last;
    std::function<void()> onDestroy;

private:
    Listener(std::vector<std::string>* calls, std::string label, Action action)
        : calls_(calls), label_(std::move(label)), action_(std::move(action)) {}

    // Borrowed, so the list must outlive the listener. The fixture's member does, because
    // listeners are locals of the test body.
    std::vector<std::string>* calls_;
    std::string label_;
    Action action_;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // The center is shared by the process, so registrations left by one test would otherwise reach
    // the next; the state is reset on both sides.
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
    NotificationCenter& center() { return NotificationCenter::shared(); }
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, DeliversInOrderOfAddingByExactName) {
    auto bagSync = Listener::create(&calls, "sync");
    auto bag = Listener::create(&calls, "bag");
    auto purse = Listener::create(&calls, "purse");
    bagSync->observe("gmm_cs_update_bag");
    bag->observe("gmm_cs_update_bag");
    purse->observe("gmm_cs_update_bag");
    purse->observe("other");

    center().post("gmm_cs_update_bag");
    center().post("gmm_cs_update_ba");  // no observer: dropped silently
    EXPECT_THAT(calls, ElementsAre("sync", "bag", "purse"));
}

TEST_F(NotificationCenterTest, DuplicateRegistrationIsIgnored) {
    auto a = Listener::create(&calls, "a");
    a->observe("n");
    a->observe("n");
    center().post("n");
    EXPECT_THAT(calls, ElementsAre("a"));
    EXPECT_EQ(center().observerCount("n"), 1u);
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfAndDroppingLastReferenceDuringPost) {
    // The only reference goes away inside the callback: the object must survive until it returns,
    // and the observer after it must still be called.
    RefPtr<Listener> self;
    auto after = Listener::create(&calls, "after");
    bool destroyed = false;
    // The action holds self by reference because the handle is filled only by this assignment.
    // Resetting it inside the callback drops the only outside reference, so the center has to keep
    // the target alive for the length of the call.
    self = Listener::create(&calls, "self", [&](Listener* me, const NotificationPayload&) {
        center().removeObserver(me, "close");
        self.reset();
        EXPECT_FALSE(destroyed);
        calls.push_back("still alive");
    });
    self->onDestroy = [&] { destroyed = true; };
    self->observe("close");
    after->observe("close");

    center().post("close");
    EXPECT_TRUE(destroyed);
    EXPECT_THAT(calls, ElementsAre("self", "still alive", "after"));
    calls.clear();
    center().post("close");
    EXPECT_THAT(calls, ElementsAre("after"));
}

TEST_F(NotificationCenterTest, PostDeliversToSnapshotSkippingRemovedOnes) {
    auto later = Listener::create(&calls, "later");
    auto victim = Listener::create(&calls, "victim");
    // Closer is registered ahead of victim, so the removal happens before victim's turn and victim
    // is skipped although it was registered when the post began. In the second post, observing
    // again with later is a duplicate and changes nothing.
    auto closer = Listener::create(&calls, "closer", [&](Listener*, const NotificationPayload&) {
        center().removeObserver(victim.get(), "n");
        later->observe("n");  // added during the post: only the next post reaches it
    });
    closer->observe("n");
    victim->observe("n");

    center().post("n");
    EXPECT_THAT(calls, ElementsAre("closer"));
    calls.clear();
    center().post("n");
    EXPECT_THAT(calls, ElementsAre("closer", "later"));
}

TEST_F(NotificationCenterTest, NestedPostsAreDeliveredInPlace) {
    auto inner = Listener::create(&calls, "inner");
    auto outer = Listener::create(&calls, "outer", [&](Listener*, const NotificationPayload& p) {
        // The value 1 guards against endless recursion: only the first post triggers another,
        // which carries 2.
        if (p.intValue() == 1) center().post("n", NotificationPayload::ofInt(2));
    });
    outer->observe("n");
    inner->observe("n");
    center().post("n", NotificationPayload::ofInt(1));
    // Outer gets 1 and posts 2 at once; outer and inner both receive 2 before the first post goes
    // on to give inner its 1.
    EXPECT_THAT(calls, ElementsAre("outer", "outer", "inner", "inner"));
}

TEST_F(NotificationCenterTest, PayloadKeepsItsKind) {
    auto a = Listener::create(&calls, "a");
    a->observe("n");

    center().post("n", NotificationPayload::ofInt(0xF601));
    EXPECT_TRUE(a->last.isInt());
    EXPECT_EQ(a->last.intValue(), 0xF601);
    EXPECT_EQ(a->last.object(), nullptr);  // an integer is never read as a sender node

    int record = 7;
    center().post("n", NotificationPayload::ofPointer(&record));
    EXPECT_TRUE(a->last.isPointer());
    EXPECT_EQ(a->last.pointer(), &record);

    center().post("n", NotificationPayload::ofObject(a.get()));
    EXPECT_EQ(a->last.object(), a.get());
    // Asking for the wrong kind gives a neutral value, here 0, instead of reinterpreting the
    // pointer.
    EXPECT_EQ(a->last.intValue(), 0);

    center().post("n");
    EXPECT_TRUE(a->last.isNone());
}

TEST_F(NotificationCenterTest, ObjectFilterPassesOnlyThatSender) {
    auto sender = Listener::create(&calls, "sender");
    auto other = Listener::create(&calls, "other");
    auto filtered = Listener::create(&calls, "filtered");
    filtered->observe("n", sender.get());

    center().post("n", NotificationPayload::ofObject(other.get()));
    // An integer payload carries no sender, so it cannot match the filter.
    center().post("n", NotificationPayload::ofInt(1));
    center().post("n", NotificationPayload::ofObject(sender.get()));
    EXPECT_THAT(calls, ElementsAre("filtered"));
}

TEST_F(NotificationCenterTest, TargetsAreNotRetainedAndDeadOnesAreNeverCalled) {
    auto keeper = Listener::create(&calls, "keeper");
    {
        auto gone = Listener::create(&calls, "gone");
        gone->observe("n");
        // Still 1: registering adds no reference, so observing does not prolong a listener's life.
        EXPECT_EQ(gone->retainCount(), 1u);
    }  // destroyed without removing its observer
    keeper->observe("n");
    center().post("n");
    EXPECT_THAT(calls, ElementsAre("keeper"));
}

TEST_F(NotificationCenterTest, ObjectInDestructionIsSkippedByPostFromItsDestructor) {
    auto witness = Listener::create(&calls, "witness");
    auto dying = Listener::create(&calls, "dying");
    dying->observe("bye");
    witness->observe("bye");
    // The post comes from inside the destructor. Dying was registered first, so it would be called
    // ahead of witness if the center still took it for a live target.
    dying->onDestroy = [&] { center().post("bye"); };
    dying.reset();
    EXPECT_THAT(calls, ElementsAre("witness"));
}

TEST_F(NotificationCenterTest, RemoveAllObserversAndResetForgetEverything) {
    auto a = Listener::create(&calls, "a");
    auto b = Listener::create(&calls, "b");
    a->observe("x");
    a->observe("y");
    b->observe("y");
    // Removes a from every name but leaves others alone, so "y" still reaches b.
    center().removeAllObservers(a.get());
    center().post("x");
    center().post("y");
    EXPECT_THAT(calls, ElementsAre("b"));

    // The reset forgets b's registration although b itself is still alive.
    resetEngine();
    calls.clear();
    center().post("y");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace eng
