#pragma once
// The nearby-players pane of the team invite popup: every player unit of the map but the own player,
// each with an invite button (0x0551).

#include "GameScene/SocialSys/TeamListPane.h"

class aroundPlayerLayer : public TeamListPane {
public:
    static constexpr int kTag = 100;
    static aroundPlayerLayer* create(int priority);

protected:
    explicit aroundPlayerLayer(int priority) : TeamListPane(priority, true) {}
    void fillCells() override;
};
