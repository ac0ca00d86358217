#pragma once
// The entry page of the sect tournament window: two totems facing each other over a VS mark, and an
// enter button, which does nothing yet (the tournament sends and reads nothing).

#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
}

class qzCSchoolPartyJoin : public eng::ColorLayer {
public:
    static qzCSchoolPartyJoin* create(eng::Size size, int);

    void entryRace(eng::Ref* sender = nullptr) {}
    eng::MenuItem* enterButton() const { return m_pEnter; }

protected:
    qzCSchoolPartyJoin() = default;
    bool initWithSize(eng::Size size);

private:
    eng::MenuItem* m_pEnter = nullptr;
};
