#pragma once
// Fixture of the bag and character windows: the world fixture with every picture these windows load
// registered by size (strict mode), the icons of the sample goods, equipment and talents, a player
// with role id 1001 and user id 1234 (the send counter at 7), and the stand-in game server on
// loopback, fed bytes written from the wire tables for its pushes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/BagGlobalDataLogic.h"
#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Net/ConnectionHandler.h"
#include "Net/handlers/WireBytes.h"
#include "engine/platform/Audio.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace item_windows_test {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kRole = 1001;
// Shows up in whole-packet comparisons: 1234 is 0x04D2, the bytes 00 00 04 D2 of the sort request
// in bag_test.cpp.
constexpr uint32_t kUser = 1234;

// Every picture these windows load, and the icons of the sample goods, equipment and talents, by size.
inline void registerWindowPictures() {
    // Looked up on each call rather than kept, because purging the data manager replaces it.
    // ShopTest::writeTable does so and then calls this function again, which also registers icons
    // named by the new rows.
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    auto& cache = eng::TextureCache::shared();
    struct P {
        const char* name;
        int w, h;
    };
    const P pictures[] = {
        {"scene/bagsys/s_bag_bg.png", 320, 330},          {"scene/bagsys/s_bagsys_btn_page.png", 12, 12},
        {"scene/bagsys/s_bagsys_btn_light.png", 14, 14},   {"ui/public/ui_public_icon_bg.png", 76, 70},
        {"scene/bagsys/scene_bag_bg_money.png", 200, 30},  {"scene/bagsys/scene_bag_silver.png", 24, 24},
        {"ui/public/ui_icon_yuanbao_b.png", 26, 26},        {"scene/bagsys/s_bag_btn_sort.png", 60, 40},
        {"scene/bagsys/s_bag_bg_prop_tips.png", 266, 387}, {"scene/bagsys/s_bag_line.png", 230, 2},
        {"ui/public/tips_icon_dis_sale.png", 60, 60},       {"ui/public/ui_btn_close.png", 40, 40},
        {"scene/bagsys/s_bag_star_bg.png", 16, 16},         {"scene/bagsys/s_bag_star.png", 15, 15},
        {"scene/bagsys/s_bag_hole.png", 30, 30},            {"scene/bagsys/s_bag_hole_bg.png", 31, 31},
        {"ui/public/tips_btn_qh.png", 60, 50},              {"ui/public/tips_btn_jl.png", 60, 50},
        {"ui/public/tips_btn_sy.png", 60, 50},              {"ui/public/tips_btn_xq.png", 60, 50},
        {"ui/public/tips_btn_hc.png", 60, 50},              {"ui/public/tips_btn_cs.png", 60, 50},
        {"ui/public/ui_bg_sale.png", 319, 243},             {"ui/public/ui_bg_saleNum.png", 80, 36},
        {"ui/public/ui_btn_minus.png", 40, 40},             {"ui/public/ui_btn_plus.png", 41, 40},
        {"ui/public/ui_btn_max.png", 60, 40},               {"ui/public/ui_btn_blue2.png", 100, 44},
        {"ui/public/ui_btn_red2.png", 101, 44},             {"ui/public/ui_bg_warningBg.png", 324, 41},
        {"ui/FigureSys/player_name_bg.png", 200, 60},       {"ui/FigureSys/ui_bg_tuteng.png", 180, 220},
        {"ui/public/ui_frame_green.png", 64, 64},           {"ui/FigureSys/sign_bg.png", 320, 140},
        {"ui/FigureSys/base_bg.png", 320, 75},              {"ui/FigureSys/pro_bg.png", 185, 20},
        {"ui/FigureSys/red_pro.png", 185, 18},              {"ui/FigureSys/blue_pro.png", 185, 18},
        {"ui/public/ui_public_window_bg.png", 726, 470},    {"ui/public/ui_bg_divider.png", 6, 400},
        {"ui/public/ui_label_btn_n.png", 100, 40},          {"ui/public/ui_label_btn_t.png", 102, 42},
        {"ui/UILayer/ui_window_layer_btn_tip_icon.png", 16, 16},
        {"scene/talentSys/s_talentSys_talentlistBg.png", 200, 360},
        {"ui/public/ui_btn_shortBlue.png", 110, 44},        {"scene/talentSys/s_talentSys_selected.png", 66, 66},
        {"scene/talentSys/s_talentSys_msgBg.png", 230, 300},
        {"scene/talentSys/s_talentSys_detailBgDivider.png", 220, 2},
        {"scene/equipsys/s_equip_bg_upArrow.png", 20, 20},  {"scene/talentSys/s_talentSys_solitary.png", 90, 20},
        {"scene/talentSys/s_talentSys_daisy.png", 90, 20},  {"scene/talentSys/s_talentSys_6arrow.png", 10, 30},
        {"scene/talentSys/s_talentSys_1arrow.png", 10, 30}, {"scene/talentSys/s_talentSys_2arrow.png", 30, 30},
        {"ui/VesselSys/left_bg.png", 300, 400},             {"ui/VesselSys/gray_icon.png", 40, 40},
        {"ui/VesselSys/red_icon.png", 40, 40},              {"ui/VesselSys/blue_icon.png", 40, 40},
        {"ui/VesselSys/progress_bg.png", 300, 80},          {"ui/VesselSys/award_attr_bg.png", 320, 160},
        {"ui/VesselSys/cultivation_bg.png", 300, 40},       {"ui/VesselSys/cultivate_btn.png", 120, 50},
    };
    for (const P& p : pictures) cache.registerPictureSize(p.name, p.w, p.h);
    for (int i = 0; i < 10; ++i)
        cache.registerPictureSize("ui/FigureSys/equip_cell_bg_" + std::to_string(i) + ".png", 70, 70);
    // Rows before kCsvFirstDataRow are headers and name no icon. A null table ends its loop before
    // the first row, so the tables after it are still registered.
    const csv_s* goods = store->getGoodTable();
    // prop_icon already carries its extension, as in icon/yao_hp1.png, so none is added here. The
    // equipment and talent columns below hold bare names and get .png appended.
    for (uint32_t row = kCsvFirstDataRow; goods && row < goods->rows; ++row)
        cache.registerPictureSize(std::string("icon/") + csv_text_f(goods, static_cast<int>(row), "prop_icon", ""), 50,
                                  50);
    const csv_s* equipment = store->getEquipBaseNewTable();
    for (uint32_t row = kCsvFirstDataRow; equipment && row < equipment->rows; ++row)
        cache.registerPictureSize(
            std::string("icon/") + csv_text_f(equipment, static_cast<int>(row), "equip_icon", "") + ".png", 56, 56);
    // Both talent tables go through the same body, so they must share the tianf_icon column and
    // the position of column 10.
    for (const csv_s* talents : {store->getTalentHuaShanTable(), store->getTalentRiYueTable()})
        for (uint32_t row = kCsvFirstDataRow; talents && row < talents->rows; ++row) {
            // A talent row yields three pictures: its icon, the same name with the hui_ prefix,
            // and a larger one named by another column.
            const std::string icon = csv_text_f(talents, static_cast<int>(row), "tianf_icon", "");
            cache.registerPictureSize("icon/" + icon + ".png", 60, 60);
            cache.registerPictureSize("icon/hui_" + icon + ".png", 60, 60);
            // This column is read by position, not by name. A column inserted before it in either
            // table would register the wrong files without an error here.
            cache.registerPictureSize(std::string("icon/") + csv_data(talents, static_cast<int>(row), 10) + ".png", 70,
                                      70);
        }
}

// A derived SetUp calls this one first, as ShopTest does, because the running scene and the store
// come from the world fixture underneath. Helpers that reach only shared state are static; serve,
// push and packetsOf work on the server linked by the current test.
class ItemWindowsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // As at start-up: the bag synchronisation observes before any window.
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        // Asking for the shared instance is what creates it, so the returned pointer is not
        // needed. Coming after the purge, it is a new object with nothing kept from an earlier
        // test.
        BagGlobalDataLogic::sharedBagGlobalDataLogic();
        registerWindowPictures();
        me()->role_id = kRole;
        me()->job = 1;
        // Cells, goods, equipment and talents all start empty, so a window shows just what the
        // test itself adds.
        store()->getBagInfoVec()->clear();
        store()->getBagGoodsVec()->clear();
        store()->getEquipVec()->clear();
        store()->getPlayerTalentList()->clear();
        // Done last, so that counts from played() start at zero even if an earlier step of the
        // set-up made a sound.
        eng::AudioRecorder::current()->clearCalls();
    }

    void TearDown() override {
        // Reverses the order of SetUp: the bag logic goes first, while the world it was created in
        // is still there.
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        WorldTest::TearDown();
    }

    // --- the store as the pushes leave it ---
    static void openCells(int n) {
        // Replaces the list instead of extending it: openCells(20) leaves cells 0 to 19 whatever
        // was there before, and openCells(0) leaves none. The first value of a cell is its own
        // index.
        store()->getBagInfoVec()->clear();
        for (int i = 0; i < n; ++i) {
            auto cell = std::make_unique<bag_sys_s>();
            cell->values[0] = static_cast<uint16_t>(i);
            store()->getBagInfoVec()->push_back(std::move(cell));
        }
    }
    // Neither the cell's existence nor its being free is checked, so a test can place goods past
    // the last opened cell. The default kind 1 stands for ordinary goods; 0 marks an equipment
    // piece.
    static void addGoods(uint16_t cell, uint32_t goods, uint16_t count, uint16_t kind = 1) {
        auto g = std::make_unique<bag_goods_s>();
        g->cell = cell;
        g->type = kind;
        g->count = count;
        g->goods_id = goods;
        store()->getBagGoodsVec()->push_back(std::move(g));
    }
    static player_equip_res_s* addPiece(uint32_t equipId, uint16_t quality, uint16_t enhance = 0) {
        auto p = std::make_unique<player_equip_res_s>();
        p->equip_id = equipId;
        p->quality = quality;
        p->inten_level = enhance;
        store()->getEquipVec()->push_back(std::move(p));
        // The store's vector owns the piece. The returned pointer lets a test set further fields
        // and stays valid until that entry is removed or the vector cleared; adding more pieces
        // does not move the object.
        return store()->getEquipVec()->back().get();
    }

    // --- the stand-in ---
    // Links the connection to a stand-in of the scenario (reading the bundled tables unless it names
    // its data folder); requests carry user id 1234 and, from the
    // next one on, the send counter 7.
    void serve(standin_game::Scenario scenario = {}) {
        if (scenario.data.empty()) scenario.data = GAME_SOURCE_DIR "/Resources";
        // The scenario arrived by value, so moving it away leaves the caller's own object intact.
        // The sort test goes on reading its scenario after this call.
        linkServer(std::move(scenario));
        ConnectionHandler::sharedConnectionHandler()->setUserID(kUser);
        // Set after linking, so the next request carries exactly 7. Tests that compare a packet
        // byte for byte depend on that.
        store()->m_nPacketSeq = 7;
    }
    // A push of the stand-in, its body written from the wire table, delivered once the post of the
    // notification named arrives (bounded).
    void push(uint16_t cmd, const Bytes& body, const char* posted) {
        // Set up before anything is sent; a log started after sendNow could miss a quick answer
        // and the poll would then run out.
        eng::RefPtr<world_test::PostLog> log = world_test::PostLog::observe(posted);
        standin_game::Event e;
        e.after = standin_game::Event::kOnConnect;
        e.cmd = cmd;
        e.body = body;
        game->sendNow(e);
        // On a timeout this returns from push alone, not from the test, so the checks after the
        // call still run and may fail as well. The message names the notification that did not
        // come.
        ASSERT_TRUE(pollUntil([&] { return log->count() > 0; })) << posted;
    }
    void push(uint16_t cmd, const wire::Record& record, const char* posted) { push(cmd, record.bytes(), posted); }
    // Polls until the post of that name arrives (bounded).
    static bool awaitPost(const char* name) {
        // The log starts with this call, so a post delivered earlier does not count. Call it
        // before anything else that could deliver the awaited one.
        eng::RefPtr<world_test::PostLog> log = world_test::PostLog::observe(name);
        return pollUntil([&] { return log->count() > 0; });
    }
    // Every request packet (header included) of a command the stand-in received.
    std::vector<Bytes> packetsOf(uint16_t cmd, size_t atLeast = 0, int timeoutMs = 1000) const {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(cmd, atLeast, timeoutMs)) out.push_back(r.packet);
        return out;
    }
    // Spaces are dropped first and the digits then read in pairs, so grouping is free: "02 03" and
    // "0203" both give the bytes 0x02 and 0x03. An odd last digit is ignored, and a pair that does
    // not start like a number makes std::stoi throw.
    static Bytes hex(const std::string& text) {
        Bytes out;
        std::string digits;
        for (char c : text)
            if (c != ' ') digits += c;
        for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        return out;
    }

    // --- input and output ---
    static void tap(const eng::Node* n) {
        // Aims at the middle of the node's own area, converted to world coordinates. The tap goes
        // through the dispatcher like any touch, so it lands on whatever takes touches at that
        // point, not necessarily on this node.
        const eng::Size s = n->contentSize();
        director().touchDispatcher().injectTap(++touchId(), n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    static void tapAt(eng::Vec2 world) { director().touchDispatcher().injectTap(++touchId(), world); }
    // Returned by reference so that taps and hand-made swipes draw from one counter and no two
    // gestures share an id. The first one gets 101, and counting goes on from test to test within
    // a run.
    static int& touchId() {
        static int id = 100;
        return id;
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : eng::AudioRecorder::current()->calls())
            if (c.op == "playEffect") out.push_back(c.path);
        return out;
    }
    static size_t played(const std::string& path) {
        size_t n = 0;
        // The comparison is evaluated before the addition, so a match adds 1 and a mismatch 0.
        // Paths must be equal in full.
        for (const std::string& e : effects()) n += e == path;
        return n;
    }
    static std::string textOf(const eng::Node* n) {
        auto* l = dynamic_cast<const eng::TextLabel*>(n);
        // The marker keeps a missing label, or a node of another type, apart from a label whose
        // text is empty.
        return l ? l->getString() : std::string("<no label>");
    }
    // The texts of every label under a node, in tree order.
    static std::vector<std::string> textsUnder(const eng::Node* n) {
        std::vector<std::string> out;
        collectTexts(n, &out);
        return out;
    }
    // Looks at the node itself as well as everything below it, and wants the whole text: "12" does
    // not match a label showing "120".
    static bool hasText(const eng::Node* n, const std::string& text) {
        for (const std::string& t : textsUnder(n))
            if (t == text) return true;
        return false;
    }
    // Searches direct children alone, not deeper levels, and accepts classes derived from T. The
    // order is that of the child list.
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node* n) {
        std::vector<T*> out;
        for (eng::Node* c : n->children())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        // An empty string covers both a node that is no sprite and a sprite without a texture.
        return s && s->texture() ? s->texture()->key() : std::string();
    }


private:
    // Takes a node's own text before those of its children, and visits the children in their
    // sorted order rather than the plain child list.
    static void collectTexts(const eng::Node* n, std::vector<std::string>* out) {
        if (auto* l = dynamic_cast<const eng::TextLabel*>(n)) out->push_back(l->getString());
        for (const eng::Node* c : n->sortedChildren()) collectTexts(c, out);
    }
};

}  // namespace item_windows_test
