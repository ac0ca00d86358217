/*
 * Fills the list from the units on the map at the moment the pane is built, and leaves it empty
 * when there is no map; clicks and invitation results are handled by the base pane.
 */
#include "GameScene/SocialSys/aroundPlayerLayer.h"

#include <cstring>

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/SocialSys/SocialRequests.h"

aroundPlayerLayer* aroundPlayerLayer::create(int priority) {
    return eng::initAndAutorelease(new aroundPlayerLayer(priority), &aroundPlayerLayer::initPane);
}

void aroundPlayerLayer::fillCells() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    if (!map) return;
    const uint32_t own = social_requests::ownRoleId();
    for (const auto& [id, unit] : map->unitMap()) {
        auto* player = dynamic_cast<Player*>(unit);
        // The map holds units of other kinds as well, so the cast picks out the players; the map
        // key is compared with the own role id to skip oneself.
        if (!player || static_cast<uint32_t>(id) == own) continue;
        const map_player_r_subset& r = player->record();
        addCell(r.role_id, r.level, static_cast<int>(r.unknown16), std::string(r.name, strnlen(r.name, sizeof r.name)),
                true, "ui/TeamGroupSys/ui_group_invite_btn.png", r.role_id, eng::sel(&TeamListPane::InvitePlayer));
    }
}
