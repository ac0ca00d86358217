// The loading bar that counts to 100 and slides the server list in.
#include "Login/Progress.h"

#include <gtest/gtest.h>

#include "Common/GlobalDataMgr.h"
#include "JvmTest.h"
#include "Login/qzCChooseServer.h"
#include "engine/base/Ref.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The clock counts in microseconds: 1,000,000 / 60 is about 16,667, one frame at 60 frames a
// second.
constexpr int64_t kFrame = 16667;

eng::Director& director() { return eng::Director::instance(); }

// Walks the whole subtree, the given node included, because after a timed scene change the server
// list may sit some levels below the running scene. The node must not be null.
bool holdsChooseServer(const eng::Node* node) {
    if (dynamic_cast<const qzCChooseServer*>(node)) return true;
    for (const eng::Node* child : node->children()) {
        if (holdsChooseServer(child)) return true;
    }
    return false;
}

class ProgressTest : public jni_test::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // The reset comes before the paths and the texture mode, which are engine state and would
        // otherwise be set only to be cleared.
        eng::resetEngine();
        eng::FileUtils::shared().setWritablePath(writable.str());
        eng::FileUtils::shared().setPackageRoot(std::string(GAME_SOURCE_DIR) + "/Resources");
        eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
        director().runWithScene(eng::Scene::create());
        director().advance(kFrame);
    }
    void TearDown() override {
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }
    testing_support::TempDir writable;
};

TEST_F(ProgressTest, TheBarGrowsToFullAndTheServerListSlidesIn) {
    testing_support::LogCapture quiet;
    // With a width of 690 each count is worth 6.9 pixels, and half the width gives the 345 in the
    // position check below.
    eng::TextureCache::shared().registerPictureSize("images/ui/progressbar.png", 690, 21);
    Progress* bar = Progress::create();
    ASSERT_NE(bar, nullptr);
    // Held here: the old scene takes the bar with it when the server list replaces it.
    eng::RefPtr<Progress> keep(bar);
    // Keeping the old scene alive also keeps its address taken, so the pointer comparison at the
    // end cannot be fooled by a new scene allocated in the same place.
    eng::RefPtr<eng::Scene> first(director().runningScene());
    director().runningScene()->addChild(bar);
    eng::Size win = director().winSize();
    EXPECT_EQ(bar->bar()->position(), eng::Vec2(win.width / 2 - 345, 16));
    EXPECT_EQ(bar->bar()->textureRect().size.width, 0);
    EXPECT_EQ(bar->label()->position(), eng::Vec2(win.width / 2, 80));

    // Count 50 after half a second: half the bar.
    while (bar->count() < 50) director().advance(kFrame);
    // The width is worked out from the actual count because a frame may step past 50: at 51 it
    // would be 351.9, not 345.
    EXPECT_FLOAT_EQ(bar->bar()->textureRect().size.width, bar->count() * 6.9f);
    EXPECT_EQ(bar->label()->getString(), std::to_string(bar->count()) + "%");
    EXPECT_EQ(bar->bar()->textureRect().size.height, 21);

    while (bar->count() < 100) director().advance(kFrame);
    EXPECT_FLOAT_EQ(bar->bar()->textureRect().size.width, 690);
    EXPECT_EQ(bar->label()->getString(), "100%");
    // One more second gives the change of scene time to happen and shows that the count stops at
    // 100.
    director().advance(1000000);
    EXPECT_EQ(bar->count(), 100);
    EXPECT_EQ(director().lastTransitionSeconds(), 1);
    ASSERT_NE(director().runningScene(), first.get());
    EXPECT_TRUE(holdsChooseServer(director().runningScene()));
}

}  // namespace
