/*
 * Starts the JVM with the host's options and ties it to the host both ways: two native functions
 * take calls from Java, one call goes out to a static Java method, and an atomic flag carries the
 * exit request to whoever polls it.
 */
#include "JavaVm.h"

#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Jni.h"

namespace desktop {
namespace {

constexpr const char* kHostClass = "com/tarvel/org/DesktopHost";
constexpr const char* kChannelClass = "com/tarvel/org/DesktopChannel";

// Java may call the native function on a thread other than the polling one, hence the atomic.
std::atomic<bool> g_exitRequested{false};

void JNICALL nativeRequestExit(JNIEnv*, jclass) { g_exitRequested = true; }

void JNICALL nativeLog(JNIEnv* env, jclass, jstring line) { eng::logText(eng::jstringToUtf8(env, line)); }

}  // namespace

std::string standInClassPath() { return GAME_STANDIN_JAR; }

std::string defaultChannelFile() { return GAME_CHANNEL_FILE; }

bool startJavaVm(const std::string& classPath, const std::string& channelFile) {
    std::vector<std::string> options;
    if (!channelFile.empty()) options.push_back("-Dtarvel.channel=" + channelFile);
    if (!eng::createJavaVm(classPath, options)) return false;
    // The JDK's JNINativeMethod holds plain char pointers, to which string literals do not
    // convert, so names and signatures are arrays.
    char requestExit[] = "nativeRequestExit";
    char requestExitSig[] = "()V";
    char logName[] = "nativeLog";
    char logSig[] = "(Ljava/lang/String;)V";
    return eng::registerNatives(kHostClass, {
        {requestExit, requestExitSig, reinterpret_cast<void*>(&nativeRequestExit)},
        {logName, logSig, reinterpret_cast<void*>(&nativeLog)},
    });
}

bool allowJavaDeleteIn(const std::string& folder) {
    eng::JniStaticMethod m(kChannelClass, "allowDeleteIn", "(Ljava/lang/String;)V");
    if (!m) return false;
    m.env()->CallStaticVoidMethod(m.cls(), m.id(), eng::utf8ToJstring(m.env(), folder));
    // An exception left pending would make most later JNI calls illegal, so a throw is cleared
    // here and becomes false.
    return !eng::clearPendingException(m.env(), "allowDeleteIn");
}

bool javaExitRequested() { return g_exitRequested.load(); }

void clearJavaExitRequest() { g_exitRequested = false; }

}  // namespace desktop
