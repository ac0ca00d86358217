/*
 * Lists the stored nearby teams and sends a request when one is picked. fillCells reads the
 * store's list once, during setup, so later changes to the store do not show in an open pane. Each
 * team goes through addCell with its id on the button, and ApplyFor sends that id back.
 */
#include "GameScene/SocialSys/aroundGroupLayer.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/team.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "engine/text/TextLabel.h"

namespace {

void addText(eng::Node* cell, const std::string& text, eng::Vec2 at, eng::Color3B colour) {
    eng::TextLabel* label = eng::TextLabel::create(text, team_kit::kFont, 13);
    if (!label) return;
    label->setAnchorPoint({0, 0});
    label->setPosition(at);
    label->setColor(colour);
    cell->addChild(label, 1);
}

}  // namespace

aroundGroupLayer* aroundGroupLayer::create(int priority) {
    return eng::initAndAutorelease(new aroundGroupLayer(priority), &aroundGroupLayer::initPane);
}

void aroundGroupLayer::fillCells() {
    const uint32_t own = social_requests::ownRoleId();
    for (const group_list_q& team : *GlobalDataMgr::sharedGlobalDataMgr()->getGroupListVec()) {
        if (team.count == 0 || team.team_id == own) continue;
        // The length is capped at the field size, so a name that fills the whole field without a
        // closing zero is still read correctly.
        const std::string name(team.name, strnlen(team.name, sizeof team.name));
        float nameWidth = 0;
        eng::Node* cell = addCell(team.team_id, static_cast<int>(team.level), static_cast<int>(team.power), name,
                                  false, "ui/TeamGroupSys/ui_group_apply_btn.png", team.team_id,
                                  eng::sel(&aroundGroupLayer::ApplyFor), &nameWidth);
        // Placed directly behind the name: a name 40 wide puts this text at x 97.
        addText(cell, social_requests::text("team_word"), {57 + nameWidth, 37}, {255, 255, 0});
        addText(cell, social_requests::text("member_num"), {57, 21}, {0, 255, 228});
        // A team of two shows "2/3".
        addText(cell, std::to_string(team.count) + "/3", {90, 21}, {255, 0, 0});
    }
}

void aroundGroupLayer::ApplyFor(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    team_kit::sendPair(0x0562, static_cast<uint32_t>(item->userInt()));
}
