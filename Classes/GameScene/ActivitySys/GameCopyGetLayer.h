#pragma once
// The window that ends a game-copy run (mode 1) or an arena fight (mode 2): the win or failure title,
// the reward rows (experience, silver, glory, culture, team reward, each when non-zero), the reward
// goods as icons with their counts, and the leave button that asks for the way back to the map
// layer's return point. An arena result stays empty for its first second (touches are claimed
// already) while the arena map goes on underneath. The window keeps its own copy of the record.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common/records/activity.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng
class GridView;
class ScrollView;

class GameCopyGetLayer : public eng::ColorLayer {
public:
    static constexpr eng::Size kSize{800, 480};
    static constexpr float kArenaDelay = 1.0f;
    static constexpr int kFirstGoods = 90001;
    static constexpr int kLastGoods = 99998;
    static constexpr int kCountTag = 10;
    static constexpr float kIconStep = 68;
    static constexpr const char* kLeaveSound = "music/effcet/close.mp3";

    static GameCopyGetLayer* create(int priority, const award_res_s* record, int mode);
    bool touchBegan(eng::Touch* touch) override { return true; }
    void registerWithTouchDispatcher() override;

    void LeaveGameCopy(eng::Ref* sender);

    // Seen by tests.
    bool built() const { return m_bBuilt; }
    GridView* grid() const { return m_pGrid; }
    ScrollView* listView() const { return m_pList; }
    eng::MenuItemSprite* leaveButton() const { return m_pLeave; }
    int iconCount() const { return m_nIconCount; }
    int labelCount() const { return m_nLabelCount; }
    // The icons in the order they were put, with their counts.
    struct Icon {
        int goodsId;
        int count;
        eng::Sprite* sprite;
    };
    const std::vector<Icon>& icons() const { return m_icons; }

private:
    GameCopyGetLayer() = default;
    bool init(int priority, const award_res_s* record, int mode);
    void buildLater(float dt);
    void build();
    void addRewardRow(const char* key, uint32_t value);
    void addItemRow();
    eng::Sprite* addIcon(eng::Node* cell, int goodsId, eng::Vec2 at);

    int m_nPriority = 0;
    int m_nMode = 1;
    award_res_s m_record{};
    bool m_bBuilt = false;
    bool m_bLeft = false;
    GridView* m_pGrid = nullptr;      // the list's content while set
    ScrollView* m_pList = nullptr;    // a child while set
    eng::MenuItemSprite* m_pLeave = nullptr;
    int m_nIconCount = 0;
    int m_nLabelCount = 0;
    eng::Vec2 m_next{60, 12};
    std::vector<Icon> m_icons;
};
