#pragma once
// The nearby-teams pane of the team invite popup: the stored nearby teams with members, but the own
// one, each with its member count and an apply button (0x0562).

#include "GameScene/SocialSys/TeamListPane.h"

class aroundGroupLayer : public TeamListPane {
public:
    static constexpr int kTag = 200;
    static aroundGroupLayer* create(int priority);
    void ApplyFor(eng::Ref* sender);

protected:
    explicit aroundGroupLayer(int priority) : TeamListPane(priority, false) {}
    void fillCells() override;
};
