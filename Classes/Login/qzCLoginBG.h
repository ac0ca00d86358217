#pragma once
// The root node of every login screen: the background picture, with the update screen as its child
// (the login and server-list screens live under the update screen).

#include "engine/scene/Node.h"

namespace eng {
class Scene;
}

class qzCLoginBG : public eng::Node {
public:
    static constexpr const char* kBackground = "scene/login/bg1.jpg";

    // A new scene holding a new background node whose child is a new update screen.
    static eng::Scene* scene();
    static qzCLoginBG* create();
    bool init() override;

    void update(float dt) override {}
    void onTimer(float dt) {}

protected:
    qzCLoginBG() = default;
};
