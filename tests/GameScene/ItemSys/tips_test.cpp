/*
 * Opens the tip window for goods and equipment and checks what it shows, which buttons it offers
 * and what a tap on them does. Table rows and bag contents are put in place first, then open
 * creates the window from an id, a kind and a context, and the tests search its children by text
 * or picture. For the use button the outcome is read in four ways: notifications posted, tip texts
 * on the host, whether the window is still open, and requests sent to the server. The player's
 * level is the main switch between acceptance and refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "GameScene/ItemSys/SalePropLayer.h"
#include "UIComponent/UniformTipsLayer.h"
#include "UIComponent/WidgetKitTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using world_test::PostLog;

class TipsTest : public item_windows_test::ItemWindowsTest {
protected:
    // The base set-up has to run first, because the host is attached to the running scene.
    void SetUp() override {
        ItemWindowsTest::SetUp();
        host = eng::Node::create();
        director().runningScene()->addChild(host);
    }
    // In the use tests the context is the bag cell of the goods. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value; on failure the caller gets null.
    EquipTipsLayer* open(int id, int kind, int context = 0) {
        EquipTipsLayer* t = EquipTipsLayer::create({266, 387}, -132, id, kind, context);
        EXPECT_NE(t, nullptr);
        if (t) host->addChild(t);
        return t;
    }
    // Compares addresses without following the pointer, so it may be asked about a window that has
    // already closed and been destroyed.
    bool isOpen(const EquipTipsLayer* t) const {
        auto all = childrenOf<EquipTipsLayer>(host);
        return std::find(all.begin(), all.end(), t) != all.end();
    }
    // Returns the texts in child order, so several tips can be compared with the order of the taps
    // that raised them.
    std::vector<std::string> tipTexts() const {
        std::vector<std::string> out;
        for (auto* tip : childrenOf<UniformTipsLayer>(host)) out.push_back(tip->text());
        return out;
    }
    // Finds a button by its tag, which holds the button type, and gives null if the window does
    // not offer that type.
    eng::Node* button(EquipTipsLayer* t, int type) const {
        for (eng::Node* b : t->buttons())
            if (b->tag() == type) return b;
        return nullptr;
    }
    // The labels and pictures placed directly on the window, by what they show.
    eng::Node* labelWith(const eng::Node* n, const std::string& text) const {
        // Looks at direct children and stops at the first match, so a text used twice on the
        // window yields the earlier child; null means no match.
        for (eng::Node* c : n->children())
            if (textOf(c) == text) return c;
        return nullptr;
    }
    eng::Node* pictureWith(const eng::Node* n, const std::string& file) const {
        for (eng::Node* c : n->children())
            if (pictureOf(c) == file) return c;
        return nullptr;
    }
    // Appends goods rows of kinds to the installed tables, each with a use button, and loads them.
    void addKinds(const std::vector<std::pair<uint32_t, int>>& kinds) {
        // Each kind needs a row in both tables: goods without a button row get a window with no
        // buttons, and the use tests would have nothing to tap.
        std::string goods, buttons;
        for (auto [id, type] : kinds) {
            goods += std::to_string(id) + ",试验品,yao_hp1.png,试验。,1," + std::to_string(type) +
                     ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99,1\n";
            buttons += std::to_string(id) + ",0,0,1,0,0,0\n";
        }
        addRows("csv/equipTipsBtn.csv", buttons);
        addRows("csv/propbase.csv", goods);
        me()->role_id = item_windows_test::kRole;
        me()->job = 1;
        item_windows_test::registerWindowPictures();
    }
    eng::Node* host = nullptr;
};

TEST_F(TipsTest, ButtonsFollowTheirTableRowInTheFixedOrder) {
    struct Case {
        int id;
        int kind;
        std::vector<int> types;
    };
    const Case cases[] = {
        {95001, EquipTipsLayer::kGoods, {EquipTipsLayer::kInlay, EquipTipsLayer::kCompound, EquipTipsLayer::kSell}},
        {93011, EquipTipsLayer::kGoods, {EquipTipsLayer::kUse, EquipTipsLayer::kSell}},
        {11001, EquipTipsLayer::kEquipment, {EquipTipsLayer::kEnhance, EquipTipsLayer::kRefine}},
        {88888, EquipTipsLayer::kGoods, {}},  // no row
    };
    // An equipment tip looks its piece up by base id, so 11001 must be owned before its case
    // opens; the goods cases need no entry in the bag.
    addPiece(11001, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EquipTipsLayer* t = open(c.id, c.kind);
        ASSERT_EQ(t->buttons().size(), c.types.size());
        for (size_t n = 0; n < c.types.size(); ++n) {
            eng::Node* b = t->buttons()[n];
            EXPECT_EQ(b->tag(), c.types[n]);
            // Buttons are centred 4 short of the right edge, at x = 262, and go down in steps of
            // 70: 280, 210, then 140 for the third.
            EXPECT_EQ(b->position(), eng::Vec2(266 - 4, 280 - 70.0f * n));
            EXPECT_EQ(b->anchorPoint(), eng::Vec2(0.5f, 0.5f));
        }
        t->CloseTips(nullptr);
    }
}

TEST_F(TipsTest, AGoodsTipShowsItsDetailsAndWhetherItSells) {
    EquipTipsLayer* gem = open(95001, EquipTipsLayer::kGoods);
    EXPECT_EQ(textOf(gem->nameLabel()), "一级身法石");
    EXPECT_TRUE(hasText(gem, "类型: 宝石"));
    EXPECT_TRUE(hasText(gem, "镶嵌后提高闪避。"));
    EXPECT_TRUE(hasText(gem, "出售单价:"));
    EXPECT_TRUE(hasText(gem, "100"));
    EXPECT_FALSE(hasText(gem, "该道具不可出售"));

    // Both windows stay on the host, but every search starts from one of them, so their texts do
    // not mix.
    EquipTipsLayer* map = open(97001, EquipTipsLayer::kGoods);
    eng::Node* notForSale = labelWith(map, "该道具不可出售");
    ASSERT_NE(notForSale, nullptr);
    EXPECT_EQ(notForSale->position(), eng::Vec2(133, 120));
    eng::Node* stamp = pictureWith(map, "ui/public/tips_icon_dis_sale.png");
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->position(), eng::Vec2(256, 347));
    EXPECT_FALSE(hasText(map, "出售单价:"));
}

TEST_F(TipsTest, AnEquipmentTipShowsTheFirstPieceOfItsBaseIdWithItsHoles) {
    // Quality 4 gives the violet name and lines checked below, and an enhancement level of 0 keeps
    // the level label hidden.
    player_equip_res_s* first = addPiece(11003, 4, 0);
    first->refine_level = 3;
    first->attributes[6] = 150;    // attack
    first->attributes[0] = 7;      // crit
    first->attributes[10] = 1;     // hole 1: open, nothing mounted
    first->attributes[11] = 2;     // hole 2: not punched
    first->attributes[12] = 95001; // hole 3: a dodge gem
    first->attributes[13] = 5;     // hole 4: nothing shown
    // Shares the base id with the first piece but has another attack value, so 999 on the window
    // would mean that the wrong piece was picked.
    player_equip_res_s* second = addPiece(11003, 2, 9);
    second->attributes[6] = 999;

    EquipTipsLayer* t = open(11003, EquipTipsLayer::kEquipment);
    EXPECT_EQ(textOf(t->nameLabel()), "华山玄铁剑");
    EXPECT_EQ(t->nameLabel()->color(), eng::Color3B(166, 0, 255));
    EXPECT_FALSE(t->levelLabel()->isVisible());
    EXPECT_TRUE(hasText(t, "150"));
    EXPECT_FALSE(hasText(t, "999"));
    // The attribute lines go attack first, then crit; both in the quality colour.
    eng::Node* attack = labelWith(t, "150");
    eng::Node* crit = labelWith(t, "7");
    ASSERT_TRUE(attack && crit);
    // Attribute lines start at y = 195 and go down by 25, so attack before crit is proved by
    // position and not by the order of the array, where crit has index 0 and attack index 6.
    EXPECT_EQ(attack->position(), eng::Vec2(120, 195));
    EXPECT_EQ(crit->position(), eng::Vec2(120, 170));
    EXPECT_EQ(static_cast<eng::TextLabel*>(crit)->color(), eng::Color3B(166, 0, 255));
    EXPECT_EQ(childrenOf<eng::Sprite>(t).size() > 0, true);
    size_t filledStars = 0;
    // The comparison adds 1 for each filled star picture, so the sum must equal the refine level
    // of 3.
    for (eng::Node* c : t->children()) filledStars += pictureOf(c) == "scene/bagsys/s_bag_star.png";
    EXPECT_EQ(filledStars, 3u);

    // The holes form two columns and two rows: pictures at x = 24 and 144, y = 74 and 39, with the
    // text 19 to the right of the picture. Value 1 shows the "nomount" text, 2 the "noinsert"
    // text, and a goods id shows that gem's icon with its bonus.
    EXPECT_EQ(pictureWith(t, "scene/bagsys/s_bag_hole.png")->position(), eng::Vec2(24, 74));
    const char* const notOpened = XMLParser::textOf(store()->getStrXML(), "nomount");
    const char* const notPunched = XMLParser::textOf(store()->getStrXML(), "noinsert");
    EXPECT_EQ(labelWith(t, notOpened)->position(), eng::Vec2(43, 74));
    EXPECT_EQ(pictureWith(t, "scene/bagsys/s_bag_hole_bg.png")->position(), eng::Vec2(144, 74));
    EXPECT_EQ(labelWith(t, notPunched)->position(), eng::Vec2(163, 74));
    eng::Node* gem = pictureWith(t, "icon/bs_sf1.png");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->position(), eng::Vec2(24, 39));
    EXPECT_FLOAT_EQ(gem->scale(), 0.4f);
    eng::Node* gemText = labelWith(t, XMLParser::textOf(store()->getStrXML(), "enhanceDoage"));
    ASSERT_NE(gemText, nullptr);
    EXPECT_EQ(gemText->position(), eng::Vec2(43, 39));
    // The expected bonus is read from the goods table instead of being written here, so a change
    // to the gem's row does not break the check.
    const std::string dodge = csv_text_fid(store()->getGoodTable(), "95001", "prop_dodge", "");
    EXPECT_EQ(labelWith(t, "+" + dodge)->position(), eng::Vec2(80, 39));
    // (144, 39) is where the fourth hole would be drawn; its value of 5 must leave that place
    // empty.
    for (eng::Node* c : t->children()) EXPECT_NE(c->position(), eng::Vec2(144, 39)) << textOf(c);
}

TEST_F(TipsTest, AnEnhancedPieceShowsItsPlusLevelInItsQualityColour) {
    addPiece(11001, 2, 7);
    EquipTipsLayer* t = open(11001, EquipTipsLayer::kEquipment);
    EXPECT_EQ(t->nameLabel()->color(), eng::Color3B(0, 255, 0));
    EXPECT_TRUE(t->levelLabel()->isVisible());
    EXPECT_EQ(textOf(t->levelLabel()), "+7");
}

TEST_F(TipsTest, ATouchOutsideClosesTheTipAndIsLeftToOthers) {
    auto* below = widget_test::Probe::create(0);
    host->addChild(below);
    EquipTipsLayer* t = open(95001, EquipTipsLayer::kGoods);
    // With its origin at (100, 50) the 266 by 387 window ends at (366, 437), so (150, 100) falls
    // on it and (700, 460) misses it on both axes.
    t->setPosition(100, 50);
    tapAt({150, 100});  // inside
    EXPECT_TRUE(isOpen(t));
    EXPECT_TRUE(below->events.empty());
    tapAt({700, 460});  // outside
    EXPECT_FALSE(isOpen(t));
    // The probe had nothing from the inside tap, which the window claimed, but gets the whole
    // closing touch: the window goes away without swallowing it.
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TipsTest, AnotherPlayersPieceHasTheCloseButtonOnlyAndNoObservers) {
    // This overload takes the piece as a record, and no piece is added to the player, so name,
    // colour, level and defence can come from nowhere but these fields. The rest stay zero.
    player_equip_res_s record{};
    record.equip_id = 12002;
    record.quality = 3;
    record.inten_level = 4;
    record.attributes[7] = 66;  // defence
    EquipTipsLayer* t = EquipTipsLayer::create({266, 387}, -142, record);
    ASSERT_NE(t, nullptr);
    host->addChild(t);
    EXPECT_EQ(textOf(t->nameLabel()), "日月精钢刃");
    EXPECT_EQ(t->nameLabel()->color(), eng::Color3B(0, 0, 255));
    EXPECT_EQ(textOf(t->levelLabel()), "+4");
    EXPECT_TRUE(hasText(t, "66"));
    EXPECT_TRUE(t->buttons().empty());
    EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(t, "OperateGoods"));
    EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(t, "Affirm"));
}

TEST_F(TipsTest, TheUseRulesGoByTheGoodsKind) {
    serve();
    // Each id is 80000 plus the kind, so a row in the case table can be read without looking the
    // kind up.
    addKinds({{80011, 11}, {80012, 12}, {80013, 13}, {80050, 50}, {80059, 59}, {80005, 5}, {80040, 40},
              {80060, 60}, {80070, 70}, {80080, 80}, {80094, 94}, {80096, 96}, {80003, 3}, {80090, 90},
              {80095, 95}, {80097, 97}, {80007, 7}});
    // One tap on the use button: posts in the order they must arrive, tip empty when none is
    // expected, stays if the window remains open, sends if a 0x0402 request must go out.
    struct Case {
        uint32_t id;
        uint16_t level;
        std::vector<std::string> posts;  // name=value
        std::string tip;
        bool stays;
        bool sends;
    };
    // Kinds with a level gate appear on both sides of it: 11, 13 and 5 are refused at 4 and pass
    // at 12, 60 is refused at 8 and passes at 12, 96 is refused at 12 and passes at 14. Kind 50 is
    // used at level 4 and still posts, so it has no such gate there. A refusal leaves the window
    // open and posts nothing.
    const Case cases[] = {
        {80011, 12, {"close_bag_layer=0", "use_intensify_prop=1"}, "", false, false},
        {80012, 12, {"close_bag_layer=0", "use_intensify_prop=1"}, "", false, false},
        {80011, 4, {}, "强化功能未开启，暂不能使用！", true, false},
        {80013, 12, {"close_bag_layer=0", "use_intensify_prop=4"}, "", false, false},
        {80013, 4, {}, "精炼功能未开启，暂不能使用！", true, false},
        {80005, 12, {}, "", false, false},
        {80005, 4, {}, "镶嵌功能未开启，暂不能使用！", true, false},
        {80096, 12, {}, "30级以后才能使用藏宝图！", true, false},
        {80096, 14, {}, "", false, true},
        {80040, 12, {"close_bag_layer=0", "go_petSys_m=0"}, "", false, false},
        {80060, 12, {"close_bag_layer=0", "go_petSys_m=0"}, "", false, false},
        {80060, 8, {}, "宠物功能未开启，暂不能使用！", true, false},
        {80050, 4, {"close_bag_layer=0", "use_intensify_prop=3"}, "", false, false},
        {80059, 12, {"close_bag_layer=0", "use_intensify_prop=3"}, "", false, false},
        {80070, 12, {"TREASURE_MAP=80070"}, "", false, false},
        {80080, 12, {}, "现在不能使用该道具!", true, false},
        {80094, 12, {}, "现在不能使用该道具!", true, false},
        {80003, 12, {"mp_hp_change=0"}, "", true, true},
        {80090, 12, {"mp_hp_change=0"}, "", true, true},
        {80095, 12, {"mp_hp_change=0"}, "", true, true},
        {80097, 12, {"mp_hp_change=0"}, "", true, true},
        {80007, 12, {}, "", false, false},
    };
    std::vector<std::string> posts;
    std::vector<eng::RefPtr<PostLog>> logs;
    for (const char* name : {"close_bag_layer", "use_intensify_prop", "go_petSys_m", "TREASURE_MAP", "mp_hp_change"}) {
        eng::RefPtr<PostLog> log = PostLog::observe(name);
        // All observers append to one list, which keeps the order between different names;
        // close_bag_layer has to come before the message that opens the next window.
        log->onPost = [&posts, name = std::string(name)](const eng::NotificationPayload& p) {
            posts.push_back(name + "=" + std::to_string(p.intValue()));
        };
        logs.push_back(log);
    }
    // A multiset compares the ids without depending on the order of arrival, yet still notices an
    // id that was sent twice.
    std::multiset<uint32_t> expectedSends;
    uint16_t cell = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.level);
        me()->level = c.level;
        posts.clear();
        // Each case puts its goods in a fresh cell and hands that cell to the window, so leftovers
        // of earlier cases are not the ones being used.
        addGoods(cell, c.id, 5);
        EquipTipsLayer* t = open(static_cast<int>(c.id), EquipTipsLayer::kGoods, cell);
        // Tips of earlier cases may still hang on the host; they go before the tap so that
        // tipTexts returns this case's alone.
        for (auto* old : childrenOf<UniformTipsLayer>(host)) old->removeFromParent();
        ++cell;
        ASSERT_NE(button(t, EquipTipsLayer::kUse), nullptr);
        tap(button(t, EquipTipsLayer::kUse));
        EXPECT_EQ(posts, c.posts);
        std::vector<std::string> tips = tipTexts();
        EXPECT_EQ(tips, c.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
        EXPECT_EQ(isOpen(t), c.stays);
        if (c.sends) expectedSends.insert(c.id);
        if (isOpen(t)) t->CloseTips(nullptr);
    }
    // Requests are collected once after the loop, when the expected number is known, and not case
    // by case.
    auto sent = requestsOf(0x0402, expectedSends.size());
    std::multiset<uint32_t> sentGoods;
    for (const auto& r : sent) {
        // After the presence byte, the goods id as a varint, most significant group first.
        item_windows_test::Bytes body = bodyOf(r);
        uint32_t id = 0;
        for (size_t i = 1; i < body.size(); ++i) {
            // Each byte adds seven bits, and a clear top bit ends the number. For 85 D6 53 the id
            // grows from 5 to 5 * 128 + 86 = 726, then to 726 * 128 + 83 = 93011.
            id = id << 7 | (body[i] & 0x7F);
            if (!(body[i] & 0x80)) break;
        }
        sentGoods.insert(id);
    }
    EXPECT_EQ(sentGoods, expectedSends);
}

TEST_F(TipsTest, UsingTheLastPotionSendsOnceAndThenTheTipCloses) {
    standin_game::Scenario scenario;
    // The single potion is placed on the server side and, through addGoods below, in the client's
    // bag, so the answer to the use can empty the same cell.
    scenario.world.bag = {{3, 0, 1, 0, 1, 93011}};
    serve(scenario);
    addGoods(3, 93011, 1);
    EquipTipsLayer* t = open(93011, EquipTipsLayer::kGoods, 3);
    tap(button(t, EquipTipsLayer::kUse));
    auto sent = packetsOf(0x0402, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1C 04 02 A7 18 00 00 00 07 00 00 04 D2 00 00 10 01 00 85 D6 53 87 69 03 01"));
    // Sending does not close the window; the potion leaves the bag only with the answer, so the
    // bag is checked after OperateGoods has been posted.
    EXPECT_TRUE(isOpen(t));
    ASSERT_TRUE(awaitPost("OperateGoods"));
    EXPECT_TRUE(store()->getBagGoodsVec()->empty());
    // With the bag empty the same button has nothing to use: it closes the window and must not
    // send again.
    tap(button(t, EquipTipsLayer::kUse));
    EXPECT_FALSE(isOpen(t));
    // Asking for two requests gives a second one the chance to arrive before the count is taken.
    EXPECT_EQ(requestsOf(0x0402, 2, 100).size(), 1u);
}

TEST_F(TipsTest, AClosedWorkshopGateStopsEnhanceRefineAndInlay) {
    addPiece(11001, 2);
    me()->level = 4;
    EquipTipsLayer* t = open(11001, EquipTipsLayer::kEquipment);
    tap(button(t, EquipTipsLayer::kEnhance));
    tap(button(t, EquipTipsLayer::kRefine));
    // Both refusals stay on the host in tap order, each naming its own button, and the window
    // remains open.
    EXPECT_EQ(tipTexts(), (std::vector<std::string>{"功能未开启，暂不能强化！", "功能未开启，暂不能精炼！"}));
    EXPECT_TRUE(isOpen(t));
    // The level is raised while the window is open, and the same button then works, so the gate is
    // read at the tap and not when the window is created.
    me()->level = 12;
    eng::RefPtr<PostLog> closing = PostLog::observe("close_bag_layer");
    eng::RefPtr<PostLog> workshop = PostLog::observe("use_intensify_prop");
    tap(button(t, EquipTipsLayer::kRefine));
    EXPECT_FALSE(isOpen(t));
    ASSERT_EQ(workshop->count(), 1u);
    // The refine button posts the same value, 4, as using goods of kind 13, so both lead to the
    // same place in the workshop.
    EXPECT_EQ(workshop->payloads[0].intValue(), 4);
    EXPECT_EQ(closing->count(), 1u);
}

}  // namespace
