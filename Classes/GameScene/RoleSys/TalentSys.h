#pragma once
// The talent tab of the character window: the school's two trees of eight talents with their levels,
// the detail of the selected talent, the points left, and the learn and reset buttons. It checks the
// tree's rules before sending 0x0263 (learn) and redraws from the server's replies; reset (0x0264)
// goes out without a check.
//
// Talents are read by id from the data store's talent list, the last entry of an id winning (the
// server may push the list in several parts, each appended); cells keep the talent id. Ids outside
// 1-16 are ignored. A school without a table (not 1 or 2) and an empty list show no cells.
//
// Touch: a handler at the panel's priority that claims every touch without swallowing it; it and
// both observers go when the panel leaves the scene.

#include <cstdint>
#include <map>
#include <string>

#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class GridView;
class FigureSys;
struct csv_s;
struct talent_base_res;
namespace eng {
class Sprite;
class TextLabel;
class MenuItemSprite;
}  // namespace eng

class TalentSys : public eng::Layer {
public:
    static constexpr int kTalentCount = 16;
    static constexpr int kTreeSize = 8;
    static constexpr int kPointsTag = 100;
    static constexpr int kMenuTag = 2;
    static constexpr int kItemTag = 0;
    static constexpr int kLevelTag = 1;
    static constexpr int kFrameTag = 3;
    static constexpr uint16_t kLearnRequest = 0x0263;
    static constexpr uint16_t kResetRequest = 0x0264;
    static constexpr const char* kSheet = "animation/talentAni/talentAni.plist";
    static constexpr const char* kLearnSound = "music/effect/xuexi.mp3";

    static TalentSys* create(int priority, eng::Node* owner);
    ~TalentSys() override;

    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    void learnTalent(eng::Ref* sender);
    void resetTalent(eng::Ref* sender);
    void showTalentDetail(eng::Ref* sender);
    void handlerLearnRes(const eng::NotificationPayload& payload);
    void handlerResetRes(const eng::NotificationPayload& payload);
    void sendLearnReq();
    void sendTalentResetReq();

    bool isTalentPreConditionsAreMet(int id);
    bool isTalentReachTopLevel(int id);
    bool isTalentPointEnough();
    bool isReadyToLearn();
    // Mode 0: talents 1 and 9 grey, the others normal; mode 1 the other way round.
    void updateTalentIcon(eng::Node* cell, int id, int mode);
    void setWarningDialog(const char* text, int seconds);

    // A talent's level: its last list entry, 0 when it has none.
    int levelOf(int id) const;
    int selectedTalent() const { return m_nSelected; }
    // The cell of a talent id; nothing for an id without a cell.
    eng::Node* cellOf(int id) const;
    // Whether the cell's icon shows its normal (coloured) picture.
    bool isIconNormal(int id) const;
    eng::TextLabel* pointsLabel() const;
    // The detail node of a tag 0-8, nothing when not shown.
    eng::Node* detail(int tag) const;
    GridView* grid(int tree) const { return tree == 0 ? m_pFirstGrid : m_pSecondGrid; }

protected:
    TalentSys() = default;
    bool initWithOwner(int priority, eng::Node* owner);

private:
    struct Condition {
        int id = 0;
        int level = 0;
    };
    const char* cell(int id, const char* column) const;
    Condition condition(int id, const char* column) const;
    talent_base_res* entryOf(int id) const;
    void buildCells();
    eng::Node* buildCell(int id);
    void setIcon(eng::Node* cell, int id, bool normal);
    void setLevelLabel(eng::Node* cell, int id);
    void showDetail(int id);
    bool drawDetail(int id);
    std::string description(int id) const;
    void updatePoints();
    void refreshOwner();
    void clearWarning(float dt);

    int m_nPriority = 0;
    eng::WeakHandle<eng::Node> m_owner;
    const csv_s* m_pTable = nullptr;
    int m_nSelected = 0;
    int m_nSelectedLevel = 0;
    Condition m_condA;
    Condition m_condB;
    bool m_bWarningShown = false;
    PendingRequest m_learn;
    PendingRequest m_reset;
    GridView* m_pFirstGrid = nullptr;  // children while set
    GridView* m_pSecondGrid = nullptr;
    eng::Node* m_pDetail = nullptr;
    std::map<int, eng::Node*> m_cells;  // talent id -> cell, children of the grids
    std::map<int, bool> m_normalIcons;
};
