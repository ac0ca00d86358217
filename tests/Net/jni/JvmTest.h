#pragma once
// Starts the process's one JVM (the host's way, natives bound) with the test class path.

#include <gtest/gtest.h>

#include "JavaVm.h"

namespace jni_test {

inline bool startTestJvm() {
    static const bool started = desktop::startJavaVm(JNI_TEST_CLASSPATH, JNI_TEST_CHANNEL);
    return started;
}

class JvmTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startTestJvm()); }
};

constexpr const char* kJniMethod = "com/tarvel/org/JniMethod";
constexpr const char* kChannel = "com/tarvel/org/DesktopChannel";
constexpr const char* kProbe = "com/tarvel/test/Probe";
constexpr const char* kText = "()Ljava/lang/String;";
constexpr const char* kTextArg = "(Ljava/lang/String;)V";

}  // namespace jni_test
