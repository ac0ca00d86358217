/*
 * Turns the store's friend list into cells of the team invite pane, handing
 * TeamListPane::InvitePlayer to each cell as its button action.
 */
#include "GameScene/SocialSys/FriendsListLayer.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/records/social.h"
#include "GameScene/SocialSys/SocialRequests.h"

FriendsListLayer* FriendsListLayer::create(int priority) {
    return eng::initAndAutorelease(new FriendsListLayer(priority), &FriendsListLayer::initPane);
}

void FriendsListLayer::fillCells() {
    for (const auto& row : *GlobalDataMgr::sharedGlobalDataMgr()->getFriendList()) {
        // The null test comes first because the list can hold empty entries, whose state could not
        // be read.
        if (!row || row->state != 0) continue;
        addCell(row->player_id, static_cast<int>(row->level), static_cast<int>(row->number),
                std::string(row->name, strnlen(row->name, sizeof row->name)), true,
                "ui/TeamGroupSys/ui_group_invite_btn.png", row->player_id, eng::sel(&TeamListPane::InvitePlayer));
    }
}
