// A process that never created a JVM (every test program but the Java bridge's).
#include <gtest/gtest.h>

#include "Net/jniUtil.h"
#include "engine/platform/Jni.h"
#include "support/LogCapture.h"

namespace {

// Nothing here starts a JVM, so jniEnv() is null and the helpers must treat every call as a
// missing method. Using the JVM fixture in this program would break that precondition.
TEST(NoJvm, CallsAnswerTheShapeDefaultsAsForMissingMethods) {
    testing_support::LogCapture log;
    EXPECT_EQ(eng::jniEnv(), nullptr);
    EXPECT_EQ(jniUtil::callStaticIntFunc("com/tarvel/org/JniMethod", "getVersionCode", "()I"), -1);
    EXPECT_EQ(jniUtil::callStaticObjectFunc("com/tarvel/org/JniMethod", "getSpId", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(jniUtil::callStaticBoolFunc("com/tarvel/org/JniMethod", "getIsApkInstalled", "()I"));
    jniUtil::callStaticVoidFuncWithPara("com/tarvel/org/JniMethod", "deleteFile", "(Ljava/lang/String;)V", "/x");
    EXPECT_EQ(jniUtil::tryStaticObjectFunc("com/tarvel/org/JniMethod", "getSpId", "()Ljava/lang/String;"), std::nullopt)
        << "not reached, unlike an empty answer";
    // Five calls leave five lines in call order. getSpId appears twice because the try shape logs
    // a missing method just as the plain one does, and for the void call the line is the only
    // visible result.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"getVersionCode() func not exist!", "getSpId() func not exist!",
                                                     "getIsApkInstalled() func not exist!",
                                                     "deleteFile() func not exist!", "getSpId() func not exist!"}));
}

}  // namespace
