/*
 * Turns C++ calls into calls of static Java methods. Each function builds a Call, which looks the
 * method up and compares the return part of the signature with the type the function will read; a
 * Call that tests false ends the function with its default before anything runs in Java. Text
 * arguments are converted first, then the JNI call is made, and the exception check comes before
 * its result is used. No state outlives a single call.
 */
#include "Net/jniUtil.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Jni.h"

namespace {

enum class Result { Int, Text, Void, Flag };

// The result a shape reads must be the one the signature declares: a mismatched call would read
// the JVM's return slot as the wrong type.
bool fits(const char* signature, Result result) {
    // The return type is what follows the last ')'. For "(Ljava/lang/String;I)V" that leaves "V",
    // which fits Void and nothing else; a signature without ')' fits no shape.
    const char* close = std::strrchr(signature, ')');
    if (!close) return false;
    const char* ret = close + 1;
    switch (result) {
        case Result::Int: return std::strcmp(ret, "I") == 0;
        case Result::Text: return std::strcmp(ret, "Ljava/lang/String;") == 0;
        case Result::Void: return std::strcmp(ret, "V") == 0;
        // Java methods answering boolean or int both serve as flags, and flag() then picks the JNI
        // call that matches.
        case Result::Flag: return std::strcmp(ret, "Z") == 0 || std::strcmp(ret, "I") == 0;
    }
    return false;
}

// Needs a signature containing ')', since strrchr would otherwise hand strcmp a null pointer.
// Call's constructor has rejected such signatures by the time flag() gets here.
bool isBooleanResult(const char* signature) { return std::strcmp(std::strrchr(signature, ')'), ")Z") == 0; }

// The looked-up method, logged when it cannot be called.
class Call : public eng::JniStaticMethod {
public:
    Call(const char* className, const char* methodName, const char* signature, Result result)
        : JniStaticMethod(className, methodName, signature), name_(methodName ? methodName : "") {
        // The base operator is named explicitly because Call's own also looks at unfit_, and the
        // two failures are logged differently. The signature is examined only for a method that
        // was found.
        if (!eng::JniStaticMethod::operator bool()) {
            eng::log("%s() func not exist!", name_);
        } else if (!fits(signature, result)) {
            eng::log("%s() signature %s does not fit its call", name_, signature);
            unfit_ = true;
        }
    }
    explicit operator bool() const { return eng::JniStaticMethod::operator bool() && !unfit_; }

    // A text argument; nullptr (with the failure cleared and logged) when it cannot be made.
    jstring text(const std::string& value) const {
        // A failed conversion can leave a Java exception pending, and most JNI functions must not
        // be called in that state, so it is cleared before returning nullptr.
        jstring s = eng::utf8ToJstring(env(), value);
        if (!s) eng::clearPendingException(env(), name_);
        return s;
    }
    // True when the call threw; the exception is then logged and cleared.
    bool threw() const { return eng::clearPendingException(env(), name_); }
    // The text answered; nothing when the call threw.
    std::optional<std::string> result(jobject value) const {
        // The exception check comes first because the value means nothing after a throw. A Java
        // null without an exception becomes an empty text, so callers can tell "answered nothing"
        // from "failed".
        if (threw()) return std::nullopt;
        if (!value) return std::string();
        return eng::jstringToUtf8(env(), static_cast<jstring>(value));
    }
    // Runs the call as well as reading it. args may be nullptr for a method without parameters;
    // otherwise it must hold one jvalue for each parameter in the signature.
    bool flag(const char* signature, jvalue* args) const {
        bool set = isBooleanResult(signature) ? env()->CallStaticBooleanMethodA(cls(), id(), args) != JNI_FALSE
                                              : env()->CallStaticIntMethodA(cls(), id(), args) != 0;
        // threw() stands on the left so that it runs even when set is false; the other way round,
        // a false result would skip clearing a pending exception.
        return !threw() && set;
    }

private:
    // Borrowed, not copied: the caller's method name must outlive the Call. A null name is kept as
    // an empty text so that logging can use it.
    const char* name_;
    bool unfit_ = false;
};

}  // namespace

int jniUtil::callStaticIntFunc(const char* className, const char* methodName, const char* signature) {
    Call call(className, methodName, signature, Result::Int);
    if (!call) return -1;
    jint value = call.env()->CallStaticIntMethod(call.cls(), call.id());
    // A Java method that itself answers -1 cannot be told from a failed call here.
    return call.threw() ? -1 : value;
}

std::optional<std::string> jniUtil::tryStaticObjectFunc(const char* className, const char* methodName,
                                                        const char* signature) {
    Call call(className, methodName, signature, Result::Text);
    if (!call) return std::nullopt;
    return call.result(call.env()->CallStaticObjectMethod(call.cls(), call.id()));
}

std::string jniUtil::callStaticObjectFunc(const char* className, const char* methodName, const char* signature) {
    // Failure and an empty answer both come out as an empty text; callers that need the difference
    // use the try form.
    return tryStaticObjectFunc(className, methodName, signature).value_or(std::string());
}

void jniUtil::callStaticVoidFunc(const char* className, const char* methodName, const char* signature) {
    Call call(className, methodName, signature, Result::Void);
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.id());
    // Called for its side effect: with no result to guard, it still has to log and clear an
    // exception before the next JNI call.
    call.threw();
}

bool jniUtil::callStaticBoolFunc(const char* className, const char* methodName, const char* signature) {
    Call call(className, methodName, signature, Result::Flag);
    if (!call) return false;
    return call.flag(signature, nullptr);
}

void jniUtil::callStaticVoidFuncWithPara(const char* className, const char* methodName, const char* signature,
                                         const std::string& text) {
    Call call(className, methodName, signature, Result::Void);
    if (!call) return;
    jstring arg = call.text(text);
    if (!arg) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), arg);
    call.threw();
}

std::optional<std::string> jniUtil::tryStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                                const char* signature, const std::string& text,
                                                                int value) {
    Call call(className, methodName, signature, Result::Text);
    if (!call) return std::nullopt;
    jstring arg = call.text(text);
    if (!arg) return std::nullopt;
    // The arguments travel as C varargs, so nothing checks them against the signature; it has to
    // declare a String and an int, in that order. fits() looked at the return type alone. The cast
    // gives the exact type JNI reads.
    return call.result(call.env()->CallStaticObjectMethod(call.cls(), call.id(), arg, static_cast<jint>(value)));
}

std::string jniUtil::callStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                  const char* signature, const std::string& text, int value) {
    return tryStaticObjectFuncWithPara(className, methodName, signature, text, value).value_or(std::string());
}

std::string jniUtil::callStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                  const char* signature, const std::string& text, int first,
                                                  int second) {
    Call call(className, methodName, signature, Result::Text);
    if (!call) return {};
    jstring arg = call.text(text);
    if (!arg) return {};
    // Same rule with two ints: the parameter part must be "(Ljava/lang/String;II)", and first and
    // second arrive in that order.
    return call.result(call.env()->CallStaticObjectMethod(call.cls(), call.id(), arg, static_cast<jint>(first),
                                                          static_cast<jint>(second)))
        .value_or(std::string());
}

bool jniUtil::callStaticBoolFuncWithPara(const char* className, const char* methodName, const char* signature,
                                         const std::string& text) {
    Call call(className, methodName, signature, Result::Flag);
    if (!call) return false;
    jstring arg = call.text(text);
    if (!arg) return false;
    eng::log("calling function %s()", methodName);
    jvalue args[1];
    // An object argument goes into the l member of jvalue; flag() passes the array to the "A" form
    // of the call, which reads its elements by the signature's parameter types.
    args[0].l = arg;
    bool set = call.flag(signature, args);
    eng::log("%s() call finished ", methodName);
    return set;
}
