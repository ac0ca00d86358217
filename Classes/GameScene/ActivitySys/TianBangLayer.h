#pragma once
// The arena ranking page, the arena window's second tab: the top players of the server's answer
// 0xF653 in the order given (rank, name, level; at most ten rows shown) and, beside the list, the
// name and animated figure of the selected row (the first one after each answer). The page sends
// nothing: the arena window asks each time its tab is chosen, and every answer rebuilds the page.
// Each row keeps its own copy of the row it shows, since the opponent push replaces the stored list.

#include <vector>

#include "Common/records/fight.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "engine/events/NotificationCenter.h"

namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class TianBangLayer : public AwardLayer {
public:
    static constexpr size_t kShownRows = 10;
    static constexpr int kScrollTag = 100001;
    static constexpr const char* kMarker = "ui/CompetitiveSys/rankList_bg_t.png";

    static TianBangLayer* create(eng::Size size, int priority);
    bool touchBegan(eng::Touch* touch) override;

    void initTianBangData(const eng::NotificationPayload& payload);
    void selectRow(eng::Ref* sender);

    // Seen by tests.
    const std::vector<heromeet_player_res_s>& rows() const { return m_rows; }
    const std::vector<eng::MenuItemSprite*>& rowItems() const { return m_items; }
    eng::Sprite* figurePanel() const { return m_pPanel; }
    eng::Sprite* marker() const { return m_pMarker; }
    eng::Sprite* figure() const { return m_pFigure; }
    int selected() const { return m_nSelected; }

    // The frames' prefix and drop of a figure by sex and school; nothing for other values.
    struct Figure {
        const char* prefix;
        float drop;
    };
    static Figure figureOf(uint16_t sex, uint16_t school);

private:
    TianBangLayer() = default;
    bool init(eng::Size size, int priority);
    void fillRow(eng::MenuItemSprite* item, const heromeet_player_res_s& row);
    void showSelected(size_t index);

    std::vector<heromeet_player_res_s> m_rows;  // copies of the shown rows
    std::vector<eng::MenuItemSprite*> m_items;  // descendants while the page shows them
    eng::Sprite* m_pPanel = nullptr;
    eng::Sprite* m_pMarker = nullptr;
    eng::Sprite* m_pFigure = nullptr;
    int m_nSelected = -1;
};
