/*
 * Forwards the JNI exports to plain functions around one app object. The first init sets the frame
 * size, then creates and launches the app; while that app exists, later calls only run the GL
 * recreation path and leave their width and height unused. Pause and resume do nothing before the
 * first init. Shutdown drops the app and zeroes the counters, so the next init launches afresh.
 */
#include "NativeEntry.h"

#include <memory>

#include "AppDelegate.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Jni.h"
#include "engine/scene/Director.h"

namespace native_entry {
namespace {

std::unique_ptr<AppDelegate> g_app;
GlRecreation g_gl;

// A listener run by the notification finds the first four counters already raised and
// glDefaultRestores not yet.
void recreateGlResources() {
    ++g_gl.stateCacheInvalidations;
    ++g_gl.shaderReloads;
    ++g_gl.primitiveInits;
    ++g_gl.textureReloads;
    eng::NotificationCenter::shared().post("event_come_to_foreground");
    ++g_gl.glDefaultRestores;
}

}  // namespace

jint onLoad(JavaVM* vm) {
    if (vm) eng::adoptJavaVm(vm);
    eng::Analytics::shared().initJni(vm);
    return JNI_VERSION_1_4;
}

void onUnload(JavaVM*) { eng::Analytics::shared().releaseJni(); }

void init(int width, int height) {
    if (g_app) {
        recreateGlResources();
        return;
    }
    // Set before the app exists, so its launch code already finds the surface size.
    eng::Director::instance().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    g_app = std::make_unique<AppDelegate>();
    g_app->applicationDidFinishLaunching();
}

void enterBackground() {
    if (g_app) g_app->applicationDidEnterBackground();
}

void enterForeground() {
    if (g_app) g_app->applicationWillEnterForeground();
}

void shutdown() {
    g_app.reset();
    g_gl = {};
}

AppDelegate* app() { return g_app.get(); }

const GlRecreation& glRecreation() { return g_gl; }

}  // namespace native_entry

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) { return native_entry::onLoad(vm); }

JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) { native_entry::onUnload(vm); }

JNIEXPORT void JNICALL Java_com_tarvel_org_GameRenderer_nativeInit(JNIEnv*, jobject, jint w, jint h) {
    native_entry::init(w, h);
}

JNIEXPORT void JNICALL Java_com_tarvel_org_GameRenderer_nativeOnPause(JNIEnv*, jobject) {
    native_entry::enterBackground();
}

JNIEXPORT void JNICALL Java_com_tarvel_org_GameRenderer_nativeOnResume(JNIEnv*, jobject) {
    native_entry::enterForeground();
}

}  // extern "C"
