// The fight layer's operations that nothing calls: the second skill page, the stand-alone
// cool-down sweep, the robot's position report and a single target search.

#include <gtest/gtest.h>

#include "FightFixture.h"
#include "engine/sprites/ProgressTimer.h"

namespace {

using world_test::Bytes;

// Calls fight layer operations directly and checks their visible effect: which skill page shows,
// how long a cool-down sweep lives and what it sounds like, what a robot's packet contains and
// which monster a search picks. Each test enters a map first, since the layer and the player come
// from there. The clock moves only when a test advances it, which lets the sweep be caught exactly
// halfway.
class FightUnwiredTest : public fight_test::FightTest {};

TEST_F(FightUnwiredTest, PagingSwapsTheSkillBarAndTheSecondNode) {
    enter(520006, 600, 500);
    ActorFightLogicLayer* f = fightLayer();
    eng::Node* page = eng::Node::create();
    f->addChild(page);
    page->setVisible(false);
    f->setSecondPage(page);
    ASSERT_NE(f->skillBar(), nullptr);
    f->PageSkill();
    EXPECT_FALSE(f->skillBar()->isVisible());
    EXPECT_TRUE(page->isVisible());
    f->PageSkillback();
    EXPECT_TRUE(f->skillBar()->isVisible());
    EXPECT_FALSE(page->isVisible());
}

TEST_F(FightUnwiredTest, RunCdSweepsTheButtonAndPlaysTheAttackSound) {
    eng::TextureCache::shared().registerPictureSize(SkillClass::kSweepPicture, 60, 60);
    enter(520006, 600, 500);
    ActorFightLogicLayer* f = fightLayer();
    struct Case {
        uint32_t id;
        uint16_t cd;
        float seconds;
        const char* sound;
    };
    // A cool-down of 0 still sweeps for 1 second, while 3 sweeps for 3. Skill id 0 gets the other
    // sound.
    const Case cases[] = {{200001, 0, 1, "music/effect/e_meleeAttack.wav"},
                          {200001, 3, 3, "music/effect/e_meleeAttack.wav"},
                          {0, 0, 1, "music/effect/e_skillAttack.wav"}};
    for (const Case& c : cases) {
        SkillClass* b = SkillClass::create();
        f->addChild(b);
        skill_sys_s entry{};
        entry.sk_id = c.id;
        entry.sk_cd = c.cd;
        b->initSkillStruct(entry);
        const size_t before = audioCalls("playEffect").size();
        f->RunCD(b);
        auto played = audioCalls("playEffect");
        ASSERT_EQ(played.size(), before + 1) << c.id;
        EXPECT_EQ(played.back().path, c.sound);
        // The sweep is recognised by its type among the button's children.
        eng::ProgressTimer* sweep = nullptr;
        for (eng::Node* n : b->children())
            if (auto* p = dynamic_cast<eng::ProgressTimer*>(n)) sweep = p;
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->type(), eng::ProgressTimer::Type::Radial);
        // Half the duration in microseconds: for 3 seconds this is 1500000, where the sweep should
        // stand near 50 percent.
        advance(static_cast<int64_t>(c.seconds * 500000));
        EXPECT_NEAR(sweep->percentage(), 50, 3);
        eng::WeakHandle<eng::ProgressTimer> gone(sweep);
        // The second half plus about a thirtieth of a second, so that frames still run after the
        // end and remove the sweep. The weak handle notices this without touching the freed node.
        advance(static_cast<int64_t>(c.seconds * 500000) + 33334);
        EXPECT_TRUE(gone.expired()) << c.id << "/" << c.cd;
    }
}

TEST_F(FightUnwiredTest, TheRobotsStopPacketReportsItsPosition) {
    linkServer();
    enter(500000, 300, 200);
    ActorFightLogicLayer* f = fightLayer();
    f->SendRobotStopPacket();  // no robot: nothing
    Player* robot = addPlayer(0x50000456, {700, 200});
    eng::NotificationCenter::shared().post("BEGAIN_COMPETITIVE", eng::NotificationPayload::ofObject(robot));
    ASSERT_EQ(f->robot(), robot);
    const size_t before = requestsOf(0x0506, 0, 100).size();
    robot->stopAllActions();
    // Both coordinates exceed 127 and so take two bytes of seven bits each: 640 is 5 * 128 + 0,
    // sent as 85 00, and 230 is 1 * 128 + 102, sent as 81 66.
    robot->setPosition(640, 230);
    f->SendRobotStopPacket();
    auto sent = requestsOf(0x0506, before + 1);
    ASSERT_EQ(sent.size(), before + 1);
    // role 0x50000456, x 640, y 230
    EXPECT_EQ(bodyOf(sent.back()), (Bytes{0x00, 0x85, 0x80, 0x80, 0x88, 0x56, 0x85, 0x00, 0x81, 0x66}));
}

TEST_F(FightUnwiredTest, TheChooseButtonSearchesOnce) {
    enter(520006, 600, 500);
    ActorFightLogicLayer* f = fightLayer();
    MonsterObject* near = addMonster(121008, {700, 500});
    f->chooseBtnCallback();
    EXPECT_EQ(f->target(), near);
    f->MonsterDisappearSchedule(0);
    f->AutoUseBlood(0);
}

}  // namespace
