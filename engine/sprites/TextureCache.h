#pragma once
// Textures by full path, sized from the picture file's header (any format of PictureFile.h) or from the
// size registry. The pixels are decoded once, by the renderer that draws them, and kept on the texture.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/PictureFile.h"
#include "engine/sprites/Texture.h"

namespace eng {

class TextureCache {
public:
    // Strict: a picture found nowhere gives no texture. Placeholder: it gives a stand-in of
    // kPlaceholderSize and the name is logged once; so does a file whose header is not readable.
    enum class Mode { Strict, Placeholder };
    static constexpr int kPlaceholderSize = 64;

    static TextureCache& shared();

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    // A registered size stands for an existing picture (formats without a header reader, fixtures).
    void registerPictureSize(std::string_view name, int width, int height);
    // From the file when it exists and its size can be read, else from the registry.
    std::optional<PictureSize> pictureSize(std::string_view name);

    // The cached texture, or a new one; null (strict) or a placeholder for a missing picture.
    // Placeholders are not cached, so a picture that turns up later is loaded then.
    Texture* addImage(std::string_view name);
    Texture* textureForKey(std::string_view name);
    void removeTexture(Texture* texture);
    void removeTextureForKey(std::string_view name);
    // Drops the textures only the cache still holds; ones in use stay.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }
    // After the GL context is recreated: headless each texture's size is read again. Counted.
    void reloadAllTextures();
    unsigned reloadCount() const { return reloads_; }
    // One log line per texture (key, reference count, size) and a total.
    void dumpCachedTextureInfo() const;

private:
    std::string keyFor(std::string_view name, const std::string& fullPath) const;
    // `why` says why a file that is there gave no size.
    std::optional<PictureSize> sizeFor(std::string_view name, const std::string& fullPath, std::string& why) const;

    Mode mode_ = Mode::Strict;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, PictureSize> registry_;
    std::set<std::string, std::less<>> loggedMissing_;
    unsigned reloads_ = 0;
};

}  // namespace eng
