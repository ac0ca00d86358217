/*
 * Plays pieces of a scripted cut scene on a small stage and checks what is on screen after a given
 * time. The stage builds its units from sprite sheets that the fixture registers, and steps with
 * text arguments such as "16002,2" make them wait, attack, run, jump or teleport. Time moves on
 * just when a test calls step(), in short frames, so positions and animation frames can be
 * predicted. Dialogue runs through taps: the stage's touch handler clears one line and either
 * shows the next or reports the stretch as finished. The later tests cover letterbox bars, closing
 * and the ending fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/CutScene.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using eng::Size;
using eng::Vec2;

constexpr int64_t kFrame = 10000;  // 10 ms frames keep the 0.01 s afterimage timer at one fire a frame

// A scene the way the scripted scenes drive the stage: taps end a dialogue stretch and start what follows.
class Stage : public CutScene {
public:
    static Stage* create() { return eng::initAndAutorelease(new Stage); }
    bool init() override {
        if (!CutScene::init()) return false;
        // Swallowing and claiming the touch in touchBegan() are what bring the matching
        // touchEnded() to this stage.
        setTouchPriority(-147);
        setSwallowsTouches(true);
        setTouchEnabled(true);
        return true;
    }
    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override {
        // clearNpcIconSprite() moves curLine on when a portrait is up. With a last line of 2, taps
        // take it from 0 to 1 to 2 and then to 3, and that last step falls through to the code
        // below.
        if (curLine() <= lastLine()) {
            clearNpcIconSprite();
            if (curLine() <= lastLine()) return;
        }
        // Setting the line back to the last one keeps a further tap from starting the next part
        // again: curLine is then within the stretch, no portrait is up, and the handler returns
        // early.
        setCurLine(lastLine());
        partsStarted.push_back(lastLine());
    }
    // The last line of each finished stretch, in order. One entry per stretch shows that what
    // follows was started once.
    std::vector<int> partsStarted;

private:
    // The visible size is stored in the constructor, ahead of init(), so a test that changes the
    // screen must do so before creating the stage.
    Stage() { setVisibleSize(eng::Director::instance().visibleSize()); }
};

class CutSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        namespace fs = std::filesystem;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        eng::FileUtils::shared().setWritablePath(writable.str());
        // The folder name is joined on without a separator, so the writable path has to end in
        // one.
        eng::FileUtils::shared().setSearchPaths({writable.str() + "Resources/"});
        {
            testing_support::LogCapture quiet;
            GlobalDataMgr::sharedGlobalDataMgr();
        }
        // Needs the data manager created above, and comes before a test makes its stage, because
        // model and anchor follow the player's sex and job at that time.
        setPlayer(1, 1);
        // stage() adds to the running scene, so one must be running first; the single frame after
        // it lets the director take it over.
        director().runWithScene(eng::Scene::create());
        advance(kFrame, kFrame);
        auto& pictures = eng::TextureCache::shared();
        pictures.registerPictureSize(CutScene::kShadowPicture, 80, 30);
        pictures.registerPictureSize(CutScene::kLetterboxPicture, 700, 60);
        pictures.registerPictureSize("icon/npc_icon/tx002.png", 156, 200);
        pictures.registerPictureSize("icon/npc_icon/tx010.png", 156, 200);
        // The frame counts decide the timings further down: three attack frames at 0.1 s last 0.3
        // s, and the eleven teleport frames are over after 1.1 s.
        sheet("hsnan_36_2_w_r_", 4, {100, 200});
        sheet("hsnan_36_2_w_t_", 4, {100, 200});
        sheet("hsnan_36_2_a_r_", 3, {100, 200});
        sheet("hsnan_36_2_r_r_", 4, {100, 200});
        // This unit gets no "_w_t_" sheet, so a request to wait in direction 3 finds no frames; a
        // test below relies on that.
        for (const char* part : {"_w_r_", "_w_l_", "_a_r_", "_r_r_", "_d_r_"}) sheet(std::string("tiejiang") + part, 3, {90, 160});
        sheet("huashanzhangmen_w_l_", 2, {90, 160});
        sheet("txh006_w_r_", 2, {120, 100});
        sheet("skill_tp_", 11, {100, 100});
        sheet("buff_ani_red_", 5, {60, 60});
    }
    void TearDown() override {
        {
            testing_support::LogCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        EngineTest::TearDown();
    }
    static void setPlayer(int sex, int job) {
        player_subset* p = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer();
        p->sex = static_cast<uint16_t>(sex);
        p->job = static_cast<uint16_t>(job);
    }
    // Frames are numbered from 01, so a prefix with a count of 3 gives prefix01.png to
    // prefix03.png, all of the same size.
    static void sheet(const std::string& prefix, int count, Size size) {
        std::vector<std::pair<std::string, Size>> frames;
        for (int i = 1; i <= count; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "%02d.png", i);
            frames.emplace_back(prefix + n, size);
        }
        eng::SpriteFrameCache::shared().addTestSheet(prefix, prefix + ".png", frames);
    }
    // Moves time on in 10 ms frames: step(250000) runs 25 of them.
    static void step(int64_t micros) { advance(micros, kFrame); }
    // With a size of zero no tiles are cut, but the call still hands the map node to the stage,
    // which puts the units' effects and shadows there. The map member follows the newest stage.
    Stage* stage() {
        Stage* s = Stage::create();
        director().runningScene()->addChild(s, 100);
        map = eng::Node::create();
        s->InitMapSprite(0, 0, "", map);
        return s;
    }
    // initNpc() hands back a node without placing it, so the helper adds it to the map. The
    // default facing 2 uses the "_r_" frames, which each unit here has for waiting.
    eng::Node* unit(Stage* s, int id, int facing = 2) {
        eng::Node* u = s->initNpc(id, 1, facing);
        EXPECT_NE(u, nullptr) << id;
        if (u) map->addChild(u, 2);
        return u;
    }
    static eng::Sprite* body(const eng::Node* u) { return static_cast<eng::Sprite*>(u->getChildByTag(CutScene::kBodyTag)); }
    // Compares the frame the body displays now with the named one, so a test usually steps one
    // frame first to let a new animation take hold.
    static bool shows(const eng::Node* u, const std::string& frame) {
        return body(u)->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
    }
    // Takes the labels in drawing order and from direct children alone, which for one dialogue
    // line is the order of its text rows.
    static std::vector<std::string> labels(const eng::Node* layer) {
        std::vector<std::string> out;
        for (const eng::Node* n : layer->sortedChildren())
            if (auto* l = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(l->getString());
        return out;
    }
    void tap() { director().touchDispatcher().injectTap(1, {400, 240}); }

    testing_support::TempDir writable;
    eng::Node* map = nullptr;
};

TEST_F(CutSceneTest, PlayerModelAndAnchorFollowSexAndJob) {
    struct Case {
        int sex, job;
        const char* model;
        float anchor;
    };
    // Jobs 1 and 3 share a model and differ in anchor height alone, so both columns are needed.
    // The id -1 asks for the player's own model.
    const Case cases[] = {{1, 1, "hsnan_36_2", 88}, {1, 2, "rysnan_30_2", 65}, {1, 3, "hsnan_36_2", 20},
                          {2, 1, "hsnv_37_2", 83},  {2, 2, "rysnv_31_2", 83},  {2, 3, "hsnv_37_2", 0}};
    for (const Case& c : cases) {
        setPlayer(c.sex, c.job);
        Stage* s = Stage::create();
        EXPECT_EQ(s->findNpcAniFramesNameById(-1), c.model) << c.sex << "/" << c.job;
        EXPECT_EQ(s->anchorHeight(), c.anchor) << c.sex << "/" << c.job;
    }
}

TEST_F(CutSceneTest, PlayerNodeStandsOnItsAnchorRatio) {
    Stage* s = stage();
    eng::Node* player = s->initPlayer(2);
    // The player is registered in the cast under id 0, which is also how jump arguments name him.
    ASSERT_EQ(s->findNpcSpriteById(0), player);
    EXPECT_EQ(player->position(), Vec2(300, 1000));
    EXPECT_EQ(player->anchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(shows(player, "hsnan_36_2_w_r_01.png"));
    EXPECT_EQ(body(player)->scale(), 0.38f);
    // The anchor height of 88 px for sex 1 and job 1 is divided by the frame height of 200 px,
    // which gives 0.44.
    EXPECT_FLOAT_EQ(s->anchorRatio(), 88.0f / 200);
    EXPECT_FLOAT_EQ(body(player)->anchorPoint().y, 0.44f);
    EXPECT_NE(player->getChildByTag(CutScene::kShadowTag), nullptr);
    EXPECT_EQ(s->playerFacing(), 3);  // whatever was asked
    // Afterimage anchors for the player by facing.
    EXPECT_FLOAT_EQ(s->getPlayerQkAnchorPointX(3).x, 0.4f);
    // The copies are anchored 0.3 lower than the body, here at 0.44 - 0.3 = 0.14.
    EXPECT_FLOAT_EQ(s->getPlayerQkAnchorPointX(3).y, 0.44f - 0.3f);
    EXPECT_FLOAT_EQ(s->getPlayerQkAnchorPointX(2).x, 0.7f);
}

TEST_F(CutSceneTest, UnitPrefixesAndCastSlots) {
    Stage* s = stage();
    EXPECT_EQ(s->findNpcAniFramesNameById(16002), "tiejiang");
    EXPECT_EQ(s->findNpcAniFramesNameById(21017), "txh006");
    EXPECT_EQ(s->findNpcAniFramesNameById(20000), "");
    EXPECT_EQ(s->findNpcAniFramesNameById(15000), "");
    EXPECT_EQ(s->findNpcAniFramesNameById(29999999), "");  // no such monster row

    // initNpc() enters the unit in the cast as well, so it can be found by id from here on.
    eng::Node* smith = unit(s, 16002);
    EXPECT_EQ(s->findNpcSpriteById(16002), smith);
    EXPECT_EQ(s->initNpc(21017, 1, 3), nullptr);  // no "up" wait frames
    EXPECT_EQ(s->initNpc(16002, 1, 7), nullptr);  // no such facing
    EXPECT_EQ(s->findNpcSpriteById(16001), nullptr);  // not in the cast

    // Body: first wait frame, scaled in mode 1, anchored 50 px under its middle, looping at 0.25 s.
    EXPECT_TRUE(shows(smith, "tiejiang_w_r_01.png"));
    EXPECT_EQ(body(smith)->scale(), 0.66f);
    // Half the 160 px frame is 80; less 50 px that leaves 30 / 160 = 0.1875.
    EXPECT_FLOAT_EQ(body(smith)->anchorPoint().y, (80.0f - 50) / 160);
    step(250000);
    EXPECT_TRUE(shows(smith, "tiejiang_w_r_02.png"));
    // Mode 2 leaves the body at full size, where mode 1 shrinks it to 0.66.
    EXPECT_EQ(s->initNpc(21017, 2, 2)->getChildByTag(CutScene::kBodyTag)->scale(), 1.0f);

    eng::Node* aura = s->runBuffAni(2);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->anchorPoint(), Vec2(0.5f, 0.2f));
    EXPECT_EQ(s->runBuffAni(1), nullptr);  // no yellow frames loaded
}

TEST_F(CutSceneTest, MapIsCutIntoTilesFromTheBottomLeft) {
    Stage* s = Stage::create();
    director().runningScene()->addChild(s);
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "scene/map/m1/m1_%02d.jpg", i);
        // Tile 5 is the middle one of the upper row. Leaving it out shows that a missing picture
        // costs its own place alone and does not shift the tiles after it.
        if (i != 5) eng::TextureCache::shared().registerPictureSize(name, 1024, 1024);  // tile 5 is missing
    }
    eng::Node* picture = eng::Node::create();
    {
        testing_support::LogCapture quiet;
        // A width of 2100 needs three columns of 1024, and a height of 1025 needs a second row for
        // its last px, so six tiles are looked up.
        s->InitMapSprite(2100, 1025, "m1", picture);
    }
    // The stage takes the node as its child during the call, so callers must not add it a second
    // time.
    EXPECT_EQ(picture->parent(), s);
    std::vector<Vec2> at;
    for (eng::Node* t : picture->children()) at.push_back(t->position());
    // Tiles are numbered along the bottom row first. Tile 4 starts the next row at (0, 1024), and
    // tile 6 keeps its place at (2048, 1024) although 5 is absent.
    EXPECT_EQ(at, (std::vector<Vec2>{{0, 0}, {1024, 0}, {2048, 0}, {0, 1024}, {2048, 1024}}));

    struct Case {
        float w, h;
        const char* resource;
        size_t tiles;
    };
    // An exact 1024 x 1024 makes one tile, not a further empty row or column. A name that climbs
    // out of the folder gives none, and a huge size without pictures must still return with
    // nothing added.
    const Case cases[] = {{0, 0, "m1", 0}, {1024, 1024, "m1", 1}, {1024, 1024, "../m1", 0}, {1e9f, 1e9f, "zz", 0}};
    for (const Case& c : cases) {
        eng::Node* p = eng::Node::create();
        testing_support::LogCapture quiet;
        s->InitMapSprite(c.w, c.h, c.resource, p);
        EXPECT_EQ(p->childrenCount(), c.tiles) << c.resource << " " << c.w;
    }
}

TEST_F(CutSceneTest, UnitStepsPlayFramesByDirection) {
    Stage* s = stage();
    eng::Node* smith = unit(s, 16002);
    // The argument is the unit's id and its direction, where 2 picks the "_r_" frames.
    s->runNpcAckAni("16002,2");
    step(kFrame);
    EXPECT_TRUE(shows(smith, "tiejiang_a_r_01.png"));
    step(300000);  // three attack frames at 0.1 s, then the wait loop
    EXPECT_TRUE(shows(smith, "tiejiang_w_r_01.png"));
    s->runNpcDeadAni("16002,2");
    step(kFrame);
    EXPECT_TRUE(shows(smith, "tiejiang_d_r_01.png"));
    EXPECT_FALSE(body(smith)->isFlipX());

    // Steps that find no unit, no frames or a broken argument leave the unit as it is.
    for (const char* arg : {"16010,2", "16002,3", "16002", "x,2", "", "16002,9"}) {
        // The arguments are, in turn, a unit not on stage, a direction without frames, a missing
        // direction, an id that is no number, an empty text and an unknown direction. A refused
        // step must also leave the running animation alone, as the death frame shows.
        s->runNpcWaitAni(arg);
        step(kFrame);
        EXPECT_TRUE(shows(smith, "tiejiang_d_r_01.png")) << arg;
    }
}

TEST_F(CutSceneTest, RunWithDirectionOneGoesMirroredAndWaitsMirrored) {
    Stage* s = stage();
    eng::Node* smith = unit(s, 16002);
    smith->setPosition(1000, 700);
    s->runNpcRunAni("16002,1260,700,1");  // 260 px: 2 s
    EXPECT_TRUE(body(smith)->isFlipX());
    step(kFrame);
    EXPECT_TRUE(shows(smith, "tiejiang_r_r_01.png"));
    // Together with the frame above this makes exactly one second, half of the run: at 130 px a
    // second the unit has gone from 1000 to 1130.
    step(1000000 - kFrame);
    EXPECT_NEAR(smith->position().x, 1130, 1);
    // One frame more than the remaining second, so the arrival and the switch to the waiting
    // animation have both happened.
    step(1010000);
    EXPECT_EQ(smith->position(), Vec2(1260, 700));
    EXPECT_TRUE(shows(smith, "tiejiang_w_r_01.png"));
    // Direction 1 has no frames of its own in use here: it plays the "_r_" ones with the body
    // flipped, also after the run has ended.
    EXPECT_TRUE(body(smith)->isFlipX());
    s->runNpcWaitAni("16002,2");
    EXPECT_TRUE(body(smith)->isFlipX());  // nothing clears the mirror
}

TEST_F(CutSceneTest, PlayerStepsSetTheFacing) {
    Stage* s = stage();
    eng::Node* player = s->initPlayer(3);
    map->addChild(player, 2);
    // Direction 1 is a mirrored 2, so the flip is set while the stored facing becomes 2.
    s->runPlayerWaitAni(1);
    EXPECT_TRUE(body(player)->isFlipX());
    EXPECT_EQ(s->playerFacing(), 2);
    s->runPlayerAttackAni(2);
    step(kFrame);
    EXPECT_TRUE(shows(player, "hsnan_36_2_a_r_01.png"));
    step(300000);
    EXPECT_TRUE(shows(player, "hsnan_36_2_w_r_01.png"));
    s->runPlayerWaitAni(3);
    EXPECT_EQ(s->playerFacing(), 3);
    step(kFrame);
    EXPECT_TRUE(shows(player, "hsnan_36_2_w_t_01.png"));

    // Opened just before the run, so the text looked for at the end comes from this run and not
    // from an earlier step.
    testing_support::LogCapture log;
    // The player set-up put him at (300, 1000), which makes the way to 430 exactly 130 px.
    s->runPlayerRunAni("430,1000,2");  // 130 px: 1 s
    step(kFrame);
    EXPECT_TRUE(shows(player, "hsnan_36_2_r_r_01.png"));
    EXPECT_EQ(s->playerFacing(), 2);
    step(1000000 - kFrame);
    EXPECT_EQ(player->position(), Vec2(430, 1000));
    EXPECT_TRUE(log.contains("distance 130.000000 rate 130.000000 "));
}

TEST_F(CutSceneTest, JumpsLeaveAfterimagesAtThePlayersRateThenTheNpcs) {
    Stage* s = stage();
    eng::Node* player = s->initPlayer(2);
    player->setPosition(400, 1000);
    map->addChild(player, 2);
    eng::Node* smith = unit(s, 16002);
    smith->setPosition(1600, 700);
    eng::Texture* playerTexture = body(player)->texture();
    // Afterimages are sprites placed straight on the map that share the jumper's texture. The real
    // body is a child of its unit, so it is not counted.
    auto copies = [&](eng::Texture* t) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : map->children())
            if (auto* sp = dynamic_cast<eng::Sprite*>(c); sp && sp->texture() == t && c != player) out.push_back(c);
        return out;
    };
    auto copiesOf = [&](eng::Texture* t) { return copies(t).size(); };

    // The id 0 stands for the player, and 600 and 1100 are where he must land. The other arguments
    // follow as text, with the f still attached.
    s->runQingKungAni("0,600,1100,90,1f");
    // In flight the unit's own shadow is hidden and a separate one on the map takes its place; on
    // landing the two swap back.
    EXPECT_FALSE(player->getChildByTag(CutScene::kShadowTag)->isVisible());
    ASSERT_NE(map->getChildByTag(CutScene::kJumpShadowTag), nullptr);
    step(100000);
    size_t fast = copiesOf(playerTexture);
    ASSERT_FALSE(copies(playerTexture).empty());
    eng::Node* copy = copies(playerTexture).back();
    EXPECT_EQ(copy->anchorPoint(), s->getPlayerQkAnchorPointX(3));  // the player faces up after set-up
    EXPECT_EQ(copy->scale(), 0.38f);
    // In 100 ms there are ten frames with one copy in each. One either way is allowed for the
    // first and last frame.
    EXPECT_GE(fast, 9u);
    EXPECT_LE(fast, 11u);

    // Starts while the player is still in the air, so two jumpers are active at once.
    s->runQingKungAni("16002,1800,800,90,0.5f");
    EXPECT_EQ(s->jumpers().count(), 2u);
    step(300000);  // the player's earlier copies have faded out by now
    size_t slow = copiesOf(playerTexture);
    // The second jump slows the afterimages of both jumpers, so far fewer player copies are alive
    // now, even though three times as long has passed.
    EXPECT_GE(slow, 3u);
    EXPECT_LE(slow, 5u);
    EXPECT_GE(copiesOf(body(smith)->texture()), 3u);

    // The player has now had 1.1 s for a jump of one second, and the other unit 1 s for one of
    // half a second.
    step(700000);  // both jumps are over
    EXPECT_EQ(player->position(), Vec2(600, 1100));
    EXPECT_EQ(smith->position(), Vec2(1800, 800));
    EXPECT_TRUE(player->getChildByTag(CutScene::kShadowTag)->isVisible());
    EXPECT_EQ(s->jumpers().count(), 0u);
    // The last copies outlive the jump, so they need this extra time to fade out before the map
    // can be checked for leftovers.
    step(300000);
    EXPECT_EQ(copiesOf(playerTexture), 0u);
    EXPECT_EQ(map->getChildByTag(CutScene::kJumpShadowTag), nullptr);

    s->runQingKungAni("16071,1,1,90,1f");  // not on stage
    EXPECT_EQ(s->jumpers().count(), 0u);
}

TEST_F(CutSceneTest, TeleportRevealsItsUnitWhenTheEffectEnds) {
    Stage* s = stage();
    eng::Node* smith = unit(s, 16002);
    smith->setVisible(false);
    s->runTeleportAni("16002,870,590");
    // Holding a reference keeps the effect alive after it has taken itself off the map, so its
    // parent can still be read at the end. The newest child is the effect just added.
    eng::RefPtr<eng::Node> effect(map->children().back());
    EXPECT_EQ(effect->zOrder(), 4);
    EXPECT_EQ(effect->position(), Vec2(870, 590));
    // Eleven frames at 0.1 s take 1.1 s: after one second the unit must still be hidden, and 110
    // ms later it is shown.
    step(1000000);
    EXPECT_FALSE(smith->isVisible());
    step(110000);
    EXPECT_TRUE(smith->isVisible());
    EXPECT_EQ(effect->parent(), nullptr);

    size_t before = map->childrenCount();
    s->runTeleportAni("16001,870,590");  // outside the cast
    // An unknown id must not leave an effect behind that has no unit to reveal.
    EXPECT_EQ(map->childrenCount(), before);
}

TEST_F(CutSceneTest, DialogueStretchShowsOneLinePerTap) {
    Stage* s = stage();
    // A line reads side#speaker#text, where side 0 stands left and 1 right, and a plain letter n
    // in the text starts a new row.
    s->setDialogLine(0, "0#16002#快走");
    s->setDialogLine(1, "1#16010#一n二n三n四");
    s->setDialogLine(2, "0#21017#狼嚎n呜");  // a monster has no portrait of its own
    s->setCurLine(0);
    s->setLastLine(2);
    s->runNpcChatAni();

    tap();  // the portrait is still moving in: its text is not up yet, but the tap takes the line
    EXPECT_EQ(s->curLine(), 1);
    step(500000);
    eng::Node* portrait = s->getChildByTag(CutScene::kPortraitTag);
    ASSERT_NE(portrait, nullptr);
    // The right-hand portrait is placed by its width of 156 px, so that it ends at the window's
    // edge.
    EXPECT_EQ(portrait->position(), Vec2(s->windowSize().width - 156, 0));
    std::vector<std::string> four{"一", "二", "三", "四"};
    EXPECT_EQ(labels(s), four);
    // The rows carry consecutive tags from the first label tag on, so the fourth row is found at
    // plus 3. On the right side it is anchored by its right edge.
    auto* last = static_cast<eng::TextLabel*>(s->getChildByTag(CutScene::kFirstLabelTag + 3));
    EXPECT_EQ(last->position(), Vec2(620, 10));
    EXPECT_EQ(last->anchorPoint(), Vec2(1, 0));
    EXPECT_EQ(last->color(), (eng::Color3B{255, 204, 1}));
    EXPECT_EQ(last->fontSize(), 18);

    tap();
    // The old text goes at once with the tap, while the next portrait has still to move in.
    EXPECT_TRUE(labels(s).empty());
    step(500000);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"狼嚎", "呜"}));
    auto* first = static_cast<eng::TextLabel*>(s->getChildByTag(CutScene::kFirstLabelTag));
    EXPECT_EQ(first->position(), Vec2(160, 70));
    EXPECT_EQ(s->getChildByTag(CutScene::kPortraitTag)->position(), Vec2(0, 0));

    tap();  // after the last line the scene moves on, once
    EXPECT_EQ(s->partsStarted, std::vector<int>{2});
    EXPECT_EQ(s->curLine(), 2);
    EXPECT_TRUE(labels(s).empty());
    EXPECT_EQ(s->getChildByTag(CutScene::kPortraitTag), nullptr);
}

TEST_F(CutSceneTest, TapWithoutPortraitOrWithAnUnknownSpeakerChangesNothing) {
    Stage* s = stage();
    // Side 2 does not exist, so no portrait is made for this line, and with that nothing a tap
    // could clear.
    s->setDialogLine(0, "2#16002#谁");
    s->setDialogLine(1, "0#16002#我");
    s->setCurLine(0);
    s->setLastLine(1);
    s->clearNpcIconSprite();  // nothing on screen yet
    EXPECT_EQ(s->curLine(), 0);
    s->runNpcChatAni();
    step(600000);
    EXPECT_EQ(s->getChildByTag(CutScene::kPortraitTag), nullptr);
    EXPECT_TRUE(labels(s).empty());
    s->clearNpcIconSprite();
    // Calling it repeatedly must not count lines up either: curLine moves on when a portrait is
    // taken down, not with the call itself.
    s->clearNpcIconSprite();
    EXPECT_EQ(s->curLine(), 0);
}

TEST_F(CutSceneTest, EveryLabelOfALineGoesWithTheTapHoweverManyLinesItHas) {
    Stage* s = stage();
    // Six rows, more than the other tests use, so that clearing a fixed number of labels would
    // leave some behind.
    s->setDialogLine(0, "0#16002#一n二n三n四n五n六");
    s->setDialogLine(1, "0#16002#好");
    s->setLastLine(1);
    s->runNpcChatAni();
    step(500000);
    EXPECT_EQ(labels(s).size(), 6u);
    tap();
    step(500000);
    EXPECT_EQ(labels(s), std::vector<std::string>{"好"});
}

TEST_F(CutSceneTest, DialogueLinesAreBoundedAndIndexed) {
    Stage* s = stage();
    // Nine lines exist, with the indexes 0 to 8. Writing outside them is ignored, and reading
    // there gives an empty text.
    s->setDialogLine(9, "0#16002#x");
    s->setDialogLine(-1, "0#16002#x");
    EXPECT_EQ(s->dialogLine(9), "");
    std::string longLine = "0#16002#" + std::string(2000, 'a') + "武";
    s->setDialogLine(0, longLine);
    // The prefix and the 2000 letters exceed the limit by themselves, so the cut falls among
    // one-byte letters and the full length is used.
    EXPECT_EQ(s->dialogLine(0).size(), CutScene::kMaxDialogBytes);
    // The prefix has 8 bytes, so with the letters the text is one byte short of the limit. The
    // last character needs three bytes; it is dropped whole and the length stays at the limit
    // minus 1.
    s->setDialogLine(0, "0#16002#" + std::string(CutScene::kMaxDialogBytes - 9, 'b') + "武");
    EXPECT_EQ(s->dialogLine(0).size(), CutScene::kMaxDialogBytes - 1);  // not through the character
    // Asking for 12 lines is more than there are places, so loading has to stop at index 8.
    s->loadDialogLines("openningAniDlg", 12);  // keys 0..8 of the sample text table
    EXPECT_EQ(s->dialogLine(8), "0#16002#少侠好身手，n快来村里歇歇脚。");
    s->loadDialogLines("noSuchDlg", 2);
    EXPECT_EQ(s->dialogLine(1), "");
    EXPECT_EQ(s->dialogLine(3), "1#21017#哪里来的毛头小子？");
    // A current line beyond the stored ones makes the chat step do nothing, so no portrait
    // appears.
    s->setCurLine(12);
    s->runNpcChatAni();
    EXPECT_EQ(s->getChildByTag(CutScene::kPortraitTag), nullptr);
}

TEST_F(CutSceneTest, LetterboxSlidesInAndTheFadeStaysTransparent) {
    // Both sizes have to be set before the stage is created, because it takes its visible size in
    // the constructor.
    director().setFrameSize({960, 480});  // a wider screen than the bars
    director().setDesignResolution({800, 480});
    Stage* s = stage();
    s->initDialogBg();
    // Long enough for both bars to have finished sliding in, so the positions below are the
    // resting ones.
    step(1500000);
    std::vector<eng::Sprite*> bars;
    eng::ColorLayer* fade = nullptr;
    for (eng::Node* c : s->children()) {
        if (auto* b = dynamic_cast<eng::Sprite*>(c)) bars.push_back(b);
        if (auto* f = dynamic_cast<eng::ColorLayer*>(c)) fade = f;
    }
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->position(), Vec2(0, 480 - 60));
    // The lower bar hangs from its top edge, so at y = 60 with a height of 60 it covers the strip
    // from 0 to 60.
    EXPECT_EQ(bars[1]->position(), Vec2(0, 60));
    EXPECT_EQ(bars[1]->anchorPoint(), Vec2(0, 1));
    // The picture is 700 px wide, less than the visible area, so it is stretched sideways to cover
    // it.
    EXPECT_FLOAT_EQ(bars[0]->scaleX(), s->visibleSize().width / 700);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->zOrder(), 1000);
    EXPECT_EQ(fade->opacity(), 0);
}

TEST_F(CutSceneTest, CloseInsideAChainEndsTheSceneAndLaterStepsCallNothing) {
    Stage* s = stage();
    eng::Node* smith = unit(s, 16002);
    // Closing removes the stage, and its map would go with it. The extra reference keeps the map
    // and the unit on it alive for the last check.
    eng::RefPtr<eng::Node> keepMap(map);
    // The chain runs on the map and closes the stage halfway through. The step queued after that
    // must find the stage gone and do nothing.
    map->runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), s->callStep(&CutScene::closeLayer),
                                          s->callStep(&CutScene::runNpcDeadAni, std::string("16002,2"))}));
    step(200000);
    EXPECT_EQ(director().runningScene()->childrenCount(), 0u);
    // The unit still shows a waiting frame, so the death step was not carried out. Either of the
    // first two is accepted, as the loop may have moved on.
    EXPECT_TRUE(shows(smith, "tiejiang_w_r_01.png") || shows(smith, "tiejiang_w_r_02.png"));
}

TEST_F(CutSceneTest, EndingFadesToBlackClosesAndFadesBack) {
    Stage* s = stage();
    eng::Node* host = director().runningScene();
    s->runEnding();
    s->runEnding();  // a second skip while the first fade runs
    // The fade layers are children of the running scene, next to the stage, since they must
    // outlive its removal.
    ASSERT_EQ(host->childrenCount(), 3u);
    auto* black = dynamic_cast<eng::ColorLayer*>(host->children()[1]);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->zOrder(), 1000);
    // Half of the 1.5 s fade: the opacity is about half of 255.
    step(750000);
    EXPECT_NEAR(black->opacity(), 128, 2);
    EXPECT_EQ(s->parent(), host);
    // Past the 1.5 s mark the screen is fully black, and it is then that the stage is taken away.
    step(760000);
    EXPECT_EQ(host->childrenCount(), 2u);  // the scene is gone, the two fades remain
    // The way back takes another 1.5 s, after which the fade layers have removed themselves too.
    step(1500000);
    EXPECT_EQ(host->childrenCount(), 0u);
}

}  // namespace
