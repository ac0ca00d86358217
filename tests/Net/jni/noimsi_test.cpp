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
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getIMEI", kText), "861234567890123");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()I"), 42);
}

}  // namespace
