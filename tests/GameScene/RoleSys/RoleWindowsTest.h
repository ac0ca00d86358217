#pragma once
// Fixture of the character window and its panels: the bag and tips fixture with the sprite sheets of
// the portraits, quality rings and meridian animations, each a small sheet that stops at a chosen frame.

#include <string>

#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace role_windows_test {

class RoleWindowsTest : public item_windows_test::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        for (const char* prefix : {"a_hsn_0", "a_ryn_0", "a_hsnv_0", "a_rynv_0"})
            registerFrames(std::string("test/") + prefix, std::string(prefix) + "%d.png", 1, 10, {120, 200});
        for (const char* ring : {"a_zbpz_l_", "a_zbpz_z_", "a_zbpz_c_"})
            registerFrames(std::string("test/") + ring, std::string(ring) + "%d.png", 0, 10, {70, 70});
        for (const char* meridian : {"jmh_0", "jm_0"})
            registerFrames(std::string("test/") + meridian, std::string(meridian) + "%d.png", 1, 4, {44, 44});
        host = eng::Node::create();
        director().runningScene()->addChild(host);
    }
    // Whether a sprite shows the named frame of the cache.
    static bool shows(const eng::Node* n, const std::string& frame) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s && s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(frame));
    }
    eng::Node* host = nullptr;
};

}  // namespace role_windows_test
