#pragma once
// The game-copy window of an NPC: the frame (`GameCopyLayer`: background, title, close button) and
// inside it the list with its detail panel (`LimitAreaLayer`). The list shows the copies the NPC hosts
// with their open state and remaining entries (packed by the server as decimal digits of the copy
// state 0xF224), and for the selected copy its name, description, count and reward goods, with an
// enter button (types ending in 1) or a create-team button (types ending in 2). Entering asks the
// map-change layer for the copy's map; a team is asked for with 0x0558, or the player's game-copy
// team window opens. The list copies the copy state once, when it is built.

#include <cstdint>
#include <string>
#include <vector>

#include "Common/records/map.h"
#include "Common/records/task.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Node;
class Sprite;
class TextLabel;
}  // namespace eng
class ScrollView;

class LimitAreaLayer : public eng::ColorLayer {
public:
    static constexpr int kEntryLimit = 3;
    static constexpr int kGuideArrowZ = 5;
    static constexpr int kTeamWindowZ = 3;
    static constexpr int kNoticeZ = 5;
    static constexpr const char* kUsedBadge = "scene/gamecopysys/s_gc_enter_label.png";
    static constexpr const char* kOpenBadge = "scene/gamecopysys/s_gc_enabled.png";
    static constexpr const char* kClosedBadge = "scene/gamecopysys/s_gc_unenabled.png";
    static constexpr const char* kHighlight = "scene/gamecopysys/s_gamecopy_click.png";

    static LimitAreaLayer* create(int priority, const game_copy_npc_s& record);
    ~LimitAreaLayer() override;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    // The remaining entries of a copy by its type and position; other types and positions keep `last`.
    static int countOf(int type, uint32_t copyId, const game_copy_res_s& state, int last);
    // Whether a copy of the type is open: by level for 12 and 61, by the progress fields otherwise.
    static bool enabledOf(int type, uint32_t copyId, const game_copy_res_s& state, int level, int needed);
    // The remaining entries of a copy; the result becomes the last count.
    int GetNumGameCopy(uint32_t copyId, const game_copy_res_s& state);

    void ShowGameCopyInfo(eng::Ref* sender);
    void EnterGameCopy(eng::Ref* sender);
    void CreateGroup(eng::Ref* sender);

    // Seen by tests.
    struct Entry {
        uint32_t copyId;
        bool enabled;
        eng::MenuItemSprite* item;  // a descendant while the list lives
        eng::Node* cell;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    uint32_t selectedCopy() const { return m_nSelected; }
    int lastCount() const { return m_nLastCount; }
    eng::Sprite* guideArrow() const { return m_pArrow; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* describeLabel() const { return m_pDescribe; }
    eng::TextLabel* countLabel() const { return m_pCount; }
    eng::MenuItemSprite* enterButton() const { return m_pEnter; }
    eng::MenuItemSprite* teamButton() const { return m_pTeam; }
    ScrollView* awardView() const { return m_pAwardView; }

private:
    LimitAreaLayer() = default;
    bool init(int priority, const game_copy_npc_s& record);
    void buildList();
    void addEntry(uint32_t copyId, int type, eng::Node* cell);
    void startGuideArrow();
    void selectInitial();
    void select(size_t index, bool sound);
    void showButtons(int type);
    eng::MenuItemSprite* makeButton(const char* picture, const char* captionKey, eng::ObjectSel action);
    void showAwards(uint32_t copyId);
    // The three checks of entering and creating a team; false (after posting the refusal) when one fails.
    bool passesChecks(uint32_t copyId);
    void closeList();
    void onGroupCreate(const eng::NotificationPayload& payload);

    int m_nPriority = 0;
    uint32_t m_nNpcId = 0;
    uint32_t m_nPreselected = 0;
    game_copy_res_s m_state{};
    int m_nLastCount = 0;
    std::vector<Entry> m_entries;
    uint32_t m_nSelected = 0;
    bool m_bHasSelection = false;
    bool m_bClosed = false;
    ScrollView* m_pListView = nullptr;   // a child while set
    ScrollView* m_pAwardView = nullptr;  // a child while set
    eng::Sprite* m_pHighlight = nullptr;
    eng::Sprite* m_pArrow = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pDescribe = nullptr;
    eng::TextLabel* m_pCount = nullptr;
    eng::MenuItemSprite* m_pEnter = nullptr;
    eng::MenuItemSprite* m_pTeam = nullptr;
};

class GameCopyLayer : public eng::ColorLayer {
public:
    static constexpr eng::Size kSize{800, 480};

    static GameCopyLayer* create(int priority, const game_copy_npc_s& record);
    ~GameCopyLayer() override;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void registerWithTouchDispatcher() override;
    void CloseLayer(eng::Ref* sender);

    LimitAreaLayer* list() const { return m_pList; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }

private:
    GameCopyLayer() = default;
    bool init(int priority, const game_copy_npc_s& record);
    void onClose(const eng::NotificationPayload& payload);

    int m_nPriority = 0;
    bool m_bClosed = false;
    LimitAreaLayer* m_pList = nullptr;  // a child while the frame is open
    eng::MenuItemSprite* m_pClose = nullptr;
};
