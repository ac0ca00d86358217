/*
 * Checks the engine's JNI layer against a live JVM: text conversion in both directions, the
 * refusal of a second JVM, and how threads are attached and detached. The text tests go through
 * helpers that look up a static method, convert the argument and read the answer back. The fixture
 * starts the JVM before each test body, and because a process has just one, the tests here share
 * it.
 */
#include "engine/platform/Jni.h"

#include <gtest/gtest.h>

#include <thread>

#include "JvmTest.h"
#include "Net/jniUtil.h"
#include "support/LogCapture.h"

namespace {

using namespace jni_test;

class JniEngineTest : public JvmTest {};

std::string echo(const std::string& text) {
    eng::JniStaticMethod m(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    EXPECT_TRUE(m);
    jobject back = m.env()->CallStaticObjectMethod(m.cls(), m.id(), eng::utf8ToJstring(m.env(), text));
    EXPECT_FALSE(eng::clearPendingException(m.env(), "echo"));
    return eng::jstringToUtf8(m.env(), static_cast<jstring>(back));
}

int probeInt(const char* method, const std::string& text, int index = -1) {
    // The sign of index picks both the signature here and the call below. The two must agree,
    // because the JVM reads as many variadic arguments as the signature names.
    std::string sig = index < 0 ? "(Ljava/lang/String;)I" : "(Ljava/lang/String;I)I";
    eng::JniStaticMethod m(kProbe, method, sig.c_str());
    EXPECT_TRUE(m);
    jstring arg = eng::utf8ToJstring(m.env(), text);
    return index < 0 ? m.env()->CallStaticIntMethod(m.cls(), m.id(), arg)
                     : m.env()->CallStaticIntMethod(m.cls(), m.id(), arg, static_cast<jint>(index));
}

TEST_F(JniEngineTest, TextRoundTripsAsRealUtf8) {
    // The explicit length of 10 keeps the text behind the NUL; without it the string would end
    // after three characters.
    const std::string texts[] = {"", "plain", "游戏已是最新版本", "😀 outside the basic plane",
                                 std::string("nul\0inside", 10)};
    for (const std::string& t : texts) EXPECT_EQ(echo(t), t);
    // Java sees the characters, not the bytes: one surrogate pair for U+1F600, a NUL as one unit.
    EXPECT_EQ(probeInt("utf16Length", "😀"), 2);
    EXPECT_EQ(probeInt("codePoint", "😀", 0), 0x1F600);
    EXPECT_EQ(probeInt("utf16Length", std::string("a\0b", 3)), 3);
}

TEST_F(JniEngineTest, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    // U+FFFD in UTF-8. Each rejected byte becomes one of these, so the four bytes F4 90 80 80 give
    // four, not one for the sequence.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a\xFF" "b", "a" + r + "b"},                 // never valid
        {"\xC0\xAF", r + r},                          // overlong "/"
        {"\xED\xA0\x80", r + r + r},                  // encoded surrogate
        {"x\xE6\xB8", "x" + r + r},                   // cut short at the end
        {"\xF4\x90\x80\x80", r + r + r + r},          // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(echo(c.in), c.out);
}

TEST_F(JniEngineTest, OneJvmPerProcess) {
    testing_support::LogCapture log;
    EXPECT_FALSE(eng::createJavaVm("/elsewhere.jar"));
    EXPECT_TRUE(log.contains("java vm already created"));
    EXPECT_EQ(echo("still here"), "still here");
}

int javaThreads() { return jniUtil::callStaticIntFunc(kProbe, "threadCount", "()I"); }

TEST_F(JniEngineTest, AnotherThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    int before = javaThreads();
    std::string seen;
    int during = 0;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        EXPECT_EQ(eng::javaVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_EDETACHED);
        seen = jniUtil::callStaticObjectFunc(kJniMethod, "getGameId", kText);
        during = javaThreads();
    });
    // The join comes before the reads of seen and during, which the worker writes, and before the
    // last count, since the detach happens as the thread ends.
    worker.join();
    EXPECT_EQ(seen, "9");
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(javaThreads(), before);
}

}  // namespace
