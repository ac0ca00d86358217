/*
 * Turns picture names into shared textures that have a size but no pixels yet. A name is resolved
 * to a full path, which becomes the key; when no file is found the name itself is the key. The
 * size comes from the file's header, or else from the registry. Only textures with such a size
 * enter the map, which holds a reference to each, so lookups and removals by name build their key
 * through keyFor as addImage does.
 */
#include "engine/sprites/TextureCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"

namespace eng {

TextureCache& TextureCache::shared() { return sharedInstance<TextureCache>(); }

void TextureCache::registerPictureSize(std::string_view name, int width, int height) {
    if (name.empty() || width <= 0 || height <= 0) {
        logAssert(false, "picture size needs a name and a positive size");
        return;
    }
    registry_[std::string(name)] = PictureSize{width, height};
}

std::optional<PictureSize> TextureCache::pictureSize(std::string_view name) {
    std::string why;
    return sizeFor(name, FileUtils::shared().fullPathForFilename(name), why);
}

std::optional<PictureSize> TextureCache::sizeFor(std::string_view name, const std::string& full, std::string& why) const {
    if (!full.empty()) {
        if (auto size = readPictureSize(full, why)) return size;
    }
    // The name as the caller gave it is tried before the resolved path, so a size registered under
    // either form is found, also when the file exists but cannot be read.
    if (auto it = registry_.find(std::string(name)); it != registry_.end()) return it->second;
    if (auto it = registry_.find(full); !full.empty() && it != registry_.end()) return it->second;
    return std::nullopt;
}

std::string TextureCache::keyFor(std::string_view name, const std::string& fullPath) const {
    return fullPath.empty() ? std::string(name) : fullPath;
}

Texture* TextureCache::addImage(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string full = FileUtils::shared().fullPathForFilename(name);
    std::string key = keyFor(name, full);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    std::string why;
    if (std::optional<PictureSize> size = sizeFor(name, full, why)) {
        Texture* texture = Texture::create(key, size->width, size->height);
        textures_[key] = texture;
        return texture;
    }
    if (mode_ == Mode::Strict) return nullptr;
    if (loggedMissing_.insert(key).second) {
        if (full.empty())
            log("picture not found, using a placeholder: %s", key.c_str());
        else
            log("picture not readable, using a placeholder: %s (%s)", key.c_str(), why.c_str());
    }
    return Texture::create(key, kPlaceholderSize, kPlaceholderSize, true);
}

Texture* TextureCache::textureForKey(std::string_view name) {
    std::string key = keyFor(name, FileUtils::shared().fullPathForFilename(name));
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(std::string_view name) {
    textures_.erase(keyFor(name, FileUtils::shared().fullPathForFilename(name)));
}

void TextureCache::removeUnusedTextures() {
    // The map's own reference makes the 1, so any other owner keeps the texture here.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->retainCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::reloadAllTextures() {
    ++reloads_;
    std::string why;
    // The key stands in for both name and path, so a texture without a file is found again in the
    // registry. One whose size is no longer found keeps its old size and pixels.
    for (auto& [key, texture] : textures_)
        if (std::optional<PictureSize> size = sizeFor(key, key, why)) texture->setPixelSize(size->width, size->height);
}

void TextureCache::dumpCachedTextureInfo() const {
    long long bytes = 0;
    for (const auto& [key, texture] : textures_) {
        // The cache's own reference is not counted.
        log("\"%s\" rc=%u %dx%d", key.c_str(), texture->retainCount() - 1, texture->pixelWidth(),
            texture->pixelHeight());
        // Four bytes a pixel, summed in 64 bits: a 1024 by 1024 texture adds 4194304 bytes, or
        // 4096 KB.
        bytes += 4LL * texture->pixelWidth() * texture->pixelHeight();
    }
    log("TextureCache: %zu textures, %lld KB", textures_.size(), bytes / 1024);
}

}  // namespace eng
