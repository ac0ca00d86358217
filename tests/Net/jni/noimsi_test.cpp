// A phone whose Java side has no getIMSI.
#include <gtest/gtest.h>

#include "JvmTest.h"
#include "Net/jniUtil.h"
#include "support/LogCapture.h"

namespace {

using namespace jni_test;

class NoImsiTest : public JvmTest {};

TEST_F(NoImsiTest, GetImsiIsMissingAndLoggedWhileTheRestAnswers) {
    testing_support::LogCapture log;
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getIMSI", kText), "");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"getIMSI() func not exist!"});
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getIMEI", kText), "860000000000000");
}

// The host's account logs in against the stand-in web service with no setup.
TEST_F(NoImsiTest, TheHostsAccountLogsInAtOnce) {
    testing_support::LogCapture log;
    jniUtil::callStaticVoidFunc(kJniMethod, "login", "()V");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getIsLoginSuccess", "()I"), 1);
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getToken", kText), "desktoptoken");
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getSpId", kText), "1");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()I"), 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
