#pragma once
// The applicant page of the gang window: the players who applied (the answer to 0x0313), each row
// with refuse (tag 101 + k) and approve (tag 10001 + k) buttons sending 0x0314; every answer shows
// its tip and asks for the list again. A plain member (own position 2) sees both buttons grey and
// inert. The page keeps copies of the applicants it shows.

#include <cstdint>
#include <vector>

#include "Common/records/gang.h"
#include "GameScene/SocialSys/GangKit.h"
#include "engine/events/NotificationCenter.h"

class GridView;
class ScrollView;
namespace eng {
class MenuItemSprite;
}  // namespace eng

class leagueApplyLayer : public GangPage {
public:
    static constexpr int kRefuseTag = 101;
    static constexpr int kApproveTag = 10001;

    static leagueApplyLayer* create(eng::Size size, int priority, int index);

    void UpdateApplyMemberList(const eng::NotificationPayload& payload);
    void OperateApplyPlayer(eng::Ref* sender);
    void OperateApplyPlayerResult(const eng::NotificationPayload& payload);

    // Seen by tests.
    GridView* grid() const { return m_pGrid; }
    size_t rowCount() const { return m_applicants.size(); }
    const join_gang_player_s& applicant(size_t i) const { return m_applicants.at(i); }
    eng::MenuItemSprite* refuseButton(size_t i) const { return m_buttons.at(i).first.get(); }
    eng::MenuItemSprite* approveButton(size_t i) const { return m_buttons.at(i).second.get(); }

private:
    leagueApplyLayer() = default;
    bool init(eng::Size size, int priority, int index);
    void initLayer_apply();
    void addRow(const join_gang_player_s& record, int k);

    GridView* m_pGrid = nullptr;
    ScrollView* m_pScroll = nullptr;
    std::vector<join_gang_player_s> m_applicants;
    std::vector<std::pair<eng::WeakHandle<eng::MenuItemSprite>, eng::WeakHandle<eng::MenuItemSprite>>> m_buttons;
};
