/*
 * Drives the jniUtil static-call helpers through a live JVM and checks their answers, their log
 * lines and what the Java side recorded. One group calls the game's own Java class and reads the
 * effects back through the channel class. The other calls probe methods that throw, answer null or
 * echo their arguments. Java-side state outlives a single test within a process, so the tests that
 * expect the configured values, such as server id 4 or a login not yet started, must run before
 * those that change them.
 */
#include "Net/jniUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JvmTest.h"
#include "engine/platform/Jni.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace jni_test;
using testing_support::LogCapture;
using testing_support::TempDir;
namespace fs = std::filesystem;

class JniMethodTest : public JvmTest {};

std::string channelText(const char* method) { return jniUtil::callStaticObjectFunc(kChannel, method, kText); }

TEST_F(JniMethodTest, TextMethodsAnswerTheConfiguredAccount) {
    struct Case {
        const char* method;
        const char* expected;
    };
    const Case cases[] = {
        {"getToken", "tok123"},       {"getMID", "mid-555"},      {"getSpId", "37"},
        {"getSvrId", "4"},            {"getGameId", "9"},         {"getVersionName", "2.3.4"},
        {"getIMSI", "460991234567890"}, {"getIMEI", "861234567890123"}, {"getPhoneManufacturer", "Maker"},
        {"getPhoneModel", "Model X"}, {"getPhoneSysVersion", "14"}, {"getPhonePx", "1600x960"},
    };
    LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, c.method, kText), c.expected) << c.method;
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()I"), 42);
    // The streamed text is evaluated only when the check fails, which is when the log has a first
    // line to show.
    EXPECT_TRUE(log.empty()) << log.lines().front();
}

TEST_F(JniMethodTest, LoginAnswersNotYetUntilLoginIsCalled) {
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getIsLoginSuccess", "()I"), 0);
    jniUtil::callStaticVoidFunc(kJniMethod, "login", "()V");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getIsLoginSuccess", "()I"), -1);
    // The account changes after login() was called and the next poll answers -2, so the result is
    // looked up at poll time and not fixed by login().
    setAccount("loginResult", "-2");
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getIsLoginSuccess", "()I"), -2);
}

TEST_F(JniMethodTest, SetSvrIdIsReadBackByGetSvrId) {
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "setSvrId", kTextArg, "1207");
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getSvrId", kText), "1207");
}

TEST_F(JniMethodTest, DeleteFileDeletesOnlyInsideAllowedFolders) {
    // Three folders with different rights: sdcard is allowed through the account, writable only
    // after allowJavaDeleteIn below, and outside not at all.
    TempDir sdcard, writable, outside;
    setAccount("sdcardPath", sdcard.path().string());
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getSdcardPath", kText), sdcard.path().string());
    std::string apk = sdcard.write("game.apk", "x");
    std::string idx = sdcard.write("game.apk.idx", "1        ");
    std::string zip = writable.write("res.zip", "z");
    std::string foreign = outside.write("keep.txt", "k");
    // This path starts with the text of the allowed folder but climbs out of it into the sibling
    // folder, so a plain prefix comparison would accept it.
    std::string escape = sdcard.str() + "../" + fs::path(outside.path()).filename().string() + "/keep.txt";
    // The link lies inside the allowed folder while its target lies outside, so the place of the
    // link alone must not decide.
    fs::create_symlink(foreign, sdcard.path() / "link");

    LogCapture log;
    const char* sig = kTextArg;
    for (const std::string& p : {apk, idx, zip, foreign, escape, (sdcard.path() / "link").string(), std::string()})
        jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", sig, p);
    EXPECT_FALSE(fs::exists(apk));
    EXPECT_FALSE(fs::exists(idx));
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_TRUE(fs::exists(foreign));
    // Of the seven paths, apk and idx are deleted, and zip, foreign, escape and the link are
    // refused, which makes four lines. The empty path adds no refusal.
    EXPECT_EQ(log.count("deleteFile refused"), 4u);

    // The zip refused above is deleted by the same call once its folder is registered, so
    // permission is judged on each call.
    ASSERT_TRUE(desktop::allowJavaDeleteIn(writable.path().string()));
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", sig, zip);
    EXPECT_FALSE(fs::exists(zip));
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "deleteFile", sig, writable.path().string());
    EXPECT_TRUE(fs::exists(writable.path())) << "folders are not deleted";
}

TEST_F(JniMethodTest, ApkInstallIsRecordedAndPolledAsAnInt) {
    EXPECT_FALSE(jniUtil::callStaticBoolFunc(kJniMethod, "getIsApkInstalled", "()I"));
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "openApkFile", kTextArg, "/sd/game.apk");
    EXPECT_EQ(channelText("lastApkPath"), "/sd/game.apk");
    EXPECT_TRUE(jniUtil::callStaticBoolFunc(kJniMethod, "getIsApkInstalled", "()I"));

    eng::JniStaticMethod set(kChannel, "setApkInstalled", "(I)V");
    ASSERT_TRUE(set);
    // Any non-zero int counts as true, so 7 and -1 both read as installed and just 0 does not. The
    // setter goes through the raw environment with an explicit jint, as the signature takes one
    // int.
    for (int answer : {0, 7, -1}) {
        set.env()->CallStaticVoidMethod(set.cls(), set.id(), static_cast<jint>(answer));
        EXPECT_EQ(jniUtil::callStaticBoolFunc(kJniMethod, "getIsApkInstalled", "()I"), answer != 0) << answer;
    }
}

TEST_F(JniMethodTest, ExitGameAsksTheHostToEnd) {
    // Clearing first makes sure that the request seen below comes from this exitGame call and not
    // from an earlier one.
    desktop::clearJavaExitRequest();
    jniUtil::callStaticVoidFunc(kJniMethod, "exitGame", "()V");
    EXPECT_TRUE(desktop::javaExitRequested());
    EXPECT_EQ(jniUtil::callStaticIntFunc(kChannel, "exitRequestCount", "()I"), 1);
}

TEST_F(JniMethodTest, PaymentRecordsTheOrderTextUnchanged) {
    // The emoji takes four bytes in real UTF-8 but is encoded differently in JNI's modified UTF-8,
    // so this text comes back unchanged only if both conversions handle real UTF-8.
    const std::string order = "order=88&名字=测试😀&x=\"y\"";
    std::string answer = jniUtil::callStaticObjectFuncWithPara(kJniMethod, "callSiPaymentMethod",
                                                               "(Ljava/lang/String;I)Ljava/lang/String;", order, 6);
    EXPECT_EQ(answer, "0");
    EXPECT_EQ(channelText("lastPaymentOrder"), order);
    EXPECT_EQ(jniUtil::callStaticIntFunc(kChannel, "lastPaymentValue", "()I"), 6);
}

// Each call shape, called once on a method; true when it answered the shape's default.
using ShapeCall = bool (*)(const char* className, const char* method);
// The order matters: the exception test pairs entry i with the i-th throwing probe method, whose
// signature must match. A new shape needs an entry in both lists and a higher count in the
// missing-method test. Void shapes have no default to compare, so returning at all counts as
// success.
const ShapeCall kEveryShape[] = {
    [](const char* c, const char* m) { return jniUtil::callStaticIntFunc(c, m, "()I") == -1; },
    [](const char* c, const char* m) { return jniUtil::callStaticObjectFunc(c, m, kText).empty(); },
    [](const char* c, const char* m) { return jniUtil::callStaticVoidFunc(c, m, "()V"), true; },
    [](const char* c, const char* m) { return !jniUtil::callStaticBoolFunc(c, m, "()Z"); },
    [](const char* c, const char* m) { return jniUtil::callStaticVoidFuncWithPara(c, m, kTextArg, "a"), true; },
    [](const char* c, const char* m) {
        return jniUtil::callStaticObjectFuncWithPara(c, m, "(Ljava/lang/String;I)Ljava/lang/String;", "a", 1).empty();
    },
    [](const char* c, const char* m) {
        return jniUtil::callStaticObjectFuncWithPara(c, m, "(Ljava/lang/String;II)Ljava/lang/String;", "a", 1, 2)
            .empty();
    },
    [](const char* c, const char* m) { return !jniUtil::callStaticBoolFuncWithPara(c, m, "(Ljava/lang/String;)Z", "a"); },
};

TEST_F(JniMethodTest, MissingMethodsLogAndAnswerTheShapeDefault) {
    LogCapture log;
    for (ShapeCall call : kEveryShape) EXPECT_TRUE(call(kJniMethod, "getNothing"));
    EXPECT_EQ(log.count("getNothing() func not exist!"), 8u);
    // Shapes with parameters log this line around a call that is made, so its absence shows that
    // the lookup failed first.
    EXPECT_FALSE(log.contains("calling function"));

    // A known name with another signature, and a class that is not there, are missing too.
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getVersionCode", "()J"), -1);
    EXPECT_EQ(jniUtil::callStaticObjectFunc("com/tarvel/org/Nowhere", "getToken", kText), "");
    EXPECT_EQ(log.count("getVersionCode() func not exist!"), 1u);
    EXPECT_EQ(log.count("getToken() func not exist!"), 1u);
    // A failed JNI lookup leaves a Java exception pending, and most JNI calls are not allowed
    // while one is. The helpers must therefore clear it before they return.
    EXPECT_FALSE(eng::jniEnv()->ExceptionCheck());
}

TEST_F(JniMethodTest, AShapeThatDoesNotFitTheSignatureIsNotCalled) {
    // These methods exist with exactly these signatures, so the lookup alone would succeed. JNI
    // does not check that the call function matches the return type, so the helper has to compare
    // them and refuse.
    LogCapture log;
    EXPECT_EQ(jniUtil::callStaticIntFunc(kJniMethod, "getToken", kText), -1);
    EXPECT_FALSE(jniUtil::callStaticBoolFunc(kJniMethod, "getToken", kText));
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kJniMethod, "getVersionCode", "()I"), "");
    EXPECT_EQ(log.count("does not fit its call"), 3u);
}

class ProbeTest : public JvmTest {};

TEST_F(ProbeTest, PendingExceptionsAreLoggedClearedAndAnswerTheDefault) {
    LogCapture log;
    // Listed in the order of kEveryShape, because the loop below pairs the two by index.
    const char* throwing[] = {"intThrows",      "textThrows",    "voidThrows",       "flagThrows",
                              "voidTextThrows", "textIntThrows", "textIntIntThrows", "flagTextThrows"};
    for (size_t i = 0; i < std::size(throwing); ++i) EXPECT_TRUE(kEveryShape[i](kProbe, throwing[i])) << throwing[i];
    for (const char* name : throwing) {
        std::string line = std::string("java exception in ") + name + "(): java.lang.IllegalStateException: boom in " + name;
        EXPECT_EQ(log.count(line), 1u) << name;
    }
    EXPECT_FALSE(eng::jniEnv()->ExceptionCheck());
    // The next call goes through as if nothing had happened.
    EXPECT_TRUE(jniUtil::callStaticBoolFunc(kProbe, "yes", "()Z"));
}

TEST_F(ProbeTest, ShapesPassTheirArgumentsAndReadTheirResults) {
    EXPECT_TRUE(jniUtil::callStaticBoolFunc(kProbe, "yes", "()Z"));
    EXPECT_FALSE(jniUtil::callStaticBoolFunc(kProbe, "no", "()Z"));
    EXPECT_EQ(jniUtil::callStaticObjectFunc(kProbe, "nothing", kText), "");
    // The negative number and the largest int show that both ints arrive in order and at full
    // width.
    EXPECT_EQ(jniUtil::callStaticObjectFuncWithPara(kProbe, "join", "(Ljava/lang/String;II)Ljava/lang/String;", "k",
                                                    -3, 2147483647), "k:-3:2147483647");
    // Capturing starts here so that the exact comparison below sees just the two isLong calls,
    // with two lines each.
    LogCapture log;
    EXPECT_TRUE(jniUtil::callStaticBoolFuncWithPara(kProbe, "isLong", "(Ljava/lang/String;)Z", "abcd"));
    EXPECT_FALSE(jniUtil::callStaticBoolFuncWithPara(kProbe, "isLong", "(Ljava/lang/String;)Z", "abc"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"calling function isLong()", "isLong() call finished ",
                                                     "calling function isLong()", "isLong() call finished "}));
}

// The text shapes that say whether the Java side took the call: a method that answers null or an
// empty text was reached; a missing method, a signature that does not fit and a throw were not.
TEST_F(ProbeTest, TheTryShapesTellAReachedMethodFromOneThatWasNot) {
    LogCapture quiet;
    // The expected value is an optional holding empty text, which differs from nullopt. A Java
    // null therefore counts as reached and reads as empty.
    EXPECT_EQ(jniUtil::tryStaticObjectFunc(kProbe, "nothing", kText), std::optional<std::string>(""));
    EXPECT_EQ(jniUtil::tryStaticObjectFuncWithPara(kProbe, "textIntThrows", "(Ljava/lang/String;I)Ljava/lang/String;",
                                                   "k", 1),
              std::nullopt);
    EXPECT_EQ(jniUtil::tryStaticObjectFunc(kProbe, "textThrows", kText), std::nullopt);
    EXPECT_EQ(jniUtil::tryStaticObjectFunc(kProbe, "missing", kText), std::nullopt);
    EXPECT_EQ(jniUtil::tryStaticObjectFunc(kProbe, "yes", "()Z"), std::nullopt);
    EXPECT_EQ(jniUtil::tryStaticObjectFuncWithPara(kProbe, "echo2", "(Ljava/lang/String;I)Ljava/lang/String;", "", 0),
              std::nullopt);
}

}  // namespace
