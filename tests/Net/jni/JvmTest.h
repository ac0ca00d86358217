#pragma once
// Starts the process's one JVM (the host's way, natives bound) with the test class path.

#include <gtest/gtest.h>

#include <string>

#include "JavaVm.h"
#include "engine/platform/Jni.h"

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

// Changes one value of the stand-in's channel account for the rest of the process.
inline void setAccount(const std::string& key, const std::string& value) {
    eng::JniStaticMethod m(kChannel, "setAccountValue", "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_TRUE(m);
    m.env()->CallStaticVoidMethod(m.cls(), m.id(), eng::utf8ToJstring(m.env(), key),
                                  eng::utf8ToJstring(m.env(), value));
    ASSERT_FALSE(eng::clearPendingException(m.env(), "setAccountValue"));
}

}  // namespace jni_test
