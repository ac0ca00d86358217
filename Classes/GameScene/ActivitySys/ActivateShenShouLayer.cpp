/*
 * Builds a dialog that shows the beast's figures and lets the gang leader start the fight. init
 * lays out the pictures, has InitLabel fill in the rows from the base table, and ties the button
 * to ActivateShenShou. That handler checks the player's gang record in the store, then sends two
 * requests and closes the dialog; a refusal shows a notice and returns without closing it.
 */
#include "GameScene/ActivitySys/ActivateShenShouLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/gang.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

using namespace activity_kit;

namespace {

constexpr int kShownLevel = 1;
// Compared with the position in the player's gang record; any other value is refused.
constexpr uint32_t kLeader = 0;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

}  // namespace

ActivateShenShouLayer* ActivateShenShouLayer::create(int priority) {
    return eng::initAndAutorelease(new ActivateShenShouLayer, &ActivateShenShouLayer::init, priority);
}

bool ActivateShenShouLayer::init(int priority) {
    if (!initDialog(priority)) return false;
    if (eng::Node* bg = addPicture("ui/public/ui_public_window_bg2.png", {0.5f, 0.5f}, {400, 260})) {
        bg->setScaleX(0.79f);
        bg->setScaleY(0.77f);
    }
    addPicture("scene/ShenShou/s_shenshou_icon.png", {0, 0}, {453, 185});
    addPicture("scene/ShenShou/s_shenshou_title3.png", {0, 0}, {453, 185});
    if (eng::NineSliceSprite* panel = eng::NineSliceSprite::create("scene/ShenShou/s_shenshou_info_bg.png")) {
        panel->setContentSize({276, 306});
        panel->setAnchorPoint({0, 0});
        panel->setPosition(160, 108);
        addChild(panel);
    }
    // The first level's figures, whatever level the server reported.
    InitLabel(kShownLevel);
    addButtons({672, 423}, {553, 144}, m_nPriority, eng::sel(&ActivateShenShouLayer::ActivateShenShou));
    return true;
}

void ActivateShenShouLayer::InitLabel(int level) {
    const csv_s* base = store()->getShenShouBaseTable();
    const std::string id = std::to_string(level);
    // Copies the cell into a string and shows "0" when the table has no such row or column. The
    // level serves as the row id, so level 1 reads the row with id "1".
    auto figure = [&](const char* column) {
        const char* cell = csv_data_fid(base, id.c_str(), column);
        return std::string(cell ? cell : "0");
    };
    struct Row {
        eng::Vec2 at;
        std::string text;
        eng::Color3B colour;
    };
    // Captions and values alternate, sharing a y for each pair: captions start at x 182, values at
    // x 350.
    const Row rows[] = {
        {{182, 375}, text("shen_shou_level"), kWhite},
        {{350, 375}, std::to_string(level) + text("level_word"), kYellow},
        {{182, 334}, text("shen_shou_hp"), kWhite},
        {{350, 334}, figure("monster_morel"), kGreen},
        {{182, 293}, text("shen_shou_defense"), kWhite},
        {{350, 293}, figure("monster_defence"), kGreen},
    };
    for (const Row& r : rows) addChild(label(r.text, 20, {0, 0}, r.at, r.colour), 1);
}

void ActivateShenShouLayer::ActivateShenShou(eng::Ref*) {
    // Stops a second tap from sending the requests again once the dialog has closed.
    if (closed()) return;
    playEffect(kCloseSound);
    const player_in_gang_s* status = store()->getPlayerInfoInGang();
    if (status->position != kLeader) {
        Notice(text("activate_notice"));
        return;
    }
    // Exactly 1 passes; 0 and values above 1 both end in the notice.
    if (status->beast_challenges != 1) {
        Notice(text("challenge_times_notice"));
        return;
    }
    // The wave request goes out ahead of the activation; keep this order.
    sendBeastRequest(kWaveRequest);
    sendBeastRequest(kActivateRequest);
    CloseLayer(this);
}
