// The update screen as the game starts it: under a running scene, against the stand-in web service
// on loopback, with the desktop's Java side doing the device's part.
#include "Login/UpdateLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/BagGlobalDataLogic.h"
#include "JvmTest.h"
#include "Login/UpdateScene.h"
#include "Login/qzGameNotice.h"
#include "Net/HttpUtil.h"
#include "Net/jniUtil.h"
#include "StandinWeb.h"
#include "ZipFixture.h"
#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace jni_test;
using testing_support::LogCapture;
using testing_support::TempDir;
using update_test::readFile;
using update_test::writeZip;

constexpr int64_t kFrame = 16667;

// Calls a static text method of the Java channel class by name; the tests use it to read back
// which package path was last handed to the installer.
std::string channelText(const char* method) {
    return jniUtil::callStaticObjectFunc(kChannel, method, kText);
}

// Each case follows the same path: serve() starts the web service, start() puts the screen into
// the running scene, runCheck() lets it ask for updates, and runInitApp() lets it install the data
// files and open the login screen. Time moves only through the director's advance(), except for
// the package download, which runs on a real thread and is waited for with waitForDownload().
class UpdateLayerTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        eng::resetEngine();
        eng::FileUtils& files = eng::FileUtils::shared();
        files.setWritablePath(writable.str());
        files.setPackageRoot(std::string(GAME_SOURCE_DIR) + "/Resources");
        // Files unpacked or copied into the writable Resources folder are found through this path,
        // which is also where the archive tests look for their results.
        files.setSearchPaths({writable.str() + "Resources/"});
        eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
        setAccount("sdcardPath", sdcard.path().string());
        jniUtil::callStaticVoidFuncWithPara(kChannel, "allowDeleteIn", kTextArg, writable.path().string());
        // Both are static and outlive the screen, so they are put back here and again in
        // TearDown(); otherwise one test's session or pending update would show up in the next.
        UpdateLayer::sessionId = "0";
        UpdateLayer::isHaveToUpdateVersion = false;
        director().runWithScene(eng::Scene::create());
        director().advance(kFrame);
    }
    void TearDown() override {
        // The screen goes first, while the service, the stores and the engine it works with still
        // exist. The engine is reset last, after the stores have been purged.
        director().runningScene()->removeAllChildren();
        web.stop();
        UpdateLayer::sessionId = "0";
        UpdateLayer::isHaveToUpdateVersion = false;
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        MessageHandler::purgeMessageHandler();
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }

    static eng::Director& director() { return eng::Director::instance(); }

    // Serves the answer lines and the root folder; the client finds the service through its setting.
    void serve(std::vector<std::string> lines, standin_web::Scenario scenario = {}) {
        // "{port}" in a line stands for the server's own port, which a test cannot know when it
        // writes the line, because the port is read only after start().
        scenario.updateLines = std::move(lines);
        scenario.root = root.path().string();
        web.setScenario(scenario);
        // ASSERT_TRUE needs a function returning void and leaves only serve(); the calling test
        // goes on, with the failure recorded.
        ASSERT_TRUE(web.start());
        eng::Settings::shared().setString(HttpUtil::kHostSetting, "127.0.0.1:" + std::to_string(web.port()));
    }

    // The screen in place, as the login background holds it.
    UpdateLayer* start() {
        UpdateLayer* layer = UpdateLayer::create();
        // A function that returns a value cannot use ASSERT, so a failed create() is recorded here
        // and the null goes back to the caller.
        EXPECT_NE(layer, nullptr);
        if (layer) director().runningScene()->addChild(layer);
        return layer;
    }
    // The check runs 0.1 s after the screen is built, the login screen 0.1 s after the check.
    static void runCheck() { director().advance(100000 + kFrame); }
    // The same time step as runCheck(), under its own name, so that a test can look at the screen
    // between the two. The extra frame makes sure the 0.1 s timer has run out: 116,667
    // microseconds in all.
    static void runInitApp() { director().advance(100000 + kFrame); }

    static std::string status(const UpdateLayer* layer) { return layer->statusLabel()->getString(); }
    // Looks only at the direct children and answers null while the login screen is not open, which
    // several tests use to show that it has not come yet.
    static qzGameNotice* loginScreen(const UpdateLayer* layer) {
        for (eng::Node* child : layer->children()) {
            if (auto* notice = dynamic_cast<qzGameNotice*>(child)) return notice;
        }
        return nullptr;
    }
    // The worker runs on its own thread; this only waits for it, bounded.
    static bool waitForDownload(const UpdateLayer* layer) {
        // 1000 rounds of 10 ms give the worker at most about 10 seconds. The state pointer is
        // tested first because it is null until a download has begun.
        for (int i = 0; i < 1000; ++i) {
            if (layer->downloadState() && layer->downloadState()->m_bDownloadComplete) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // One line per update check, with downloads left out, so counting the newlines counts the
    // checks.
    std::string updateRequests() const {
        std::string out;
        for (const auto& r : web.requests()) {
            if (r.target.starts_with("/update?")) out += r.target + "\n";
        }
        return out;
    }

    TempDir writable;
    TempDir sdcard;
    TempDir root;
    // Members are destroyed in reverse order, so the server declared last goes before the root
    // folder it serves from.
    standin_web::WebServer web;
};

TEST_F(UpdateLayerTest, StatusLineSitsInTheBottomRightCorner) {
    serve({"0"});
    UpdateLayer* layer = start();
    eng::TextLabel* label = layer->statusLabel();
    EXPECT_EQ(label->fontName(), "DFYuanW7-GB2312.ttf");
    EXPECT_EQ(label->fontSize(), 18);
    ASSERT_TRUE(label->stroke().has_value());
    EXPECT_EQ(label->stroke()->size, 1);
    // With the anchor at the label's own bottom right corner and the position at the window's, a
    // longer text grows to the left and stays on the screen.
    EXPECT_EQ(label->anchorPoint(), eng::Vec2(1, 0));
    EXPECT_EQ(label->position(), eng::Vec2(director().winSize().width, 0));
    EXPECT_EQ(status(layer), "正在检测更新...");
    // The Java side was given the folder without a trailing separator, and the screen's copy has
    // one: file names can be appended to it directly.
    EXPECT_EQ(std::string(layer->downloadPath()), sdcard.str());
}

TEST_F(UpdateLayerTest, SessionIdIsKeptAndTheLoginScreenOpensWhenUpToDate) {
    // "3," carries the session id and "0" says there is nothing newer. Both stand in one answer,
    // and each line is acted on.
    serve({"3,abc", "0"});
    LogCapture log;
    UpdateLayer* layer = start();
    runCheck();
    EXPECT_EQ(UpdateLayer::sessionId, "abc");
    EXPECT_EQ(status(layer), "游戏已是最新版本");
    EXPECT_NE(updateRequests().find("/update?uid="), std::string::npos);
    EXPECT_EQ(loginScreen(layer), nullptr);

    runInitApp();
    EXPECT_EQ(status(layer), "初始化资源成功");
    qzGameNotice* notice = loginScreen(layer);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->loginButton(), nullptr);
    EXPECT_TRUE(notice->loginButton()->isVisible());
    EXPECT_FALSE(UpdateLayer::isHaveToUpdateVersion);
    // The session id is the login's token: never in the log.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("abc"), std::string::npos) << line;
    // The login screen opens once.
    director().advance(1000000);
    // The status label and one login screen make two; a second opening would make three.
    EXPECT_EQ(layer->childrenCount(), 2u);
}

// Every line about the answer shows it bounded and escaped, the addresses without their session and
// token parts.
TEST_F(UpdateLayerTest, TheAnswerIsLoggedBoundedWithItsAddressesMasked) {
    // Port 1 refuses the download, so the address also passes through the failure path. The second
    // line is over 100,000 bytes long and framed by two control characters, which must not reach
    // the log as they are.
    serve({"1,http://127.0.0.1:1/pkg/game3.apk?sid=S3CRET&token=T0KEN", "\x1b" + std::string(100000, 'z') + "\x01"});
    LogCapture log;
    UpdateLayer* layer = start();
    runCheck();
    // The worker writes log lines too, so the log is read only once it has finished.
    ASSERT_TRUE(waitForDownload(layer));
    size_t total = 0;
    for (const std::string& line : log.lines()) {
        total += line.size();
        EXPECT_LT(line.size(), 700u);
        for (const char* hidden : {"S3CRET", "T0KEN", "\x1b", "\x01"}) EXPECT_EQ(line.find(hidden), std::string::npos) << line;
    }
    EXPECT_GE(log.count(" bytes)"), 3u);
    EXPECT_GE(log.count("sid=***&token=***"), 2u);
    // The whole log stays under a fifth of the 100,000-byte line in the answer, so that line
    // cannot have been logged in full, not even split into pieces.
    EXPECT_LT(total, 20000u);
}

TEST_F(UpdateLayerTest, WithoutAnAnswerTheLoginScreenStillOpensWithSessionIdZero) {
    standin_web::Scenario silent;
    silent.silent = true;
    // The session line is set up but never sent, so a session id still at "0" at the end shows
    // that nothing was read.
    serve({"3,abc"}, silent);
    UpdateLayer* layer = start();
    runCheck();
    EXPECT_EQ(status(layer), "正在检测更新...");
    runInitApp();
    EXPECT_NE(loginScreen(layer), nullptr);
    EXPECT_EQ(UpdateLayer::sessionId, "0");
}

TEST_F(UpdateLayerTest, AnAppPackageIsDownloadedInstalledAndRemoved) {
    std::string package(700000, 'P');
    root.write("pkg/game1.apk", package);
    serve({"1,http://127.0.0.1:{port}/pkg/game1.apk"});
    // Marks the data files as already installed. The announced package has to clear this mark, or
    // the old files would stay in use under the new version.
    eng::Settings::shared().setBool("isInitApp", true);
    UpdateLayer* layer = start();
    runCheck();
    EXPECT_TRUE(UpdateLayer::isHaveToUpdateVersion);
    // The default is the opposite of what is expected, here and in the check after runInitApp(),
    // so a setting that is simply absent cannot pass for the right value.
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", true));

    runInitApp();
    // The copy ran again because the package is new; the login screen comes without its button.
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
    EXPECT_EQ(status(layer), "正在安装更新...");
    qzGameNotice* notice = loginScreen(layer);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->loginButton(), nullptr);
    EXPECT_FALSE(notice->loginButton()->isVisible());

    ASSERT_TRUE(waitForDownload(layer));
    EXPECT_EQ(readFile(sdcard.path() / "game1.apk"), package);
    // From the download's end on the text never shows progress again.
    std::vector<std::string> seen;
    // Forty frames cover about 0.67 s, and only changes of the text are kept.
    for (int i = 0; i < 40; ++i) {
        director().advance(kFrame);
        if (seen.empty() || seen.back() != status(layer)) seen.push_back(status(layer));
    }
    EXPECT_EQ(seen.back(), "正在安装更新...");
    // Starts at 1 because the first text seen may still be the last progress line; once the text
    // has changed, progress must not come back.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].find("下载进度..."), std::string::npos) << seen[i];
    EXPECT_EQ(channelText("lastApkPath"), sdcard.str() + "game1.apk");

    // The installer reports done at its next poll: the package and its index go.
    director().advance(300000 + kFrame);
    EXPECT_FALSE(fs::exists(sdcard.path() / "game1.apk"));
    EXPECT_FALSE(fs::exists(sdcard.path() / "game1.apk.idx"));
}

TEST_F(UpdateLayerTest, AFailedPackageDownloadIsNotInstalled) {
    // Nothing listens on port 1.
    serve({"1,http://127.0.0.1:1/game2.apk"});
    UpdateLayer* layer = start();
    runCheck();
    // The done flag is set for a failed download as well, so the wait ends normally. Only the text
    // and the path given to the installer tell failure from success.
    ASSERT_TRUE(waitForDownload(layer));
    // The screen learns of the worker's end on its own timer, so the clock needs half a second
    // more before the text changes.
    director().advance(500000 + kFrame);
    EXPECT_EQ(status(layer), "下载更新失败...");
    // Compared with this test's own file and not with an empty text, so a path left on the Java
    // side by another test does no harm.
    EXPECT_NE(channelText("lastApkPath"), sdcard.str() + "game2.apk");
}

// The package and the archive are announced, but where they should be every request gets "404"
// with Content-Length 0: nothing counts as downloaded, nothing is installed or unpacked.
TEST_F(UpdateLayerTest, DownloadsAnsweredNotFoundAreNeitherInstalledNorUnpacked) {
    // A second server gives the 404 answers, because the first one still has to answer the update
    // check normally.
    standin_web::WebServer missing;
    standin_web::Scenario notFound;
    notFound.notFound = true;
    missing.setScenario(notFound);
    ASSERT_TRUE(missing.start());
    const std::string at = "http://127.0.0.1:" + std::to_string(missing.port());
    eng::Settings::shared().setString("resVer", "1.0.6");
    serve({"1," + at + "/pkg/game3.apk", "2,1.0.7," + at + "/res/patch.zip"});
    LogCapture log;
    UpdateLayer* layer = start();
    runCheck();
    // The archive is dealt with inside the check, so its outcome is settled here, while the
    // package still needs the wait below.
    EXPECT_FALSE(log.contains("unzip success ! "));
    EXPECT_FALSE(log.contains("Cannot open"));  // the unpack never started
    EXPECT_EQ(eng::Settings::shared().getString("resVer", "0"), "1.0.6");
    runInitApp();
    ASSERT_TRUE(waitForDownload(layer));
    director().advance(500000 + kFrame);
    EXPECT_EQ(status(layer), "下载更新失败...");
    EXPECT_NE(channelText("lastApkPath"), sdcard.str() + "game3.apk");
    EXPECT_FALSE(log.contains("call openApkFile finished "));
    // Neither an empty package nor an index file may stay behind, since either could be taken for
    // a started download later.
    EXPECT_TRUE(fs::is_empty(sdcard.path()));
    EXPECT_FALSE(fs::exists(writable.path() / "patch.zip"));
    // The downloader asks with HEAD first, and a 404 there must end the matter: a GET in this list
    // would mean it went on regardless.
    for (const auto& r : missing.requests()) EXPECT_EQ(r.method, "HEAD") << r.target;
    missing.stop();
}

// After a failed package download the login button comes back with a tip; it runs the check again,
// and a second failure shows the same tip.
TEST_F(UpdateLayerTest, AFailedPackageDownloadOffersTheCheckAgainFromTheLoginScreen) {
    serve({"1,http://127.0.0.1:1/game2.apk"});
    UpdateLayer* layer = start();
    runCheck();
    runInitApp();
    qzGameNotice* notice = loginScreen(layer);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->loginButton()->isVisible());
    // The second round starts from the state the first retry left, which shows that a retry can
    // itself fail and be offered again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitForDownload(layer));
        director().advance(500000 + kFrame);
        // Looked up afresh in each round, because the tap below removes the login screen and the
        // earlier pointer does not outlive it.
        notice = loginScreen(layer);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->loginButton()->isVisible());
        EXPECT_EQ(notice->tipText(), "下载更新失败,请点击重试");
        EXPECT_FALSE(UpdateLayer::isHaveToUpdateVersion);

        auto checksSoFar = [&] {
            const std::string all = updateRequests();
            return static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
        };
        const size_t checks = checksSoFar();
        const eng::Size size = notice->loginButton()->contentSize();
        const eng::Vec2 middle = notice->loginButton()->convertToWorldSpace({size.width / 2, size.height / 2});
        director().touchDispatcher().injectBegin({{1, middle}});
        director().touchDispatcher().injectEnd({{1, middle}});
        // The tap takes the login screen away at once, before the new check runs, so notice must
        // not be used again until it has been looked up.
        EXPECT_EQ(loginScreen(layer), nullptr);
        EXPECT_EQ(status(layer), "正在检测更新...");
        runCheck();
        EXPECT_EQ(checksSoFar(), checks + 1);
        EXPECT_TRUE(UpdateLayer::isHaveToUpdateVersion);
        runInitApp();
        notice = loginScreen(layer);
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->loginButton()->isVisible());
    }
    // Still one label and one login screen after three checks: nothing piles up from round to
    // round.
    EXPECT_EQ(layer->childrenCount(), 2u);
}

TEST_F(UpdateLayerTest, AResourceArchiveIsUnpackedIntoTheWritableFolderAndItsVersionKept) {
    writeZip(root.str() + "res/patch.zip", {{"Resources/newdir/", ""}, {"Resources/newdir/a.txt", "new data"}});
    serve({"2,1.0.7,http://127.0.0.1:{port}/res/patch.zip", "0"});
    LogCapture log;
    UpdateLayer* layer = start();
    runCheck();
    // No wait is needed before this line: unlike the package, the archive is fetched and unpacked
    // before runCheck() returns.
    EXPECT_TRUE(log.contains("unzip success ! "));
    EXPECT_TRUE(fs::is_directory(writable.path() / "Resources/newdir"));
    EXPECT_EQ(readFile(writable.path() / "Resources/newdir/a.txt"), "new data");
    EXPECT_EQ(eng::Settings::shared().getString("resVer", "0"), "1.0.7");
    // The archive and its index are only needed until the unpacking is done, and both are gone
    // from the writable folder afterwards.
    EXPECT_FALSE(fs::exists(writable.path() / "patch.zip"));
    EXPECT_FALSE(fs::exists(writable.path() / "patch.zip.idx"));
    EXPECT_FALSE(UpdateLayer::isHaveToUpdateVersion);
    runInitApp();
    EXPECT_NE(loginScreen(layer), nullptr);

    // The next check tells the service which resources the client has.
    director().runningScene()->removeAllChildren();
    // A new screen starts a new check, and the version in its request can only come from the
    // setting stored by the first one.
    start();
    runCheck();
    EXPECT_NE(updateRequests().find("&resver=1.0.7&"), std::string::npos);
}

TEST_F(UpdateLayerTest, ABrokenOrHostileArchiveKeepsTheOldVersion) {
    eng::Settings::shared().setString("resVer", "1.0.6");
    // The entry after the bad one has a harmless name, so its absence shows that the whole archive
    // is given up, not just one entry.
    writeZip(root.str() + "res/evil.zip", {{"../evil.txt", "x"}, {"Resources/after.txt", "y"}});
    root.write("res/bad.zip", "not a zip archive");
    // One archive opens but has an entry leading out of the folder, one is no zip file, and one
    // does not exist on the server. Each offers a higher version, and none may replace 1.0.6.
    serve({"2,1.0.7,http://127.0.0.1:{port}/res/evil.zip", "2,1.0.8,http://127.0.0.1:{port}/res/bad.zip",
           "2,1.0.9,http://127.0.0.1:{port}/res/missing.zip"});
    LogCapture log;
    start();
    runCheck();
    EXPECT_TRUE(log.contains("unzip failed ! "));
    EXPECT_FALSE(log.contains("unzip success ! "));
    EXPECT_FALSE(fs::exists(writable.path().parent_path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(writable.path() / "Resources/after.txt"));
    EXPECT_EQ(eng::Settings::shared().getString("resVer", "0"), "1.0.6");
    EXPECT_FALSE(fs::exists(writable.path() / "evil.zip"));
    EXPECT_FALSE(fs::exists(writable.path() / "bad.zip"));
}

// Lines the service should never send: each is passed over, and the login screen opens.
TEST_F(UpdateLayerTest, LinesWithoutAUsableAddressArePassedOver) {
    // With ".apk" this makes a file name of 44 characters, well formed and refused only for its
    // length. Other lines below end in a folder name such as "." or "..", or use port 99999, above
    // the highest possible 65535.
    const std::string longName(40, 'n');
    const std::vector<std::string> lines = {
        "1,nohost.apk",
        "1,http://127.0.0.1:{port}",
        "1,http://127.0.0.1:{port}/",
        "1,http://127.0.0.1:{port}/pkg/.",
        "1,http://127.0.0.1:{port}/" + longName + ".apk",
        "1,http://a-host-name-of-twenty.example/x.apk",
        "1,http://127.0.0.1:99999/x.apk",
        "2,1.0.7",
        "2,,http://127.0.0.1:{port}/x.zip",
        "2,1.0.7,http://127.0.0.1:{port}/..",
        "7,whatever",
        "",
        "3,",
    };
    serve(lines);
    LogCapture log;
    UpdateLayer* layer = start();
    runCheck();
    runInitApp();
    EXPECT_FALSE(UpdateLayer::isHaveToUpdateVersion);
    // Stricter than a failed download: a null state means that no download was even begun.
    EXPECT_EQ(layer->downloadState(), nullptr);
    EXPECT_EQ(UpdateLayer::sessionId, "0");
    EXPECT_EQ(eng::Settings::shared().getString("resVer", "0"), "0");
    EXPECT_NE(loginScreen(layer), nullptr);
    // The server saw nothing but update checks, so lines pointing at its own port were dropped
    // before any request was made.
    for (const auto& r : web.requests()) EXPECT_TRUE(r.target.starts_with("/update?")) << r.target;
}

// A folder the field cannot hold whole is not cut into another folder: nothing is fetched into it.
TEST_F(UpdateLayerTest, AnOverlongWritableFolderTakesNoArchive) {
    // Three parts keep each name below the usual limit of 255 bytes per folder name, while
    // together they add over 280 characters to the path.
    fs::path deep = writable.path() / std::string(120, 'd') / std::string(120, 'e') / std::string(40, 'f');
    fs::create_directories(deep);
    eng::FileUtils::shared().setWritablePath(deep.string());
    writeZip(root.str() + "res/patch.zip", {{"Resources/a.txt", "new"}});
    serve({"2,1.0.7,http://127.0.0.1:{port}/res/patch.zip"});
    UpdateLayer* layer = start();
    // An empty path marks the folder as unusable. A shortened one could name a different folder,
    // and the archive would be unpacked there.
    EXPECT_STREQ(layer->writablePath(), "");
    runCheck();
    for (const auto& r : web.requests()) EXPECT_TRUE(r.target.starts_with("/update?")) << r.target;
    EXPECT_EQ(eng::Settings::shared().getString("resVer", "0"), "0");
}

TEST_F(UpdateLayerTest, ASessionIdIsBoundedAndAnOverlongAnswerLosesItsCutLine) {
    std::string id = "s" + std::string(62, 'x') + "\xE4\xB8\xAD";  // the 3-byte character would pass 63
    serve({"3," + id});
    start();
    runCheck();
    EXPECT_EQ(UpdateLayer::sessionId, "s" + std::string(62, 'x'));
    director().runningScene()->removeAllChildren();
    web.stop();

    UpdateLayer::sessionId = "0";
    // The first line is 4091 bytes, so with a one-byte line end the second starts after 4092 and
    // the cut falls inside it. Taken as whole, a piece such as "3,la" would store a false session
    // id.
    serve({std::string(4090, '9') + "9", "3,late"});
    start();
    runCheck();
    EXPECT_EQ(UpdateLayer::sessionId, "0");
}

TEST_F(UpdateLayerTest, UncompressStatusNotificationsChangeTheText) {
    serve({"0"});
    UpdateLayer* layer = start();
    // 1 and 0 mark the start and the end of unpacking. Values above 100 carry a number on top of
    // 100, so 142 shows 42; 100 itself, 50 and -5 all show 0.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "解压缩资源中..."}, {0, "解压缩资源完成..."}, {142, "42"}, {100, "0"}, {50, "0"}, {-5, "0"}};
    for (const auto& [value, text] : cases) {
        eng::NotificationCenter::shared().post("notifyChangeUpdateStatusToUncompress",
                                               eng::NotificationPayload::ofInt(value));
        // Checked without advancing the clock, because post() runs the handler before it returns.
        EXPECT_EQ(status(layer), text) << value;
    }
    eng::NotificationCenter::shared().post("notifyGameUpdateVersionRcv");
    EXPECT_EQ(status(layer), "0");
    // Gone with the screen.
    director().runningScene()->removeAllChildren();
    // Nothing is left to compare here. The post must simply find no listener, since a handler
    // still registered would run on a destroyed screen.
    eng::NotificationCenter::shared().post("notifyChangeUpdateStatusToUncompress", eng::NotificationPayload::ofInt(1));
}

TEST_F(UpdateLayerTest, WhenTheDataFilesCannotBeInstalledTheLoginScreenNeverOpens) {
    // The server's root folder is empty and serves as a package without data files. The update
    // check does not need the package, so it still ends normally, and the failure shows only in
    // the next step.
    eng::FileUtils::shared().setPackageRoot(root.str());
    serve({"0"});
    UpdateLayer* layer = start();
    runCheck();
    EXPECT_EQ(status(layer), "游戏已是最新版本");
    runInitApp();
    EXPECT_EQ(status(layer), "初始化资源失败...");
    EXPECT_EQ(loginScreen(layer), nullptr);
}

// An empty file in the package has nothing to install: it is skipped, and no start stops at it.
TEST_F(UpdateLayerTest, AnEmptyPackagedDataFileKeepsNoStartFromTheLoginScreen) {
    TempDir package;
    // Works on a copy of the real resources, so that one file can be emptied without touching the
    // source tree.
    fs::copy(std::string(GAME_SOURCE_DIR) + "/Resources", package.path(), fs::copy_options::recursive);
    package.write("csv/PayBase.csv", "");
    eng::FileUtils::shared().setPackageRoot(package.str());
    serve({"0"});
    LogCapture log;
    // The first run installs the files; the second has to find them installed and go straight to
    // the login screen.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        UpdateLayer* layer = start();
        runCheck();
        runInitApp();
        EXPECT_EQ(status(layer), "初始化资源成功");
        EXPECT_NE(loginScreen(layer), nullptr);
        EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
        // The app ends; the next start builds everything anew.
        director().runningScene()->removeAllChildren();
        // Only the screen and the data stores go. The settings and the writable folder stay, as
        // they would on a device between two starts.
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    EXPECT_EQ(log.count("copy csv/PayBase.csv failed due to NULL data "), 1u);
    // Counted over both runs, so a second run that copied again would double the number.
    EXPECT_EQ(log.count("copying file: "), 69u);
    EXPECT_FALSE(fs::exists(writable.path() / "Resources/csv/PayBase.csv"));
}

// The screen shows the progress the worker writes into the data store.
TEST_F(UpdateLayerTest, TheDownloadRunsOnTheStoresDownloadState) {
    root.write("pkg/game3.apk", std::string(1000, 'P'));
    serve({"1,http://127.0.0.1:{port}/pkg/game3.apk"});
    // What an earlier download left: its done flag stays set, so a new download needs a state of its own.
    std::shared_ptr<DownloadState> earlier = GlobalDataMgr::sharedGlobalDataMgr()->getDownloadState();
    // A download that reused this state would look finished at once, and waitForDownload() would
    // return before the worker had done anything.
    earlier->m_bDownloadComplete = 1;
    UpdateLayer* layer = start();
    runCheck();
    ASSERT_NE(layer->downloadState(), nullptr);
    EXPECT_NE(layer->downloadState(), earlier);
    // The screen and the store have to share one object: the worker reports into it, and anyone
    // reading progress through the store sees the same numbers.
    EXPECT_EQ(layer->downloadState(), GlobalDataMgr::sharedGlobalDataMgr()->getDownloadState());
    ASSERT_TRUE(waitForDownload(layer));
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr()->getDownloadState()->m_nDownloadPercent.load(), 100u);
}

TEST_F(UpdateLayerTest, UpdateSceneHoldsOneUpdateScreen) {
    serve({"0"});
    eng::Scene* scene = UpdateScene::scene();
    ASSERT_NE(scene, nullptr);
    // The scene is only built here, not run; the point is that it comes with the update screen as
    // its one child.
    ASSERT_EQ(scene->childrenCount(), 1u);
    EXPECT_NE(dynamic_cast<UpdateLayer*>(scene->children().front()), nullptr);
}

}  // namespace
