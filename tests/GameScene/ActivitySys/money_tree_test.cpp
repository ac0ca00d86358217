// The money tree: its state, free and paid shakes, the answers, the animation and dragging.

#include <climits>

#include "ActivityTest.h"
#include "GameScene/ActivitySys/moneyTreeLayer.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

// Drives one money tree window through server answers, button presses and touches, and checks the
// requests it sends, the tips, the dialog, the animation and its position. open() creates the
// window and puts its centre at (400, 240) in the scene; nearly all later steps work on that one
// instance through `tree`. The counts from a 0xF640 or 0xF641 answer decide what the next press
// does, so the tests send an answer before pressing whenever the choice between free and paid
// matters.
class MoneyTreeTest : public ActivityTest {
protected:
    moneyTreeLayer* open() {
        tree = moneyTreeLayer::create({296, 406}, kPriority, 0);
        EXPECT_NE(tree.get(), nullptr);
        tree->setAnchorPoint({0.5f, 0.5f});
        tree->setIgnoreAnchorForPosition(false);
        tree->setPosition(400, 240);
        scene()->addChild(tree.get(), 15);
        return tree.get();
    }
    static void shakeAnswer(uint32_t freeLeft, uint32_t paidLeft, uint32_t silver, uint8_t result) {
        // The field order matters: free shakes left, paid shakes left, silver won, then the
        // result, where 0 is success.
        reply(0xF641, wire::Record().u(freeLeft).u(paidLeft).u(silver).u(result));
    }
    static std::vector<challengeLayer*> dialogs() { return all<challengeLayer>(scene()); }
    static std::vector<int> tipValues() {
        std::vector<int> out;
        for (UniformTipsLayer* t : all<UniformTipsLayer>(scene())) out.push_back(t->value());
        return out;
    }
    eng::RefPtr<moneyTreeLayer> tree;
};

TEST_F(MoneyTreeTest, AsksForItsStateAndShowsIt) {
    open();
    EXPECT_EQ(bodies(0x0640, 1), std::vector<Bytes>{kRoleBody});
    EXPECT_EQ(tree->freeLabel()->getString(), "0");
    EXPECT_EQ(tree->paidLabel()->getString(), "0");
    // Both labels start at 0 and change only once the answer to the opening request arrives.
    reply(0xF640, wire::Record().u(3).u(5));
    EXPECT_EQ(tree->freeLabel()->getString(), "3");
    EXPECT_EQ(tree->paidLabel()->getString(), "5");
}

TEST_F(MoneyTreeTest, FreeShakesGoAtOnceOneAtATimePaidOnesAfterTheDialog) {
    open();
    reply(0xF640, wire::Record().u(1).u(2));
    press(tree->shakeButton());
    press(tree->shakeButton());  // before the answer: the last free shake is still out
    // One free shake is left, so the first press sends. The second comes before the answer and
    // neither sends nor falls back to a paid shake, although two paid ones remain.
    EXPECT_EQ(bodies(0x0641, 1, 100), std::vector<Bytes>{kRoleBody});
    EXPECT_TRUE(dialogs().empty());

    shakeAnswer(0, 2, 500, 0);  // the next tap decides from the answer's counts
    press(tree->shakeButton());
    ASSERT_EQ(dialogs().size(), 1u);
    challengeLayer* dialog = dialogs()[0];
    EXPECT_EQ(dialog->parent(), scene());
    EXPECT_EQ(dialog->zOrder(), 15);
    EXPECT_EQ(dialog->contentSize(), eng::Size(376, 274));
    EXPECT_EQ(dialog->position(), eng::Vec2(400, 240));
    EXPECT_TRUE(labelWith(dialog, "本次摇钱将消耗"));
    EXPECT_TRUE(labelWith(dialog, "10"));
    EXPECT_TRUE(labelWith(dialog, "元宝,是否继续?"));
    // Opening the dialog sends nothing: the single body is still the earlier free shake.
    EXPECT_EQ(bodies(0x0641, 2, 100).size(), 1u);
    press(dialog->confirmItem());
    EXPECT_EQ(bodies(0x0641, 2).size(), 2u);
    // Two state requests are asked for and one is found, so shaking relies on the counts in its
    // own answer and does not request the state again.
    EXPECT_EQ(bodies(0x0640, 2, 100).size(), 1u);
}

TEST_F(MoneyTreeTest, AConfirmAfterTheTreeClosedSendsNothing) {
    open();
    reply(0xF640, wire::Record().u(0).u(2));
    press(tree->shakeButton());
    ASSERT_EQ(dialogs().size(), 1u);
    // The dialog is a child of the scene, so it outlives the tree. The reference keeps it valid
    // for the late confirm.
    eng::RefPtr<challengeLayer> dialog(dialogs()[0]);
    press(tree->closeButton());
    EXPECT_EQ(tree->parent(), nullptr);
    // Gives up the fixture's own reference too, so that the confirm has to cope with a tree nobody
    // here holds any more.
    tree.reset();
    advance(16667);
    press(dialog->confirmItem());
    EXPECT_TRUE(bodies(0x0641, 1, 100).empty());
    // The confirm button still reacts with its click sound; only the shake request is left out.
    EXPECT_EQ(effects().back(), "music/effect/dianji.mp3");
}

TEST_F(MoneyTreeTest, AnswersAndTheirTips) {
    open();
    struct Case {
        uint8_t result;
        const char* tip;
    };
    for (const Case& c : {Case{1, "次数已用完！"}, Case{2, "等级不够,摇钱树20级开放！"}, Case{3, "玩家不存在！"},
                          Case{4, "元宝不足！"}}) {
        SCOPED_TRACE(c.tip);
        press(tree->shakeButton());  // both counts 0: still sent
        shakeAnswer(0, 0, 0, c.result);
        EXPECT_EQ(tips().back(), c.tip);
        // A refusal's tip carries the value 3, whereas the tip of a successful shake carries an
        // amount worked out from the silver.
        EXPECT_EQ(tipValues().back(), 3);
    }
    // Four presses give four requests: a refusal also ends the wait for an answer, or the second
    // press would be ignored.
    EXPECT_EQ(bodies(0x0641, 4).size(), 4u);
    EXPECT_EQ(tree->getChildByTag(moneyTreeLayer::kAnimationTag), nullptr);
}

TEST_F(MoneyTreeTest, ASuccessfulShake) {
    open();
    shakeAnswer(2, 4, 1500, 0);
    // A successful answer updates the stored counts as well as the labels, so later presses decide
    // from the new numbers.
    EXPECT_EQ(store()->getMoneyTreeInfoStruct()->free_left, 2u);
    EXPECT_EQ(store()->getMoneyTreeInfoStruct()->yuanbao_left, 4u);
    EXPECT_EQ(tree->freeLabel()->getString(), "2");
    EXPECT_EQ(effects().back(), "music/effect/lingqujiangli.mp3");
    EXPECT_EQ(tips().back(), "本次获得");
    // The tip shows the silver plus 10000: 1500 becomes 11500.
    EXPECT_EQ(tipValues().back(), 11500);
    eng::Node* first = tree->getChildByTag(moneyTreeLayer::kAnimationTag);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position(), eng::Vec2(148, 193));
    // Read as a signed number the silver is -5. It counts as 0, which leaves just the 10000.
    shakeAnswer(1, 4, static_cast<uint32_t>(-5), 0);
    EXPECT_EQ(tipValues().back(), 10000);
    eng::Node* second = tree->getChildByTag(moneyTreeLayer::kAnimationTag);
    EXPECT_NE(second, first);
    // The second shake comes while the first animation is still running. The new one replaces it,
    // so exactly one child may carry the tag.
    int animations = 0;
    for (eng::Node* c : tree->children()) animations += c->tag() == moneyTreeLayer::kAnimationTag;
    EXPECT_EQ(animations, 1);
    // 19 frames of 0.1 s last 1.9 s, so after 2 s the animation has removed itself.
    advance(2000000);  // nineteen frames of 0.1 s, once
    EXPECT_EQ(tree->getChildByTag(moneyTreeLayer::kAnimationTag), nullptr);

    // Three limits of the sum: the largest int is held at INT_MAX instead of overflowing, INT_MAX
    // - 10000 reaches INT_MAX exactly, and 0x80000000 is negative as an int and so counts as 0.
    EXPECT_EQ(moneyTreeLayer::silverTipValue(0x7FFFFFFF), INT_MAX);
    EXPECT_EQ(moneyTreeLayer::silverTipValue(INT_MAX - 10000), INT_MAX);
    EXPECT_EQ(moneyTreeLayer::silverTipValue(0x80000000), 10000);
}

TEST_F(MoneyTreeTest, DraggingFollowsTheFingerAwayFromTheEdges) {
    open();
    auto& td = director().touchDispatcher();
    // The touch starts inside the window, which spans x 252 to 548 and y 37 to 443. Moving the
    // finger by (20, 10) takes the centre from (400, 240) to (420, 250).
    td.injectBegin(1, {300, 200});
    td.injectMove(1, {320, 210});
    EXPECT_EQ(tree->position(), eng::Vec2(420, 250));
    // Points close to the screen's edges are ignored altogether. The next accepted point (330,
    // 215) is (30, 15) from the start of the touch, and the window stands exactly that far from
    // its first position, so the skipped points leave no trace.
    td.injectMove(1, {5, 210});
    td.injectMove(1, {200, 475});
    EXPECT_EQ(tree->position(), eng::Vec2(420, 250));
    td.injectMove(1, {330, 215});
    EXPECT_EQ(tree->position(), eng::Vec2(430, 255));
    td.injectEnd(1, {330, 215});
    // Once the touch has ended, further moves with the same id have no effect.
    td.injectMove(1, {350, 230});
    EXPECT_EQ(tree->position(), eng::Vec2(430, 255));

    // Outside the window: swallowed, nothing dragged.
    td.injectBegin(2, {20, 20});
    td.injectMove(2, {60, 60});
    td.injectEnd(2, {60, 60});
    EXPECT_EQ(tree->position(), eng::Vec2(430, 255));
}

TEST_F(MoneyTreeTest, ClosesOnTheDialogue) {
    open();
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(tree->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
}

}  // namespace
}  // namespace activity_test
