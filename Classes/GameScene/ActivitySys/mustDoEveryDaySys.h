#pragma once
// The daily must-do list: one row per row of the daily work table, in id order, each with its name,
// introduction and a go-to button. The button walks the player to the row's NPC, or opens the arena or
// the world boss window, once the player's level reaches the row's opening level; then the list closes.

#include "GameScene/ActivitySys/ActivityKit.h"
#include "engine/events/NotificationCenter.h"

class GridView;

class mustDoEveryDaySys : public AwardLayer {
public:
    static constexpr int kListTag = 100001;
    static constexpr int kDefaultOpenLevel = 10;
    static constexpr int kArenaSystem = 4;
    static constexpr int kWorldBossSystem = 12;

    static mustDoEveryDaySys* create(eng::Size size, int priority);
    bool touchBegan(eng::Touch* touch) override { return true; }

    void GotoTask(eng::Ref* sender);
    void CloseSys(eng::Ref* sender);

    // Seen by tests.
    GridView* grid() const { return m_pGrid; }
    eng::Sprite* listPanel() const { return m_pListPanel; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    // The go-to button of a row id, or nothing.
    eng::MenuItemSprite* gotoButton(int rowId) const;

private:
    mustDoEveryDaySys() = default;
    bool init(eng::Size size, int priority);
    void initSys();
    void createScrollView();
    void onTaskTalk(const eng::NotificationPayload& payload);

    GridView* m_pGrid = nullptr;
    eng::Sprite* m_pListPanel = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
};
