#pragma once
// The member page of the gang window: one row per member in the answer's order (0x0318, asked for when
// the page is built and after each appointment or expulsion), a marker on the picked member and the
// operation list (tag 101) acting on it: view, whisper, befriend (0x0300), appoint (0x0316) and expel
// (0x0321), the last three only for the leader. The bottom buttons lead back to the gang list and,
// chosen once when the page is built, publish the notice and dissolve (the leader) or leave.
//
// The page keeps copies of the members it shows; the operation list acts on a copy of the member
// picked last. Removing the rows drops the marker with them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Common/records/gang.h"
#include "GameScene/SocialSys/GangKit.h"
#include "engine/events/NotificationCenter.h"

class GridView;
class ScrollView;
namespace eng {
class MenuItemSprite;
}  // namespace eng

class leagueMemberLayer : public GangPage {
public:
    static constexpr int kOperationListTag = 101;
    static constexpr int kOperations = 6;
    static constexpr eng::Size kDialogSize{376, 247};

    static leagueMemberLayer* create(eng::Size size, int priority, int index);

    bool touchBegan(eng::Touch* touch) override;

    void UpdateGangMemberList(const eng::NotificationPayload& payload);
    void ScrollViewMoveVertical(const eng::NotificationPayload& payload);
    void SetGangMemberPositionRes(const eng::NotificationPayload& payload);
    void KickPlayerOutGang(const eng::NotificationPayload& payload);
    void SelectGangMember(eng::Ref* sender);
    void OperatePlayerInGang(eng::Ref* sender);
    void ShowGangList(eng::Ref* sender);
    void PublishNoticeOrDissolveGang(eng::Ref* sender);
    void LeaveGangCallback(eng::Ref* sender);

    // Seen by tests.
    GridView* grid() const { return m_pGrid; }
    ScrollView* scrollView() const { return m_pScroll; }
    size_t rowCount() const { return m_members.size(); }
    const gang_player_res_s& member(size_t i) const { return *m_members.at(i).record; }
    eng::MenuItemSprite* rowButton(size_t i) const { return m_members.at(i).button.get(); }
    eng::Node* marker() const { return m_marker.get(); }
    bool markerPresent() const { return m_bMarker; }
    eng::Node* operationList() const { return getChildByTag(kOperationListTag); }
    eng::MenuItemSprite* operationButton(int k) const;
    // The member the operation list acts on.
    const std::optional<gang_player_res_s>& target() const { return m_target; }
    uint32_t selectedRoleId() const { return m_uSelected; }
    eng::MenuItemSprite* bottomButton(const char* text) const;

private:
    struct Row {
        std::unique_ptr<gang_player_res_s> record;
        eng::WeakHandle<eng::MenuItemSprite> button;
    };

    leagueMemberLayer() = default;
    bool init(eng::Size size, int priority, int index);
    void initLayer_member();
    void createBtnWithPosition();
    void addRow(const gang_player_res_s& record);
    void closeOperationList();
    void openOperationList();
    void openDialog(int mode);
    eng::MenuItemSprite* addBottomButton(const char* picture, const char* text, float x, int tag, eng::ObjectSel action);

    GridView* m_pGrid = nullptr;
    ScrollView* m_pScroll = nullptr;
    std::vector<Row> m_members;
    std::optional<gang_player_res_s> m_target;
    uint32_t m_uSelected = 0;
    eng::WeakHandle<eng::Node> m_marker;
    bool m_bMarker = false;
    float m_fLastTouchY = 0;
    std::vector<eng::MenuItemSprite*> m_bottom;
    eng::MenuItemSprite* m_ops[kOperations] = {};
};
