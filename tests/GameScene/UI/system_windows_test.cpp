// The window slots: a stand-in that logs and returns nothing (or a recording node), a real class
// installed in its slot, and the reset that puts every slot back.

#include <gtest/gtest.h>

#include <algorithm>

#include "GameScene/UI/SystemWindows.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

class SystemWindowsTest : public testing_support::EngineTest {};

TEST_F(SystemWindowsTest, AnEmptySlotLogsAndOpensNothingUnlessRecording) {
    testing_support::LogCapture log;
    EXPECT_EQ(SystemWindows::TreasureMapLayer.create(-133, 97001), nullptr);
    EXPECT_EQ(log.count("no window installed: TreasureMapLayer"), 1u);

    // Recording changes what an empty slot returns, not what it logs: the call still counts as a
    // missing window, so the log goes from 1 to 2. The node keeps the arguments as text.
    SystemWindows::setRecording(true);
    auto* window = dynamic_cast<RecordedWindow*>(SystemWindows::TreasureMapLayer.create(-133, 97001));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowClass(), "TreasureMapLayer");
    EXPECT_EQ(window->arguments(), (std::vector<std::string>{"-133", "97001"}));
    EXPECT_EQ(log.count("no window installed: TreasureMapLayer"), 2u);
}

TEST_F(SystemWindowsTest, AnInstalledClassIsCreatedUntilTheReset) {
    eng::RefPtr<eng::Node> real(eng::Node::create());
    int priority = 0;
    uint32_t goods = 0;
    // An installed class wins over recording, which is switched on below to show it. The lambda
    // refers to locals of this test, so the reset has to drop it before they go out of scope.
    SystemWindows::TreasureMapLayer.install([&](int p, uint32_t g) {
        priority = p;
        goods = g;
        return real.get();
    });
    SystemWindows::setRecording(true);
    EXPECT_EQ(SystemWindows::TreasureMapLayer.create(-133, 97002), real.get());
    EXPECT_EQ(priority, -133);
    EXPECT_EQ(goods, 97002u);

    eng::resetEngine();
    EXPECT_FALSE(SystemWindows::TreasureMapLayer.installed());
    EXPECT_FALSE(SystemWindows::recording());
    // The reset cleared the recording flag too; with it still set, this call would return a
    // recorded node instead of null.
    EXPECT_EQ(SystemWindows::TreasureMapLayer.create(-133, 97002), nullptr);
    SystemWindows::installAll();  // the real class again
    EXPECT_TRUE(SystemWindows::TreasureMapLayer.installed());
}

TEST_F(SystemWindowsTest, TheOneRegistrationFillsEverySlot) {
    SystemWindows::installAll();
    const auto slots = SystemWindows::slots();
    std::vector<std::string> classes;
    // The list has an entry for each slot, not for each class, so a class that can be opened with
    // two sets of arguments appears twice under the same name.
    for (const auto& [windowClass, installed] : slots) {
        EXPECT_TRUE(installed) << windowClass;
        classes.push_back(windowClass);
    }
    for (const char* named : {"qzCTaskTipView", "TreasureMapLayer", "LeagueSys", "SetSys"})
        EXPECT_NE(std::find(classes.begin(), classes.end(), named), classes.end()) << named;
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "ChatView"), 2);  // a channel, a private chat
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "qzNotEnoughGuideWnd"), 2);  // a kind, a text

    eng::resetEngine();
    // The slots are read again because the list above was taken before the reset and still says
    // installed.
    for (const auto& [windowClass, installed] : SystemWindows::slots()) EXPECT_FALSE(installed) << windowClass;
}

}  // namespace
