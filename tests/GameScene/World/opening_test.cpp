// The opening scene on the first entry: when it plays, its stage, the dialogue stretches and the
// chains between them, the end with the HUD's teleport hand-over, and the caption screen before it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameScene/Map/OpenningAni.h"
#include "GameScene/Map/qzSceneStoryLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Texture.h"
#include "SceneFixture.h"

namespace {

using world_test::kFieldMap;
using world_test::PostLog;
using scene_test::kCardSize;

// Drives the opening from outside, by entering the world, tapping and letting time pass. Some
// tests skip ahead by calling the scene's chain starters directly.
class OpeningTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The snow's picture gets its size here, before any test creates the scene, so that the
        // particle system finds a texture under that key.
        eng::TextureCache::shared().registerPictureSize(OpenningAni::kSnowTexture, 16, 16);
    }
    // The world entered with the HUD stand-in: "PlayerInfo" plays the opening while it is due.
    OpenningAni* enter() {
        // The HUD has to exist before the world is entered, since it is the one that answers
        // "PlayerInfo". The result is null when the opening is not due or cannot be built.
        hud();
        enterWorld(kFieldMap, 600, 500);
        return childOf<OpenningAni>(hud());
    }
    OpenningAni* started() {
        OpenningAni* op = enter();
        EXPECT_NE(op, nullptr);
        seconds(0.6);  // line 0 slides in and shows
        return op;
    }
    // Taps through the stretch that is on screen until the scene starts the part after it.
    void tapToEndOfStretch(OpenningAni* op) {
        // The portrait shows that a dialogue line is waiting, so its absence ends the loop: taps
        // during a chain do nothing. Four rounds are enough, as the longest stretch here has three
        // lines, 0 to 2.
        for (int i = 0; i < 4 && op->curLine() <= op->lastLine() && op->getChildByTag(CutScene::kPortraitTag); ++i) {
            // Read before the tap, because the tap that leaves a stretch may start a chain that
            // sets new bounds at once.
            const int last = op->lastLine();
            tapScreen();
            if (op->curLine() == last && !op->getChildByTag(CutScene::kPortraitTag)) break;
            seconds(0.6);
        }
    }
    // Compares only the first row of the line with the first label on screen. In the dialogue text
    // the spoken part follows the last '#', and the plain letter n separates its rows.
    static bool hasLine(const OpenningAni* op, int line) {
        std::string text = op->dialogLine(line);
        // Without a '#' rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept.
        text = text.substr(text.rfind('#') + 1);
        text = text.substr(0, text.find('n'));
        std::vector<std::string> shown = labels(op);
        // The portrait is required too, and the empty check has to come before the first label is
        // read.
        return op->getChildByTag(CutScene::kPortraitTag) && !shown.empty() && shown[0] == text;
    }
    eng::Node* unit(const OpenningAni* op, int id) const { return op->findNpcSpriteById(id); }
};

TEST_F(OpeningTest, NothingPlaysOnceTheOpeningWasSeen) {
    // The value 1 marks the opening as seen and 2 as still due. It has to be set before the world
    // is entered, because that is when the HUD decides.
    eng::Settings::shared().setInt("has_first_enter_game", 1);
    EXPECT_EQ(enter(), nullptr);
    auto* story = qzSceneStoryLayer::create({800, 480}, 0);
    hud()->addChild(story, 205);
    story->setSceneId(3);
    story->doScene();
    // The caption layer also ends by starting the opening, so it has to respect the setting as
    // well: it goes away and nothing follows it.
    seconds(5.1);
    EXPECT_EQ(childOf<qzSceneStoryLayer>(hud()), nullptr);
    EXPECT_EQ(childOf<OpenningAni>(hud()), nullptr);
}

TEST_F(OpeningTest, WithoutTheMapResourceNothingIsShownAndTheSettingStays) {
    // The row stays but its resource name is blanked, so the map is known and yet has no picture
    // to load.
    replaceRow("csv/MapInfo.csv", "520002,梨花村外,2520,1140,lihuacunwai,", "520002,梨花村外,2520,1140,,");
    EXPECT_EQ(OpenningAni::create(), nullptr);
    EXPECT_EQ(enter(), nullptr);
    // Still 2: an opening that could not be shown does not count as seen and remains due.
    EXPECT_EQ(firstEntry(), 2);
}

TEST_F(OpeningTest, TheFirstEntryBuildsTheStage) {
    OpenningAni* op = enter();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->zOrder(), 100);
    EXPECT_EQ(op->mapPicture()->position(), eng::Vec2(-1080, -470));
    EXPECT_EQ(unit(op, 0)->position(), eng::Vec2(400, 1000));
    EXPECT_EQ(unit(op, 0)->anchorPoint(), eng::Vec2(0, 0));
    eng::Node* npc = unit(op, 16002);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->position(), eng::Vec2(1630, 720));
    EXPECT_FALSE(body(npc)->isFlipX());
    EXPECT_TRUE(body(npc)->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("tiejiang_w_r_01.png")));
    EXPECT_EQ(showing(npc, "buff_ani_yellow_").size(), 1u);
    for (int id : OpenningAni::kFriends) ASSERT_NE(unit(op, id), nullptr) << id;
    for (int id : OpenningAni::kAttackers) {
        ASSERT_NE(unit(op, id), nullptr) << id;
        // The attackers are built with the stage but hidden; the teleports of chain 1 only reveal
        // them. Their red effect is attached from the start.
        EXPECT_FALSE(unit(op, id)->isVisible()) << id;
        EXPECT_EQ(showing(unit(op, id), "buff_ani_red_").size(), 1u) << id;
    }
    EXPECT_TRUE(body(unit(op, 25026))->isFlipX());
    for (int i = 0; i < OpenningAni::kSmallFoes; ++i) {
        eng::Node* foe = op->smallFoe(i);
        ASSERT_NE(foe, nullptr) << i;
        EXPECT_EQ(foe->position(), op->point(i)) << i;
        EXPECT_EQ(foe->anchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(body(foe)->anchorPoint(), eng::Vec2(0.5f, 0.3f));
        // Of the 15 foes, those with index 0, 3, 6, 9 and 12 are mirrored.
        EXPECT_EQ(body(foe)->isFlipX(), i % 3 == 0 && i <= 12) << i;
    }
    EXPECT_EQ(op->point(0), eng::Vec2(200, 110));
    EXPECT_EQ(op->point(14), eng::Vec2(260, 240));

    eng::MenuItem* skip = op->skipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->position(), eng::Vec2(650, 410));
    EXPECT_EQ(skip->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(static_cast<GxMenuEx*>(skip->parent())->priority(), -147);
    EXPECT_EQ(labels(skip), std::vector<std::string>{"跳过"});

    eng::ParticleSystem* snow = op->snow();
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->parent(), op);
    EXPECT_EQ(snow->life(), 3);
    EXPECT_EQ(snow->lifeVar(), 1);
    EXPECT_EQ(snow->gravity(), eng::Vec2(0, -10));
    EXPECT_EQ(snow->speed(), 130);
    EXPECT_EQ(snow->speedVar(), 30);
    EXPECT_FLOAT_EQ(snow->startColor().r, 0.9f);
    EXPECT_FLOAT_EQ(snow->startColor().g, 0.9f);
    EXPECT_FLOAT_EQ(snow->startColor().b, 0.9f);
    EXPECT_FLOAT_EQ(snow->startColorVar().b, 0.1f);
    // Particles live 3 s on average, so emitting a third of the total each second keeps the number
    // in the air near the full count.
    EXPECT_FLOAT_EQ(snow->emissionRate(), snow->totalParticles() / 3.0f);
    ASSERT_NE(snow->texture(), nullptr);
    EXPECT_EQ(snow->texture()->key(), OpenningAni::kSnowTexture);

    int bars = 0;
    // The letterbox bars are recognised by their texture, and other sprites of the scene are
    // passed over.
    for (eng::Node* n : op->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->texture() && s->texture()->key() == CutScene::kLetterboxPicture) {
            ++bars;
            EXPECT_FLOAT_EQ(s->scaleX(), 800.0f / 700);  // stretched to the visible width
        }
    EXPECT_EQ(bars, 2);
    seconds(0.6);
    EXPECT_TRUE(hasLine(op, 0));
    EXPECT_EQ(labels(op), (std::vector<std::string>{"黑衣人追来了！", "快走！"}));
}

TEST_F(OpeningTest, TheFirstStretchEndsInTheCardAndTheAttackersTeleportIn) {
    OpenningAni* op = started();
    tapScreen();
    seconds(0.6);
    EXPECT_TRUE(hasLine(op, 1));
    tapScreen();
    seconds(0.6);
    EXPECT_TRUE(hasLine(op, 2));
    tapScreen();  // past line 2: the card and chain 1
    EXPECT_EQ(op->curLine(), 3);
    EXPECT_EQ(op->lastLine(), 4);
    eng::Node* card = op->getChildByTag(100);
    ASSERT_NE(card, nullptr);
    // The card waits just outside the left edge: anchored at its left side, it is shifted by
    // exactly its own width.
    EXPECT_EQ(card->position(), eng::Vec2(-kCardSize.width, 240));
    EXPECT_EQ(card->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(card->zOrder(), 10);
    // The smith is not turned by the tap itself; the check needs one frame for the chain's first
    // action to run.
    advance(16667);
    EXPECT_TRUE(body(unit(op, 16002))->isFlipX());

    // The camera pans while it shakes by 3 px; a tap while no portrait is shown advances nothing.
    float lowest = 0, highest = -1000;
    // With the frame before the loop these 59 make 60 steps of 16667 microseconds, about 1 s. The
    // height is sampled on each frame, since the shake's extremes would be missed by looking only
    // at the end.
    for (int i = 0; i < 59; ++i) {  // to 1 s
        advance(16667);
        const eng::Vec2 at = op->mapPicture()->position();
        const float shaken = at.y + 470;
        lowest = std::min(lowest, shaken);
        highest = std::max(highest, shaken);
    }
    EXPECT_NEAR(lowest, 0, 0.01);
    EXPECT_NEAR(highest, 3, 0.01);
    // The camera pans 90 pixels a second: from −1080 to −990 after 1 s, and to −900 after 2 s,
    // where it is checked again below.
    EXPECT_NEAR(op->mapPicture()->position().x, -990, 1);
    EXPECT_NEAR(card->position().x, 0, 1);  // in after 0.5 s, staying 0.5 s
    tapScreen();
    EXPECT_EQ(op->curLine(), 3);
    seconds(0.5);
    EXPECT_EQ(op->getChildByTag(100), nullptr);  // back out after 1.5 s, and gone

    // At 2 s: line 3 and the four teleports (0.9, 0.6, 0.3 and 0 s late, 1.1 s each).
    seconds(1.1);  // 2.6 s
    EXPECT_TRUE(hasLine(op, 3));
    EXPECT_NEAR(op->mapPicture()->position().x, -900, 0.01);
    EXPECT_FALSE(unit(op, 25026)->isVisible());
    // The teleports end at 3.1, 3.4, 3.7 and 4.0 s. The checks at 3.2, 3.5, 3.8 and 4.1 s each
    // find one attacker just revealed and the next one still hidden.
    seconds(0.6);  // 3.2 s
    EXPECT_TRUE(unit(op, 25026)->isVisible());
    EXPECT_FALSE(unit(op, 21022)->isVisible());
    seconds(0.3);
    EXPECT_TRUE(unit(op, 21022)->isVisible());
    EXPECT_FALSE(unit(op, 26038)->isVisible());
    seconds(0.3);
    EXPECT_TRUE(unit(op, 26038)->isVisible());
    EXPECT_FALSE(unit(op, 21017)->isVisible());
    seconds(0.3);
    EXPECT_TRUE(unit(op, 21017)->isVisible());
    // Back at exactly −470, so the shake leaves no drift in the map's height, and no teleport
    // sprite remains on the scene.
    EXPECT_NEAR(op->mapPicture()->position().y, -470, 0.01);
    EXPECT_TRUE(showing(op, "skill_tp_").empty());
}

TEST_F(OpeningTest, TheLaterChainsSetTheirLinesAndHideTheSmallFoes) {
    OpenningAni* op = started();
    tapToEndOfStretch(op);  // lines 0–2 → chain 1
    seconds(2.6);
    tapToEndOfStretch(op);  // lines 3–4 → chain 2
    EXPECT_EQ(op->getChildByTag(101) != nullptr, true);
    seconds(10.3);
    EXPECT_EQ(op->curLine(), 5);
    EXPECT_EQ(op->lastLine(), 5);
    EXPECT_TRUE(hasLine(op, 5));
    tapScreen();  // chain 3, which starts chain 4 after 4.4 s
    EXPECT_NE(op->getChildByTag(102), nullptr);
    // 4.3 s is just before chain 4 starts and 4.5 s just after. The current line then jumps from 5
    // straight to 8.
    seconds(4.3);
    EXPECT_EQ(op->lastLine(), 5);
    seconds(0.2);
    EXPECT_EQ(op->curLine(), 8);
    EXPECT_EQ(op->lastLine(), 8);
    // Chain 4 hides the small foes from 10, then 5, then 0.
    auto hiddenFrom = [&] {
        int first = OpenningAni::kSmallFoes;
        // Walks back from the last foe while foes are hidden and gives the lowest index of that
        // hidden tail: 15 when all are visible, 0 when none is.
        for (int i = OpenningAni::kSmallFoes - 1; i >= 0 && !op->smallFoe(i)->isVisible(); --i) first = i;
        return first;
    };
    EXPECT_EQ(hiddenFrom(), 15);
    std::vector<int> seen;
    // Stepping frame by frame keeps each stage from being missed, and the limit of 30 s ends the
    // loop if the foes never vanish.
    for (int i = 0; i < 30 * 60 && hiddenFrom() > 0; ++i) {
        advance(16667);
        // Only changes are stored, so the list shows the stages in order however long each one
        // lasts.
        if (seen.empty() || seen.back() != hiddenFrom()) seen.push_back(hiddenFrom());
    }
    EXPECT_EQ(seen, (std::vector<int>{15, 10, 5, 0}));
    seconds(25);
    EXPECT_TRUE(hasLine(op, 8));
    EXPECT_FALSE(unit(op, 21017)->isVisible());  // withdrawn
}

TEST_F(OpeningTest, TheJobDecidesTheSkillEffectsOfChainFour) {
    // The effects need their frames in the cache to be found on screen. This also gives the zero
    // counts for job 3 their meaning: the pictures were available and still not used.
    registerFrames("test/jmxc_front", "a_huashangongyong_zj_t_%02d.png", 1, 9);
    registerFrames("test/jmxc_left", "a_huashangongyong_zj_r_%02d.png", 1, 9);
    registerFrames("test/jpbh_map", "a_jianpobahuan_gw_map_%02d.png", 1, 20);
    registerFrames("test/jmxc_gw", "a_jianmangxingchen_gw_%02d.png", 1, 15);
    registerFrames("test/tgds_front", "a_fengbao_zj_t_%02d.png", 1, 9);
    for (int job : {1, 3}) {
        me()->job = static_cast<uint16_t>(job);
        OpenningAni* op = OpenningAni::create();
        ASSERT_NE(op, nullptr);
        hud()->addChild(op, 100);
        // Starts chain 4 directly, without the dialogue and the chains before it.
        op->moveCamareToPlayer();
        size_t front = 0, left = 0, hit = 0, other = 0;
        // A strike stays on screen for many frames, and the set keeps each place once. The
        // coordinates are whole numbers, so comparing the floats exactly works.
        std::set<std::pair<float, float>> strikes;
        for (int i = 0; i < 40 * 60; ++i) {
            advance(16667);
            front = std::max(front, showing(unit(op, 0), "a_huashangongyong_zj_t_").size());
            left = std::max(left, showing(unit(op, 0), "a_huashangongyong_zj_r_").size());
            for (eng::Sprite* s : showing(op->mapPicture(), "a_jianpobahuan_gw_map_"))
                strikes.insert({s->position().x, s->position().y});
            // Effects come and go at different times, so the largest count seen in any frame is
            // kept for each.
            for (int id : {21022, 26038, 21017}) hit = std::max(hit, showing(unit(op, id), "a_jianmangxingchen_gw_").size());
            other = std::max(other, showing(op, "a_fengbao_zj_t_").size());
        }
        // 16010's strike at (1320, 900) is not the job's; the player's three land at the foes.
        using Strikes = std::set<std::pair<float, float>>;
        if (job == 1) {
            EXPECT_GE(front, 1u);
            EXPECT_GE(left, 1u);
            EXPECT_GE(hit, 1u);
            // The strike at (1320, 800) appears for both jobs; the other three belong to job 1
            // alone.
            EXPECT_EQ(strikes, (Strikes{{1320, 800}, {180, 400}, {450, 270}, {330, 280}}));
        } else {
            EXPECT_EQ(front + left + hit, 0u) << job;
            EXPECT_EQ(strikes, (Strikes{{1320, 800}})) << job;
        }
        EXPECT_EQ(other, 0u);
        EXPECT_TRUE(hasLine(op, 8)) << job;
        // The first scene has to be gone before the next job's scene is built, or the HUD would
        // hold two of them at once.
        op->removeFromParent();
        advance(16667);
    }
}

TEST_F(OpeningTest, TheEndFadesToBlackAndTheHandOverStoresTheSetting) {
    registerFrames("test/skill_tp_hand_over", "skill_tp_%02d.png", 1, 11, {100, 100});
    OpenningAni* op = started();
    // Tells later whether the scene was destroyed, without keeping it alive.
    eng::WeakHandle<OpenningAni> weak(op);
    eng::RefPtr<PostLog> tp = PostLog::observe("notify_player_run_tp_ani");
    eng::RefPtr<PostLog> close = PostLog::observe("notify_close_openning_ani");
    op->skipButton()->activate();
    eng::ColorLayer* black = nullptr;
    // The fade is found by its depth of 1000, which puts it above the opening at 100.
    for (eng::Node* n : hud()->children())
        if (n->zOrder() == 1000) black = dynamic_cast<eng::ColorLayer*>(n);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->opacity(), 0);
    seconds(1.5);
    EXPECT_EQ(black->opacity(), 255);
    // The hand-over is posted one frame after full black, so the scene disappears unseen.
    advance(16667);
    EXPECT_EQ(tp->count(), 1u);
    EXPECT_FALSE(op->isVisible());
    // The hand-over: the own player hidden under the teleport for 1.1 s.
    Player* player = own();
    EXPECT_FALSE(player->isVisible());
    std::vector<eng::Sprite*> effect = showing(player->parent(), "skill_tp_", 11);
    ASSERT_EQ(effect.size(), 1u);
    // The effect is centred 90 above the player's position.
    EXPECT_EQ(effect[0]->position(), eng::Vec2(player->position().x, player->position().y + 90));
    EXPECT_EQ(effect[0]->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(close->count(), 0u);
    // The setting is stored only when the teleport closes. If the game stopped before that, the
    // opening would still be due.
    EXPECT_EQ(firstEntry(), 2);
    seconds(1.1);
    EXPECT_EQ(close->count(), 1u);
    EXPECT_EQ(close->payloads[0].intValue(), 0);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(firstEntry(), 1);
    EXPECT_TRUE(showing(player->parent(), "skill_tp_", 11).empty());
    advance(16667);
    EXPECT_TRUE(weak.expired());
    // Taken while the fade is still alive: it needs another 1.5 s to clear and then removes
    // itself.
    eng::WeakHandle<eng::ColorLayer> fade(black);
    seconds(1.5);
    EXPECT_TRUE(fade.expired());
    // The sheets go, except the ones of the NPCs.
    auto& frames = eng::SpriteFrameCache::shared();
    EXPECT_FALSE(frames.isSheetLoaded("animation/cutScene/skill_tp.plist"));
    // A second player record does not play it again.
    eng::NotificationCenter::shared().post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(childOf<OpenningAni>(hud()), nullptr);
}

TEST_F(OpeningTest, TheNpcSheetsStayWhenTheSceneGoes) {
    auto& frames = eng::SpriteFrameCache::shared();
    // Both sheets lie in the cut scene's folder and differ in the NPC prefix of the file name,
    // which decides what is kept when the scene cleans up.
    frames.addTestSheet("animation/cutScene/NPCtxh009.plist", "test/npc9.png", {{"npc9_01.png", {10, 10}}});
    frames.addTestSheet("animation/cutScene/txh005.plist", "test/t5.png", {{"t5_01.png", {10, 10}}});
    {
        eng::RefPtr<OpenningAni> op(OpenningAni::create());
        ASSERT_TRUE(op);
    }
    // The scene may outlive its last holder until the end of the frame, so the sheets are checked
    // after one.
    advance(16667);
    EXPECT_TRUE(frames.isSheetLoaded("animation/cutScene/NPCtxh009.plist"));
    EXPECT_FALSE(frames.isSheetLoaded("animation/cutScene/txh005.plist"));
}

TEST_F(OpeningTest, TheSkipButtonDuringChainTwoEndsTheSameWayAndTheLastTapToo) {
    for (bool skipEarly : {true, false}) {
        // The previous round stored 1 at its end, so the opening is made due again.
        eng::Settings::shared().setInt("has_first_enter_game", 2);
        OpenningAni* op = OpenningAni::create();
        ASSERT_NE(op, nullptr);
        hud()->addChild(op, 100);
        eng::WeakHandle<OpenningAni> weak(op);
        eng::RefPtr<PostLog> tp = PostLog::observe("notify_player_run_tp_ani");
        if (skipEarly) {
            op->moveCamareToMiddlePos();
            seconds(3);
            // A real tap at a point inside the button, converted to screen coordinates, so the
            // touch path is covered as well as the button's action.
            tapScreen(op->skipButton()->convertToWorldSpace({50, 20}));
        } else {
            // Current and last line are both 8, so the next tap runs past the final line and
            // begins the end.
            op->setCurLine(8);
            op->setLastLine(8);
            op->runNpcChatAni();
            seconds(0.6);
            tapScreen();
        }
        // The checks at 1.45 and 1.55 s enclose the fade's 1.5 s: nothing is posted before black,
        // and everything is done right after it.
        seconds(1.45);
        EXPECT_EQ(tp->count(), 0u) << skipEarly;
        EXPECT_TRUE(op->isVisible());
        seconds(0.1);
        // Black: hidden, then closed by the hand-over, which completes at once without a player.
        EXPECT_EQ(tp->count(), 1u) << skipEarly;
        EXPECT_EQ(firstEntry(), 1);
        advance(16667);
        EXPECT_TRUE(weak.expired()) << skipEarly;
        // Lets the black layer fade out and go before the next round begins.
        seconds(1.5);
    }
}

// --- the caption screen ---

class StoryTest : public scene_test::SceneTest {
protected:
    // Opens the caption screen by notification, as the game does. Null means that the HUD opened
    // no layer for this id.
    qzSceneStoryLayer* story(int id) {
        eng::NotificationCenter::shared().post("wm_show_game_story_layer", eng::NotificationPayload::ofInt(id));
        return childOf<qzSceneStoryLayer>(hud());
    }
};

TEST_F(StoryTest, SceneFiveShowsItsThreeLinesThenTheOpening) {
    hud();
    qzSceneStoryLayer* s = story(5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->zOrder(), 205);
    EXPECT_EQ(s->contentSize(), hud()->contentSize());
    eng::TextLabel* label = s->label();
    EXPECT_EQ(label->getString(), qzSceneStoryLayer::storyLine(7));
    EXPECT_EQ(label->position(), eng::Vec2(400, 240));
    EXPECT_EQ(label->opacity(), 0);
    seconds(1);
    EXPECT_EQ(label->opacity(), 255);
    // Each line takes 5 s, so the texts change at 5, 10 and 15 s. The extra 0.02 s puts this check
    // and the later ones just past those moments.
    seconds(4.02);
    EXPECT_EQ(label->getString(), qzSceneStoryLayer::storyLine(8));
    seconds(5);
    // The same label serves all three lines; only its text changes, so the pointer taken at the
    // start stays usable until the layer goes.
    EXPECT_EQ(label->getString(), qzSceneStoryLayer::storyLine(9));
    EXPECT_EQ(childOf<OpenningAni>(hud()), nullptr);
    seconds(5);
    EXPECT_EQ(childOf<qzSceneStoryLayer>(hud()), nullptr);
    OpenningAni* op = childOf<OpenningAni>(hud());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->zOrder(), 100);
}

TEST_F(StoryTest, ATapGoesStraightToTheEndAndOtherIdsDoNothing) {
    hud();
    EXPECT_EQ(story(6), nullptr);
    EXPECT_EQ(story(0), nullptr);
    qzSceneStoryLayer* s = story(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->label()->getString(), qzSceneStoryLayer::storyLine(1));
    EXPECT_EQ(s->touchPriority(), -441);
    // The tap falls into the first second, while the line is still fading in, and must be accepted
    // all the same.
    seconds(0.5);
    tapScreen();
    // No time passes after the tap: the layer is removed and the opening added within the touch
    // itself.
    EXPECT_EQ(childOf<qzSceneStoryLayer>(hud()), nullptr);
    EXPECT_NE(childOf<OpenningAni>(hud()), nullptr);
    // A layer given an id outside 1–5 shows nothing; lines outside 1–9 read nothing.
    auto* bare = qzSceneStoryLayer::create({800, 480}, 0);
    // Scene ids and line numbers are separate ranges. 9 is a valid line but not a valid scene, so
    // doScene leaves the label empty.
    bare->setSceneId(9);
    bare->doScene();
    EXPECT_EQ(bare->label()->getString(), "");
    // A line out of range gives an empty string and not null, so the result can be put into a
    // label or std::string without a check.
    EXPECT_STREQ(qzSceneStoryLayer::storyLine(0), "");
    EXPECT_STREQ(qzSceneStoryLayer::storyLine(10), "");
    EXPECT_NE(std::string(qzSceneStoryLayer::storyLine(1)).find("武林同盟"), std::string::npos);
}

}  // namespace
