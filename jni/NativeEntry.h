#pragma once
// The native side of the app's entry points: library load and unload, the native initialisation
// with the surface size (the first one starts the app, later ones follow a GL context loss) and the
// life-cycle events. The JNI exports and the desktop host both call these.

#include <jni.h>

class AppDelegate;

namespace native_entry {

// Hands the VM to the engine's JNI support and to the analytics kit; the JNI version wanted.
jint onLoad(JavaVM* vm);
void onUnload(JavaVM* vm);
void init(int width, int height);
void enterBackground();
void enterForeground();
// The app ends: the app object is destroyed.
void shutdown();
AppDelegate* app();

// What the GL-recreated path did; each step but the notification is a no-op headless.
struct GlRecreation {
    int stateCacheInvalidations = 0;
    int shaderReloads = 0;
    int primitiveInits = 0;
    int textureReloads = 0;
    int glDefaultRestores = 0;
};
const GlRecreation& glRecreation();

}  // namespace native_entry
