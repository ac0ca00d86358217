#pragma once
// Fixture of the shop windows: the item windows' fixture with the shop's pictures registered by
// size, a host node in the running scene, and helpers that write whole goods tables into the
// installed data and find a window's buttons.

#include <fstream>
#include <string>
#include <vector>

#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/ui/MenuItem.h"

namespace shop_test {

using Bytes = std::vector<uint8_t>;

inline void registerShopPictures() {
    auto& cache = eng::TextureCache::shared();
    struct P {
        const char* name;
        int w, h;
    };
    const P pictures[] = {
        {"ui/TradeSys/ui_bg_buyGoods.png", 375, 207},     {"ui/TradeSys/cut_ten_btn.png", 56, 40},
        {"ui/TradeSys/cut_one_btn.png", 56, 40},          {"ui/TradeSys/add_one_btn.png", 56, 40},
        {"ui/TradeSys/add_ten_btn.png", 56, 40},          {"ui/TradeSys/ui_bg_saleGoods.png", 445, 301},
        {"ui/TradeSys/ui_bg_GoodsCell.png", 210, 90},     {"ui/TradeSys/ui_bg_good_cell_red.png", 210, 90},
        {"ui/TradeSys/non.png", 210, 90},                 {"ui/TradeSys/ui_bg_good_cell_zhekou.png", 40, 40},
        {"ui/TradeSys/ui_icon_point_n.png", 12, 12},      {"ui/TradeSys/ui_icon_point_s.png", 12, 12},
        {"ui/TradeSys/ui_bg_yuanbao.png", 200, 36},       {"ui/public/ui_icon_lingpai.png", 26, 26},
        {"ui/TradeSys/p_icon.png", 200, 260},             {"ui/TradeSys/news_tips_bg.png", 220, 60},
        {"ui/TradeSys/ui_btn_recharge.png", 120, 44},     {"ui/VipSys/vip_sys_tab.png", 150, 60},
        {"ui/VipSys/vip_sys_tab_hot.png", 152, 62},       {"ui/TradeSys/ui_bg_rongyu.png", 460, 420},
        {"ui/TradeSys/ui_bg_Ry.png", 220, 36},            {"ui/TradeSys/ui_bg_tupu.png", 460, 420},
        {"ui/public/ui_public_window_bg2.png", 800, 480}, {"font/tuffy_bold_italic-charmap.png", 48 * 16, 64 * 6},
    };
    for (const P& p : pictures) cache.registerPictureSize(p.name, p.w, p.h);
}

class ShopTest : public item_windows_test::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        registerShopPictures();
        host = eng::Node::create();
        director().runningScene()->addChild(host.get());
    }

    // Replaces an installed table with its three header lines and the rows, then loads the store again.
    void writeTable(const char* table, const std::string& header, const std::vector<std::string>& rows) {
        {
            std::ofstream out(writable.str() + "/Resources/" + table);
            out << header;
            for (const std::string& r : rows) out << r << '\n';
        }
        testing_support::LogCapture quiet;
        const player_subset keep = *me();
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        *me() = keep;
        item_windows_test::registerWindowPictures();
    }
    void writeTradeGoods(const std::vector<uint32_t>& ids) {
        std::vector<std::string> rows;
        for (size_t i = 0; i < ids.size(); ++i) rows.push_back(std::to_string(i + 1) + "," + std::to_string(ids[i]));
        writeTable("csv/tradeGoods.csv", "trade_id,prop_id\nint,int\n编号,物品编号\n", rows);
    }
    // Rows of goods id, token count, token goods.
    void writeTupuGoods(const std::vector<std::vector<uint32_t>>& rows) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < rows.size(); ++i)
            lines.push_back(std::to_string(i + 1) + "," + std::to_string(rows[i][0]) + "," + std::to_string(rows[i][1]) +
                            "," + std::to_string(rows[i][2]));
        writeTable("csv/tupuGoods.csv",
                   "tupu_id,prop_id,prop_lingpai_overlay,prop_lingpai_id\nint,int,int,int\n编号,物品编号,令牌数量,令牌物品\n",
                   lines);
    }

    // A menu item under the node with the tag (the first in tree order).
    static eng::MenuItem* itemTagged(const eng::Node* n, int tag) {
        for (eng::Node* c : n->children()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(c); item && item->tag() == tag) return item;
            if (eng::MenuItem* found = itemTagged(c, tag)) return found;
        }
        return nullptr;
    }
    // A menu item under the node showing the caption.
    static eng::MenuItem* itemNamed(const eng::Node* n, const std::string& caption) {
        for (eng::Node* c : n->children()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(c); item && hasText(item, caption)) return item;
            if (eng::MenuItem* found = itemNamed(c, caption)) return found;
        }
        return nullptr;
    }
    // The short tips shown in a node, oldest first.
    static std::vector<UniformTipsLayer*> tipsIn(const eng::Node* n) { return childrenOf<UniformTipsLayer>(n); }
    static std::string lastTip(const eng::Node* n) {
        auto tips = tipsIn(n);
        return tips.empty() ? std::string() : tips.back()->text();
    }

    eng::RefPtr<eng::Node> host;
};

}  // namespace shop_test
