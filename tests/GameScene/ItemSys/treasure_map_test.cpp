/*
 * Drives the treasure map window inside a running game world. The fixture registers picture sizes,
 * posts the notification a used map sends and picks the window off the map-change layer. The tests
 * then move the player, advance the clock, tap buttons or inject touches, and read button
 * visibility, notices, posted walk targets and sent packets. The player is placed before the
 * window opens, because the first choice between dig and guide button is made at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/records/map.h"
#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/TreasureMapLayer.h"
#include "UIComponent/GridView.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "Login/ReplaceMapLayer.h"

namespace {

using world_test::PostLog;

// 97001: the spot (1200, 600) on 520006, 1000 silver.
class TreasureMapTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"scene/TreasureMap/s_treasuremap_award_bg.png", "scene/TreasureMap/s_treasuremap_mapbg.png",
                              "scene/TreasureMap/s_treasuremap_btn.png", "scene/TreasureMap/s_treasuremap_guid_btn.png",
                              "scene/TreasureMap/s_treasuremap_star.png"})
            cache.registerPictureSize(p, 120, 60);
        // At that scale the spot (1200, 600) falls on (360, 180), where the dragging test expects
        // the star.
        cache.registerPictureSize("scene/map/heifengling.jpg", 1026, 387);  // 0.3 of the map
    }
    // The window as a used map opens it: "TREASURE_MAP" on the map-change layer.
    TreasureMapLayer* useMap(uint32_t goods = 97001) {
        if (!changeLayer) {
            changeLayer = ReplaceMapLayer::create(50);
            host->addChild(changeLayer.get());
            // The world is loaded: no loading cover over it.
            for (auto* cover : childrenOf<LoadingProgressLayer>(changeLayer.get())) cover->removeFromParent();
        }
        eng::NotificationCenter::shared().post("TREASURE_MAP", eng::NotificationPayload::ofInt(goods));
        // Null when no child carries the tag or when it is of another type.
        return dynamic_cast<TreasureMapLayer*>(changeLayer->getChildByTag(ReplaceMapLayer::kTreasureTag));
    }
    void standAt(float x, float y) { own()->setPosition(x, y); }
    // Both helpers look at both buttons, so a window showing the two together, or neither, fails
    // digShown and guideShown alike.
    static bool digShown(const TreasureMapLayer* w) { return w->digButton()->isVisible() && !w->guideButton()->isVisible(); }
    static bool guideShown(const TreasureMapLayer* w) { return !w->digButton()->isVisible() && w->guideButton()->isVisible(); }
    static std::string noticeOf(const TreasureMapLayer* w) {
        const eng::Node* board = w->getChildByTag(TreasureMapLayer::kNoticeTag);
        return board ? textsUnder(board).front() : std::string();
    }

    eng::RefPtr<ReplaceMapLayer> changeLayer;
};

TEST_F(TreasureMapTest, TheDigButtonShowsWithinEightyOfTheSpotOnItsMapCheckedEveryHalfSecond) {
    enterWorld(world_test::kFieldMap, 600, 500);
    // 80.9 pixels off still counts as within eighty, while the 81.0 below does not.
    standAt(1200 - 80.9f, 600);
    TreasureMapLayer* w = useMap();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->record().map_id, 520006);
    EXPECT_TRUE(digShown(w));
    standAt(1200, 600 + 81.0f);
    // After 0.4 s the old button still stands although the player has moved; the next 0.2 s pass
    // the half second and the check switches it.
    advance(400000);
    EXPECT_TRUE(digShown(w));
    advance(200000);
    EXPECT_TRUE(guideShown(w));
}

TEST_F(TreasureMapTest, TheGuideWalksOnTheSameMapAndOtherwiseOnlyShowsTheNotice) {
    enterWorld(world_test::kFieldMap, 600, 500);
    auto walk = PostLog::observe("wm_auto_move_s");
    auto_move_point_s target{};
    // Copies the target while the post is running, so nothing behind the payload's pointer is
    // needed afterwards.
    walk->onPost = [&](const eng::NotificationPayload& p) { target = *static_cast<auto_move_point_s*>(p.pointer()); };
    TreasureMapLayer* w = useMap();
    ASSERT_TRUE(guideShown(w));
    tap(w->guideButton());
    ASSERT_EQ(walk->count(), 1u);
    EXPECT_EQ(target.x, 1200);
    EXPECT_EQ(target.y, 600);
    EXPECT_EQ(target.map_id, 520006u);

    dropMapLayer();
    enterWorld(world_test::kVillageMap, 1200, 600);
    standAt(1200, 600);  // the spot, on another map
    w = useMap();
    EXPECT_TRUE(guideShown(w));
    tap(w->guideButton());
    // Still the one post from the first map: here the tap asks for no walk.
    EXPECT_EQ(walk->count(), 1u);
    EXPECT_EQ(noticeOf(w), "请先前往藏宝图所示的地图");
}

TEST_F(TreasureMapTest, DiggingNeedsTheCostInSilverAndSendsTheFirstStackOfTheMap) {
    serve();
    enterWorld(world_test::kFieldMap, 600, 500);
    me()->role_id = item_windows_test::kRole;
    standAt(1200, 600);
    addGoods(4, 97001, 2);
    addGoods(9, 97001, 1);
    // One silver short of the cost leaves a notice and no packet; the same window then digs with
    // exactly 1000.
    me()->bag_silver = 999;
    TreasureMapLayer* w = useMap();
    ASSERT_TRUE(digShown(w));
    tap(w->digButton());
    EXPECT_EQ(noticeOf(w), "银两不足");
    EXPECT_TRUE(packetsOf(0x0402, 0, 200).empty());

    me()->bag_silver = 1000;
    tap(w->digButton());
    auto sent = packetsOf(0x0402, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1C 04 02 CB 44 00 00 00 07 00 00 04 D2 00 00 10 01 00 85 F5 69 87 69 04 01"));
    EXPECT_FALSE(w->isChecking());
    EXPECT_EQ(w->parent(), nullptr);
}

TEST_F(TreasureMapTest, AwardsShowTheGoodsThatHaveARowAndSkipWhatIsNotAnId) {
    // Three ids go in, but 12345 has no goods row, so two cells remain and one line is logged.
    addRows("csv/treasure_map.csv", "97101,520006,1200,600,1000,95001#91101#12345,0\n");
    enterWorld(world_test::kFieldMap, 600, 500);
    testing_support::LogCapture log;
    TreasureMapLayer* w = useMap(97101);
    ASSERT_EQ(w->awardCells().size(), 2u);
    EXPECT_EQ(log.count("12345 goods id not exist"), 1u);
    auto* grid = dynamic_cast<GridView*>(w->awardGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnNum(), 2);
    // Parts that are not wholly digits are dropped: abc, the empty part between ## and also 7x,
    // which does not count as 7.
    EXPECT_EQ(TreasureMapLayer::awardIds("95001#abc#91101##7x"), (std::vector<int>{95001, 91101}));
}

TEST_F(TreasureMapTest, DraggingTheMapNeverUncoversTheView) {
    enterWorld(world_test::kFieldMap, 600, 500);
    TreasureMapLayer* w = useMap();
    TreasureMapLimiteLayer* view = w->mapView();
    ASSERT_NE(view->mapPicture(), nullptr);
    EXPECT_EQ(view->star()->position(), eng::Vec2(360, 180));
    const eng::Vec2 start = view->container()->position();
    auto& touches = director().touchDispatcher();
    const eng::Vec2 inside = view->convertToWorldSpace({300, 250});
    touches.injectBegin(3, inside);
    for (int i = 1; i <= 40; ++i) touches.injectMove(3, inside + eng::Vec2(-20.0f * i, 0));
    touches.injectEnd(3, inside + eng::Vec2(-800, 0));
    // At this x the picture's right edge, 1026 further on, meets the view's right edge.
    const float leftmost = TreasureMapLimiteLayer::kLeft + TreasureMapLimiteLayer::kWidth - 1026;
    EXPECT_GE(view->container()->position().x, leftmost);
    // Proves that the drag moved the map; the bound above would also hold for one that stood
    // still.
    EXPECT_LT(view->container()->position().x, start.x);
    touches.injectBegin(4, inside);
    touches.injectMove(4, inside + eng::Vec2(500, 0));
    touches.injectEnd(4, inside + eng::Vec2(500, 0));
    EXPECT_LE(view->container()->position().x, TreasureMapLimiteLayer::kLeft);
}

}  // namespace
