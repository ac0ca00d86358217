/*
 * Runs the game's own start-up under desktop::Host and checks what each change of state does to
 * the app, its audio, its scenes and its singletons. The native_entry functions are handed to the
 * Host as hooks: launch() leads to init, which creates the app, and the background and foreground
 * calls pass through the same way. Frames are stepped by hand instead of by run(), so a test sees
 * the state between two frames. Each test ends with native_entry::shutdown() before the engine is
 * torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Common/GlobalDataMgr.h"
#include "GameManager.h"
#include "Login/UpdateLayer.h"
#include "Login/qzCLoginBG.h"
#include "NativeEntry.h"
#include "Net/ConnectionHandler.h"
#include "desktop/Host.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "NoDisplay.h"

namespace {

using State = eng::AudioRecorder::State;

// Counts how often a notification arrives; the payload is ignored.
class Counter : public eng::Ref {
public:
    void onPost(const eng::NotificationPayload&) { ++posts; }
    int posts = 0;
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Has to follow the base SetUp. It also gives tests that launch no Host a writable folder
        // of their own.
        eng::FileUtils::shared().setWritablePath(dir_.str());
    }
    void TearDown() override {
        // Comes first, while the engine objects the game uses still exist. It also runs after
        // tests that never launched or have already shut down, so shutdown() must accept both.
        native_entry::shutdown();
        EngineTest::TearDown();
    }
    // Names no resources folder, so a test that needs packaged files sets up a package itself.
    desktop::Host makeHost() {
        desktop::Options o;
        o.frame = {960, 540};
        o.seconds = 0.05;
        o.data = dir_.str();
        o.javaBridge = false;
        return desktop::Host(o, {&native_entry::init, &native_entry::enterBackground, &native_entry::enterForeground});
    }
    // Dereferences without a check, so a recorder must be the installed audio whenever this is
    // called.
    static eng::AudioRecorder& audio() { return *eng::AudioRecorder::current(); }

    testing_support::TempDir dir_;
};

TEST_F(LifecycleTest, LaunchStartsTheGameWithTheFixedDesignSize) {
    desktop::Host host = makeHost();
    host.launch();
    ASSERT_NE(native_entry::app(), nullptr);
    EXPECT_EQ(director().frameSize(), (eng::Size{960, 540}));
    EXPECT_EQ(director().designResolution(), (eng::Size{800, 480}));
    EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60);
    EXPECT_FALSE(director().isDisplayingStats());
    EXPECT_EQ(eng::FileUtils::shared().searchPaths(), (std::vector<std::string>{dir_.str() + "Resources/"}));
    // A data file the update left in the writable folder wins over the packaged one.
    testing_support::TempDir package;
    package.write("csv/MapInfo.csv", "packaged");
    std::string updated = dir_.write("Resources/csv/MapInfo.csv", "updated");
    package.write("csv/only_packaged.csv", "packaged");
    eng::FileUtils::shared().setPackageRoot(package.str());
    // Both folders hold MapInfo.csv and the writable copy wins; the next file exists only in the
    // package, so the search falls through to it.
    EXPECT_EQ(eng::FileUtils::shared().fullPathForFilename("csv/MapInfo.csv"), updated);
    EXPECT_EQ(eng::FileUtils::shared().fullPathForFilename("csv/only_packaged.csv"), package.str() + "csv/only_packaged.csv");
    // The first scene is the login background with the update screen on it.
    director().step(16667);
    // The scene is looked up only after a step of 16667 microseconds, one frame at 60 per second,
    // since a scene handed to the director starts running with the next frame.
    ASSERT_NE(director().runningScene(), nullptr);
    ASSERT_EQ(director().runningScene()->childrenCount(), 1u);
    auto* background = dynamic_cast<qzCLoginBG*>(director().runningScene()->children()[0]);
    ASSERT_NE(background, nullptr);
    bool updateScreen = false;
    // Looks through all the children, so the update screen may sit at any position among them.
    for (eng::Node* child : background->children()) updateScreen |= dynamic_cast<UpdateLayer*>(child) != nullptr;
    EXPECT_TRUE(updateScreen);
    EXPECT_FALSE(ConnectionHandler::exists());  // the login road creates it
}

TEST_F(LifecycleTest, LoadingTheStoreAtStartStartsTheLoopedLoginMusic) {
    testing_support::TempDir package;
    std::string music = package.write("music/background/denglu.mp3", "x");
    desktop::Options o;
    // With the package known at launch, the music name resolves to a full path, which is what the
    // recorder is expected to hold.
    o.resources = package.str();
    o.data = dir_.str();
    o.seconds = 0.05;
    o.javaBridge = false;
    desktop::Host host(o, {&native_entry::init, &native_entry::enterBackground, &native_entry::enterForeground});
    host.launch();
    EXPECT_EQ(audio().music().path, music);
    EXPECT_TRUE(audio().music().loop);
    EXPECT_EQ(audio().music().state, State::Playing);
}

TEST_F(LifecycleTest, BackgroundStopsLoopMusicAndHeartbeatAndForegroundResumesThem) {
    desktop::Host host = makeHost();
    host.launch();
    // Started by hand so that there is certainly music to pause and resume.
    audio().playBackgroundMusic("music/background/denglu.mp3", true);

    host.enterBackground();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(audio().music().state, State::Paused);
    // The test first asks for the handler here, in the background, where its heartbeat must not be
    // scheduled; coming to the foreground has to schedule it.
    ConnectionHandler* conn = ConnectionHandler::sharedConnectionHandler();
    EXPECT_FALSE(conn->isScheduled(&ConnectionHandler::getTimeSync));
    uint64_t frames = director().frameCount();
    // A whole second, about 60 frames if the loop were running; none may be counted.
    director().advance(1000000);
    EXPECT_EQ(director().frameCount(), frames + 0);

    host.enterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(audio().music().state, State::Playing);
    EXPECT_TRUE(conn->isScheduled(&ConnectionHandler::getTimeSync));
}

// The GL context is recreated by calling native init again. With an app already present, that must
// reload textures, restore GL defaults and post one notification, keeping the same app and scene.
TEST_F(LifecycleTest, SecondNativeInitOnlyRecreatesGlResources) {
    desktop::Host host = makeHost();
    host.launch();
    AppDelegate* app = native_entry::app();
    auto counter = eng::RefPtr<Counter>::adopt(new Counter());
    eng::NotificationCenter::shared().addObserver(counter.get(), &Counter::onPost, "event_come_to_foreground");
    // Puts the first scene on, so there is a pointer to compare after the recreation.
    director().step(16667);
    eng::Scene* scene = director().runningScene();

    host.recreateGlContext();
    EXPECT_EQ(native_entry::app(), app);
    EXPECT_EQ(counter->posts, 1);
    EXPECT_EQ(native_entry::glRecreation().textureReloads, 1);
    EXPECT_EQ(native_entry::glRecreation().glDefaultRestores, 1);
    // A new scene would only show after another frame, hence the step before comparing.
    director().step(16667);
    EXPECT_EQ(director().runningScene(), scene);  // the game was not started again
    // The observer must be taken off before the counter is released at the end of the test.
    eng::NotificationCenter::shared().removeAllObservers(counter.get());
}

TEST_F(LifecycleTest, LibraryLoadAndUnloadReachTheAnalyticsKit) {
    EXPECT_EQ(native_entry::onLoad(nullptr), JNI_VERSION_1_4);
    native_entry::onUnload(nullptr);
    std::vector<std::string> ops;
    for (const auto& c : eng::Analytics::shared().calls()) ops.push_back(c.op);
    // Compares the whole list, so an extra call or a changed order fails too.
    EXPECT_EQ(ops, (std::vector<std::string>{"initJni", "releaseJni"}));
}

TEST_F(LifecycleTest, EndingTheAppEndsAudioAndPurgesTheSingletons) {
    desktop::Host host = makeHost();
    host.launch();
    // Created on purpose, so that shutdown has a handler to delete.
    ConnectionHandler::sharedConnectionHandler();
    // A mark that only the old store carries; a newly made one starts at 0.
    GlobalDataMgr::sharedGlobalDataMgr()->m_nPacketSeq = 9;
    native_entry::shutdown();
    EXPECT_EQ(native_entry::app(), nullptr);
    EXPECT_FALSE(ConnectionHandler::exists());
    EXPECT_EQ(audio().calls().back().op, "end");
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr()->m_nPacketSeq, 0u);  // a fresh store: the old one was deleted
}

// Only reads the list and deletes nothing, so it needs no fixture. The full order is fixed here:
// adding, renaming or moving a purge step means changing this list as well.
TEST(GameManagerPurge, DeletesTheSingletonsConnectionFirst) {
    std::vector<std::string> names;
    for (const auto& step : GameManager::purgeOrder()) names.push_back(step.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ConnectionHandler", "GlobalDataMgr", "MessageHandler", "KxFontManager",
                                               "ResourcesManager", "BagGlobalDataLogic", "SoundPlayer",
                                               "TextureManager"}));
}

}  // namespace
