#pragma once
// Fixture of the equipment workshop and the compound window: the bag fixture with the pictures of
// these windows registered by size and helpers that give the store and the stand-in one world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/XMLParser.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "UIComponent/DialogWarning.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace workshop_test {

using item_windows_test::Bytes;
using world_test::PostLog;

// The cache is given a name and a size for each picture, so layouts can be measured without image
// data. The names have to match what the windows ask for letter by letter, odd spellings included.
inline void registerWorkshopPictures() {
    auto& cache = eng::TextureCache::shared();
    struct P {
        const char* name;
        int w, h;
    };
    const P pictures[] = {
        {"scene/equipsys/s_equip_bg_equipBg.png", 220, 250},       {"scene/equipsys/s_equip_bg_materialBg.png", 430, 120},
        {"scene/equipsys/s_equip_bg_materialTitleBg.png", 120, 26}, {"ui/public/ui_public_arrow_right.png", 60, 40},
        {"scene/equipsys/s_qeuip_bg_preview.png", 50, 50},          {"icon/i_sliver_3.png", 50, 50},
        {"scene/equipsys/s_equip_bg_equipmentCardBg.png", 187, 76}, {"scene/equipsys/s_equip_bg_eqCardSelected.png", 187, 76},
        {"scene/equipsys/s_equip_bg_lockedCell.png", 70, 70},       {"scene/equipsys/s_equip_bg_emptyCell.png", 70, 70},
        {"scene/equipsys/s_equip_bg_line.png", 120, 4},             {"scene/equipsys/s_equip_bg_gemTitle.png", 120, 30},
        {"scene/equipsys/s_equip_bg_gemArea.png", 210, 330},        {"scene/equipsys/s_equip_bg_refineArea.png", 420, 330},
        {"scene/equipsys/s_equip_bg_startsBg.png", 440, 40},        {"scene/equipsys/s_equip_bg_Star_n.png", 28, 28},
        {"scene/equipsys/s_equip_bg_Star_t.png", 28, 28},           {"scene/equipsys/s_equip_bg_emptyBg.png", 70, 70},
        {"scene/equipsys/s_equip_bg_moneyBg.png", 220, 36},         {"scene/equipsys/s_equip_bg_silver.png", 30, 30},
        {"scene/equipsys/s_equip_bg_forgeTotemBg.png", 400, 300},   {"scene/equipsys/s_equip_bg_forgeCell.png", 80, 80},
        {"scene/equipsys/s_equip_bg_silverIngotIcon.png", 28, 28},  {"ui/public/ui_btn_blue.png", 110, 44},
        {"scene/equipsys/enhancesys/s_equip_bg_equipmentCardBg.png", 187, 76},
        {"scene/equipsys/equipRefineSys/s_equip_bg_emptyBg.png", 70, 70},
        {"scene/compoundSys/gemsys/s_equip_bg_compoundArea.png", 400, 330},
        {"scene/compoundSys/gemsys/s_equip_bg_plus.png", 40, 40},   {"scene/compoundSys/gemsys/s_equip_bg_minus.png", 40, 40},
        {"scene/compoundSys/gemsys/s_equip_bg_compoundAmount.png", 80, 36},
        {"scene/equipsys/gemsys/ui_bg_rightbg.png", 320, 360},      {"scene/equipsys/gemsys/ui_bg_leftbg.png", 340, 360},
        {"scene/equipsys/gemsys/ui_bg_totem.png", 200, 200},        {"scene/equipsys/gemsys/s_equip_bg_triangle.png", 200, 180},
        {"scene/equipsys/gemsys/s_equip_bg_roundCell.png", 60, 60}, {"scene/equipsys/gemsys/s_equip_bg_lockedCell.png", 60, 60},
        {"scene/equipsys/gemsys/s_equip_bg_cell.png", 75, 70},      {"scene/equipsys/gemsys/ui_bg_money.png", 200, 30},
        {"scene/bagsys/scene_bag_bg_page.png", 12, 12},             {"scene/equipsys/gemsys/s_equip_bg_equipCellBg.png", 300, 145},
        {"scene/equipsys/gemsys/s_equip_pageRedDot.png", 12, 12},   {"scene/equipsys/gemsys/s_equip_bg_silverTael.png", 30, 30},
    };
    for (const P& p : pictures) cache.registerPictureSize(p.name, p.w, p.h);
}

class WorkshopTest : public item_windows_test::ItemWindowsTest {
protected:
    void SetUp() override {
        // The base goes first, since the host needs the running scene. The scene then holds the
        // host, so the plain pointer stays good while the host is attached to it.
        ItemWindowsTest::SetUp();
        registerWorkshopPictures();
        host = eng::Node::create();
        director().runningScene()->addChild(host);
    }

    // The text of a strings.xml key, as the windows show it.
    static std::string text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }
    // The texts of the warnings under a node.
    static std::vector<std::string> warnings(const eng::Node* under) {
        std::vector<std::string> out;
        collectWarnings(under, &out);
        return out;
    }
    // A stand-in whose world holds the store's equipment and bag and the player's silver.
    standin_game::Scenario worldOfStore() {
        standin_game::Scenario s;
        s.player = *me();
        for (const auto& p : *store()->getEquipVec()) {
            standin_game::World::Piece piece;
            piece.equip_id = p->equip_id;
            piece.key = p->key;
            piece.quality = p->quality;
            piece.enhance = p->inten_level;
            piece.refine = p->refine_level;
            // The four holes are read from attributes 10 to 13 of the store's piece.
            for (int i = 0; i < 4; ++i) piece.holes[i] = p->attributes[10 + i];
            s.world.equipment.push_back(piece);
        }
        for (const auto& g : *store()->getBagGoodsVec()) s.world.bag.push_back(*g);
        return s;
    }
    // Replaces the row of an id in the installed copy of a table and loads the store again (the
    // store's lists start empty again: call before filling them).
    void replaceRow(const char* table, const std::string& id, const std::string& line) {
        std::string path = writable.str() + "/Resources/" + table;
        std::FILE* f = std::fopen(path.c_str(), "r");
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with the old table.
        ASSERT_NE(f, nullptr);
        std::string text, out;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            // A last line without a line break still counts as a row: end becomes the size of the
            // text, and the next start lies past it, which ends the loop. The rewritten file then
            // ends with a line break.
            if (end == std::string::npos) end = text.size();
            std::string row = text.substr(at, end - at);
            // The comma belongs to the comparison: with the id 9500 a row starting "95001," is
            // left alone. If no row has the id, the rows stay as they were and nothing is added.
            out += row.rfind(id + ",", 0) == 0 ? line : row;
            out += '\n';
            at = end + 1;
        }
        f = std::fopen(path.c_str(), "w");
        std::fputs(out.c_str(), f);
        std::fclose(f);
        addRows(table, "");
        // Role and school are set after the reload, so that the requests and the checks on the
        // school find them whatever the reload left there.
        me()->role_id = item_windows_test::kRole;
        me()->job = 1;
    }
    // Frames of a test sheet by name.
    static void frames(const char* sheet, const char* format, int first, int last) {
        registerFrames(sheet, format, first, last);
    }
    static std::vector<uint16_t> commandsSent(const std::vector<standin_game::Request>& all) {
        std::vector<uint16_t> out;
        for (const auto& r : all) out.push_back(r.cmd);
        return out;
    }
    eng::Node* host = nullptr;

private:
    static void collectWarnings(const eng::Node* n, std::vector<std::string>* out) {
        // The walk stops at a warning and takes the texts under it in one go; going on into its
        // children could report a text twice if warnings were nested.
        if (dynamic_cast<const DialogWarning*>(n)) {
            for (const std::string& t : textsUnder(n)) out->push_back(t);
            return;
        }
        for (const eng::Node* c : n->children()) collectWarnings(c, out);
    }
};

}  // namespace workshop_test
