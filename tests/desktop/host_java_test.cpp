// The host starts the app's Java side as the phone would, and the Java side's exitGame ends it.
#include "desktop/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JavaVm.h"
#include "LaunchedHost.h"
#include "Net/jniUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Jni.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using desktop::Host;
using desktop::Options;

constexpr const char* kJniMethod = "com/tarvel/org/JniMethod";

class HostJavaTest : public testing_support::EngineTest {
protected:
    Host launched(double seconds) {
        Options o;
        o.seconds = seconds;
        return host_test::launchedHost(o);
    }
};

TEST_F(HostJavaTest, LaunchStartsTheJavaSideOnTheHostsAccount) {
    ASSERT_EQ(eng::javaVm(), nullptr);
    testing_support::LogCapture log;
    Host h = launched(0.05);
    ASSERT_NE(eng::javaVm(), nullptr);
    EXPECT_FALSE(log.contains("did not start"));
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getSpId", "()Ljava/lang/String;"), "1");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()I"), 1);
    EXPECT_EQ(h.run(), 0);

    // An archive downloaded into the writable folder may be deleted; a file elsewhere may not.
    testing_support::TempDir outside;
    std::string archive = eng::FileUtils::shared().writablePath() + "res.zip";
    std::filesystem::create_directories(eng::FileUtils::shared().writablePath());
    std::ofstream(archive) << "zip";
    ASSERT_TRUE(std::filesystem::exists(archive));
    std::string other = outside.write("keep.txt", "x");
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", "(Ljava/lang/String;)V", archive);
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", "(Ljava/lang/String;)V", other);
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_TRUE(std::filesystem::exists(other));

    // A second launch in the same process keeps the JVM it finds.
    JavaVM* vm = eng::javaVm();
    eng::resetEngine();
    launched(0.05);
    EXPECT_EQ(eng::javaVm(), vm);
    EXPECT_FALSE(log.contains("already created"));
}

TEST_F(HostJavaTest, ExitGameEndsTheLoopAfterTheCurrentFrame) {
    Host h = launched(0);  // would run until stopped
    ASSERT_NE(eng::javaVm(), nullptr);
    jniUtil::callStaticVoidFunc(kJniMethod, "exitGame", "()V");
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(director().frameCount(), 1u);
    EXPECT_EQ(director().runningScene(), nullptr);

    // The request is spent: the next launch does not end at once.
    EXPECT_TRUE(desktop::javaExitRequested());
    eng::resetEngine();
    launched(0.05);
    EXPECT_FALSE(desktop::javaExitRequested());
}

}  // namespace
