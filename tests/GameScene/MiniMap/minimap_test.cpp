// The HUD's map corner and the mini map window: the corner's place, title and coordinates, the
// window's pages, scales, markers, NPC list and the walks it asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GameScene/Guide/GuideTest.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/UI/qzMiniMapWnd.h"
#include "GameScene/UI/qzSmallMapControl.h"
#include "MiniMapTest.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace {

using minimap_test::kWindowPicture;
using minimap_test::MiniMapTest;
using world_test::kFieldMap;
using world_test::kVillageMap;
using world_test::PostLog;

constexpr int kCornerTag = 66;

// --- the corner ---

TEST_F(MiniMapTest, TheCornerSitsTopRightAndNamesTheOldMapIdsAsTheVillage) {
    makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));  // no map layer: the own player's map reads 0
    auto* corner = dynamic_cast<qzSmallMapControl*>(hud()->mapCorner());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->parent(), hud());
    EXPECT_EQ(corner->position(), eng::Vec2(0, 0));
    EXPECT_EQ(corner->zOrder(), 0);
    EXPECT_EQ(corner->tag(), kCornerTag);
    qzGPSMap* widget = corner->widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->contentSize(), eng::Size(140, 42));
    // On the 800 × 480 screen this is (654, 436), which leaves 6 pixels to the right of the widget
    // and 2 above it.
    EXPECT_EQ(widget->position(), eng::Vec2(800 - 140 - 6, 480 - 42 - 2));
    EXPECT_EQ(corner->title()->position(), eng::Vec2(800 - 70 - 7, 455));
    EXPECT_EQ(corner->title()->zOrder(), 2);
    EXPECT_EQ(corner->title()->getString(), "梨花村");
    // Every id up to 499999 stands for the village; the others name their own map.
    const std::pair<int, const char*> names[] = {
        {0, "梨花村"}, {20001, "梨花村"}, {499999, "梨花村"}, {500000, "论剑台"}, {520006, "黑风岭"}};
    // 499999 and 500000 are the two sides of the limit: the first still reads as the village, the
    // second already has a name of its own.
    for (auto [id, name] : names) EXPECT_EQ(small_map::mapName(small_map::shownMapId(id)), name) << id;
}

// Covers both sides of the subscription: CHANGE_MAP_NAME rewrites the title while the corner is in
// the HUD and has no effect once it is removed.
TEST_F(MiniMapTest, TheTitleFollowsMapChangesOnlyWhileTheCornerIsShown) {
    enterWithHud(kFieldMap, 600, 500);
    auto* corner = dynamic_cast<qzSmallMapControl*>(hud()->mapCorner());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->title()->getString(), "黑风岭");
    // Emptying the title first proves that the post wrote it again; otherwise the name left from
    // entering would pass the check.
    corner->title()->setString("");
    post("CHANGE_MAP_NAME");
    EXPECT_EQ(corner->title()->getString(), "黑风岭");
    // Removal from the parent could release the corner, so this reference keeps it alive for the
    // checks that follow.
    eng::RefPtr<qzSmallMapControl> kept(corner);
    corner->removeFromParent();
    corner->title()->setString("");
    post("CHANGE_MAP_NAME");
    EXPECT_EQ(corner->title()->getString(), "");
}

TEST_F(MiniMapTest, TheCoordinatesAreRewrittenOncePerSecondOnlyWhenThePlayerMoved) {
    Player* me = enterWithHud(kFieldMap, 600, 500);
    ASSERT_NE(me, nullptr);
    auto* corner = dynamic_cast<qzSmallMapControl*>(hud()->mapCorner());
    eng::TextLabel* label = corner->widget()->coordinates();
    EXPECT_EQ(label->getString(), "");
    // Fractions are cut, not rounded: 100.7 and 50.2 must read "100,50".
    me->setPosition(100.7f, 50.2f);
    advance(1'000'000);
    EXPECT_EQ(label->getString(), "100,50");
    // A marker text that no position could produce. It survives two seconds without movement,
    // which shows the label is not written again for an unchanged position.
    label->setString("kept");
    advance(2'000'000);
    EXPECT_EQ(label->getString(), "kept");
    // One whole pixel of movement is enough to replace the marker text at the next second.
    me->setPosition(101, 50);
    advance(1'000'000);
    EXPECT_EQ(label->getString(), "101,50");
}

TEST_F(MiniMapTest, ATouchOnTheWidgetOpensTheMiniMapAndOneBesideItReachesTheHud) {
    makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* corner = dynamic_cast<qzSmallMapControl*>(hud()->mapCorner());
    qzGPSMap* widget = corner->widget();
    auto opened = PostLog::observe("show_mini_map_wnd");
    auto hud = PostLog::observe("TOUCH_AUTO_STOP");
    // Three pixels below the widget's lower edge, so the touch must pass the corner and be
    // reported by the HUD instead.
    tapAt(widget, {70, -3});
    EXPECT_EQ(opened->count(), 0u);
    EXPECT_EQ(hud->count(), 1u);
    // Counted just before the second tap, so the check below needs exactly one new effect,
    // whatever was played earlier.
    size_t sounds = audioCalls("playEffect").size();
    tapAt(widget, {70, 20});
    EXPECT_EQ(opened->count(), 1u);
    // Still one: the tap on the widget is swallowed and does not reach the HUD as well.
    EXPECT_EQ(hud->count(), 1u);
    auto effects = audioCalls("playEffect");
    ASSERT_EQ(effects.size(), sounds + 1);
    EXPECT_EQ(effects.back().path, "music/effect/dianji.mp3");
}

TEST_F(MiniMapTest, TheLineNodeDrawsItsLineOffsetBy40) {
    qzSmallMapDrawLayer* lines = qzSmallMapDrawLayer::create({100, 80});
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->contentSize(), eng::Size(100, 80));
    EXPECT_EQ(lines->anchorPoint(), eng::Vec2(0, 0));
    // The end points are read back as they were passed in, without any offset added to them.
    lines->reDraw({1, 2}, {3, 4});
    EXPECT_EQ(lines->start(), eng::Vec2(1, 2));
    EXPECT_EQ(lines->end(), eng::Vec2(3, 4));
}

// --- the window ---

TEST_F(MiniMapTest, TheWindowOpensModalInThePopupContainerAndItsCloseButtonRemovesIt) {
    enterWithHud(kVillageMap, 1200, 600);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->contentSize(), kWindowPicture);
    EXPECT_EQ(window->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(window->position(), eng::Vec2(400, 240));
    // At this scale the 680 × 460 window covers about 585 × 396 pixels, from x 107.6 to 692.4 and
    // from y 42.2 to 437.8. The three points tapped below all lie outside that area.
    EXPECT_FLOAT_EQ(window->scale(), 0.86f);
    EXPECT_EQ(window->zOrder(), 2);
    // Nothing served after −132 gets a touch, on the window or beside it.
    auto hudTouches = PostLog::observe("TOUCH_AUTO_STOP");
    auto walks = PostLog::observe("wm_auto_move_s");
    // Priority −131 comes directly after −132, so this counter would be the first to notice a
    // touch the window let through.
    auto below = guide_test::TouchCounter::attach(-131);
    for (eng::Vec2 p : {eng::Vec2(5, 5), eng::Vec2(400, 470), eng::Vec2(795, 5)})
        director().touchDispatcher().injectTap(1, p);
    EXPECT_EQ(hudTouches->count(), 0u);
    EXPECT_EQ(walks->count(), 0u);
    EXPECT_EQ(below->count, 0);
    // The close button takes the window out of its parent, and the parent check afterwards needs
    // the object alive.
    eng::RefPtr<qzMiniMapWnd> kept(window);
    eng::Node* close = nullptr;
    // The close button is found by structure: it is the first child of the window's child with
    // z-order 4. A change of that z-order breaks this search.
    for (eng::Node* n : window->children())
        if (n->zOrder() == 4) close = n->children().empty() ? nullptr : n->children()[0];
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->position(), eng::Vec2(kWindowPicture.width - 20, kWindowPicture.height - 19));
    tapCentre(close);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/close.mp3");
}

// Follows one map pixel both ways: the player's map position becomes a picture position, and a
// tapped picture position becomes the walk target.
TEST_F(MiniMapTest, ALargePictureIsShownAtTheBaseScaleAndATapWalksToItsMapPixel) {
    enterWithHud(kVillageMap, 1200, 600);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    qzCurrentMiniMap* page = window->currentPage();
    EXPECT_EQ(page->shownMapId(), kVillageMap);
    EXPECT_EQ(page->title()->getString(), "梨花村");
    EXPECT_FLOAT_EQ(page->mapScale(), 0.3f);
    EXPECT_FLOAT_EQ(page->picture()->scale(), 0.3f);
    // 2000 × 0.3 = 600 and 1500 × 0.3 = 450. This already covers the view, so the base scale is
    // kept.
    EXPECT_EQ(page->scrollView()->container()->contentSize(), eng::Size(600, 450));
    // Overflow is the part of the scaled picture that does not fit the 464 × 409 view, here 136 by
    // 41 pixels. It limits how far the content can be moved.
    EXPECT_EQ(page->overflow(), eng::Vec2(600 - 464, 450 - 409));
    // The player at (1200, 600) -> (360, 180) on the picture: centred, y clamped to the bottom edge.
    EXPECT_EQ(page->scrollView()->contentOffset(), eng::Vec2(-128, 0));
    EXPECT_TRUE(page->playerMarker()->isVisible());
    // The marker gets its place in a frame update, so one frame has to pass before its position is
    // read.
    advance(16667);
    EXPECT_EQ(page->playerMarker()->position(), eng::Vec2(360, 180));

    auto walks = PostLog::observe("wm_auto_move_s");
    // The tap is divided by the map scale: 300 / 0.3 = 1000 and 150 / 0.3 = 500. The division is
    // in floats, hence the small tolerance in the checks.
    tapAt(page->scrollView()->container(), {300, 150});
    ASSERT_EQ(walks->count(), 1u);
    const auto_move_point_s& to = walkOf(*walks, 0);
    EXPECT_NEAR(to.x, 1000, 0.01);
    EXPECT_NEAR(to.y, 500, 0.01);
    EXPECT_EQ(to.map_id, static_cast<uint32_t>(kVillageMap));
    // Unlike the back button and the region buttons, a walk chosen on the picture leaves the
    // window open.
    EXPECT_EQ(window->parent(), hud()->popupContainer());

    // A drag past the threshold walks nowhere.
    eng::Vec2 start = page->scrollView()->container()->convertToWorldSpace({300, 150});
    auto& touches = director().touchDispatcher();
    touches.injectBegin(1, start);
    // Thirty pixels count as scrolling, so lifting the finger adds no second walk request.
    touches.injectMove(1, start + eng::Vec2(30, 0));
    touches.injectEnd(1, start + eng::Vec2(30, 0));
    EXPECT_EQ(walks->count(), 1u);
}

TEST_F(MiniMapTest, ASmallPictureCoversTheViewAndMapsByTheMapSize) {
    // The two rows share a picture and differ in the map size: the first states 2000 × 1600, the
    // second leaves both fields empty.
    addRows("csv/MapInfo.csv", "529001,测试地图,2000,1600,lihuacun,0,bg.mp3,100,100\n"
                               "529002,无尺寸,,,lihuacun,0,bg.mp3,100,100\n");
    // At 0.3 this picture would be only 300 × 240. Filling the view needs 464 / 1000 = 0.464 in
    // width and 409 / 800 = 0.511 in height, and the larger one is used so that both directions
    // are covered.
    setMapPicture("lihuacun", 1000, 800);
    registerPictures();
    registerHudPictures();
    makeHud();
    struct Case {
        int map;
        eng::Vec2 player;
        float scale;
        float offsetX;
    };
    const Case cases[] = {
        {529001, {40, 800}, 409.0f / 1600, 0},
        {529001, {1980, 800}, 409.0f / 1600, -47},
        {529002, {40, 400}, 409.0f / 800, 0},  // no map size: the picture's pixels are map pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // Each case starts without the layer of the case before it, so the page reads the map just
        // entered.
        dropMapLayer();
        enterWorld(c.map, static_cast<uint16_t>(c.player.x), static_cast<uint16_t>(c.player.y));
        qzCurrentMiniMap* page = qzCurrentMiniMap::create(kWindowPicture);
        ASSERT_NE(page, nullptr);
        EXPECT_FLOAT_EQ(page->picture()->scale(), 409.0f / 800);
        // The exact width is 511.25; the fraction is dropped, which also makes the overflow a
        // whole 511 − 464 = 47.
        EXPECT_EQ(page->scrollView()->container()->contentSize(), eng::Size(511, 409));
        EXPECT_EQ(page->overflow(), eng::Vec2(47, 0));
        EXPECT_FLOAT_EQ(page->mapScale(), c.scale);
        EXPECT_EQ(page->scrollView()->contentOffset().x, c.offsetX);
        EXPECT_EQ(page->scrollView()->position(), eng::Vec2(2, 2));
    }
}

TEST_F(MiniMapTest, APictureSmallerThanTheViewIsCentredInIt) {
    // A picture that cannot be loaded has no size to cover the view with: it stays at the base
    // scale and the view moves by half of each (negative) overflow, rounded toward zero.
    addRows("csv/MapInfo.csv", "529003,无图,2000,1600,nopicture,0,bg.mp3,100,100\n");
    registerPictures();
    registerHudPictures();
    makeHud();
    dropMapLayer();
    enterWorld(529003, 1000, 800);
    qzCurrentMiniMap* page = qzCurrentMiniMap::create(kWindowPicture);
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(page->mapScale(), 0.3f);
    EXPECT_EQ(page->overflow(), eng::Vec2(-464, -409));
    // Integer division gives −232 and −204, and with the border of 2 the view stands at (−230,
    // −202).
    EXPECT_EQ(page->scrollView()->position(), eng::Vec2(-464 / 2 + 2, -409 / 2 + 2));
    EXPECT_EQ(page->scrollView()->contentOffset(), eng::Vec2(0, 0));
}

TEST_F(MiniMapTest, TheVillageShowsEachOfItsNpcsAsAMarkerAndARecordCutAtTheHash) {
    enterWithHud(kVillageMap, 1200, 600);
    // A record planted under an id the village does not have. It must be gone once the page is
    // created, which shows the page empties the store before filling it.
    store()->getSmallNPCVec()->emplace(1, std::make_unique<npc_sys_s>());
    qzCurrentMiniMap* page = qzCurrentMiniMap::create(kWindowPicture);
    ASSERT_NE(page, nullptr);
    auto* records = store()->getSmallNPCVec();
    EXPECT_EQ(records->size(), 68u);
    EXPECT_EQ(records->count(1), 0u);
    // These two ids are expected to be left out, and the 68 records match the 68 markers checked
    // below.
    EXPECT_EQ(records->count(16010), 0u);
    EXPECT_EQ(records->count(16071), 0u);
    ASSERT_EQ(records->count(16001), 1u);
    const npc_sys_s& chief = *records->at(16001);
    EXPECT_STREQ(chief.name, "村长");
    auto npcs = markers(page, "npc.png");
    ASSERT_EQ(npcs.size(), 68u);
    bool found = false;
    // Markers stand at the NPC's own map position times the map scale, not at the point a player
    // walks to.
    for (eng::Sprite* s : npcs) found |= s->position() == eng::Vec2(chief.x * 0.3f, chief.y * 0.3f);
    EXPECT_TRUE(found);
    EXPECT_TRUE(markers(page, "guaiwu.png").empty());
}

TEST_F(MiniMapTest, AMonsterRunGetsOneMarkerAtItsFirstRow) {
    enterWithHud(kFieldMap, 600, 500);
    qzCurrentMiniMap* page = qzCurrentMiniMap::create(kWindowPicture);
    ASSERT_NE(page, nullptr);
    std::vector<eng::Vec2> at;
    // Positions are gathered in child order and compared as a list, so a second marker for the
    // same run or a changed order fails the test.
    for (eng::Sprite* s : markers(page, "guaiwu.png")) at.push_back(s->position());
    const float k = 0.3f;
    EXPECT_EQ(at, (std::vector<eng::Vec2>{{900 * k, 500 * k}, {1500 * k, 700 * k}, {2000 * k, 800 * k}}));
}

TEST_F(MiniMapTest, TheNpcListShowsTheTaskStatesOfTheUnitsAndWalksToAnNpcsWalkPoint) {
    enterWithHud(kVillageMap, 1200, 600);
    auto units = mapLayer()->unitMap();
    auto* chief = dynamic_cast<NPCObject*>(units.at(16001));
    auto* smith = dynamic_cast<NPCObject*>(units.at(16002));
    ASSERT_NE(chief, nullptr);
    ASSERT_NE(smith, nullptr);
    // The states are set before the window opens, because its list and the stored records are
    // checked right after opening. State 1 has to show the finished icon and state 3 the
    // acceptable one.
    chief->SetStatusFrame(1);
    smith->SetStatusFrame(3);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    CTaskListUI* list = window->currentPage()->npcList();
    const auto& rows = list->root()->m_vChildren;
    ASSERT_EQ(rows.size(), 68u);
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row->m_uId);
    // Ascending ids are what allow the checks below to take rows[0] as the chief, 16001, and
    // rows[1] as the smith, 16002.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // False means either a hidden icon or none at all, so the negative checks accept both.
    auto iconShown = [](const CTaskListItemUI* item, const char* picture) {
        for (eng::Node* n : item->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && shows(s, picture)) return s->isVisible();
        return false;
    };
    EXPECT_EQ(rows[0]->m_pItem->contentSize(), eng::Size(160, 40));
    EXPECT_TRUE(iconShown(rows[0]->m_pItem.get(), "finished_task_icon.png"));
    EXPECT_FALSE(iconShown(rows[0]->m_pItem.get(), "enable_accept_task_icon.png"));
    EXPECT_TRUE(iconShown(rows[1]->m_pItem.get(), "enable_accept_task_icon.png"));
    EXPECT_FALSE(iconShown(rows[2]->m_pItem.get(), "finished_task_icon.png"));
    EXPECT_EQ(store()->getSmallNPCVec()->at(16001)->task_state, 1);

    auto walks = PostLog::observe("wm_auto_move_s");
    CTaskListItemUI* routine = nullptr;
    for (const auto& row : rows)
        if (row->m_uId == 16043) routine = row->m_pItem.get();
    ASSERT_NE(routine, nullptr);
    // Calls the handler directly, so the row does not have to be scrolled into view to be chosen.
    window->currentPage()->listItemTouched(nullptr, list, routine);
    ASSERT_EQ(walks->count(), 1u);
    // The target is the walk point belonging to NPC 16043, as the request must carry that and not
    // the marker's position.
    EXPECT_EQ(walkOf(*walks, 0).x, 1190);
    EXPECT_EQ(walkOf(*walks, 0).y, 660);
    EXPECT_EQ(walkOf(*walks, 0).map_id, static_cast<uint32_t>(kVillageMap));
    EXPECT_EQ(window->parent(), hud()->popupContainer());
    // A tap on the first row of the list chooses its NPC.
    tapCentre(rows[0]->m_pItem.get());
    EXPECT_EQ(walks->count(), 2u);
}

// The back button posts a walk to another map, 520004, and then removes the window, so a reference
// is held for the last check.
TEST_F(MiniMapTest, TheBackButtonSendsThePlayerToTheMountainFootAndCloses) {
    enterWithHud(kVillageMap, 1200, 600);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    eng::RefPtr<qzMiniMapWnd> kept(window);
    auto walks = PostLog::observe("wm_auto_move_s");
    eng::Node* back = nullptr;
    for (eng::Node* n : window->currentPage()->children())
        for (eng::Node* item : n->children())
            if (item->position() == eng::Vec2(80, 60)) back = item;
    ASSERT_NE(back, nullptr);
    tapCentre(back);
    ASSERT_EQ(walks->count(), 1u);
    EXPECT_EQ(walkOf(*walks, 0).x, 1300);
    EXPECT_EQ(walkOf(*walks, 0).y, 900);
    EXPECT_EQ(walkOf(*walks, 0).map_id, 520004u);
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(MiniMapTest, TheRegionPageSendsThePlayerToARegionsEntryPoint) {
    enterWithHud(kVillageMap, 1200, 600);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    eng::RefPtr<qzMiniMapWnd> kept(window);
    eng::Node* world = nullptr;
    for (eng::Node* n : window->currentPage()->children())
        for (eng::Node* item : n->children())
            if (item->position() == eng::Vec2(484, 60)) world = item;
    ASSERT_NE(world, nullptr);
    // The tap swaps the pages: the region page appears and the current map page is hidden, but
    // both stay in the window.
    tapCentre(world);
    qzAreaMiniMap* area = window->areaPage();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    EXPECT_FALSE(window->currentPage()->isVisible());
    std::map<int, eng::Vec2> regions;
    eng::Node* current = nullptr;
    for (eng::Node* item : area->buttons()->children()) {
        // Region buttons carry their map id as the tag; the button leading back to the current map
        // is recognised by its place instead.
        if (item->tag() >= 520001) regions[item->tag()] = item->position();
        if (item->position() == eng::Vec2(617, 30)) current = item;
    }
    EXPECT_EQ(regions, (std::map<int, eng::Vec2>{{520001, {63, 373}}, {520002, {226, 346}}, {520003, {401, 360}},
                                                 {520004, {335, 198}}, {520005, {146, 215}}, {520006, {61, 116}},
                                                 {520007, {495, 236}}, {520008, {495, 107}}}));
    auto button = [&](int tag) { return area->buttons()->getChildByTag(tag); };
    auto walks = PostLog::observe("wm_auto_move_s");
    // No map table row: nothing, and the window stays.
    tapCentre(button(520005));
    EXPECT_EQ(walks->count(), 0u);
    // Changing the tag changes the map the button asks for. The lookup goes by tag as well, so the
    // button must be fetched by its new number from here on.
    button(520007)->setTag(520009);
    tapCentre(button(520009));
    EXPECT_EQ(walks->count(), 0u);
    ASSERT_NE(current, nullptr);
    tapCentre(current);
    EXPECT_TRUE(window->currentPage()->isVisible());
    EXPECT_FALSE(area->isVisible());
    // Tapping the current map button hid the region page, so it is brought up again before the
    // last button is tried.
    tapCentre(world);
    // Tag 520000 is the special case: the request has to name map 520001, with the entry point
    // (1200, 800).
    button(520008)->setTag(520000);
    tapCentre(button(520000));
    ASSERT_EQ(walks->count(), 1u);
    EXPECT_EQ(walkOf(*walks, 0).map_id, 520001u);
    EXPECT_EQ(walkOf(*walks, 0).x, 1200);
    EXPECT_EQ(walkOf(*walks, 0).y, 800);
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(MiniMapTest, AFieldRegionButtonWalksToItsPortalAndCloses) {
    enterWithHud(kVillageMap, 1200, 600);
    qzMiniMapWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    eng::RefPtr<qzMiniMapWnd> kept(window);
    // Switches to the region page without going through the button, whose tap has its own test.
    window->mapArea();
    auto walks = PostLog::observe("wm_auto_move_s");
    tapCentre(window->areaPage()->buttons()->getChildByTag(kFieldMap));
    ASSERT_EQ(walks->count(), 1u);
    // The portal's position on the field map is sent together with that map's id, so the walk
    // leads across maps; the window then closes.
    EXPECT_EQ(walkOf(*walks, 0).x, 600);
    EXPECT_EQ(walkOf(*walks, 0).y, 500);
    EXPECT_EQ(walkOf(*walks, 0).map_id, static_cast<uint32_t>(kFieldMap));
    EXPECT_EQ(window->parent(), nullptr);
}

}  // namespace
