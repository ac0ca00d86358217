/*
 * Lets a test drive an award window from both ends: it feeds in server replies and button presses,
 * then reads back the requests sent and the nodes drawn. Setup places the player, registers
 * picture sizes and links the server, in that order, after asking the derived class for its
 * scenario. Tests may then change tables, pin the clock and open a window. The lookups search the
 * node tree afresh on each call, so they show the state at that moment.
 */
#pragma once
// Fixture of the award windows: the world fixture with the windows' pictures and sprite frames
// registered by size, the own role id 1001 (so that a request carrying it starts 00 87 69), the
// stand-in game server linked, replies written from the wire tables fed through the real
// dispatcher, and lookups of what a window drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "GameScene/ActivitySys/ActivitySys.h"
#include "Net/handlers/WireBytes.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"
#include "support/WorldFixture.h"

namespace activity_test {

using world_test::Bytes;
using world_test::PostLog;
using world_test::PostOrder;

inline constexpr uint32_t kRoleId = 1001;
// 1001 is 7 * 128 + 105, which in seven-bit groups is 0x87 0x69. Change this together with
// kRoleId.
inline const Bytes kRoleBody = {0x00, 0x87, 0x69};
inline constexpr int kPriority = -132;
// Goods icons are registered with this one size, so size alone does not tell one from another; use
// the button's tag for that.
inline constexpr eng::Size kItemIcon{50, 50};

// The award windows' pictures and sprite frames, registered by size (for any world fixture).
class ActivityPictures : public world_test::WorldTest {
public:
    // Static and public so that fixtures not derived from this class can call it too. Several
    // look-alike pictures differ by a pixel or two on purpose of lookup: the gray, blue and red
    // balls are 22, 20 and 21 wide, so sizeOf tells which one is shown. Keep such sizes distinct
    // when adding entries.
    static void registerWindowPictures() {
        auto& cache = eng::TextureCache::shared();
        const std::vector<std::tuple<const char*, int, int>> pictures = {
            {"ui/public/ui_public_window_bg.png", 726, 470},
            {"ui/public/ui_public_window_bg3.png", 700, 460},
            {"ui/public/ui_btn_close.png", 40, 40},
            {"ui/public/ui_label_btn_n.png", 100, 40},
            {"ui/public/ui_label_btn_t.png", 102, 42},
            {"ui/UILayer/ui_window_layer_btn_tip_icon.png", 20, 20},
            {"ui/ActivitySys/load_bg.png", 600, 220},
            {"ui/ActivitySys/signIn_bg.png", 600, 220},
            {"ui/ActivitySys/level_bg.png", 600, 220},
            {"ui/ActivitySys/small_bg.png", 600, 110},
            {"ui/ActivitySys/blue_line.png", 528, 8},
            {"ui/ActivitySys/red_line.png", 528, 8},
            {"ui/ActivitySys/grayball.png", 22, 22},
            {"ui/ActivitySys/blueball.png", 20, 20},
            {"ui/ActivitySys/redball.png", 21, 21},
            {"ui/ActivitySys/load_gray_gift.png", 62, 62},
            {"ui/ActivitySys/icon_load_gift.png", 64, 64},
            {"ui/ActivitySys/level_gray_gift.png", 63, 63},
            {"ui/ActivitySys/icon_level_gift.png", 65, 65},
            {"ui/ActivitySys/frame_blue.png", 70, 70},
            {"ui/ActivitySys/frame_red.png", 71, 71},
            {"ui/ActivitySys/frame_signIn.png", 117, 200},
            {"ui/ActivitySys/icon_signIn_gift.png", 110, 190},
            {"ui/ActivitySys/icon_getted.png", 40, 30},
            {"ui/ActivitySys/vip_icon.png", 18, 12},
            {"ui/public/ui_btn_blue2.png", 120, 44},
            {"ui/public/ui_btn_blue.png", 120, 44},
            {"ui/public/ui_btn_gray2.png", 121, 44},
            {"ui/public/ui_btn_red2.png", 122, 44},
            {"icon/i_yinliang.png", 48, 48},
            {"icon/i_yuanbao.png", 46, 46},
            {"ui/ActivitySys/load_calendar_bg.png", 400, 260},
            {"ui/ActivitySys/active_title_bg.png", 200, 40},
            {"ui/ActivitySys/load_prop_bg.png", 200, 200},
            {"ui/ActivitySys/signIn_describe_bg.png", 600, 90},
            {"ui/ActivitySys/load_signTag_bg.png", 30, 30},
            {"ui/public/ui_bg_divider.png", 10, 360},
            {"ui/ActivitySys/active_unfinish_bg.png", 283, 58},
            {"ui/public/ui_btn_shortBlue2.png", 80, 40},
            {"ui/public/ui_btn_shortGray2.png", 81, 40},
            {"ui/ActivitySys/active_prog1_bg.png", 340, 24},
            {"ui/ActivitySys/active_prog2_bg.png", 330, 20},
            {"ui/ActivitySys/active_aNum_bg.png", 340, 30},
            {"ui/ActivitySys/active_award_bg.png", 340, 290},
            {"ui/ActivitySys/active_divider_bg.png", 330, 4},
            {"ui/ActivitySys/ui_label_btn.png", 90, 36},
            {"ui/public/ui_bg_warningBg.png", 324, 41},
            {"scene/bagsys/s_bag_bg_prop_tips.png", 266, 387},
            {"ui/ActivitySys/moneyTree_bg.png", 296, 406},
            {"ui/public/ui_bg_comfirmTips.png", 376, 274},
            {"ui/ActivitySys/moneyTreeTips_title.png", 200, 40},
            {"ui/public/ui_icon_yuanbao_b.png", 30, 30},
            {"scene/offline_practice/s_offline_bg.png", 800, 480},
            {"scene/open_server_activity/open_activity_title.png", 200, 40},
            {"scene/open_server_activity/open_right_bk.png", 490, 380},
            {"scene/open_server_activity/open_activity_image.png", 480, 160},
            {"scene/open_server_activity/open_list_item_selected.png", 160, 80},
            {"scene/open_server_activity/open_list_item_bk.png", 160, 80},
            {"scene/open_server_activity/open_num_bk.png", 24, 24},
            {"scene/open_server_activity/open_list_bk.png", 482, 82},
            {"scene/open_server_activity/i_silver.png", 52, 52},
            {"scene/open_server_activity/i_yuanbao.png", 53, 53},
            {"scene/open_server_activity/i_xiuwei.png", 54, 54},
            {"scene/open_server_activity/i_rongyu.png", 55, 55},
        };
        for (const auto& [name, w, h] : pictures) cache.registerPictureSize(name, w, h);
        // Every goods icon of the sample table.
        csv_s* goods = GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable();
        // The first three rows are passed over, and a missing table ends the loop at once. Rows
        // with no icon name are skipped. This runs once during setup, so a row added later under a
        // new icon name needs its picture registered by the test; a row from goodsRowLike keeps
        // the icon of its source.
        for (uint32_t row = 3; goods && row < goods->rows; ++row)
            if (const char* icon = csv_data_f(goods, static_cast<int>(row), "prop_icon"); icon && *icon)
                cache.registerPictureSize(std::string("icon/") + icon, static_cast<int>(kItemIcon.width),
                                          static_cast<int>(kItemIcon.height));
        registerFrames("test/glow", "a_lqjl_%d.png", 0, 16);
        registerFrames("test/tree", "a_yqs_%02d.png", 1, 19);
        registerFrames("animation/equipe/a_zbpz_l", "a_zbpz_l_%d.png", 0, 10);
        registerFrames("animation/equipe/a_zbpz_z", "a_zbpz_z_%d.png", 0, 10);
        registerFrames("animation/equipe/a_zbpz_c", "a_zbpz_c_%d.png", 0, 10);
    }
    // The pictures of the quiz, VIP, recharge and first-recharge windows.
    static void registerEventPictures() {
        // ActivityTest::SetUp does not call this, so a test of these windows has to do so before
        // opening one.
        auto& cache = eng::TextureCache::shared();
        // The unnamed vector lives until the loop ends, so the references into it stay valid.
        for (const auto& [name, w, h] : std::vector<std::tuple<const char*, int, int>>{
                 {"scene/answer_activity/ui_answer_bk.png", 560, 400},
                 {"scene/answer_activity/ui_answer_start.png", 150, 50},
                 {"scene/answer_activity/ui_answer_end.png", 151, 50},
                 {"scene/answer_activity/ui_answer_item_bk.png", 180, 50},
                 {"scene/answer_activity/ui_answer_right.png", 30, 30},
                 {"scene/answer_activity/ui_answer_error.png", 31, 31},
                 {"ui/VipSys/vip_sys_bk.png", 760, 460},
                 {"ui/VipSys/vip_sys_tab.png", 160, 60},
                 {"ui/VipSys/vip_sys_tab_hot.png", 160, 60},
                 {"ui/VipSys/vip_sys_open_vip.png", 120, 50},
                 {"ui/VipSys/vip_sys_recharge.png", 121, 50},
                 {"ui/TradeSys/ui_icon_yuanbao_s.png", 20, 20},
                 {"scene/tasksys/silver.png", 56, 56},
                 {"ui/UILayer/playerIcon11.png", 80, 80},
                 {"ui/UILayer/playerIcon22.png", 81, 81},
                 {"scene/PayAward/s_payaward_bg.png", 600, 400},
                 {"scene/PayAward/s_payaward_pay_btn.png", 300, 86},
                 {"ui/public/ui_btn_shortRed2.png", 90, 40},
             })
            cache.registerPictureSize(name, w, h);
    }
};

// Visits a node before its children, and the children in list order, which gives the lookups below
// their order. A null root is accepted and visits nothing.
inline void walk(const eng::Node* n, const std::function<void(const eng::Node*)>& f) {
    if (!n) return;
    f(n);
    for (const eng::Node* c : n->children()) walk(c, f);
}

class ActivityTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The same map, position and role id are used again whenever a table is reloaded, so a
        // test that moves the player must do it after changing tables.
        setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
        ActivityPictures::registerWindowPictures();
        standin_game::Scenario scenario;
        std::string error;
        // A bad scenario is reported with the parser's message, but setup goes on, so later
        // failures in the same test may stem from it.
        EXPECT_TRUE(standin_game::parseScenario(scenarioLines(), &scenario, &error)) << error;
        // Points the server at the test's own writable copy, the one the table helpers below edit,
        // so that prices and answers come from the same files as the client's.
        if (readsTables()) scenario.data = writable.str() + "/Resources";
        // The scenario is moved away here; set every field of it before this call.
        linkServer(std::move(scenario));
    }
    // The stand-in's scenario lines of a test (none: the default kind of server).
    virtual std::string scenarioLines() const { return {}; }
    // Whether the stand-in reads the installed tables (prices, answers), as with --data.
    virtual bool readsTables() const { return false; }

    // Appends goods rows to the installed table and loads the store again (the role id kept).
    void appendGoods(const std::string& lines) {
        // The last line break is added here, so pass rows without one at the end; several rows are
        // separated by "\n".
        addRows("csv/propbase.csv", lines + "\n");
        setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    }

    // A goods row copied from another one, with its own id and quality.
    std::string goodsRowLike(const std::string& id, const std::string& newId, int quality) const {
        // Reads the file rather than the loaded table, so rows appended earlier in the test can be
        // copied as well.
        std::ifstream in(writable.str() + "/Resources/csv/propbase.csv");
        std::string line;
        while (std::getline(in, line)) {
            // The comma is part of the match, so id 12 does not pick the row of 120. Searching
            // backwards from position 0 tests only the start of the line.
            if (line.rfind(id + ",", 0) != 0) continue;
            std::vector<std::string> cells;
            std::stringstream split(line);
            for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
            cells[0] = newId;
            // The quality is the fifth column, so the copied row must have at least five cells.
            cells[4] = std::to_string(quality);
            std::string out;
            for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
            return out;
        }
        // An unknown id gives an empty string, not a test failure.
        return {};
    }

    // Replaces an installed table and loads the store again (the role id kept).
    void replaceTable(const char* table, const std::string& content) {
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the store is loaded below. The old content is replaced, not added to.
        std::ofstream(writable.str() + "/Resources/" + table) << content;
        // Stays in force until the function returns, so it also covers setPlayer.
        testing_support::LogCapture quiet;
        // The old store has to go first, or the next call would hand it back with the old rows.
        // Table pointers fetched earlier must be fetched again afterwards.
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    }

    // Rewards drawn in a container: (id or -1 for a picture, x) in x order; an icon button's id is
    // its tag.
    struct Drawn {
        int id;
        float x;
        // Not owned: it is usable only while the window keeps the node.
        eng::Node* node;
    };
    static std::vector<Drawn> drawnRewards(const eng::Node* container) {
        std::vector<Drawn> out;
        for (eng::Node* c : container->children()) {
            // A child with no children, or any sprite, counts as a picture. Anything else is taken
            // as a holder whose first child is the icon button.
            if (c->children().empty() || dynamic_cast<eng::Sprite*>(c)) {
                out.push_back({-1, c->position().x, c});
                continue;
            }
            eng::Node* item = c->children().front();
            // This x is the button's position inside its holder, while a picture's x is relative
            // to the container.
            out.push_back({item->tag(), item->position().x, item});
        }
        // Entries with equal x come out in no fixed order, so a test should not rely on theirs.
        std::sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) { return a.x < b.x; });
        return out;
    }
    static std::vector<float> xs(const std::vector<Drawn>& drawn) {
        std::vector<float> out;
        for (const Drawn& d : drawn) out.push_back(d.x);
        return out;
    }

    // Pins the local calendar (UTC) at noon of a date.
    static void pinDate(int year, int month, int day) {
        eng::LocalTime t{year, month, day, 12, 0, 0, 0, 0};
        // Set before the conversion below, so that the date's fields are read as UTC.
        eng::Clock::setUtcOffsetSeconds(0);
        // Time already elapsed is taken off, because the clock adds it to the base: with 3 seconds
        // gone, the base is 11:59:57 and the clock reads noon. It runs on from there.
        eng::Clock::setBaseMicros(eng::Clock::fromLocal(t) * 1000000 - eng::Clock::elapsedMicros());
    }

    // A reply written from the wire table, handed to the real dispatcher as the poll does.
    static void reply(uint16_t cmd, const std::vector<wire::Record>& records) {
        Bytes packet = wire::packet(cmd, wire::body(records));
        ConnectionHandler* c = ConnectionHandler::sharedConnectionHandler();
        // Bytes go behind whatever the buffer still holds, so a partial packet left there would be
        // read first. No socket is involved, and the handler is called directly on the next line.
        buf_append(c->receiveBuffer(), packet.data(), static_cast<uint32_t>(packet.size()));
        c->handlerServerInfo(c->receiveBuffer());
    }
    // The vector is built explicitly so that the call picks the overload above and not this one
    // again.
    static void reply(uint16_t cmd, const wire::Record& record) { reply(cmd, std::vector<wire::Record>{record}); }

    // The bodies of the requests of one command received so far (waiting, bounded, for atLeast).
    std::vector<Bytes> bodies(uint16_t cmd, size_t atLeast = 0, int timeoutMs = 300) const {
        std::vector<Bytes> out;
        // To check for a request that is still on its way, pass atLeast; its default of 0 asks for
        // none.
        for (const auto& r : requestsOf(cmd, atLeast, timeoutMs)) out.push_back(bodyOf(r));
        return out;
    }

    // --- what is drawn ---
    template <class T>
    static std::vector<T*> all(const eng::Node* root) {
        std::vector<T*> out;
        walk(root, [&](const eng::Node* n) {
            // Matches classes derived from T too, and includes the root itself and hidden nodes.
            // The walk hands out const nodes, so const is cast away to let tests act on what they
            // find.
            if (auto* t = dynamic_cast<const T*>(n)) out.push_back(const_cast<T*>(t));
        });
        return out;
    }
    // The whole text must match. The first label in tree order wins, hidden or not, and null means
    // there is none.
    static eng::TextLabel* labelWith(const eng::Node* root, const std::string& text) {
        for (eng::TextLabel* l : all<eng::TextLabel>(root))
            if (l->getString() == text) return l;
        return nullptr;
    }
    static bool shows(const eng::Node* root, const std::string& text) {
        eng::TextLabel* l = labelWith(root, text);
        // Judges only the label that labelWith found, so pass a root in which the text occurs
        // once.
        return l && eng::isShownWithAncestors(*l);
    }
    // The texts of the floating tips in the running scene, oldest first.
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (UniformTipsLayer* t : all<UniformTipsLayer>(scene())) out.push_back(t->text());
        return out;
    }
    static eng::Scene* scene() { return director().runningScene(); }
    // The picture a sprite shows, by its registered size.
    static eng::Size sizeOf(const eng::Node* n) { return n ? n->contentSize() : eng::Size{}; }
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : audioCalls("playEffect")) out.push_back(c.path);
        return out;
    }
    static std::string captionOf(const eng::MenuItemSprite* item) {
        // The loop returns on its first pass and serves as "first label, if any". The item must
        // not be null, but a missing image gives an empty caption.
        for (eng::TextLabel* l : all<eng::TextLabel>(item->normalImage())) return l->getString();
        return {};
    }
    static void press(eng::MenuItem* item) {
        // On null this leaves press only; the calling test carries on after the failure.
        ASSERT_NE(item, nullptr);
        item->activate();
    }
};

// The rewards window opened in the running scene (a new one on each open()).
class RewardsTest : public ActivityTest {
protected:
    ActivitySys* open() {
        // The scene holds the old window as well, so replacing the pointer alone would leave it
        // drawn and found by lookups from the scene.
        if (window) window->removeFromParent();
        // The size equals that registered for the window background picture.
        window = ActivitySys::create({726, 470}, kPriority);
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get());
        return window.get();
    }
    // The claim button of a tab (tag 10).
    static eng::MenuItemSprite* claim(const eng::Node* tab) {
        eng::Node* menu = tab->getChildByTag(10);
        // Null comes back when the menu is missing, empty, or starts with another kind of item;
        // press then reports it. The tab itself must not be null.
        return menu && !menu->children().empty() ? dynamic_cast<eng::MenuItemSprite*>(menu->children().front())
                                                 : nullptr;
    }
    // Holds its own reference, so a test can still look at the window after it has closed itself
    // and left the scene.
    eng::RefPtr<ActivitySys> window;
};

}  // namespace activity_test
