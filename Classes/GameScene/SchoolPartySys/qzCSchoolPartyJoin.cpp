/*
 * Lays out a transparent page with the same picture at a quarter and three quarters of its width,
 * another picture between them and a button near the lower right corner.
 */
#include "GameScene/SchoolPartySys/qzCSchoolPartyJoin.h"

#include "GameScene/SchoolPartySys/SchoolPartyKit.h"
#include "engine/ui/Menu.h"

using namespace school_party_kit;

qzCSchoolPartyJoin* qzCSchoolPartyJoin::create(eng::Size size, int) {
    return eng::initAndAutorelease(new qzCSchoolPartyJoin, &qzCSchoolPartyJoin::initWithSize, size);
}

bool qzCSchoolPartyJoin::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    const float w = size.width, h = size.height;
    placePicture(this, "scene/school_party_sys/totem.png", {w / 4, h / 2});
    placePicture(this, "scene/school_party_sys/totem.png", {3 * w / 4, h / 2});
    placePicture(this, "scene/school_party_sys/vs.png", {w / 2, h / 2});
    m_pEnter = captionButton("进入比武", 20, {255, 255, 255}, this, eng::sel(&qzCSchoolPartyJoin::entryRace));
    // The page is still made when there is no button, only without a menu.
    if (m_pEnter) {
        m_pEnter->setPosition(w - 76, 30);
        eng::Menu* menu = eng::Menu::createWithItems({m_pEnter});
        // At the origin the menu leaves the button's position to count from the page's own corner.
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }
    return true;
}
