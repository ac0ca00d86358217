/*
 * Takes desktop::Host from options to exit code within one process. Options are parsed from
 * arguments or filled in by hand, a Host is built and launched, the test gives the director a
 * scene, and run() plays frames until the time is up, a script event ends it or a signal arrives.
 * Results are read back from the engine's shared objects (director, files, settings) and the
 * captured log, so state outlives the Host that set it. Tests that run a second loop call
 * eng::resetEngine() first, because a finished run leaves the director ended. Environment
 * variables and signal handlers belong to the whole process and are put back by the test that
 * changes them.
 */
#include "desktop/Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Net/ConnectionHandler.h"
#include "Net/HttpUtil.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/PixelRenderer.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/time/Clock.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "NoDisplay.h"

namespace {

using desktop::Host;
using desktop::Options;

// Puts a program name in front, since parseOptions takes its arguments as main gets them. The list
// is taken by value, so the insertion does not touch the caller's.
bool parse(std::vector<const char*> args, Options& o, std::string& err) {
    args.insert(args.begin(), "game-desktop");
    return desktop::parseOptions(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(HostOptions, ParsesAndRefusesBadValues) {
    Options o;
    std::string err;
    ASSERT_TRUE(parse({"--frame", "1280x720", "--resources", "/tmp/res", "--data", "/tmp/d", "--seconds", "0.5",
                       "--game-server", "127.0.0.1:7001"},
                      o, err))
        << err;
    EXPECT_EQ(o.gameServer, "127.0.0.1:7001");
    EXPECT_EQ(o.frame, (eng::Size{1280, 720}));
    EXPECT_EQ(o.resources, "/tmp/res");
    EXPECT_EQ(o.data, "/tmp/d");
    EXPECT_DOUBLE_EQ(o.seconds, 0.5);
    // With no arguments parsing succeeds and leaves the defaults: 3 seconds, an 800x480 frame and
    // a window allowed.
    Options d;
    ASSERT_TRUE(parse({}, d, err));
    EXPECT_DOUBLE_EQ(d.seconds, 3);
    EXPECT_EQ(d.frame, (eng::Size{800, 480}));
    EXPECT_TRUE(d.gameServer.empty());
    EXPECT_EQ(d.shots, "build/release/shots");
    EXPECT_FALSE(d.headless);
    ASSERT_TRUE(parse({"--headless", "--shots", "/tmp/shots", "--art", "/tmp/art"}, d, err)) << err;
    EXPECT_TRUE(d.headless);
    EXPECT_EQ(d.shots, "/tmp/shots");
    EXPECT_EQ(d.art, "/tmp/art");
    // In order: a size without its second number, a zero width, letters for numbers, a negative
    // time, a time with a unit, a missing value, a script that cannot be read, an unknown option,
    // and again a missing value.
    for (auto bad : std::vector<std::vector<const char*>>{{"--frame", "1280"},
                                                          {"--frame", "0x720"},
                                                          {"--frame", "axb"},
                                                          {"--seconds", "-1"},
                                                          {"--seconds", "3s"},
                                                          {"--seconds"},
                                                          {"--script", "/nonexistent/input.txt"},
                                                          {"--colour", "red"},
                                                          {"--shots"}}) {
        Options x;
        EXPECT_FALSE(parse(bad, x, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

// Supplies launched hosts whose writable files go to a temporary folder that lasts as long as the
// test.
class HostTest : public testing_support::EngineTest {
protected:
    // Launches without app hooks, so no game start-up supplies a scene; the empty one has to be
    // given here, after launch() and before the caller's run(). Passing 0 seconds sets no time
    // limit.
    Host make(double seconds) {
        Options o;
        o.frame = {1024, 600};
        o.seconds = seconds;
        o.data = data_.str();
        o.javaBridge = false;  // this program runs no JVM
        Host h(o);
        h.launch();
        director().runWithScene(eng::Scene::create());
        return h;
    }

    testing_support::TempDir data_;
};

// The art folder only fills gaps: music/a.mp3 is in both folders and resolves to the resources,
// while bg1.jpg exists only in the art folder and is found there.
TEST_F(HostTest, LaunchSetsTheFoldersTheClockAndStandInPictures) {
    testing_support::TempDir assets, art;
    assets.write("music/a.mp3", "x");
    art.write("music/a.mp3", "y");
    art.write("scene/login/bg1.jpg", "y");
    Options o;
    o.resources = assets.path().string();
    o.art = art.path().string();
    // Neither level exists yet, so launch() has to create both. The path has no closing slash;
    // writablePath() is expected to add it.
    o.data = (data_.path() / "nested" / "data").string();
    o.javaBridge = false;
    // The two times bracket launch(). The engine clock is read only later, yet must not pass the
    // second one, so its reading has to be fixed during launch rather than taken afresh on each
    // call.
    auto before = std::chrono::system_clock::now();
    Host h(o);
    h.launch();
    auto after = std::chrono::system_clock::now();
    eng::FileUtils& files = eng::FileUtils::shared();
    EXPECT_EQ(files.packageRoot(), assets.str());
    EXPECT_EQ(files.fullPathForFilename("music/a.mp3"), assets.str() + "music/a.mp3");
    EXPECT_EQ(files.fullPathForFilename("scene/login/bg1.jpg"), art.str() + "scene/login/bg1.jpg");
    EXPECT_EQ(files.writablePath(), o.data + "/");
    EXPECT_TRUE(std::filesystem::is_directory(o.data));
    // Readings are the time of day, not the headless default.
    auto micros = [](auto t) {
        return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    };
    EXPECT_GE(eng::Clock::nowMicros(), micros(before));
    EXPECT_LE(eng::Clock::nowMicros(), micros(after));
    EXPECT_EQ(eng::TextureCache::shared().mode(), eng::TextureCache::Mode::Placeholder);
}

// A player's settings persist: without --data the host keeps to the user's own data folder.
TEST_F(HostTest, WithoutADataFolderTheUsersOwnIsUsed) {
    testing_support::TempDir home;
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.path().string().c_str(), 1);
    Options o;
    o.javaBridge = false;
    // The temporary Host is gone after this statement; the folder it chose is still set in the
    // shared FileUtils, where the checks find it.
    Host(o).launch();
    // An unset variable is unset again rather than set to an empty string, so later tests see the
    // environment they started with.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::FileUtils::shared().writablePath(), (home.path() / "game-desktop").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "game-desktop"));
}

// Launches twice on the same data folder. The first launch stores both addresses; the second has
// an empty gameServer, which must leave the stored one alone instead of blanking it.
TEST_F(HostTest, GameServerAddressIsStoredInTheDataFolderOnlyWhenGiven) {
    const std::string key = ConnectionHandler::kServerSetting;
    Options o;
    o.data = data_.str();
    o.javaBridge = false;
    o.gameServer = "127.0.0.1:40123";
    o.webService = "127.0.0.1:40124";
    Host(o).launch();
    EXPECT_EQ(eng::Settings::shared().getString(key), "127.0.0.1:40123");
    EXPECT_EQ(eng::Settings::shared().getString(HttpUtil::kHostSetting), "127.0.0.1:40124");
    // rfind with position 0 can match only at the start, so a result of 0 means the settings file
    // lies under the data folder.
    EXPECT_EQ(eng::Settings::shared().filePath().rfind(data_.str(), 0), 0u);
    EXPECT_EQ(ConnectionHandler::parseAddress(eng::Settings::shared().getString(key)).port, 40123);

    o.gameServer.clear();
    Host(o).launch();
    EXPECT_EQ(eng::Settings::shared().getString(key), "127.0.0.1:40123");  // kept from the earlier run
}

// The settings in the script's "# run:" line must be in place when the init hook runs, because
// start-up code may already read them.
TEST_F(HostTest, TheScriptHeadersSettingsAreStoredBeforeTheGameStarts) {
    testing_support::TempDir scripts;
    const std::string script = scripts.write("a.script", "# run: scenario=events.scenario has_first_enter_game=1\n0.1 exit\n");
    Options o;
    std::string err;
    ASSERT_TRUE(parse({"--script", script.c_str(), "--data", data_.str().c_str()}, o, err)) << err;
    EXPECT_EQ(o.scriptHeader.scenario, "events.scenario");
    o.javaBridge = false;
    // Neither the expected 1 nor the fallback 0 used in the hook, so a hook that never ran shows
    // as -1.
    int seen = -1;
    // The hook's lambda captures nothing, so it reaches the local variable through this static
    // pointer, which is valid only while the test runs.
    static int* seenAtInit = nullptr;
    seenAtInit = &seen;
    desktop::AppHooks hooks;
    hooks.init = [](int, int) { *seenAtInit = eng::Settings::shared().getInt("has_first_enter_game", 0); };
    Host(o, hooks).launch();
    EXPECT_EQ(seen, 1);
}

// Counts key presses and keeps touch positions in the order they arrive. Tests remove it from the
// dispatchers before letting go of it.
class BackKeyProbe : public eng::Ref, public eng::KeypadDelegate, public eng::TouchDelegate {
public:
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
    // Claims every touch it is offered; the scripted test expects the matching end to arrive here
    // too.
    bool touchBegan(eng::Touch* t) override {
        began.push_back(t->location());
        return true;
    }
    void touchEnded(eng::Touch* t) override { ended.push_back(t->location()); }
    int backs = 0;
    int menus = 0;
    std::vector<eng::Vec2> began, ended;
};

TEST_F(HostTest, WithoutADisplayNothingOpensNothingIsSaidAndTheRecorderStays) {
    // This program runs with DISPLAY and WAYLAND_DISPLAY cleared (NoDisplay.h).
    testing_support::LogCapture log;
    Host h = make(0.05);
    EXPECT_FALSE(h.hasWindow());
    // The recording renderer is still in place, so no other renderer took over at launch.
    EXPECT_NE(director().recorder(), nullptr);
    EXPECT_EQ(h.run(), 0);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("display"), std::string::npos) << line;
        EXPECT_EQ(line.find("window"), std::string::npos) << line;
    }
}

// With DISPLAY set, the headless host must not even try to open a window, so its log stays empty.
// The second host differs only in that flag: it tries, fails, logs one line and carries on without
// a window.
TEST_F(HostTest, HeadlessKeepsTheWindowShutAndADisplayThatCannotOpenIsSaidOnce) {
    setenv("DISPLAY", ":54321", 1);  // no server there
    testing_support::LogCapture log;
    Options o;
    o.data = data_.str();
    o.javaBridge = false;
    o.headless = true;
    Host quiet(o);
    quiet.launch();
    EXPECT_FALSE(quiet.hasWindow());
    EXPECT_TRUE(log.empty());
    o.headless = false;
    Host tried(o);
    tried.launch();
    EXPECT_FALSE(tried.hasWindow());
    EXPECT_EQ(log.count("no window"), 1u);
    // Cleared again because the other tests in this process count on having no display.
    unsetenv("DISPLAY");
}

// A script with shots needs real pixels, so launch() has to install the PixelRenderer even without
// a display. A shot saves the last frame drawn; one due before any frame logs a line and writes no
// file.
TEST_F(HostTest, ScriptShotsWriteTheFrameJustDrawnAsPng) {
    testing_support::TempDir shots;
    Options o;
    o.frame = {400, 240};  // half the design height: a pixel is two points
    o.seconds = 0;
    o.data = data_.str();
    o.javaBridge = false;
    // This subfolder does not exist yet; the host has to create it.
    o.shots = (shots.path() / "new").string();
    std::string err;
    ASSERT_TRUE(desktop::parseScript("0 shot early\n0.1 shot first\n0.2 shot second\n0.25 exit\n", o.script, err));
    testing_support::LogCapture log;
    Host h(o);
    h.launch();
    ASSERT_NE(dynamic_cast<eng::PixelRenderer*>(&director().renderer()), nullptr);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::ColorLayer::create(eng::Color4B{0, 0, 255, 255}, 100, 100));  // bottom left
    director().runWithScene(scene);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(log.count("no frame drawn"), 1u);  // the shot before the first frame
    EXPECT_FALSE(std::filesystem::exists(shots.path() / "new" / "early.png"));
    for (const char* name : {"first", "second"}) {
        std::string path = (shots.path() / "new" / (std::string(name) + ".png")).string();
        std::string why;
        EXPECT_EQ(eng::readPictureSize(path, why), (eng::PictureSize{400, 240})) << name;
        EXPECT_TRUE(log.contains("game-desktop: shot " + path + " at ")) << name;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<eng::Image> img = eng::decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(img.has_value());
        // At half a pixel per point the 100-point layer covers 50x50 pixels at the bottom left.
        // Image rows count from the top, so it fills x 0 to 49 and y 190 to 239: (10, 230) is
        // inside, (60, 230) is to its right and (10, 180) is above it.
        EXPECT_EQ(img->at(10, 230), eng::packRgba(0, 0, 255, 255));  // 100 points are 50 pixels
        EXPECT_EQ(img->at(60, 230), eng::packRgba(0, 0, 0, 255));
        EXPECT_EQ(img->at(10, 180), eng::packRgba(0, 0, 0, 255));
    }
}

TEST_F(HostTest, BackKeyReachesTheKeypadDelegates) {
    Host h = make(0.05);
    auto probe = eng::RefPtr<BackKeyProbe>::adopt(new BackKeyProbe());
    director().keypadDispatcher().addDelegate(probe.get());
    // Delivered at once: the loop is not running and no frame is needed.
    h.pressBack();
    EXPECT_EQ(probe->backs, 1);
    director().keypadDispatcher().removeDelegate(probe.get());
}

TEST_F(HostTest, RunsTheEmptySceneAndEndsCleanly) {
    testing_support::LogCapture log;
    Host h = make(0.05);
    // The height is fitted to 480 points: 600 / 480 = 1.25 pixels per point, so 1024 pixels make
    // 819.2 points.
    EXPECT_FLOAT_EQ(director().winSize().width, 1024 / 1.25f);
    EXPECT_EQ(h.run(), 0);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_GT(director().frameCount(), 0u);
    EXPECT_TRUE(log.contains("frames in"));
}

// The time limit still counts in the background, so the first run returns 0 without having drawn a
// frame.
TEST_F(HostTest, BackgroundStopsFramesAndForegroundRestartsThem) {
    Host h = make(0.05);
    h.enterBackground();
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(director().frameCount(), 0u);  // no frame ran while in the background
    eng::resetEngine();
    Host again = make(0.05);
    again.enterBackground();
    again.enterForeground();
    EXPECT_EQ(again.run(), 0);
    EXPECT_GT(director().frameCount(), 0u);
}

TEST_F(HostTest, SignalEndsTheLoopAfterTheCurrentFrame) {
    Host h = make(0);  // would run until stopped
    Host::installSignalHandlers();
    // The handlers must be installed first, as an unhandled SIGTERM would kill the test program.
    // The signal arrives before run(), which still draws one frame before it sees the request.
    std::raise(SIGTERM);
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(director().frameCount(), 1u);
    EXPECT_EQ(director().runningScene(), nullptr);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

namespace {

// Filled by the hooks below, whose lambdas capture nothing and so need a global. It has to be
// cleared before the host is built.
std::vector<std::string> g_calls;

// All the events are due at time 0, so they play in script order around a single frame, and the
// exit lets that frame finish.
TEST_F(HostTest, ScriptedEventsArePlayedAndExitEndsTheLoop) {
    Options o;
    o.seconds = 0;  // only the script ends it
    o.frame = {1000, 600};
    o.data = data_.str();
    o.javaBridge = false;
    std::string err;
    ASSERT_TRUE(desktop::parseScript("0 background\n0 foreground\n0 gl\n0 back\n0 menu\n"
                                     "0 down 3 100 50\n0 up 3 100 50\n0 exit\n",
                                     o.script, err))
        << err;
    g_calls.clear();
    Host h(o, {[](int w, int) { g_calls.push_back("init " + std::to_string(w)); },
               [] { g_calls.push_back("background"); }, [] { g_calls.push_back("foreground"); }});
    h.launch();
    director().setFrameSize(o.frame);  // what the app's start-up would do
    director().setDesignResolution({800, 480});
    director().runWithScene(eng::Scene::create());
    auto probe = eng::RefPtr<BackKeyProbe>::adopt(new BackKeyProbe());
    director().keypadDispatcher().addDelegate(probe.get());
    director().touchDispatcher().addTargetedDelegate(probe.get(), 0, true);

    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(director().frameCount(), 1u);
    // The GL-recreated path is a second native initialisation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init 1000", "background", "foreground", "init 1000"}));
    EXPECT_EQ(probe->backs, 1);
    EXPECT_EQ(probe->menus, 1);
    // Device pixels from the top left become design points from the bottom left (scale 600 / 480).
    const eng::Vec2 point{80, 440};
    // 100 / 1.25 = 80 across; 50 / 1.25 = 40 down from the top, which is 480 - 40 = 440 up from
    // the bottom.
    EXPECT_EQ(probe->began, (std::vector<eng::Vec2>{point}));
    EXPECT_EQ(probe->ended, (std::vector<eng::Vec2>{point}));
    director().keypadDispatcher().removeDelegate(probe.get());
    director().touchDispatcher().removeDelegate(probe.get());
}

// A host running a script of its own, with the back and menu keys counted.
class ScriptedHost : public HostTest {
protected:
    // Returns the exit code of run(). There is no time limit, so the script must end the run
    // itself, by an exit or by a wait that times out.
    int play(const char* script) {
        Options o;
        o.seconds = 0;
        o.data = data_.str();
        o.javaBridge = false;
        std::string err;
        EXPECT_TRUE(desktop::parseScript(script, o.script, err)) << err;
        Host h(o);
        h.launch();
        director().runWithScene(eng::Scene::create());
        director().keypadDispatcher().addDelegate(probe_.get());
        if (before_) before_();
        const int code = h.run();
        director().keypadDispatcher().removeDelegate(probe_.get());
        return code;
    }
    // One probe serves the whole test, so its counts add up over several calls of play().
    eng::RefPtr<BackKeyProbe> probe_ = eng::RefPtr<BackKeyProbe>::adopt(new BackKeyProbe());
    // Runs just before the loop starts, after launch and registration; left empty, it is skipped.
    std::function<void()> before_;
};

// A wait holds the script's clock until its line is logged (here from another thread); the later
// events keep their distance from it.
TEST_F(ScriptedHost, AWaitHoldsTheClockUntilItsLineIsLogged) {
    testing_support::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    std::thread door([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        eng::log("the door opens at last");
    });
    EXPECT_EQ(play("0 back\n0.05 wait 5 the door opens\n0.1 menu\n0.1 exit\n"), 0);
    door.join();
    // The line comes no sooner than 0.4 s after the start. The wait was due at 0.05 and the exit
    // at 0.1, so the exit follows 0.05 s after the line: 0.45 s at the least.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.45);
    EXPECT_EQ(probe_->backs, 1);
    EXPECT_EQ(probe_->menus, 1);
    EXPECT_TRUE(log.contains("game-desktop: waited "));
}

// Waits in a row find their lines in any order; a line logged before the event ahead of them does
// not count, and a wait whose line never comes ends the run with exit code 1.
TEST_F(ScriptedHost, WaitsInARowTakeTheirLinesInAnyOrderAndAMissingLineEndsTheRun) {
    // Contains the awaited text but is logged before the script's first event, so the wait still
    // times out after 0.3 s and the menu key is never played.
    before_ = [] { eng::log("too early: one"); };
    EXPECT_EQ(play("0 back\n0 wait 0.3 one\n0.1 menu\n"), 1);
    EXPECT_EQ(probe_->menus, 0);
    eng::resetEngine();
    before_ = nullptr;
    testing_support::LogCapture log;
    // Logged in the reverse order of the waits: "line two" appears while the first wait is still
    // looking for "one", and must be remembered for the second.
    std::thread lines([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        eng::log("line two");
        eng::log("line one");
    });
    EXPECT_EQ(play("0 back\n0 wait 2 one\n0 wait 2 two\n0.1 menu\n0.1 exit\n"), 0);
    lines.join();
    EXPECT_EQ(probe_->menus, 1);
}

// What the attached text field receives from the script.
struct TypingProbe : eng::TextInputDelegate {
    std::string text;
    void insertText(std::string_view t) override { text += t; }
    // Removes one byte, which is a whole character here because the script deletes the ASCII "b".
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
};

TEST_F(HostTest, ScriptedTypingReachesTheAttachedField) {
    Host h = make(0.05);
    TypingProbe field;
    ASSERT_TRUE(eng::TextInputDispatcher::shared().attach(&field));
    std::vector<desktop::ScriptEvent> events;
    std::string err;
    ASSERT_TRUE(desktop::parseScript("0 type 你好 ab\n0 delete\n", events, err)) << err;
    // Plays the events directly, without run(), so their times do not matter.
    for (const auto& e : events) h.play(e);
    EXPECT_EQ(field.text, "你好 a");
}

}  // namespace
