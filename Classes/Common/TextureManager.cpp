/*
 * Keeps one shared object that collects the names sent with "ADD_RESOURCE" and, on request, has
 * the texture cache drop its unused textures and then clears those names. The names have no say in
 * which textures go. The object subscribes in init and unsubscribes in its destructor, so the
 * notification centre must outlive it.
 */
#include "Common/TextureManager.h"

#include <cstring>

#include "Common/CharsetConverter.h"
#include "engine/base/Reset.h"
#include "engine/sprites/TextureCache.h"

namespace {
TextureManager* s_instance = nullptr;
}

TextureManager* TextureManager::sharedTextureManager() {
    // Hooks run in reverse order: registered after the centre's, the purge runs while it lives.
    static const bool hooked = (eng::NotificationCenter::shared(),
                                eng::registerResetHook([] { purgeTextureManager(); }), true);
    (void)hooked;
    if (!s_instance) {
        s_instance = new TextureManager();
        s_instance->init();
    }
    return s_instance;
}

void TextureManager::purgeTextureManager() {
    if (!s_instance) return;
    TextureManager* instance = s_instance;
    // Cleared before the release, so the static pointer never refers to an object being destroyed.
    s_instance = nullptr;
    instance->release();
}

bool TextureManager::init() {
    eng::NotificationCenter::shared().addObserver(this, &TextureManager::AddTexture, "ADD_RESOURCE");
    return true;
}

TextureManager::~TextureManager() { eng::NotificationCenter::shared().removeAllObservers(this); }

void TextureManager::RemoveTexture() {
    eng::TextureCache::shared().removeUnusedTextures();
    names_.clear();
}

void TextureManager::AddTexture(const eng::NotificationPayload& payload) {
    const char* name = static_cast<const char*>(payload.pointer());
    if (!name) return;
    // Reads at most 1025 bytes of the name, one more than utf8Prefix may keep, however long the
    // name is.
    std::string_view text(name, strnlen(name, kMaxNameBytes + 1));
    names_.emplace_back(CharsetConverter::utf8Prefix(text, kMaxNameBytes));
}
