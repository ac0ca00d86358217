#pragma once
// The friends pane of the team invite popup: the friends whose state byte is 0, each with an invite
// button (0x0551).

#include "GameScene/SocialSys/TeamListPane.h"

class FriendsListLayer : public TeamListPane {
public:
    static constexpr int kTag = 300;
    static FriendsListLayer* create(int priority);

protected:
    explicit FriendsListLayer(int priority) : TeamListPane(priority, true) {}
    void fillCells() override;
};
