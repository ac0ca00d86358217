#include "engine/sprites/SpriteFrameCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/PropertyList.h"
#include "engine/sprites/TextureCache.h"

namespace eng {
namespace {

// The numbers of a text such as "{{1,2},{3,4}}", or nothing unless there are exactly `count`.
std::optional<std::vector<float>> numbers(const PlistValue* v, std::size_t count) {
    if (!v || !v->isString()) return std::nullopt;
    std::vector<float> out;
    const std::string& s = v->asString();
    const char* p = s.c_str();
    while (*p) {
        if (std::strchr("{}, \t\r\n", *p)) {
            ++p;
            continue;
        }
        char* end = nullptr;
        float f = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        out.push_back(f);
        p = end;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::string directoryOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string defaultTextureName(std::string_view plist) {
    std::string name(plist);
    constexpr std::string_view ext = ".plist";
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    return name + ".png";
}

SpriteFrame* parseFrame(Texture* texture, const PlistValue& entry) {
    auto rect = numbers(entry.find("frame"), 4);
    if (!rect) return nullptr;
    Vec2 offset;
    if (auto o = numbers(entry.find("offset"), 2)) offset = {(*o)[0], (*o)[1]};
    Size original((*rect)[2], (*rect)[3]);
    if (auto s = numbers(entry.find("sourceSize"), 2)) original = {(*s)[0], (*s)[1]};
    const PlistValue* rotated = entry.find("rotated");
    return SpriteFrame::create(texture, Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]),
                               rotated && rotated->asBool(), offset, original);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() { return sharedInstance<SpriteFrameCache>(); }

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist) { return load(plist, {}, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist, std::string_view textureFile) {
    return load(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist, Texture* texture) {
    if (!texture) return false;
    return load(plist, {}, texture);
}

bool SpriteFrameCache::load(std::string_view plist, std::string_view textureFile, Texture* texture) {
    if (hasAllFramesOf(plist)) return true;
    std::optional<PlistValue> root = PropertyList::readFile(plist);
    const PlistValue* frames = root ? root->find("frames") : nullptr;
    if (!frames || !frames->isDictionary()) {
        log("sprite sheet not readable: %.*s", static_cast<int>(plist.size()), plist.data());
        return false;
    }
    RefPtr<Texture> sheetTexture(texture);
    if (!sheetTexture) {
        std::string file(textureFile);
        if (file.empty()) {
            const PlistValue* meta = root->find("metadata");
            const PlistValue* named = meta ? meta->find("textureFileName") : nullptr;
            file = named && !named->asString().empty() ? directoryOf(plist) + named->asString()
                                                       : defaultTextureName(plist);
        }
        sheetTexture = TextureCache::shared().addImage(file);
        if (!sheetTexture) {
            log("sprite sheet %.*s: picture not found: %s", static_cast<int>(plist.size()), plist.data(),
                file.c_str());
            return false;
        }
    }
    // A sheet read again after some of its frames were dropped lists its frames afresh.
    std::vector<std::string>& names = sheets_[std::string(plist)];
    names.clear();
    for (std::size_t i = 0; i < frames->keys().size(); ++i) {
        const std::string& name = frames->keys()[i];
        SpriteFrame* frame = parseFrame(sheetTexture.get(), frames->items()[i]);
        if (!frame) {
            log("sprite sheet %.*s: bad frame %s", static_cast<int>(plist.size()), plist.data(), name.c_str());
            continue;
        }
        frames_[name] = frame;
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string_view name) {
    if (!frame || name.empty()) return;
    frames_[std::string(name)] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(std::string_view name) const {
    auto it = frames_.find(std::string(name));
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) { frames_.erase(std::string(name)); }

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view plist) {
    auto it = sheets_.find(std::string(plist));
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::erase_if(frames_, [](const auto& e) { return e.second->retainCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

bool SpriteFrameCache::isSheetLoaded(std::string_view plist) const { return sheets_.contains(std::string(plist)); }

bool SpriteFrameCache::hasAllFramesOf(std::string_view plist) const {
    auto it = sheets_.find(std::string(plist));
    return it != sheets_.end() && std::all_of(it->second.begin(), it->second.end(),
                                              [this](const std::string& name) { return frames_.contains(name); });
}

void SpriteFrameCache::addTestSheet(std::string_view sheet, std::string_view texture,
                                    const std::vector<std::pair<std::string, Size>>& frames) {
    float width = 0, height = 0;
    for (const auto& f : frames) {
        width += f.second.width;
        height = std::max(height, f.second.height);
    }
    TextureCache::shared().registerPictureSize(texture, std::max(1, static_cast<int>(width)),
                                               std::max(1, static_cast<int>(height)));
    Texture* t = TextureCache::shared().addImage(texture);
    std::vector<std::string>& names = sheets_[std::string(sheet)];
    float x = 0;
    for (const auto& [name, size] : frames) {
        frames_[name] = SpriteFrame::create(t, Rect(x, 0, size.width, size.height));
        names.push_back(name);
        x += size.width;
    }
}

}  // namespace eng
