/*
 * Builds players, monsters, NPCs and pets on a running map layer and checks their pictures,
 * labels, bars, rings, registry entries and control states. A test enters a map, creates units
 * from records, then acts on them by direct calls, simulated taps or posted notifications. Clock
 * time is moved by hand in microseconds, so timers are checked just before and just after they are
 * due, and a removed unit is judged one frame later. Posts are caught by logs that have to be
 * opened before the action that causes them. Caches, settings and file roots are shared between
 * tests, so whatever a test changes there can reach the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;

class MapObjectsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        enterWorld(kFieldMap, 600, 500);
    }
    // The position goes through uint16_t, so it has to lie within 0 to 65535 and loses its
    // fraction. The container is given the player as a child, and callers keep only a plain
    // pointer to it.
    Player* addPlayer(uint32_t roleId, const char* name = "", eng::Vec2 at = {700, 500}) {
        map_player_r_subset record{};
        record.role_id = roleId;
        record.x = static_cast<uint16_t>(at.x);
        record.y = static_cast<uint16_t>(at.y);
        // The record starts zeroed and at most size − 1 bytes are copied, so the name stays
        // terminated even when it is too long. The cut counts bytes, so a long Chinese name can
        // end inside a character.
        std::strncpy(record.name, name, sizeof record.name - 1);
        Player* p = Player::create(map_.get(), roleId, record);
        container()->addChild(p);
        return p;
    }
    // The position is handed over twice, as floats and as the record's unsigned integers. It
    // therefore has to be non-negative and below 2^32, because converting a float outside that
    // range is undefined; tests that need such places move the monster afterwards with
    // setPosition.
    MonsterObject* addMonster(uint32_t id, eng::Vec2 at = {900, 500}) {
        map_monster_r record{};
        record.id = id;
        record.x = static_cast<uint32_t>(at.x);
        record.y = static_cast<uint32_t>(at.y);
        MonsterObject* m = MonsterObject::create(map_.get(), id, at, record);
        container()->addChild(m);
        return m;
    }
    // Tells which of three first wait frames the body shows by comparing it with the cached frames
    // of the unit's own model. An empty result means there is no body at all, "?" that the body
    // shows some other frame.
    static std::string bodyFrame(const WorldObject* o) {
        eng::Sprite* body = o->getSprite();
        if (!body) return "";
        for (const char* name : {"_w_t_01.png", "_w_d_01.png", "_w_r_01.png"}) {
            std::string full = o->modelName() + name;
            if (body->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(full))) return full;
        }
        return "?";
    }
};

TEST_F(MapObjectsTest, PlayerModelsFollowTheRoleIdsSexAndJob) {
    struct Case {
        uint32_t roleId;
        const char* model;
    };
    // The cases differ only in the top four bits: the upper two give the sex, the lower two the
    // job. 0x5 is 01 01 (sex 1, job 1), 0x6 is 01 10 (sex 1, job 2) and 0x9 is 10 01 (sex 2, job
    // 1). 0x1 and 0xD have sex bits 00 and 11, which name neither sex, and both get the same model
    // ending in _1.
    const Case cases[] = {{0x50000123, "hsnan_36_2"}, {0x60000123, "rysnan_30_2"}, {0x90000123, "hsnv_37_2"},
                          {0x10000123, "hsnan_36_1"}, {0xD0000123, "hsnan_36_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Player* p = addPlayer(c.roleId);
        EXPECT_EQ(p->modelName(), c.model);
        ASSERT_NE(p->getBatchNode(), nullptr);
        EXPECT_EQ(p->getBatchNode(), p->getChildByTag(WorldObject::kBatchTag));
        EXPECT_EQ(p->getSprite(), p->getBatchNode()->getChildByTag(WorldObject::kBodyTag));
        // The registry is keyed by int32_t, so a lookup needs the same cast as the registration:
        // 0x90000123 is found under −1879047901.
        EXPECT_EQ(map_->findUnit(static_cast<int32_t>(c.roleId)), p);
    }
    // A female role id is negative as a registry key.
    EXPECT_LT(static_cast<int32_t>(0x90000123u), 0);
}

TEST_F(MapObjectsTest, TheBodyStartsOnItsFirstWaitFrameFacingDown) {
    WorldObject* p = addPlayer(0x50000123);
    p->stateToStand(kFacingDown);
    EXPECT_EQ(bodyFrame(p), "hsnan_36_2_w_t_01.png");
    EXPECT_EQ(p->getShadow()->zOrder(), -1);
}

TEST_F(MapObjectsTest, MonsterNpcAndPetModelsComeFromTheirTables) {
    EXPECT_EQ(addMonster(21017)->modelName(), "txh006");
    EXPECT_EQ(addMonster(300021008)->modelName(), "txh005");
    map_player_r_subset record{};
    // The pet and the NPC below are not added to the container, and no time passes between their
    // creation and the checks on them.
    PetObject* pet = PetObject::create(map_.get(), 80011, own());
    EXPECT_EQ(pet->modelName(), "cw02");
    npc_sys_s npc{};
    npc.npc_id = 16001;
    npc.shadow_y = 10;
    NPCObject* chief = NPCObject::create(map_.get(), 16001, {100, 100}, npc);
    EXPECT_EQ(chief->modelName(), "cunzhang");
    EXPECT_NE(chief->getSprite(), nullptr);
    (void)record;
}

// The loading screen loads the first pet's sheet only: another pet's sheet is loaded when such a pet
// is first built, so that it stands with its body.
TEST_F(MapObjectsTest, APetWhoseSheetIsNotLoadedLoadsItsOwn) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
    // The sheet has to be gone first. With its frames still cached, the pet would find its body
    // without loading anything and the test would prove nothing.
    frames.removeSpriteFramesFromFile("animation/pet_animate/cw02.pvr.ccz.plist");
    ASSERT_EQ(frames.spriteFrameByName("cw02_w_t_01.png"), nullptr);
    testing_support::TempDir art;
    std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    // Only the sheet's description is written to disk. Its picture is never written; registering a
    // size of 80 by 60 stands for it, which is large enough for the 40 by 60 frames.
    for (const char* name : {"cw02_w_t_01.png", "cw02_y_y.png"})
        plist += std::string("<key>") + name +
                 "</key><dict><key>frame</key><string>{{0,0},{40,60}}</string><key>offset</key><string>{0,0}</string>"
                 "<key>rotated</key><false/><key>sourceSize</key><string>{40,60}</string></dict>";
    plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
             "<string>cw02.pvr.ccz</string></dict></dict></plist>";
    art.write("animation/pet_animate/cw02.plist", plist);
    // The loader searches this directory as a fallback, so the relative path under animation/
    // resolves to the plist just written.
    eng::FileUtils::shared().setFallbackRoots({art.str()});
    eng::TextureCache::shared().registerPictureSize("animation/pet_animate/cw02.pvr.ccz", 80, 60);

    PetObject* pet = PetObject::create(map_.get(), 80011, own());
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(frames.isSheetLoaded("animation/pet_animate/cw02.plist"));
    ASSERT_NE(pet->getSprite(), nullptr);
    EXPECT_TRUE(pet->getSprite()->isFrameDisplayed(frames.spriteFrameByName("cw02_w_t_01.png")));
    // A batch node draws its children with one texture, so the body has to use the very texture
    // the batch was built on.
    EXPECT_EQ(pet->getSprite()->texture(), pet->getBatchNode()->texture());
    // The root is shared state and the temporary directory goes with this test, so later lookups
    // must not point at it.
    eng::FileUtils::shared().setFallbackRoots({});
}

TEST_F(MapObjectsTest, FacingsByAngle) {
    // Angles are in radians, and the borders lie near the diagonals. Up owns both of its borders,
    // 0.785 and 2.355; right owns −0.785 but not 0.785. A step to −0.786 is already down, and
    // beyond 2.355 it is left.
    EXPECT_EQ(WorldObject::facingForAngle(0.785f), kFacingUp);
    EXPECT_EQ(WorldObject::facingForAngle(2.355f), kFacingUp);
    EXPECT_EQ(WorldObject::facingForAngle(-0.785f), kFacingRight);
    EXPECT_EQ(WorldObject::facingForAngle(0), kFacingRight);
    EXPECT_EQ(WorldObject::facingForAngle(-0.786f), kFacingDown);
    EXPECT_EQ(WorldObject::facingForAngle(static_cast<float>(std::numbers::pi)), kFacingLeft);
    EXPECT_EQ(WorldObject::facingForAngle(2.4f), kFacingLeft);

    Player* p = own();
    const eng::Vec2 at = p->position();
    // The facing comes from the vector between the unit and the target: (0, 100) has the angle
    // 1.571 and is up, (−100, 0) has 3.142 and is left. The position was copied above, so all
    // targets share one origin.
    EXPECT_EQ(p->getDirection(at + eng::Vec2{0, 100}), kFacingUp);
    EXPECT_EQ(p->getDirection(at + eng::Vec2{0, -100}), kFacingDown);
    EXPECT_EQ(p->getDirection(at + eng::Vec2{-100, 0}), kFacingLeft);
    // stateToRun takes no facing and uses the one left by the last getDirection, so the order of
    // the two calls matters. Left is shown by mirroring the picture, and turning right afterwards
    // has to take the mirroring off again.
    p->stateToRun();
    EXPECT_TRUE(p->getSprite()->isFlipX());
    EXPECT_TRUE(p->GetRightAction());
    EXPECT_EQ(p->getDirection(at + eng::Vec2{100, 0}), kFacingRight);
    p->stateToRun();
    EXPECT_FALSE(p->getSprite()->isFlipX());
}

TEST_F(MapObjectsTest, EachMotionHasItsFrameDelay) {
    Player* p = own();
    struct Case {
        TypeMotion motion;
        float delay;
        size_t frames;
    };
    const Case cases[] = {{kMotionWait, 0.25f, 4}, {kMotionRun, 0.06f, 4}, {kMotionAttack, 0.078f, 4},
                          {kMotionDead, 0.5f, 4},  {kMotionSit, 0.5f, 4},  {kMotionJump, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        // Asking for an animation is not a plain read: it also makes the motion the unit's current
        // state, as the last check in the loop shows.
        eng::Animation* a = p->getCCAnimateFromDirection(c.motion, kFacingUp);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->delayPerFrame(), c.delay);
        EXPECT_EQ(a->frames().size(), c.frames);
        EXPECT_EQ(p->GetStateType(), c.motion);
    }
    // A motion or facing outside the known values gives null, so a caller working from raw numbers
    // has to test the result.
    EXPECT_EQ(p->getCCAnimateFromDirection(static_cast<TypeMotion>(6), kFacingUp), nullptr);
    EXPECT_EQ(p->getCCAnimateFromDirection(kMotionWait, static_cast<TypeOrientation>(5)), nullptr);
}

TEST_F(MapObjectsTest, MonsterNamesSplitIntoARedLineAndWhiteLines) {
    MonsterObject* wolf = addMonster(21017);  // "黑风狼#凶猛", axis 12, head 90
    ASSERT_NE(wolf->nameLabel(), nullptr);
    EXPECT_EQ(wolf->nameLabel()->getString(), "黑风狼");
    EXPECT_EQ(wolf->nameLabel()->position(), eng::Vec2(0, 83));
    EXPECT_EQ(wolf->nameLabel()->color(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(wolf->nameLabel()->anchorPoint(), eng::Vec2(0.5f, 0));
    ASSERT_EQ(wolf->extraNameLabels().size(), 1u);
    eng::TextLabel* second = wolf->extraNameLabels()[0].get();
    EXPECT_EQ(second->getString(), "凶猛");
    EXPECT_EQ(second->position(), eng::Vec2(0, 98));
    EXPECT_EQ(second->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_FLOAT_EQ(wolf->getBar()->position().y, 78);
    EXPECT_FLOAT_EQ(wolf->getBarBackground()->position().y, 78);
    // The anchor puts the unit's position on the axis line, 12 pixels up in a picture 200 high.
    EXPECT_FLOAT_EQ(wolf->getSprite()->anchorPoint().y, 12.0f / 200);

    MonsterObject* bandit = addMonster(21008);
    EXPECT_EQ(bandit->nameLabel()->getString(), "山贼喽啰");
    // Without a '#' in the name there is nothing to split off, so the list of extra labels stays
    // empty.
    EXPECT_TRUE(bandit->extraNameLabels().empty());
}

TEST_F(MapObjectsTest, NpcNameLinesAndStatusMarkSitAboveItsHead) {
    // Entering again replaces the field map of SetUp. The chief is not created here but comes with
    // the village map, so a failed lookup has to stop the test before he is used.
    enterWorld(kVillageMap, 1200, 700);
    auto* chief = dynamic_cast<NPCObject*>(map_->findUnit(16001));  // "村长#梨花村", shadow 10, head 120
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(chief->nameLabel()->getString(), "村长");
    // NPC heights are scaled: (120 − 10) × 0.666 = 73.26. The second line sits there, the first 18
    // higher at 91.26 and the status mark 85 higher at 158.26. Unlike a monster's, the second line
    // is below the first.
    EXPECT_NEAR(chief->nameLabel()->position().y, 91.26, 1e-3);
    EXPECT_EQ(chief->nameLabel()->color(), (eng::Color3B{255, 255, 0}));
    ASSERT_EQ(chief->extraNameLabels().size(), 1u);
    EXPECT_EQ(chief->extraNameLabels()[0]->getString(), "梨花村");
    EXPECT_NEAR(chief->extraNameLabels()[0]->position().y, 73.26, 1e-3);
    ASSERT_NE(chief->get_Status(), nullptr);
    EXPECT_NEAR(chief->get_Status()->position().y, 158.26, 1e-3);
    EXPECT_FLOAT_EQ(chief->getSprite()->scale(), 0.666f);
    EXPECT_EQ(chief->GetStateType(), kMotionWait);

    eng::Sprite* mark = chief->get_Status();
    EXPECT_FALSE(mark->isVisible());
    chief->SetStatusFrame(1);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_GT(mark->numberOfRunningActions(), 0u);
    // Status 1 animates the mark while 4 shows it still, so the change has to stop the running
    // action, or the animation would overwrite the fixed frame.
    chief->SetStatusFrame(4);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->numberOfRunningActions(), 0u);
    chief->SetStatusFrame(0);
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(chief->status(), 0);
}

TEST_F(MapObjectsTest, PlayerNamesAreGreenForTheOwnPlayerAndWhiteForOthers) {
    Player* me = own();
    ASSERT_NE(me->nameLabel(), nullptr);
    EXPECT_EQ(me->nameLabel()->fontName(), "Arail");
    EXPECT_FLOAT_EQ(me->nameLabel()->fontSize(), 18);
    EXPECT_EQ(me->nameLabel()->color(), (eng::Color3B{0, 255, 0}));
    EXPECT_EQ(me->nameLabel()->position(), eng::Vec2(0, 100));  // head 90 + 10
    Player* other = addPlayer(0x60000777, "路人");
    EXPECT_EQ(other->nameLabel()->getString(), "路人");
    EXPECT_EQ(other->nameLabel()->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(other->nameLabel()->position(), eng::Vec2(0, 85));  // head 75 + 10
    EXPECT_EQ(addPlayer(0x70000777)->headHeight(), 90);  // job 3 takes job 1's head of the same sex
    // 0xB is 10 11 in bits, sex 2 and job 3, so the head height differs from the 90 of 0x7, which
    // is 01 11.
    EXPECT_EQ(addPlayer(0xB0000777)->headHeight(), 85);
}

TEST_F(MapObjectsTest, PetsAreNeverRegisteredAndHaveNoRing) {
    PetObject* pet = PetObject::create(map_.get(), 80001, own());
    EXPECT_EQ(pet->ring(), nullptr);
    // A lookup by id cannot reach a pet; code that needs one has to hold its own pointer to it.
    EXPECT_EQ(map_->findUnit(80001), nullptr);
    EXPECT_EQ(pet->position(), own()->position() + eng::Vec2(20, 50));
    EXPECT_EQ(pet->nameLabel()->getString(), "小白狐");
    EXPECT_EQ(pet->nameLabel()->position(), eng::Vec2(0, 80));  // name height 90 − shadow 10
}

TEST_F(MapObjectsTest, ASecondUnitUnderAnIdReplacesTheFirstInTheRegistryOnly) {
    MonsterObject* first = addMonster(100021008);
    MonsterObject* second = addMonster(100021008);
    EXPECT_EQ(map_->findUnit(100021008), second);
    // Losing the registry entry does not take the older monster off the map: it stays in the
    // container although its id now leads to the second one.
    EXPECT_EQ(first->parent(), container());
    // The older unit going leaves the newer entry; the newer going erases it.
    first->removeFromParent();
    // Unregistering happens as the unit goes, within one frame of 16667 microseconds. It has to
    // compare the entry with the unit itself, since erasing by id alone would drop the second
    // monster here.
    advance(16667);
    EXPECT_EQ(map_->findUnit(100021008), second);
    second->removeFromParent();
    advance(16667);
    EXPECT_EQ(map_->findUnit(100021008), nullptr);
}

TEST_F(MapObjectsTest, TappingTwoMonstersLeavesOnlyTheSecondsRingShown) {
    auto picked = PostLog::observe("destMonster");
    MonsterObject* a = addMonster(100021008, {900, 500});
    MonsterObject* b = addMonster(100021017, {1200, 600});
    // The tap lands 20 above each monster's own point. The second tap has to hide the first ring
    // as well as show its own, because the map remembers a single selected ring.
    tapNode(a, {0, 20});
    tapNode(b, {0, 20});
    EXPECT_FALSE(a->ring()->isVisible());
    EXPECT_TRUE(b->ring()->isVisible());
    EXPECT_EQ(map_->selectedRing(), b->ring());
    // The count is asserted first because the next line indexes the second payload.
    ASSERT_EQ(picked->count(), 2u);
    EXPECT_EQ(picked->payloads[1].object(), b);
    // A selected unit that goes takes its ring out of the selection.
    b->removeFromParent();
    advance(16667);
    EXPECT_EQ(map_->selectedRing(), nullptr);
}

TEST_F(MapObjectsTest, TheDivineBeastPostsItsIdAndShowsNoRing) {
    auto beast = PostLog::observe("shen_shou");
    auto picked = PostLog::observe("destMonster");
    MonsterObject* m = addMonster(700029037, {900, 500});
    EXPECT_EQ(m->getOrientation(), kFacingDown);
    tapNode(m, {0, 20});
    ASSERT_EQ(beast->count(), 1u);
    // The beast is announced by its id as an int, which 700029037 still fits, while an ordinary
    // monster is posted as an object. Its tap neither selects it nor shows a ring.
    EXPECT_EQ(beast->payloads[0].intValue(), 700029037);
    EXPECT_EQ(picked->count(), 0u);
    EXPECT_FALSE(m->ring()->isVisible());
}

TEST_F(MapObjectsTest, AMonsterGoingTellsTheFightLayer) {
    auto removed = PostLog::observe("RemoveMonster");
    MonsterObject* m = addMonster(100021008);
    // The address is kept as a plain value for comparison. By the time the post is checked the
    // monster may no longer exist, so it must not be used through this pointer.
    const void* address = m;
    m->removeFromParent();
    advance(16667);
    ASSERT_EQ(removed->count(), 1u);
    EXPECT_EQ(removed->payloads[0].pointer(), address);
}

TEST_F(MapObjectsTest, AControlStateLastsByTheClockOffsetNotByTheSkill) {
    struct Case {
        uint64_t offset;
        int64_t lastsMicros;
    };
    // An offset of 200 gives 1.8 s, which is 2 s less 200 ms. With 1500 the same sum would give
    // 0.5 s, but the state still lasts 1 s, so the shortening has a floor.
    for (const Case& c : {Case{1500, 1000000}, Case{200, 1800000}}) {
        SCOPED_TRACE(c.offset);
        setClockOffset(c.offset);
        // Adding the offset gives each case its own id, so the second monster does not take over
        // the first one's registry entry.
        MonsterObject* m = addMonster(100021008 + static_cast<uint32_t>(c.offset));
        m->ControlSkill(200004);  // stun
        EXPECT_EQ(m->GetStunStatus(), 1);
        // The state is checked 50 ms before and 50 ms after the expected end, which pins the
        // length without depending on the exact frame.
        advance(c.lastsMicros - 50000);
        EXPECT_EQ(m->GetStunStatus(), 1);
        advance(100000);
        EXPECT_EQ(m->GetStunStatus(), 0);
    }
}

TEST_F(MapObjectsTest, ASecondStunRestartsTheTimer) {
    setClockOffset(0);
    MonsterObject* m = addMonster(100021008);
    m->ControlSkill(200004);
    advance(1500000);
    m->ControlSkill(200004);
    advance(1000000);  // 2.5 s after the first: the first never clears the second early
    EXPECT_EQ(m->GetStunStatus(), 1);
    // Now 3.6 s after the first stun and 2.1 s after the second. Without an offset a stun lasts 2
    // s, so the second has run out at 3.5 s.
    advance(1100000);
    EXPECT_EQ(m->GetStunStatus(), 0);
}

TEST_F(MapObjectsTest, ControlEffectsPlayForTheSkillsLastTime) {
    setClockOffset(0);
    MonsterObject* m = addMonster(100021008);
    size_t before = m->childrenCount();
    m->ControlSkill(200004);  // stun, lasts 3 s in the table, 4 frames
    ASSERT_EQ(m->childrenCount(), before + 1);
    // The effect is reached as the newest child, so nothing else may be added to the monster
    // between the skill and this line.
    auto* stun = static_cast<eng::Sprite*>(m->children().back());
    EXPECT_EQ(stun->position(), eng::Vec2(0, 45));
    EXPECT_EQ(stun->anchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(stun->zOrder(), 5);
    // The extra reference keeps the sprite alive after the monster drops it, so its parent can
    // still be read at the end.
    eng::RefPtr<eng::Sprite> keep(stun);
    // The picture follows the skill's 3 s and is checked at 2.9 and 3.1 s. It therefore outlasts
    // the stun itself, which ends by the clock rule.
    advance(2900000);
    EXPECT_EQ(stun->parent(), m);
    advance(200000);
    EXPECT_EQ(stun->parent(), nullptr);

    m->ControlSkill(200005);  // immobilize
    EXPECT_EQ(m->GetStopStatus(), 1);
    auto* hold = static_cast<eng::Sprite*>(m->children().back());
    EXPECT_EQ(hold->position(), eng::Vec2(0, 5));
    EXPECT_EQ(hold->anchorPoint(), eng::Vec2(0.5f, 0.5f));

    // Counted anew because the immobilize effect is still attached. Skill 0 and a plain attack
    // must add no child.
    before = m->childrenCount();
    m->ControlSkill(0);
    m->ControlSkill(200001);  // an attack: no state
    EXPECT_EQ(m->childrenCount(), before);
}

TEST_F(MapObjectsTest, ABarWithoutAnHpMaximumIsFull) {
    Player* p = own();
    me()->hp_max = 0;
    me()->hp = 0;
    // With a maximum of 0 there is no ratio to compute, and the bar counts as full, not as empty.
    p->SetBlood();
    EXPECT_FLOAT_EQ(p->getBar()->scaleX(), 1);
    me()->hp_max = 800;
    me()->hp = 200;
    // The bar follows the shared vessel data only when told to: the post makes it read 200 / 800 =
    // 0.25.
    eng::NotificationCenter::shared().post("vesselsys_data");
    EXPECT_FLOAT_EQ(p->getBar()->scaleX(), 0.25f);
    p->SetBlood(150);
    EXPECT_FLOAT_EQ(p->getBar()->scaleX(), 1);
    // A negative argument does not empty the bar. Like the 150 before it, it leaves the bar at
    // full length.
    p->SetBlood(-5);
    EXPECT_FLOAT_EQ(p->getBar()->scaleX(), 1);
}

TEST_F(MapObjectsTest, AUnitWithoutPicturesStillStandsRegistersAndTakesItsTap) {
    auto picked = PostLog::observe("destMonster");
    // The row is added while no map layer stands and the world is entered again afterwards, so the
    // new map meets the changed table.
    dropMapLayer();
    addRows("csv/MonsterBase.csv", "21999,nopic,无图#怪,1,5,10,110,x.mp3,\n");
    enterWorld(kFieldMap, 600, 500);
    MonsterObject* m = addMonster(100021999, {900, 500});
    EXPECT_EQ(m->getBatchNode(), nullptr);
    EXPECT_EQ(m->getSprite(), nullptr);
    EXPECT_EQ(m->getShadow(), nullptr);
    EXPECT_EQ(map_->findUnit(100021999), m);
    // None of these calls may rely on a sprite, batch node or shadow, since all three are null
    // here.
    m->ControlSkill(200004);
    m->SetBlood(50);
    m->AttackAction({1000, 500});
    tapNode(m, {0, 20});
    EXPECT_EQ(picked->count(), 1u);
    // Movement belongs to the unit and not to its picture: 100 pixels are covered within the
    // second although nothing is drawn.
    m->MovePath({{1000, 500}});
    advance(1000000);
    EXPECT_EQ(m->position(), eng::Vec2(1000, 500));
}

TEST_F(MapObjectsTest, AMonsterFarOffTheMapStillGetsAWholeNumberDepth) {
    MonsterObject* m = addMonster(100021008, {900, 4294967000.0f});
    // Depth falls as y rises, so units higher on the map are drawn behind. Here the depth would
    // lie near −4.29 billion, outside int32_t, and has to be limited before the conversion,
    // because converting such a float directly is undefined.
    map_->ZOrderLink(m);
    EXPECT_LT(m->zOrder(), -2147000000);
    // Set directly, because addMonster's cast to uint32_t could not take this value or the
    // negative one below.
    m->setPosition(900, 4e30f);
    map_->ZOrderLink(m);
    EXPECT_EQ(m->zOrder(), INT32_MIN);
    m->setPosition(900, -4294967000.0f);
    map_->ZOrderLink(m);
    EXPECT_EQ(m->zOrder(), INT32_MAX);
}

TEST_F(MapObjectsTest, ValueArrayRefusesIndexesOutsideIt) {
    Player* p = own();
    EXPECT_EQ(p->valueCount(), 41);
    EXPECT_TRUE(p->SetUInt32Value(40, 7));
    EXPECT_EQ(p->GetUInt32Value(40), 7u);
    EXPECT_FALSE(p->SetUInt32Value(41, 7));
    // A 64-bit value fills two neighbouring slots, low half first: 0x100000002 puts 2 into slot 39
    // and 1 into slot 40, overwriting the 7.
    EXPECT_TRUE(p->SetUInt64Value(39, 0x100000002ull));
    EXPECT_EQ(p->GetUInt32Value(39), 2u);
    EXPECT_EQ(p->GetUInt32Value(40), 1u);
    // Slot 40 is the last of 41, so a 64-bit write starting there would need slot 41 and is
    // refused.
    EXPECT_FALSE(p->SetUInt64Value(40, 1));
}

TEST_F(MapObjectsTest, APushAwayFromTheUnitsOwnPointHasNoOffset) {
    // A zero vector has no direction, and dividing by its length would give NaN. Otherwise the
    // vector is scaled to the wanted length: (3, 4) has length 5, so 10 gives (6, 8).
    EXPECT_EQ(WorldObject::GetDisWithPoint({0, 0}, 80), eng::Vec2(0, 0));
    eng::Vec2 d = WorldObject::GetDisWithPoint({3, 4}, 10);
    EXPECT_FLOAT_EQ(d.x, 6);
    EXPECT_FLOAT_EQ(d.y, 8);
    MonsterObject* m = addMonster(100021008, {900, 500});
    // Dying from a blow that comes from the unit's own spot uses that zero case, so the monster
    // must neither jump nor end at an invalid position.
    m->DeadAction(m->position());
    advance(200000);
    EXPECT_EQ(m->position(), eng::Vec2(900, 500));
}

}  // namespace
