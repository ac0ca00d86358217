// Gathering on the map: the fixed decorations of a map load, a collect task's objects, walking to one,
// arriving, the 1 s bar and the collect request as the stand-in game server receives it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/records/map.h"
#include "GameScene/Map/CollectGoodsLayer.h"
#include "GameScene/Map/CollectProgressLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Texture.h"
#include "engine/text/TextLabel.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::PostLog;

// Drives gathering from the notice that begins a collect task to the request bytes the server
// gets. The fixture enters the field map, puts a task record in the store and posts the begin
// notice, on which CollectGoodsLayer places the task's objects. A tap or an automatic collect then
// makes that layer post a walk order and compare the player's position with the target frame by
// frame. On arrival it posts its collect record, and CollectProgressLayer runs the bar and sends
// the request. The record has to be stored before the begin notice, and time moves only through
// advance, which counts microseconds.
constexpr int kTask = 17003;
constexpr int kHerb = 28001;
constexpr const char* kHerbPicture = "scene/collect/caoyao01.png";
constexpr eng::Size kHerbSize{60, 80};

// Base for the gathering tests: SetUp registers the herb's picture size and the sparkle frames
// 10001.png to 10006.png, so both can be shown without image files. The helpers work on the
// entered map, so a test enters a world before it calls goods() or objects().
class GatheringTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& pictures = eng::TextureCache::shared();
        pictures.registerPictureSize(kHerbPicture, static_cast<int>(kHerbSize.width), static_cast<int>(kHerbSize.height));
        registerFrames("test/sparkle", "1000%d.png", 1, 6);
    }
    // The task tracker's record of a collect task.
    static void addTask(int taskId, int kind, int target) {
        // The store's map takes ownership of the record, so a test keeps no pointer to it and
        // frees nothing.
        auto task = std::make_unique<tagTASKITEMDATA>();
        task->nTaskID = taskId;
        task->nKind = kind;
        task->nTargetID = target;
        store()->getTaskItemDataMap()->emplace(taskId, std::move(task));
    }
    // Searches the map container's children by type and returns the first match, or null if the
    // layer is not there. Most callers use the result unchecked.
    CollectGoodsLayer* goods() const {
        for (eng::Node* n : container()->children())
            if (auto* g = dynamic_cast<CollectGoodsLayer*>(n)) return g;
        return nullptr;
    }
    static void post(const char* name, int value) {
        eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofInt(value));
    }
    // The objects of a task layer in its order.
    std::vector<eng::MenuItem*> objects(int taskId) const {
        // Each child of a task layer is a menu holding one object under kItemTag, which is why the
        // static_cast holds. A task without a layer gives an empty list, so a test checks the size
        // before it indexes.
        std::vector<eng::MenuItem*> out;
        eng::Layer* layer = goods()->taskLayer(taskId);
        if (!layer) return out;
        for (eng::Node* menu : layer->children())
            out.push_back(static_cast<eng::MenuItem*>(menu->getChildByTag(CollectGoodsLayer::kItemTag)));
        return out;
    }
    // The walk orders posted, as points.
    struct Walks {
        // The callback copies each order while the post is running, so later checks do not depend
        // on how long the poster's struct lives. It captures this, so a Walks object must stay
        // where it was built while posts can arrive.
        eng::RefPtr<PostLog> log = PostLog::observe("wm_auto_move_s");
        std::vector<auto_move_point_s> orders;
        Walks() {
            log->onPost = [this](const eng::NotificationPayload& p) {
                orders.push_back(*static_cast<const auto_move_point_s*>(p.pointer()));
            };
        }
    };
    // The player stands still at a point.
    void standAt(eng::Vec2 p) {
        // Actions are stopped first, because a walk still running would carry the player away from
        // the point in the next frame.
        own()->stopAllActions();
        own()->setPosition(p);
    }
    // The field map entered at (600, 500) and the herb task begun.
    void beginHerbTask() {
        // The order matters: the layer exists only once the map is entered, and a begin notice
        // that finds no task record places nothing.
        enterWorld(kFieldMap, 600, 500);
        openGrid();
        addTask(kTask, 1, kHerb);
        post("wm_collect_task_begin", kTask);
    }
    // Extra herb rows of the field map (after the three of the sample data).
    void addHerbs(const std::string& rows) {
        // Callers add their rows before the map is entered. Objects follow row order, so added
        // herbs of the same task get the indexes from 3 on.
        addRows("csv/MapMonster.csv", rows);
    }
};

TEST_F(GatheringTest, AMapLoadPlacesTheFixedDecorationsUntilAPictureFails) {
    // The fixture registers no size for duca01.png, so this object has a picture name whose load
    // fails, unlike an object that names no picture at all.
    addRows("csv/MonsterBase.csv", "28002,cj_x,毒草,2,1,0,60,caiji.mp3,duca01.png\n");
    // The loadable herb comes last on purpose: if the failed load of row 21 were merely skipped,
    // (300, 300) would turn up as a fourth position.
    addHerbs("20,520006,0,21008,100,100\n21,520006,0,28002,200,200\n22,520006,0,28001,300,300\n");
    enterWorld(kFieldMap, 600, 500);
    ASSERT_NE(goods(), nullptr);
    EXPECT_EQ(goods()->mapId(), kFieldMap);
    // With the layer at the origin and as large as the container, positions from the map table can
    // be used in it unchanged.
    EXPECT_EQ(goods()->position(), eng::Vec2(0, 0));
    EXPECT_EQ(goods()->contentSize(), container()->contentSize());
    std::vector<eng::Vec2> placed;
    // No task has begun yet, so the layer holds nothing but decoration sprites, and any other
    // child type fails here.
    for (eng::Node* n : goods()->children()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->texture(), nullptr);
        EXPECT_EQ(s->texture()->key(), kHerbPicture);
        placed.push_back(s->position());
    }
    // The row without a picture is skipped; the unloadable one ends the placing before (300, 300).
    EXPECT_EQ(placed, (std::vector<eng::Vec2>{{700, 400}, {760, 430}, {820, 460}}));
}

TEST_F(GatheringTest, ACollectTaskPlacesItsObjectsWithNameAndSparkle) {
    enterWorld(kFieldMap, 600, 500);
    addTask(kTask, 1, kHerb);
    post("wm_collect_task_begin", 9999);  // no record: nothing placed
    EXPECT_EQ(goods()->taskLayer(9999), nullptr);
    post("wm_collect_task_begin", kTask);
    ASSERT_NE(goods()->taskLayer(kTask), nullptr);
    std::vector<eng::MenuItem*> items = objects(kTask);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->position(), eng::Vec2(700, 400));
    EXPECT_EQ(items[1]->position(), eng::Vec2(760, 430));
    EXPECT_EQ(items[2]->position(), eng::Vec2(820, 460));
    for (eng::MenuItem* item : items) {
        auto* menu = dynamic_cast<GxMenuEx*>(item->parent());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->priority(), -1);
        EXPECT_EQ(menu->tag(), CollectGoodsLayer::kMenuTag);
        EXPECT_EQ(menu->position(), eng::Vec2(0, 0));
        // The user data pointer carries the task id itself as an integer, so it must be cast back
        // and never dereferenced.
        EXPECT_EQ(reinterpret_cast<intptr_t>(item->userData()), kTask);
        EXPECT_EQ(item->contentSize(), kHerbSize);
        eng::TextLabel* name = nullptr;
        eng::Sprite* sparkle = nullptr;
        for (eng::Node* c : item->children()) {
            // The item's normal and selected images are sprites too and may be among its children.
            // Leaving both out makes the remaining sprite the sparkle.
            if (auto* l = dynamic_cast<eng::TextLabel*>(c)) name = l;
            else if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s != dynamic_cast<eng::MenuItemSprite*>(item)->normalImage() &&
                                                              s != dynamic_cast<eng::MenuItemSprite*>(item)->selectedImage())
                sparkle = s;
        }
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), "止血草");
        EXPECT_EQ(name->fontName(), "font/font.ttf");
        EXPECT_EQ(name->fontSize(), 15);
        EXPECT_EQ(name->color(), (eng::Color3B{0, 255, 255}));
        EXPECT_EQ(name->anchorPoint(), eng::Vec2(0.5f, 0));
        // Derived from the 60 x 80 picture: x is half the width, and y is 10 above the top edge,
        // 80 + 10.
        EXPECT_EQ(name->position(), eng::Vec2(30, 90));
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->position(), eng::Vec2(30, 60));
        auto& frames = eng::SpriteFrameCache::shared();
        EXPECT_TRUE(sparkle->isFrameDisplayed(frames.spriteFrameByName("10001.png")));
        // Each pass of the loop moves the shared clock by 616667, one cycle of 600000 plus 16667.
        // The passes thus end 16667, 33334 and 50001 into frame 1, still under the 100000 a frame
        // lasts, so the next item also starts its checks on frame 1.
        advance(116667);
        EXPECT_TRUE(sparkle->isFrameDisplayed(frames.spriteFrameByName("10002.png")));
        advance(500000);  // 0.1 s a frame, looping: frame 1 again after six
        EXPECT_TRUE(sparkle->isFrameDisplayed(frames.spriteFrameByName("10001.png")));
    }
}

TEST_F(GatheringTest, AnObjectWithoutAPictureIsStillAnItem) {
    // Two ways to have no usable picture: 28003 has an empty picture column, 28004 a name that
    // leads out of the picture folder.
    addRows("csv/MonsterBase.csv", "28003,cj_y,毒草,2,1,0,60,caiji.mp3,\n28004,cj_z,铁矿,2,1,0,60,caiji.mp3,../x.png\n");
    addHerbs("23,520006,1,28003,300,300\n24,520006,1,28004,320,300\n");
    enterWorld(kFieldMap, 600, 500);
    addTask(17020, 1, 28003);
    addTask(17021, 1, 28004);
    // The capture has to exist before the posts, since the error is logged while the objects are
    // being placed.
    testing_support::LogCapture log;
    post("wm_collect_task_begin", 17020);
    post("wm_collect_task_begin", 17021);
    EXPECT_TRUE(log.contains("Collect obj error"));
    for (int task : {17020, 17021}) {
        std::vector<eng::MenuItem*> items = objects(task);
        ASSERT_EQ(items.size(), 1u) << task;
        EXPECT_EQ(items[0]->contentSize(), eng::Size(0, 0)) << task;
    }
}

TEST_F(GatheringTest, TapsAndAutomaticCollectingWalkToAnObject) {
    // Rows 23 to 25 become items[3] to items[5], after the three herbs of the sample data at
    // items[0] to items[2].
    addHerbs("23,520006,1,28001,680,500\n24,520006,1,28001,600,540\n25,520006,1,28001,640,500\n");
    beginHerbTask();
    std::vector<eng::MenuItem*> items = objects(kTask);
    ASSERT_EQ(items.size(), 6u);
    Walks walks;

    // A tap walks 10 px right of the object.
    items[0]->setPosition(500, 300);
    // (30, 40) is the middle of the 60 x 80 picture, in the item's own coordinates.
    tapNode(items[0], {30, 40});
    ASSERT_EQ(walks.orders.size(), 1u);
    EXPECT_EQ(walks.orders[0].x, 510);
    EXPECT_EQ(walks.orders[0].y, 300);
    EXPECT_EQ(walks.orders[0].map_id, static_cast<uint32_t>(kFieldMap));
    EXPECT_EQ(goods()->chosenObject(), items[0]);
    EXPECT_EQ(goods()->collectRecord().task_id, kTask);
    EXPECT_EQ(goods()->collectRecord().object_id, kHerb);
    EXPECT_TRUE(goods()->isChecking());

    // Automatic collecting: of 80, 40 and 40 px the first of the two at 40 in the layer's order.
    standAt({600, 500});
    items[0]->setVisible(false);
    items[1]->setVisible(false);
    post("wm_task_auto_collect", kTask);
    ASSERT_EQ(walks.orders.size(), 2u);
    EXPECT_EQ(walks.orders[1].x, 600);
    EXPECT_EQ(walks.orders[1].y, 540);
    EXPECT_EQ(goods()->chosenObject(), items[4]);

    // The tapped object itself is walked to without the offset.
    items[0]->setVisible(true);
    // Now 10 px from the player at (600, 500), this object beats the two at 40 px. The order says
    // x = 600, where a tap would have given 610.
    items[0]->setPosition(600, 510);
    post("wm_task_auto_collect", kTask);
    ASSERT_EQ(walks.orders.size(), 3u);
    EXPECT_EQ(walks.orders[2].x, 600);
    EXPECT_EQ(walks.orders[2].y, 510);

    // A second begin walks instead of placing again.
    post("wm_collect_task_begin", kTask);
    EXPECT_EQ(walks.orders.size(), 4u);
    EXPECT_EQ(objects(kTask).size(), 6u);

    // Task id 0, or a task without placed objects: nothing.
    addTask(17009, 1, kHerb);
    post("wm_task_auto_collect", 0);
    post("wm_task_auto_collect", 17009);
    EXPECT_EQ(walks.orders.size(), 4u);
}

// After a change of map the walk order names the map the player stands on, not the one it logged in
// on: the herb is walked to, no change back is asked for.
TEST_F(GatheringTest, AHerbTappedAfterAMapChangeIsWalkedToOnTheMapOfThePlayer) {
    enterWorld(world_test::kVillageMap, 1200, 800);
    // The payload is a pointer to this local, which therefore has to live until the post returns.
    replace_map_req_s change{600, 500, world_test::kRoleId, static_cast<uint32_t>(kFieldMap)};
    eng::NotificationCenter::shared().post("REPLACE_MAP", eng::NotificationPayload::ofPointer(&change));
    ASSERT_EQ(map_->GetMapId(), kFieldMap);
    EXPECT_EQ(me()->map_id, static_cast<uint32_t>(kFieldMap));
    openGrid();
    addTask(kTask, 1, kHerb);
    post("wm_collect_task_begin", kTask);
    // Observed only after the change above, so the count covers just what the tap sets off.
    auto changes = PostLog::observe("replace_map_req");
    Walks walks;
    tapNode(objects(kTask)[0], {30, 40});
    ASSERT_EQ(walks.orders.size(), 1u);
    EXPECT_EQ(walks.orders[0].map_id, static_cast<uint32_t>(kFieldMap));
    EXPECT_EQ(changes->count(), 0u);
    // Two seconds are enough for the walk from (600, 500) to (710, 400), about 149 px. The target
    // is the herb at (700, 400) plus the tap's offset of 10.
    advance(2000000);
    EXPECT_EQ(own()->position(), eng::Vec2(710, 400));
}

TEST_F(GatheringTest, StandingOnTheTargetPostsTheProgressOnceAndHidesTheObjectFor4s) {
    beginHerbTask();
    std::vector<eng::MenuItem*> items = objects(kTask);
    eng::RefPtr<PostLog> progress = PostLog::observe("COLLECTPROGRESS");
    // Seen from (600, 500) the three herbs are about 141, 175 and 224 px away, so the first one is
    // chosen.
    post("wm_task_auto_collect", kTask);  // (700, 400) is the nearer
    ASSERT_EQ(goods()->chosenObject(), items[0]);

    // The check allows 12 px on each axis: 713 is 13 off in x and fails. (712, 412) passes
    // although it is about 17 px away in a straight line, so the range is a square and not a
    // circle.
    standAt({713, 400});
    advance(50000);
    EXPECT_EQ(progress->count(), 0u);
    standAt({712, 412});  // the square's corner counts
    advance(16667);
    ASSERT_EQ(progress->count(), 1u);
    auto* record = static_cast<const collect_req_s*>(progress->payloads[0].pointer());
    // The payload points at the layer's own record, not at a copy. A receiver that needs it after
    // the post has to copy it.
    EXPECT_EQ(record, &goods()->collectRecord());
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_FALSE(goods()->isChecking());
    advance(500000);
    EXPECT_EQ(progress->count(), 1u);
    // Together with the 500000 before, this makes the 4 s after which the object shows again.
    advance(3500000);
    EXPECT_TRUE(items[0]->isVisible());
}

TEST_F(GatheringTest, WithoutAChosenObjectTheCheckPostsInEveryFrame) {
    beginHerbTask();
    std::vector<eng::MenuItem*> items = objects(kTask);
    tapNode(items[0], {30, 40});  // walks to (710, 400)
    // Hidden objects are passed over by the search, so the automatic collect below clears the
    // choice but leaves the tap's target and its running check in place.
    for (eng::MenuItem* item : items) item->setVisible(false);
    post("wm_task_auto_collect", kTask);  // finds nothing: no chosen object, the check runs on
    EXPECT_EQ(goods()->chosenObject(), nullptr);
    eng::RefPtr<PostLog> progress = PostLog::observe("COLLECTPROGRESS");
    standAt({710, 400});
    // Three frames give three posts: with no chosen object to hide, arriving does not stop the
    // check as it does in the test above.
    advance(16667 * 3);
    EXPECT_EQ(progress->count(), 3u);
    EXPECT_TRUE(goods()->isChecking());
}

TEST_F(GatheringTest, TheEndOfTheTaskRemovesItsObjectsAndTheCheck) {
    beginHerbTask();
    // The handle does not keep the item alive, so its expiry shows that the layer's removal really
    // released the object.
    eng::WeakHandle<eng::MenuItem> first(objects(kTask)[0]);
    post("wm_task_auto_collect", kTask);
    eng::RefPtr<PostLog> progress = PostLog::observe("COLLECTPROGRESS");
    post("wm_collect_task_end", kTask);
    EXPECT_EQ(goods()->taskLayer(kTask), nullptr);
    // The task id outlasts the end of the task, so it cannot be used to tell whether a task is
    // still running.
    EXPECT_EQ(goods()->currentTaskId(), kTask);
    EXPECT_FALSE(goods()->isChecking());
    EXPECT_EQ(goods()->chosenObject(), nullptr);
    advance(16667);
    EXPECT_TRUE(first.expired());
    // The player is put right on the former target, where a check still running would post within
    // these three frames.
    standAt({700, 400});
    advance(50000);
    EXPECT_EQ(progress->count(), 0u);
}

// Adds the server link and the bar layer, so that an arrival leads on to a request that can be
// read back.
class CollectProgressTest : public GatheringTest {
protected:
    void SetUp() override {
        GatheringTest::SetUp();
        // SetUp runs on the finished object, so this virtual call reaches the override in a
        // derived fixture. From a constructor it would not.
        if (withPictures()) {
            auto& pictures = eng::TextureCache::shared();
            pictures.registerPictureSize(CollectProgressLayer::kBackground, 300, 40);
            pictures.registerPictureSize(CollectProgressLayer::kBar, 280, 20);
            registerFrames("test/words", "collect_word_%02d.png", 1, 5);
        }
        linkServer();
        // The bar layer joins the scene before the task begins, so it is there when the first
        // arrival is posted.
        bar_ = CollectProgressLayer::create({800, 480}, -3);
        director().runningScene()->addChild(bar_.get(), 10);
        beginHerbTask();
    }
    virtual bool withPictures() const { return true; }
    // Automatic collecting aims at the herb itself, without the tap's offset, so placing the
    // player on (700, 400) and running one frame counts as arriving.
    void arrive() {
        post("wm_task_auto_collect", kTask);
        standAt({700, 400});
        advance(16667);
    }
    // With the default of 0 it also serves to show that no request went out; tests that expect one
    // pass 1 and check the size themselves.
    std::vector<Bytes> sent(size_t atLeast = 0) {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(0x0607, atLeast, atLeast ? 1000 : 100)) out.push_back(bodyOf(r));
        return out;
    }
    eng::RefPtr<CollectProgressLayer> bar_;
};

TEST_F(CollectProgressTest, TheBarRunsOneSecondAndSendsTheCollectRequest) {
    arrive();
    ASSERT_TRUE(bar_->isRunning());
    eng::Sprite* bg = bar_->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->texture()->key(), CollectProgressLayer::kBackground);
    // x is half of the 800 the layer was created with.
    EXPECT_EQ(bg->position(), eng::Vec2(400, 180));
    EXPECT_EQ(bg->anchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(bg->zOrder(), 200);
    eng::ProgressTimer* bar = bar_->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), bg);
    EXPECT_EQ(bar->type(), eng::ProgressTimer::Type::Bar);
    // Midpoint x 0 and a change rate of (1, 0) make the bar grow from left to right at full
    // height.
    EXPECT_EQ(bar->midpoint(), eng::Vec2(0, 1));
    EXPECT_EQ(bar->barChangeRate(), eng::Vec2(1, 0));
    EXPECT_EQ(bar->position(), eng::Vec2(150, 20));
    ASSERT_NE(bar_->words(), nullptr);
    EXPECT_EQ(bar_->words()->position(), eng::Vec2(400, 235));
    EXPECT_EQ(bar_->words()->zOrder(), 2);
    advance(500000);
    // The percentage moves in frame steps of about 1.7, hence the tolerance of 2.
    EXPECT_NEAR(bar->percentage(), 50, 2);
    EXPECT_TRUE(sent().empty());
    advance(500000);
    std::vector<Bytes> bodies = sent(1);
    ASSERT_EQ(bodies.size(), 1u);
    // role 0x50000123, task 17003, kind 1, object 28001
    EXPECT_EQ(bodies[0], (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x81, 0x84, 0x6B, 0x01, 0x81, 0xDA, 0x61}));
    // The request ends the run and the layer lets go of its nodes, so bg and bar must not be used
    // from here on.
    EXPECT_FALSE(bar_->isRunning());
    EXPECT_EQ(bar_->background(), nullptr);
    EXPECT_EQ(bar_->words(), nullptr);
}

TEST_F(CollectProgressTest, ATouchDuringTheBarCancelsIt) {
    arrive();
    advance(400000);
    // The tap is far from the bar at (400, 180): a touch need not hit the bar to cancel it.
    director().touchDispatcher().injectTap(1, {20, 20});
    EXPECT_FALSE(bar_->isRunning());
    EXPECT_EQ(bar_->background(), nullptr);
    EXPECT_EQ(bar_->words(), nullptr);
    // This carries the clock to 1.4 s, past the point where the bar would have sent its request.
    advance(1000000);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CollectProgressTest, TheBarSendsItsOwnCopyWhenTheMapGoesMeanwhile) {
    arrive();
    // The record the arrival pointed to goes with the map layer, yet the same bytes are expected,
    // so the bar has to have copied it when it started.
    dropMapLayer();
    advance(1000000);
    std::vector<Bytes> bodies = sent(1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x81, 0x84, 0x6B, 0x01, 0x81, 0xDA, 0x61}));
}

// Runs the same set-up without registering the bar's pictures or the word frames.
class BareProgressTest : public CollectProgressTest {
protected:
    bool withPictures() const override { return false; }
};

TEST_F(BareProgressTest, MissingPicturesLeaveTheBarOutButTheRequestStillGoes) {
    arrive();
    EXPECT_TRUE(bar_->isRunning());
    EXPECT_EQ(bar_->background(), nullptr);
    EXPECT_EQ(bar_->bar(), nullptr);
    EXPECT_EQ(bar_->words(), nullptr);
    // The one second is timed apart from the bar's pictures, so the request is due at the same
    // moment without them.
    advance(1000000);
    EXPECT_EQ(sent(1).size(), 1u);
}

TEST_F(CollectProgressTest, TheCloseOperationsRemoveTheLayers) {
    arrive();
    eng::WeakHandle<CollectGoodsLayer> g(goods());
    goods()->CloseCollectGoodsLayer();
    // The goods layer's release is checked one frame after the close call.
    advance(16667);
    EXPECT_TRUE(g.expired());
    bar_->CloseCollectProgressLayer();
    // bar_ holds a reference of its own, so the layer can still be asked after it has left the
    // scene.
    EXPECT_EQ(bar_->parent(), nullptr);
    EXPECT_TRUE(bar_->children().empty());
    advance(1000000);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
