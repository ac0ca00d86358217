// The gang divine beast: the rules window and its way onto the beast's map, the activation dialog,
// and the fight panel with its waves, ranking and slide.

#include <climits>

#include "BossBeastTest.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "GameScene/ActivitySys/ActivateShenShouLayer.h"
#include "GameScene/ActivitySys/RankLayer.h"
#include "GameScene/ActivitySys/ShenShouInfoLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/Player.h"
#include "Login/ReplaceMapLayer.h"
#include "UIComponent/GridView.h"

namespace activity_test {
namespace {

// Body expected of the requests 0x0511, 0x0513, 0x0515 and 0x0516. The map is written in groups of
// seven bits: 0x9E 0xC2 0x22 is 30 * 16384 + 66 * 128 + 34 = 500002; gang 7 fits in one byte.
const Bytes kBeastBody = {0x00, 0x9E, 0xC2, 0x22, 0x07};  // 500002, gang 7
constexpr uint32_t kBeast = 129037;
constexpr const char* kEffcetClose = "music/effcet/close.mp3";

// Fixture for the beast's dialogs. Gang 7 and server 2 are set before a dialog opens, because both
// end up in request bodies the tests compare.
class DivineBeastTest : public BossBeastTest {
protected:
    void SetUp() override {
        BossBeastTest::SetUp();
        me()->gang_id = 7;
        store()->getServerInfo()->server_id = 2;
    }
    // Puts a dialog on the scene and hands it back, so that create, add and taking a reference fit
    // in one expression. The caller needs that reference to look at a dialog that has closed
    // itself.
    template <class T>
    T* add(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene()->addChild(dialog, 15);
        return dialog;
    }
    // The notices standing on a dialog: their texts.
    static std::vector<std::string> notices(const eng::Node* dialog) {
        std::vector<std::string> out;
        // A notice is a child at z-order 10 whose first child is a text label; other children are
        // passed over.
        for (const eng::Node* c : dialog->children())
            if (c->zOrder() == 10 && !c->children().empty())
                if (auto* l = dynamic_cast<const eng::TextLabel*>(c->children().front())) out.push_back(l->getString());
        return out;
    }
    // Position 0 is the leader. A fight starts only with times at exactly 1, so 0 and 2 are both
    // refused.
    static void gangStatus(uint32_t position, uint16_t times) {
        store()->getPlayerInfoInGang()->position = position;
        store()->getPlayerInfoInGang()->beast_challenges = times;
    }
};

// --- the rules window ---

TEST_F(DivineBeastTest, TheRulesWindowLetsInFromTheCopysLevel) {
    setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    enterWorld();
    eng::RefPtr<ReplaceMapLayer> changer(ReplaceMapLayer::create(-100));
    scene()->addChild(changer.get());
    // Set again after the player was put on the map, because the entry request must carry gang 7.
    me()->gang_id = 7;
    auto changes = watch<replace_map_req_s>("replace_map_req");

    // One level short of 30: a notice, but no request, no sound and no closing. The same window
    // then lets the player in at exactly 30.
    me()->level = 29;
    eng::RefPtr<ShenShouInfoLayer> rules(add(ShenShouInfoLayer::create(kPriority)));
    press(rules->startButton());
    EXPECT_EQ(notices(rules.get()), std::vector<std::string>{"神兽等级30级后可挑战"});
    EXPECT_EQ(rules->parent(), scene());
    EXPECT_TRUE(changes->records.empty());
    EXPECT_TRUE(effects().empty());

    me()->level = 30;
    press(rules->startButton());
    ASSERT_EQ(changes->records.size(), 1u);
    EXPECT_EQ(changes->records[0].x, 1100);
    EXPECT_EQ(changes->records[0].y, 420);
    EXPECT_EQ(changes->records[0].role_id, kRoleId);
    EXPECT_EQ(changes->records[0].map_id, 500002u);
    EXPECT_EQ(rules->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{kEffcetClose});
    EXPECT_EQ(bodies(0x0511, 1), std::vector<Bytes>{kBeastBody});
}

TEST_F(DivineBeastTest, MissingTextsAreEmptyAndTextsAreNeverFormats) {
    editTable("xml/strings.xml", [](const std::string& line) {
        if (line.find("\"level_notice1\"") != std::string::npos) return std::string();
        if (line.find("\"level_notice2\"") != std::string::npos) return std::string("  <string name=\"level_notice2\">%s%n级</string>");
        return line;
    });
    me()->level = 1;
    eng::RefPtr<ShenShouInfoLayer> rules(add(ShenShouInfoLayer::create(kPriority)));
    press(rules->startButton());
    // The notice is the first text, 30 and the second text, joined as they stand. Used as a
    // format, %s and %n would reach for arguments nobody passed.
    EXPECT_EQ(notices(rules.get()), std::vector<std::string>{"30%s%n级"});
}

TEST_F(DivineBeastTest, InsideAGameCopyTheStartButtonDoesNothing) {
    setPlayer(522101, 300, 300, kRoleId);
    enterWorld();
    ASSERT_EQ(mapLayer()->GetMapType(), 3);
    // Level 10 would otherwise bring the notice and 60 the map change, so being in a game copy has
    // to be checked ahead of the level.
    me()->level = 10;
    auto changes = watch<replace_map_req_s>("replace_map_req");
    eng::RefPtr<ShenShouInfoLayer> rules(add(ShenShouInfoLayer::create(kPriority)));
    press(rules->startButton());
    me()->level = 60;
    press(rules->startButton());
    EXPECT_TRUE(notices(rules.get()).empty());
    EXPECT_TRUE(changes->records.empty());
    EXPECT_EQ(rules->parent(), scene());
    EXPECT_TRUE(effects().empty());
}

TEST_F(DivineBeastTest, TheRulesColumnStacksItsLabels) {
    eng::RefPtr<ShenShouInfoLayer> rules(add(ShenShouInfoLayer::create(kPriority)));
    ASSERT_NE(rules->rulesGrid(), nullptr);
    eng::Node* column = rules->rulesGrid()->getGridCellAtIndex(0);
    ASSERT_NE(column, nullptr);
    std::vector<eng::TextLabel*> lines = all<eng::TextLabel>(column);
    ASSERT_EQ(lines.size(), 4u);  // the title and three rules
    EXPECT_EQ(lines[0]->getString(), "活动规则");
    EXPECT_EQ(lines[0]->position(), eng::Vec2(6, 300));
    EXPECT_EQ(lines[1]->getString(), "一、神兽活动由帮主开启，每周一次。");
    EXPECT_EQ(lines[1]->position(), eng::Vec2(6, 280));
    // 50 plus, for each rule, its height and a gap of 5: three rules 20 high would give 50 + 3 *
    // 25 = 125. The title, at its fixed place, adds nothing of its own.
    float height = 50;
    for (size_t i = 1; i < lines.size(); ++i) {
        // The first rule stands at a fixed 280; from the second on, each hangs below the one
        // before by that one's height and 5.
        if (i > 1) EXPECT_FLOAT_EQ(lines[i]->position().y, lines[i - 1]->position().y - lines[i - 1]->contentSize().height - 5);
        height += 5 + lines[i]->contentSize().height;
    }
    EXPECT_FLOAT_EQ(rules->rulesGrid()->gridCellSize().height, height);
    EXPECT_EQ(rules->contentSize(), eng::Size(800, 480));
}

// --- the activation dialog ---

TEST_F(DivineBeastTest, TheActivationDialogShowsTheFirstLevelsFigures) {
    // The gang's level is 3 before the dialog opens, so seeing level 1 and its figures shows that
    // the dialog does not follow the stored level.
    reply(0xF326, wire::Record().u(3).u(1));
    ASSERT_EQ(store()->getPlayerInfoInGang()->beast_level, 3);
    eng::RefPtr<ActivateShenShouLayer> dialog(add(ActivateShenShouLayer::create(kPriority)));
    EXPECT_TRUE(labelWith(dialog.get(), "1级"));
    EXPECT_TRUE(labelWith(dialog.get(), "100000"));
    EXPECT_TRUE(labelWith(dialog.get(), "500"));
    EXPECT_FALSE(labelWith(dialog.get(), "300000"));
    EXPECT_EQ(labelWith(dialog.get(), "100000")->position(), eng::Vec2(350, 334));
}

TEST_F(DivineBeastTest, OnlyTheLeaderWithOneChallengeStartsTheFight) {
    struct Case {
        uint32_t position;
        uint16_t times;
        const char* notice;
    };
    // Positions 1 and 2 fail although a challenge is there; the leader fails with none and also
    // with two.
    for (const Case& c : {Case{1, 1, "只有帮主才能开启神兽"}, Case{2, 1, "只有帮主才能开启神兽"},
                          Case{0, 0, "今日挑战次数已用完"}, Case{0, 2, "今日挑战次数已用完"}}) {
        SCOPED_TRACE(c.position * 10 + c.times);
        gangStatus(c.position, c.times);
        eng::RefPtr<ActivateShenShouLayer> dialog(add(ActivateShenShouLayer::create(kPriority)));
        press(dialog->startButton());
        EXPECT_EQ(notices(dialog.get()), std::vector<std::string>{c.notice});
        EXPECT_EQ(dialog->parent(), scene());
        dialog->removeFromParent();
    }
    // Checked before the allowed start below, as bodies also returns requests sent earlier in the
    // test.
    EXPECT_TRUE(bodies(0x0515, 0, 100).empty());

    gangStatus(0, 1);
    const size_t before = effects().size();
    eng::RefPtr<ActivateShenShouLayer> dialog(add(ActivateShenShouLayer::create(kPriority)));
    press(dialog->startButton());
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_EQ(bodies(0x0515, 1), std::vector<Bytes>{kBeastBody});
    EXPECT_EQ(bodies(0x0513, 1), std::vector<Bytes>{kBeastBody});
    std::vector<uint16_t> order;
    // The two checks above look at one command each and cannot tell which went first.
    for (const auto& r : game->requests())
        if (r.cmd == 0x0513 || r.cmd == 0x0515) order.push_back(r.cmd);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x0515, 0x0513}));
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<long>(before), played.end()),
              (std::vector<std::string>{kEffcetClose, kEffcetClose}));
}

TEST_F(DivineBeastTest, ANoticeRisesAndGoes) {
    gangStatus(1, 1);
    eng::RefPtr<ActivateShenShouLayer> dialog(add(ActivateShenShouLayer::create(kPriority)));
    press(dialog->startButton());
    press(dialog->startButton());
    EXPECT_EQ(notices(dialog.get()).size(), 2u);
    eng::Node* notice = nullptr;
    // Without a break the loop ends on the last match, the notice from the second press.
    for (eng::Node* c : dialog->children())
        if (c->zOrder() == 10) notice = c;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->position(), eng::Vec2(400, 240));
    // Time is in microseconds: after one second the notice has risen about 25, and after 2.1
    // seconds both notices are gone.
    advance(1000000);
    EXPECT_NEAR(notice->position().y, 265, 1);
    advance(1100000);
    EXPECT_TRUE(notices(dialog.get()).empty());
}

// --- the fight panel ---

class RankPanelTest : public DivineBeastTest {
protected:
    // Opening alone sends the panel's two requests; the tests then feed it waves, hits and rows by
    // hand.
    RankLayer* open() {
        panel = RankLayer::create(-128);
        EXPECT_NE(panel.get(), nullptr);
        if (panel) scene()->addChild(panel.get(), 10);
        return panel.get();
    }
    std::string shown(int tag) const {
        auto* l = dynamic_cast<eng::TextLabel*>(panel->infoPage()->getChildByTag(tag));
        return l ? l->getString() : "(none)";
    }
    static void wave(uint8_t number, uint32_t damage, uint32_t ms) {
        reply(0xF515, wire::Record().u(number).u(damage).u(ms));
    }
    // For the beast, hp is the health left in percent. The payload points at a local, so listeners
    // have to read it during the post and must not keep the pointer.
    static void hit(uint32_t attacker, uint32_t target, uint32_t damage, uint32_t hp) {
        fight_res_s res{attacker, target, damage, 1, 0, hp, 1};
        eng::NotificationCenter::shared().post("FightRes", eng::NotificationPayload::ofPointer(&res));
    }
    static void serverRow(uint32_t roleId, uint32_t damage, const char* name) {
        damage_rank_res row{0, roleId, damage, {}};
        std::strncpy(row.name, name, sizeof row.name - 1);
        eng::NotificationCenter::shared().post("init_server_rank", eng::NotificationPayload::ofPointer(&row));
    }
    // The drawn ranking: (place, name, damage) texts by row.
    std::vector<std::vector<std::string>> drawnRanking() const {
        std::vector<std::vector<std::string>> out;
        // Rows carry consecutive tags, so the first gap ends the list. Twelve is more than the ten
        // that may be drawn, which lets an eleventh show up.
        for (int i = 0; i < 12; ++i) {
            eng::Node* row = panel->rankPage()->getChildByTag(RankLayer::kRowTagBase + i);
            if (!row) break;
            std::vector<std::string> texts;
            for (eng::TextLabel* l : all<eng::TextLabel>(row)) texts.push_back(l->getString());
            out.push_back(texts);
        }
        return out;
    }
    // Another role's hit gets a new ranking row only if its id belongs to a player on the map;
    // this puts one there, with the name the row will show.
    Player* addPlayer(uint32_t roleId, const char* name) {
        map_player_r_subset record{};
        record.role_id = roleId;
        std::strncpy(record.name, name, sizeof record.name - 1);
        Player* p = Player::create(mapLayer(), roleId, record);
        container()->addChild(p);
        return p;
    }
    MonsterObject* addMonster(uint32_t id, uint32_t hp = 100) {
        map_monster_r record{};
        record.id = id;
        record.x = 300;
        record.y = 300;
        record.hp_percent = hp;
        MonsterObject* m = MonsterObject::create(mapLayer(), id, {300, 300}, record);
        container()->addChild(m);
        return m;
    }
    eng::RefPtr<RankLayer> panel;
};

TEST_F(RankPanelTest, ItAsksForTheLevelAndRankingAndWaitsForTheFirstWave) {
    open();
    const Bytes levelBody = {0x00, 0x87, 0x69, 0x07, 0x02};  // role 1001, gang 7, server 2
    EXPECT_EQ(bodies(0x0326, 1), std::vector<Bytes>{levelBody});
    EXPECT_EQ(bodies(0x0516, 1), std::vector<Bytes>{kBeastBody});
    std::vector<uint16_t> order;
    for (const auto& r : game->requests())
        if (r.cmd == 0x0326 || r.cmd == 0x0516) order.push_back(r.cmd);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x0326, 0x0516}));
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "60S");
    EXPECT_TRUE(labelWith(panel->infoPage(), "0"));
    EXPECT_EQ(shown(RankLayer::kHpTag), "100%");
    EXPECT_FALSE(panel->counting());
    EXPECT_EQ(panel->info().defence, 500);
    EXPECT_STREQ(panel->info().name, "1");  // wave 0 stands in the first data row, which the scan skips
    EXPECT_TRUE(panel->infoPage()->isVisible());
    EXPECT_FALSE(panel->rankPage()->isVisible());
    EXPECT_TRUE(panel->infoMark()->isVisible());
    EXPECT_FALSE(panel->rankMark()->isVisible());
    advance(3000000);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "60S");
    press(panel->rankTab());
    EXPECT_TRUE(panel->rankPage()->isVisible());
    EXPECT_FALSE(panel->infoPage()->isVisible());
    EXPECT_TRUE(panel->rankMark()->isVisible());
}

TEST_F(RankPanelTest, WavesCountDownAndEndAtTheSixteenth) {
    mapLayer();
    addMonster(100001);
    addMonster(100002);
    addMonster(kBeast, 80);
    open();
    hit(kRoleId, kBeast, 10, 80);  // the beast's unit id is learnt
    // 5500 ms is cut to 5 whole seconds. The count must reach 0 and stand there for a second
    // before the panel moves on to wave 2 by itself and starts again at 60.
    wave(1, 900, 5500);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "5S");
    EXPECT_STREQ(panel->info().name, "神兽幼崽");
    EXPECT_EQ(panel->info().monster_count, 32);  // three monsters less one, plus 30
    EXPECT_EQ(shown(RankLayer::kHpTag), "80%");
    EXPECT_EQ(shown(RankLayer::kDamageTag), "900");
    EXPECT_TRUE(panel->counting());
    advance(5000000);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "0S");
    advance(1000000);
    EXPECT_EQ(panel->info().wave, 2);
    EXPECT_STREQ(panel->info().name, "神兽护卫");
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "60S");
    advance(1000000);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "59S");

    // 999 ms is no whole second, so the count starts at 0 and the next tick already moves to wave
    // 16. There the panel shows 60 but no longer counts.
    wave(15, 0, 999);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "0S");
    advance(1000000);
    EXPECT_EQ(panel->info().wave, 16);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "60S");
    EXPECT_FALSE(panel->counting());
    advance(3000000);
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "60S");

    // A wave from the server starts the count again even after the end, and with a lower number;
    // the award notice is what stops it here.
    wave(3, 0, 20000);
    EXPECT_TRUE(panel->counting());
    eng::NotificationCenter::shared().post("award_notice");
    EXPECT_FALSE(panel->counting());

    // Seconds kept in 16 bits: a far wave clamps instead of wrapping.
    wave(4, 0, 70000000);
    // 70000000 ms is 70000 seconds; wrapped to 16 bits it would read 4464.
    EXPECT_EQ(shown(RankLayer::kCountdownTag), "65535S");
}

TEST_F(RankPanelTest, ALongWaveNameIsCutOnACharacter) {
    std::string name;
    for (int i = 0; i < 20; ++i) name += "兽";  // 60 bytes
    editTable("csv/ShenShouMonster.csv", [&](const std::string& line) {
        // Wave 1 takes its name from the row starting with 2, as wave 0 has the first; only that
        // row gets the long name.
        return line.rfind("2,", 0) == 0 ? "2,29037,1," + name : line;
    });
    open();
    wave(1, 0, 5000);
    // Each character takes 3 bytes, so 30 bytes are ten whole ones; a cut at 31 or 32 would leave
    // a broken eleventh.
    EXPECT_EQ(std::string(panel->info().name), name.substr(0, 30));
}

TEST_F(RankPanelTest, TheLevelAnswerSetsTheDefence) {
    open();
    reply(0xF326, wire::Record().u(3).u(1));
    EXPECT_EQ(panel->info().level, 3);
    EXPECT_TRUE(labelWith(panel->infoPage(), "1500"));
    reply(0xF326, wire::Record().u(9).u(1));
    EXPECT_EQ(panel->info().defence, 0);
}

TEST_F(RankPanelTest, TheRankingSortsByDamageAndKeepsRowsBeyondTheTenth) {
    mapLayer();
    // The own row later takes this name in place of the one the server row gave.
    std::strcpy(me()->role_name, "林风");
    addPlayer(2002, "张三");
    addMonster(kBeast);
    open();
    serverRow(kRoleId, 50, "别名");
    // Sent in rising order, 100 to 190, so the drawn order can only come from sorting; the own 50
    // ends up eleventh.
    for (uint32_t i = 0; i < 10; ++i) serverRow(3000 + i, 100 + i * 10, ("侠" + std::to_string(i)).c_str());
    std::vector<std::vector<std::string>> drawn = drawnRanking();
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn[0], (std::vector<std::string>{"1", "侠9", "190"}));
    EXPECT_EQ(drawn[9], (std::vector<std::string>{"10", "侠0", "100"}));
    EXPECT_EQ(panel->rows().size(), 11u);  // the own row is kept, not drawn

    // A server row for a listed player or with no damage changes nothing.
    serverRow(3005, 999, "侠5");
    serverRow(4000, 0, "无");
    EXPECT_EQ(panel->rows().size(), 11u);

    // The own hits move the own row up, under the own name.
    hit(kRoleId, 100001, 500, 90);
    drawn = drawnRanking();
    EXPECT_EQ(drawn[0], (std::vector<std::string>{"1", "林风", "550"}));
    EXPECT_EQ(panel->ownDamage(), 500u);
    EXPECT_EQ(shown(RankLayer::kDamageTag), "500");

    // Another player's hit on the beast: the HP row and bar, not the own total; its row is added.
    hit(2002, kBeast, 1000, 40);
    EXPECT_EQ(shown(RankLayer::kHpTag), "40%");
    EXPECT_FLOAT_EQ(panel->infoPage()->getChildByTag(RankLayer::kHpBarTag)->scaleX(), 0.4f);
    EXPECT_EQ(panel->ownDamage(), 500u);
    EXPECT_EQ(drawnRanking()[0], (std::vector<std::string>{"1", "张三", "1000"}));
    EXPECT_EQ(panel->info().beast_id, kBeast);

    // A unit that is not a player on the map gets no row.
    hit(100002, kBeast, 5000, 30);
    hit(777, kBeast, 5000, 20);
    EXPECT_EQ(panel->rows().size(), 12u);
    EXPECT_EQ(shown(RankLayer::kHpTag), "20%");
}

TEST_F(RankPanelTest, DamageSumsSaturateInsteadOfWrapping) {
    mapLayer();
    addPlayer(2002, "张三");
    open();
    hit(kRoleId, 100001, UINT32_MAX, 90);
    hit(kRoleId, 100001, UINT32_MAX, 90);
    // The total is kept in 64 bits; only the text is limited to INT_MAX.
    EXPECT_EQ(panel->ownDamage(), 2ull * UINT32_MAX);
    EXPECT_EQ(shown(RankLayer::kDamageTag), std::to_string(INT_MAX));
    hit(2002, 100001, UINT32_MAX, 90);
    hit(2002, 100001, 5, 90);
    // Only 2002 has a row: the own hits made none here, where no server row had listed the own
    // role.
    ASSERT_EQ(panel->rows().size(), 1u);
    // A 32-bit sum would have wrapped to 4.
    EXPECT_EQ(panel->rows()[0].damage, uint64_t{UINT32_MAX} + 5);
    EXPECT_EQ(drawnRanking()[0][2], std::to_string(INT_MAX));
}

TEST_F(RankPanelTest, HidingSlidesOutAndShowingMidwaySlidesBackFromWhereItStood) {
    open();
    const float width = director().visibleSize().width;
    EXPECT_EQ(panel->root()->position(), eng::Vec2(width - 334, 433));
    // The slide is done within 0.3 seconds and covers 344, from width - 334 to width + 10.
    press(panel->hideButton());
    advance(300000);
    EXPECT_EQ(panel->root()->position(), eng::Vec2(width + 10, 433));
    EXPECT_FALSE(panel->hideButton()->isVisible());
    EXPECT_TRUE(panel->showButton()->isVisible());

    press(panel->showButton());
    EXPECT_FALSE(panel->showButton()->isVisible());
    advance(300000);
    EXPECT_EQ(panel->root()->position(), eng::Vec2(width - 334, 433));
    EXPECT_TRUE(panel->hideButton()->isVisible());

    press(panel->hideButton());
    advance(150000);
    const float midway = panel->root()->position().x;
    EXPECT_GT(midway, width - 334);
    EXPECT_LT(midway, width + 10);
    press(panel->showButton());
    // One frame of about 1/60 second: the panel is already left of midway, so the way back starts
    // there and does not first jump to the far end.
    advance(16667);
    EXPECT_LT(panel->root()->position().x, midway);
    advance(300000);
    EXPECT_EQ(panel->root()->position(), eng::Vec2(width - 334, 433));
    EXPECT_TRUE(panel->hideButton()->isVisible());
    EXPECT_FALSE(panel->showButton()->isVisible());
}

}  // namespace
}  // namespace activity_test
