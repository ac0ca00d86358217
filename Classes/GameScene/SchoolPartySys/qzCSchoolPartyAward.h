#pragma once
// The award page of the sect tournament window: an empty transparent page of the given size.

#include "engine/scene/Layer.h"

class qzCSchoolPartyAward : public eng::ColorLayer {
public:
    static qzCSchoolPartyAward* create(eng::Size size, int);

protected:
    qzCSchoolPartyAward() = default;
    bool initWithSize(eng::Size size) { return initWithColor({0, 0, 0, 0}, size.width, size.height); }
};
