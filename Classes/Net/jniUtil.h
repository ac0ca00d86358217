#pragma once
// Calls static methods of the app's Java side by class name ("com/tarvel/org/JniMethod"), method
// name and JNI signature, in a few call shapes. A missing method is logged as "<name>() func not
// exist!" and answered with the shape's default; so is a Java exception, which is logged and cleared.

#include <optional>
#include <string>

class jniUtil {
public:
    // The app's Java class of static helpers, and the signature of its text getters.
    static constexpr const char* kJniMethod = "com/tarvel/org/JniMethod";
    static constexpr const char* kTextSig = "()Ljava/lang/String;";

    // Defaults: -1, empty text, nothing, false.
    static int callStaticIntFunc(const char* className, const char* methodName, const char* signature);
    static std::string callStaticObjectFunc(const char* className, const char* methodName, const char* signature);
    static void callStaticVoidFunc(const char* className, const char* methodName, const char* signature);
    // True when the Java result (boolean or int) is non-zero.
    static bool callStaticBoolFunc(const char* className, const char* methodName, const char* signature);

    static void callStaticVoidFuncWithPara(const char* className, const char* methodName, const char* signature,
                                           const std::string& text);
    static std::string callStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                    const char* signature, const std::string& text, int value);
    // The same two text shapes for callers that must know whether the Java side took the call:
    // nothing when the class or method is missing, the signature does not fit or the call threw; an
    // empty text when the method answered one (or none).
    static std::optional<std::string> tryStaticObjectFunc(const char* className, const char* methodName,
                                                          const char* signature);
    static std::optional<std::string> tryStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                                  const char* signature, const std::string& text,
                                                                  int value);
    static std::string callStaticObjectFuncWithPara(const char* className, const char* methodName,
                                                    const char* signature, const std::string& text, int first,
                                                    int second);
    static bool callStaticBoolFuncWithPara(const char* className, const char* methodName, const char* signature,
                                           const std::string& text);
};
