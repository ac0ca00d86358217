/*
 * Connects native code to a Java VM. g_vm holds the VM, set by createJavaVm() or adoptJavaVm(),
 * and jniEnv() derives the calling thread's environment from it; one of those two has to succeed
 * first, or lookups simply fail. JniStaticMethod and registerNatives() do their lookups inside a
 * JniLocalFrame. Failed lookups clear the Java exception, because most JNI functions must not be
 * called while one is pending.
 */
#include "engine/platform/Jni.h"

#include <atomic>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_createMutex;

// Detaches a thread this layer attached, when the thread ends.
struct ThreadAttachment {
    // Set only by jniEnv() after it attached the thread itself. On threads attached elsewhere it
    // stays null, so they are not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    // For U+1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
    // ten, 0x200, give 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
}

}  // namespace

bool createJavaVm(const std::string& classPath, const std::vector<std::string>& options) {
    std::lock_guard<std::mutex> lock(g_createMutex);
    JavaVM* existing = nullptr;
    jsize count = 0;
    // The JNI library is asked as well, since other code may have started a VM that g_vm does not
    // know.
    if (g_vm.load() || (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0)) {
        log("java vm already created, class path %s not used", classPath.c_str());
        return false;
    }
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    // The options point into the strings of texts, so texts must be complete before this loop and
    // outlive JNI_CreateJavaVM().
    for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        log("JNI_CreateJavaVM failed: %d", static_cast<int>(rc));
        return false;
    }
    g_vm = vm;
    return true;
}

void adoptJavaVm(JavaVM* vm) { g_vm = vm; }

JavaVM* javaVm() { return g_vm.load(); }

JNIEnv* jniEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Attaching helps only a detached thread; other results, such as an unsupported version, give
    // no environment.
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("AttachCurrentThread failed");
        return nullptr;
    }
    t_attachment.vm = vm;
    return env;
}

JniLocalFrame::JniLocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env_) pushed_ = env_->PushLocalFrame(capacity) == JNI_OK;
    // A failed push leaves an OutOfMemoryError pending, which would get in the way of the caller's
    // next JNI call.
    if (env_ && !pushed_) env_->ExceptionClear();
}

JniLocalFrame::~JniLocalFrame() {
    // Popping without a successful push would drop the references of an outer frame.
    if (pushed_) env_->PopLocalFrame(nullptr);
}

// Members are initialised in declaration order, so frame_ receives the env_ just obtained. Any
// failure leaves id_ null, which is what operator bool tests.
JniStaticMethod::JniStaticMethod(const char* className, const char* methodName, const char* signature)
    : env_(jniEnv()), frame_(env_) {
    if (!env_ || !frame_.ok() || !className || !methodName || !signature) return;
    cls_ = env_->FindClass(className);
    if (!cls_) {
        env_->ExceptionClear();
        return;
    }
    id_ = env_->GetStaticMethodID(cls_, methodName, signature);
    if (!id_) env_->ExceptionClear();
}

std::string jstringToUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!env || !text) return out;
    jsize len = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(len), u'\0');
    // This copies the units into the local buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, len, reinterpret_cast<jchar*>(units.data()));
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // half without its partner, also at the end of the text, takes the branch below.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

jstring utf8ToJstring(JNIEnv* env, std::string_view text) {
    if (!env) return nullptr;
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        appendUtf16(units, c.codePoint);
        // The loop relies on a length of at least 1, for malformed bytes too.
        i += c.length;
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    JniLocalFrame frame(env, 8);
    jthrowable thrown = env->ExceptionOccurred();
    // The throwable is fetched before this clears it, and toString() can be called only once
    // nothing is pending.
    env->ExceptionClear();
    std::string what = "(unknown)";
    jclass cls = thrown ? env->GetObjectClass(thrown) : nullptr;
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && text) what = jstringToUtf8(env, text);
    }
    // toString() may throw as well; then the text stays "(unknown)" and this second clear leaves
    // nothing pending.
    env->ExceptionClear();
    log("java exception in %s(): %s", where ? where : "", what.c_str());
    return true;
}

bool registerNatives(const char* className, const std::vector<JNINativeMethod>& methods) {
    JNIEnv* env = jniEnv();
    if (!env || !className) return false;
    JniLocalFrame frame(env, 4);
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        log("registerNatives: class %s not found", className);
        return false;
    }
    if (env->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size())) != JNI_OK) {
        clearPendingException(env, "RegisterNatives");
        log("registerNatives: %s has not every native method", className);
        return false;
    }
    return true;
}

}  // namespace eng
