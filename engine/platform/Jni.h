#pragma once
// The Java bridge: one JVM per process, the calling thread's environment, static-method lookup and
// text conversion between Java strings and UTF-8.

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Creates the process's JVM with the class path and further options ("-Dkey=value", ...). A JVM
// can be created only once per process: a later call logs and returns false, the first JVM stays.
bool createJavaVm(const std::string& classPath, const std::vector<std::string>& options = {});
// Adopts a JVM created by someone else (the device's loader hands one over).
void adoptJavaVm(JavaVM* vm);
JavaVM* javaVm();

// The calling thread's environment, attaching the thread on first use (it is detached when the
// thread ends); nullptr without a JVM.
JNIEnv* jniEnv();

// Local references made while it lives are dropped with it: the game thread never returns to Java,
// so nothing else would ever free them.
class JniLocalFrame {
public:
    explicit JniLocalFrame(JNIEnv* env, jint capacity = 16);
    ~JniLocalFrame();
    JniLocalFrame(const JniLocalFrame&) = delete;
    JniLocalFrame& operator=(const JniLocalFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

// A static method looked up by class ("a/b/C"), name and JNI signature on the calling thread's
// environment. A missing class or method reads as false and leaves no exception pending. Local
// references made while it lives (arguments, results) are dropped with it.
class JniStaticMethod {
public:
    JniStaticMethod(const char* className, const char* methodName, const char* signature);
    JniStaticMethod(const JniStaticMethod&) = delete;
    JniStaticMethod& operator=(const JniStaticMethod&) = delete;
    explicit operator bool() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }

private:
    JNIEnv* env_;
    JniLocalFrame frame_;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

// Conversion goes through UTF-16, not the JVM's modified UTF-8, so characters outside the basic
// plane and NUL survive; invalid UTF-8 input becomes U+FFFD.
std::string jstringToUtf8(JNIEnv* env, jstring text);
jstring utf8ToJstring(JNIEnv* env, std::string_view text);

// Logs a pending Java exception (with `where`, e.g. the method's name) and clears it. Returns true
// when there was one.
bool clearPendingException(JNIEnv* env, const char* where);

// Binds native methods of a Java class to C functions; false (logged) when the class or a method
// is missing.
bool registerNatives(const char* className, const std::vector<JNINativeMethod>& methods);

}  // namespace eng
