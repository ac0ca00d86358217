// The guide cut-scenes the HUD plays for rewarded guide tasks, the ambush scene nothing starts, and
// the touch shield.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/Map/AmbushAni.h"
#include "GameScene/Map/PlotAni.h"
#include "GameScene/Map/PoisonTrapAni.h"
#include "GameScene/Map/TransparentLayer.h"
#include "GameScene/Map/qzSceneStoryLayer.h"
#include "engine/sprites/Texture.h"
#include "SceneFixture.h"

namespace {

using world_test::kFieldMap;

// Plays the guide cut-scenes on a hand-driven clock and checks cast, captions and endings at
// chosen moments. An award notice with a task id makes the HUD add the matching scene as its
// child, where scene() finds it by type; the HUD therefore has to exist before the notice is
// posted. From there seconds() moves the scene's timeline and tapScreen() its lines, and visible
// labels mean that a line is showing. A scene frees itself after its closing fade, so tests that
// wait for the end hold a weak handle and leave the raw pointer alone afterwards.
class GuideScenesTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        registerFrames("test/poison", "a_duyan_%02d.png", 30, 35);
    }
    static void award(int taskId) {
        eng::NotificationCenter::shared().post("wm_task_award_notice", eng::NotificationPayload::ofInt(taskId));
    }
    template <class T>
    T* scene() {
        // EXPECT is used because a fatal gtest assertion cannot stand in a function that returns a
        // value. Callers assert on the result before they use it.
        T* s = childOf<T>(hud());
        EXPECT_NE(s, nullptr);
        return s;
    }
    static bool hasLabels(const CutScene* s) { return !labels(s).empty(); }
};

TEST_F(GuideScenesTest, TheHudPlaysTheScenesOfTheirGuideSteps) {
    hud();
    // These ids have no scene, so the HUD must stay without a cut-scene and without a shield.
    for (int id : {17000, 17010, 1203}) award(id);
    EXPECT_EQ(childOf<CutScene>(hud()), nullptr);
    EXPECT_EQ(childOf<TransparentLayer>(hud()), nullptr);
    // The light-body task's touch shield goes with its scene, at once without an own player.
    award(17007);
    EXPECT_EQ(childOf<TransparentLayer>(hud()), nullptr);
    EXPECT_EQ(childOf<CutScene>(hud()), nullptr);
    award(17005);
    PlotAni* plot = scene<PlotAni>();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->zOrder(), 251);
    award(17012);
    // The plot scene is still open at this point; the lookup by type keeps the two apart.
    PoisonTrapAni* poison = scene<PoisonTrapAni>();
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->zOrder(), 251);
    // The caption screen: 1 to 5 only.
    eng::NotificationCenter::shared().post("wm_show_game_story_layer", eng::NotificationPayload::ofInt(6));
    EXPECT_EQ(childOf<qzSceneStoryLayer>(hud()), nullptr);
    eng::NotificationCenter::shared().post("wm_show_game_story_layer", eng::NotificationPayload::ofInt(5));
    ASSERT_NE(childOf<qzSceneStoryLayer>(hud()), nullptr);
    EXPECT_EQ(childOf<qzSceneStoryLayer>(hud())->zOrder(), 205);
}

TEST_F(GuideScenesTest, ThePlotSceneTeleportsItsCastInAndTalks) {
    hud();
    // Loaded by the test so that the last check can show the scene unloading this sheet when it
    // goes.
    eng::SpriteFrameCache::shared().addTestSheet("animation/cutScene/tm002.plist", "test/tm.png", {{"tm_01.png", {10, 10}}});
    award(17005);
    PlotAni* plot = scene<PlotAni>();
    ASSERT_NE(plot, nullptr);
    eng::WeakHandle<PlotAni> weak(plot);
    EXPECT_EQ(plot->mapPicture()->position(), eng::Vec2(-1370, -650));
    const int order[] = {26038, 23031, 25026, 22001, 26061};
    const eng::Vec2 at[] = {{1850, 820}, {1970, 730}, {1810, 790}, {1940, 800}, {1900, 760}};
    // The whole cast is in place from the start but hidden; each one is shown when its teleport
    // ends.
    for (int i = 0; i < 5; ++i) {
        eng::Node* u = plot->findNpcSpriteById(order[i]);
        ASSERT_NE(u, nullptr) << order[i];
        EXPECT_FALSE(u->isVisible()) << order[i];
        EXPECT_EQ(u->position(), at[i]) << order[i];
    }
    EXPECT_TRUE(body(plot->findNpcSpriteById(25026))->isFlipX());
    EXPECT_FALSE(body(plot->findNpcSpriteById(26038))->isFlipX());
    EXPECT_EQ(body(plot->findNpcSpriteById(22001))->scaleX(), 1);
    EXPECT_EQ(plot->findNpcSpriteById(22001)->getChildByTag(CutScene::kShadowTag)->anchorPoint(), eng::Vec2(0.5f, 0.25f));
    for (eng::Node* n : plot->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->texture() && s->texture()->key() == CutScene::kLetterboxPicture)
            EXPECT_EQ(s->scaleX(), 1);  // its own letterbox: not stretched

    // Teleports start at 1.3, 1.6, 1.9, 2.2 and 2.5 s and take 1.1 s each.
    seconds(1.35);
    std::vector<eng::Sprite*> tp = showing(plot->mapPicture(), "skill_tp_", 11);
    ASSERT_EQ(tp.size(), 1u);
    EXPECT_EQ(tp[0]->position(), eng::Vec2(1850, 820));
    seconds(0.95);  // 2.3 s
    tapScreen();  // before line 0: nothing
    EXPECT_EQ(plot->curLine(), 0);
    EXPECT_FALSE(plot->findNpcSpriteById(26038)->isVisible());
    // At 2.45 s the first teleport is over (1.3 + 1.1 = 2.4) and the second is not (1.6 + 1.1 =
    // 2.7).
    seconds(0.15);
    EXPECT_TRUE(plot->findNpcSpriteById(26038)->isVisible());
    EXPECT_FALSE(plot->findNpcSpriteById(23031)->isVisible());
    seconds(1.0);  // 3.45 s
    EXPECT_EQ(plot->getChildByTag(CutScene::kPortraitTag), nullptr);
    // The clock goes from 3.45 to 3.55 s, which pins the portrait's appearance to within 0.1 s.
    // The line's text is checked half a second later.
    seconds(0.1);
    EXPECT_NE(plot->getChildByTag(CutScene::kPortraitTag), nullptr);
    seconds(0.5);
    EXPECT_TRUE(hasLabels(plot));
    EXPECT_TRUE(plot->findNpcSpriteById(26061)->isVisible());

    for (int line = 1; line <= 4; ++line) {
        tapScreen();
        EXPECT_EQ(plot->curLine(), line);
        seconds(0.6);
    }
    tapScreen();  // after line 4: the exit chain
    eng::Node* runner = plot->findNpcSpriteById(26061);
    // The exit goes down first and then left: 0.4 s after the tap only y has changed, and at 1.0 s
    // y has reached 760 - 100 = 660 and x is falling.
    seconds(0.4);
    EXPECT_EQ(runner->position().x, 1900);
    EXPECT_LT(runner->position().y, 760);
    seconds(0.6);
    EXPECT_NEAR(runner->position().y, 660, 1);
    EXPECT_LT(runner->position().x, 1900);
    // The end: 2 s after the last jump (at 1.5 s) the fade; the scene goes at full black.
    seconds(2.45);
    EXPECT_FALSE(plot->isEnding());
    seconds(0.1);
    EXPECT_TRUE(plot->isEnding());
    seconds(1.5);
    // One more frame after the fade, since the scene is removed only once the screen is fully
    // black.
    advance(16667);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(eng::SpriteFrameCache::shared().isSheetLoaded("animation/cutScene/tm002.plist"));
}

TEST_F(GuideScenesTest, ThePoisonSceneLaysItsTrapsAndEndsOnTheTapAfterItsLine) {
    hud();
    award(17012);
    PoisonTrapAni* p = scene<PoisonTrapAni>();
    ASSERT_NE(p, nullptr);
    eng::WeakHandle<PoisonTrapAni> weak(p);
    EXPECT_EQ(p->mapPicture()->position(), eng::Vec2(-1390, -540));
    eng::Node* poisoner = p->findNpcSpriteById(26061);
    ASSERT_NE(poisoner, nullptr);
    EXPECT_TRUE(poisoner->isVisible());
    EXPECT_EQ(poisoner->position(), eng::Vec2(1530, 660));
    // The first poison is laid between 1.45 and 1.55 s, at the spot where the poisoner stands.
    seconds(1.45);
    EXPECT_TRUE(showing(p->mapPicture(), "a_duyan_", 100).empty());
    seconds(0.1);
    // gatherFrames starts at 01: the poison's own numbering starts at 30.
    std::vector<eng::Sprite*> poison;
    for (eng::Node* n : p->mapPicture()->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n);
            s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("a_duyan_30.png")))
            poison.push_back(s);
    ASSERT_EQ(poison.size(), 1u);
    EXPECT_EQ(poison[0]->position(), eng::Vec2(1530, 660));
    EXPECT_EQ(poison[0]->anchorPoint(), eng::Vec2(0.6f, 0.4f));
    tapScreen();  // no line yet: nothing
    EXPECT_FALSE(p->isEnding());
    // This brings the clock to about 13.95 s. By then the poisoner has moved 200 px along both
    // axes from (1530, 660).
    seconds(12.4);  // the line at 13.3 s
    EXPECT_TRUE(hasLabels(p));
    EXPECT_EQ(poisoner->position(), eng::Vec2(1730, 860));
    // The scene has a single line, so the tap that would call for the next one starts the ending.
    tapScreen();
    EXPECT_TRUE(p->isEnding());
    seconds(1.5);
    advance(16667);
    EXPECT_TRUE(weak.expired());
}

TEST_F(GuideScenesTest, TheSkipButtonEndsThePoisonSceneAtOnce) {
    hud();
    award(17012);
    PoisonTrapAni* p = scene<PoisonTrapAni>();
    ASSERT_NE(p, nullptr);
    eng::WeakHandle<PoisonTrapAni> weak(p);
    seconds(2);
    ASSERT_NE(p->skipButton(), nullptr);
    // The point is given in the button's own coordinates and turned into a screen point, so the
    // test does not depend on where the button sits.
    tapScreen(p->skipButton()->convertToWorldSpace({50, 20}));
    EXPECT_TRUE(p->isEnding());
    // The clock stands at 3.4 s, past the start of the run, while the 1.5 s fade is not over, so p
    // can still be used for the position check.
    seconds(1.4);  // the run at 2.9 s never starts
    EXPECT_EQ(p->findNpcSpriteById(26061)->position(), eng::Vec2(1530, 660));
    seconds(0.2);
    advance(16667);
    EXPECT_TRUE(weak.expired());
}

TEST_F(GuideScenesTest, AMapWithoutItsResourceStillPlaysTheScene) {
    // Empties the resource column of this map's row and leaves the other columns as they were.
    replaceRow("csv/MapInfo.csv", "520001,梨花村,3780,1140,lihuacun,", "520001,梨花村,3780,1140,,");
    PlotAni* plot = PlotAni::create();
    ASSERT_NE(plot, nullptr);
    // Added to the running scene directly, so neither the HUD nor an award notice plays a part
    // here.
    director().runningScene()->addChild(plot, 251);
    eng::WeakHandle<PlotAni> weak(plot);
    seconds(4.2);
    EXPECT_TRUE(hasLabels(plot));
    plot->skipAni();
    // Covers the fade of 1.5 s and the frames after it in which the scene is released.
    seconds(1.6);
    EXPECT_TRUE(weak.expired());
}

TEST_F(GuideScenesTest, TheAmbushScenePlaysThroughItsThreeLines) {
    registerFrames("test/stun_scene", "a_xuanyun_%d.png", 0, 3);
    AmbushAni* a = AmbushAni::create();
    ASSERT_NE(a, nullptr);
    // No award leads to this scene, so the test hangs it under the HUD itself, at the same order
    // of 251 as the others.
    hud()->addChild(a, 251);
    eng::Node* guard = a->guard();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(a->findNpcSpriteById(AmbushAni::kGuardId), nullptr);  // outside the cast slots
    EXPECT_EQ(guard->position(), eng::Vec2(1705, 1688));
    eng::Node* npc = a->findNpcSpriteById(16002);
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(npc->getChildByTag(AmbushAni::kStunTag), nullptr);
    EXPECT_EQ(npc->getChildByTag(AmbushAni::kStunTag)->zOrder(), 2);
    EXPECT_FALSE(a->findNpcSpriteById(26038)->isVisible());
    EXPECT_EQ(a->findNpcSpriteById(25026)->zOrder(), 2);
    EXPECT_EQ(a->mapPicture()->position(), eng::Vec2(-1080, -1000));
    seconds(2.1);
    EXPECT_TRUE(hasLabels(a));
    tapScreen();
    EXPECT_EQ(a->curLine(), 1);
    // The steps after a tap are timed from that tap: the turn is checked 1.3 s after it and the
    // next caption at 1.9 s.
    seconds(1.3);
    EXPECT_EQ(body(npc)->anchorPoint(), eng::Vec2(0.5f, 0.1f));  // turned up
    seconds(0.6);
    EXPECT_TRUE(hasLabels(a));
    tapScreen();
    EXPECT_EQ(a->curLine(), 2);
    seconds(0.9);
    // The view has moved by (-380, -120) from its start at (-1080, -1000). The tolerance allows
    // for rounding in the move.
    EXPECT_NEAR(a->mapPicture()->position().x, -1460, 0.01);
    EXPECT_NEAR(a->mapPicture()->position().y, -1120, 0.01);
    // At 6.9 s after the second tap the stun effect is gone, the hidden figure has appeared and
    // the third line is up.
    seconds(6);
    EXPECT_EQ(npc->getChildByTag(AmbushAni::kStunTag), nullptr);
    EXPECT_TRUE(a->findNpcSpriteById(26038)->isVisible());
    EXPECT_TRUE(hasLabels(a));
    tapScreen();
    seconds(2);
    EXPECT_EQ(a->findNpcSpriteById(0)->position(), eng::Vec2(2080, 1250));
    // In the poison scene the tap after the last line starts the ending; here it must not, so the
    // test ends the scene through skipAni.
    tapScreen();  // the scene stays until the skip button
    EXPECT_FALSE(a->isEnding());
    a->skipAni();
    EXPECT_TRUE(a->isEnding());
}

TEST_F(GuideScenesTest, TheTouchShieldSwallowsEveryTouch) {
    // Set before the world is entered, because an opening scene over the map would take the taps
    // meant for it.
    eng::Settings::shared().setInt("has_first_enter_game", 1);  // no opening over the map
    Player* p = enterWorld(kFieldMap, 600, 500);
    openGrid();
    TransparentLayer* shield = TransparentLayer::create();
    ASSERT_NE(shield, nullptr);
    hud()->addChild(shield, 1000, 1000);
    EXPECT_EQ(shield->touchPriority(), -147);
    EXPECT_TRUE(shield->swallowsTouches());
    // The shield has no children to draw, so its whole effect lies in the touches it takes.
    EXPECT_TRUE(shield->children().empty());
    tapMap({700, 500});
    advance(16667);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    // The same tap is repeated without the shield. That the player now moves shows that the first
    // tap was stopped by the shield and would otherwise have started a walk.
    shield->removeFromParent();
    tapMap({700, 500});
    advance(16667);
    EXPECT_GT(p->numberOfRunningActions(), 0u);
}

}  // namespace
