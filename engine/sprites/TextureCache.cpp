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
namespace {
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<PictureSize> readPngSize(const std::string& path) {
    // Signature (8), then the first chunk, which must be IHDR: length (4), type (4), width, height.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t w = bigEndian32(head + 16);
    uint32_t h = bigEndian32(head + 20);
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

TextureCache& TextureCache::shared() { return sharedInstance<TextureCache>(); }

void TextureCache::registerPictureSize(std::string_view name, int width, int height) {
    if (name.empty() || width <= 0 || height <= 0) {
        logAssert(false, "picture size needs a name and a positive size");
        return;
    }
    registry_[std::string(name)] = PictureSize{width, height};
}

std::optional<PictureSize> TextureCache::pictureSize(std::string_view name) {
    return sizeFor(name, FileUtils::shared().fullPathForFilename(name));
}

std::optional<PictureSize> TextureCache::sizeFor(std::string_view name, const std::string& full) const {
    if (!full.empty()) {
        if (auto png = readPngSize(full)) return png;
    }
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
    if (std::optional<PictureSize> size = sizeFor(name, full)) {
        Texture* texture = Texture::create(key, size->width, size->height);
        textures_[key] = texture;
        return texture;
    }
    if (mode_ == Mode::Strict) return nullptr;
    if (loggedMissing_.insert(key).second) log("picture not found, using a placeholder: %s", key.c_str());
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
    std::erase_if(textures_, [](const auto& entry) { return entry.second->retainCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::reloadAllTextures() {
    ++reloads_;
    for (auto& [key, texture] : textures_)
        if (std::optional<PictureSize> size = sizeFor(key, key)) texture->setPixelSize(size->width, size->height);
}

void TextureCache::dumpCachedTextureInfo() const {
    long long bytes = 0;
    for (const auto& [key, texture] : textures_) {
        // The cache's own reference is not counted.
        log("\"%s\" rc=%u %dx%d", key.c_str(), texture->retainCount() - 1, texture->pixelWidth(),
            texture->pixelHeight());
        bytes += 4LL * texture->pixelWidth() * texture->pixelHeight();
    }
    log("TextureCache: %zu textures, %lld KB", textures_.size(), bytes / 1024);
}

}  // namespace eng
