// The status block opens the real action popup on the target's portrait, and the view it hands to
// the HUD opens the real window of the other player.

#include <gtest/gtest.h>

#include "GameScene/RoleSys/GrowthWindowsTest.h"
#include "GameScene/RoleSys/ShowOtherPlayerInfoList.h"
#include "GameScene/RoleSys/ViewOtherPlayerInfoSys.h"
#include "StatusTest.h"
#include "engine/ui/Menu.h"

namespace {

// Runs the path from a tapped player to that player's information window with the real window
// classes in place of recorded ones. The block opens the popup from the portrait, the popup's view
// button closes it, and the window then appears on the HUD.
class StatusWindows : public status_test::StatusTest {
protected:
    // The pictures are registered after the base set-up and before a test builds any window.
    void SetUp() override {
        StatusTest::SetUp();
        item_windows_test::registerWindowPictures();
        growth_windows_test::registerGrowthPictures();
    }
};

TEST_F(StatusWindows, ThePortraitOpensThePopupWhoseViewOpensThePlayersWindow) {
    enterWorld();
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    Player* other = addPlayer(0x90000000u | 2000, "abc", 40);
    post("destPlayer", eng::NotificationPayload::ofObject(other));
    eng::Node* frame = b->getChildByTag(1010);
    ASSERT_NE(frame, nullptr);
    tapNode(childrenOf<eng::Menu>(frame)[0]->children()[0], {40, 40});
    // The cast succeeds only for the real popup class, so a recorded window under the same tag
    // would fail here.
    auto* popup = dynamic_cast<ShowOtherPlayerInfoList*>(b->getChildByTag(1011));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name(), "abc");

    const eng::Node* view = popup->button(ShowOtherPlayerInfoList::kView);
    director().touchDispatcher().injectTap(7, view->convertToWorldSpace({20, 20}));
    EXPECT_EQ(b->getChildByTag(1011), nullptr);
    auto windows = childrenOf<ViewOtherPlayerInfoSys>(hud());
    ASSERT_EQ(windows.size(), 1u);
    // The whole role id must arrive, high bits included, and not just the 2000.
    EXPECT_EQ(windows[0]->roleId(), 0x90000000u | 2000);
    EXPECT_EQ(windows[0]->shownTab(), 0);
    // An empty record confirms that the window was really built.
    EXPECT_TRUE(SystemWindows::creationsOf("ViewOtherPlayerInfoSys").empty());
}

}  // namespace
