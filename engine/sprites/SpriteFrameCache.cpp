/*
 * Reads sprite sheets into a store of frames by name. Loading parses the property list, finds the
 * picture, turns each entry into frame values and keeps those that fit the picture. Two tables
 * work together: frames_ holds the frames, and sheets_ lists the names each sheet supplied.
 * Removing single frames leaves the lists alone, and the gap this opens makes the next load of
 * that sheet read it again.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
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
        // strchr would also match the terminating zero, but the loop condition has already ruled
        // that out. Braces and commas are merely skipped, so their nesting is not checked:
        // "{{1,2},{3,4}}" gives 1, 2, 3, 4.
        if (std::strchr("{}, \t\r\n", *p)) {
            ++p;
            continue;
        }
        char* end = nullptr;
        float f = std::strtof(p, &end);
        // No progress means text that is not a number; giving up here also keeps the loop from
        // running for ever.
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

// Swaps the ending and keeps the directory: "ui/menu.plist" becomes "ui/menu.png". A name without
// that ending just gains ".png".
std::string defaultTextureName(std::string_view plist) {
    std::string name(plist);
    constexpr std::string_view ext = ".plist";
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    return name + ".png";
}

// A number of format 0, or nothing.
std::optional<float> number(const PlistValue& entry, std::string_view key) {
    const PlistValue* v = entry.find(key);
    if (!v || !(v->isNumber() || v->isString())) return std::nullopt;
    return static_cast<float>(v->asDouble());
}

bool flag(const PlistValue& entry, std::string_view key) {
    const PlistValue* v = entry.find(key);
    return v && v->asBool();
}

// What a sheet says of one frame.
struct FrameKeys {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// Tells the layouts apart by their keys: "x" means separate numbers, "textureRect" the newer
// names, and otherwise "frame" is expected. Only the rectangle is required. A missing offset
// becomes zero and a missing original size falls back to the frame's own.
std::optional<FrameKeys> frameKeys(const PlistValue& entry) {
    FrameKeys k;
    if (entry.find("x")) {  // format 0
        auto x = number(entry, "x"), y = number(entry, "y"), w = number(entry, "width"), h = number(entry, "height");
        if (!x || !y || !w || !h) return std::nullopt;
        k.rect = Rect(*x, *y, *w, *h);
        k.offset = {number(entry, "offsetX").value_or(0), number(entry, "offsetY").value_or(0)};
        // Negative original sizes are accepted and lose their sign.
        k.original = {std::abs(number(entry, "originalWidth").value_or(*w)),
                      std::abs(number(entry, "originalHeight").value_or(*h))};
        return k;
    }
    const bool third = entry.find("textureRect") != nullptr;
    auto rect = numbers(entry.find(third ? "textureRect" : "frame"), 4);
    if (!rect) return std::nullopt;
    Size size((*rect)[2], (*rect)[3]);
    // In this layout a readable "spriteSize" overrides the size inside "textureRect"; the origin
    // still comes from the rectangle.
    if (auto s = numbers(entry.find("spriteSize"), 2); third && s) size = {(*s)[0], (*s)[1]};
    k.rect = Rect((*rect)[0], (*rect)[1], size.width, size.height);
    k.rotated = flag(entry, third ? "textureRotated" : "rotated");
    if (auto o = numbers(entry.find(third ? "spriteOffset" : "offset"), 2)) k.offset = {(*o)[0], (*o)[1]};
    k.original = size;
    if (auto s = numbers(entry.find(third ? "spriteSourceSize" : "sourceSize"), 2)) k.original = {(*s)[0], (*s)[1]};
    return k;
}

bool finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A rectangle of positive size whose texels (turned, for a rotated frame) lie inside the picture, with
// an offset and a source size that a picture's frame can have.
bool liesInside(const FrameKeys& k, const Texture& texture) {
    const Rect& r = k.rect;
    // strtof accepts "nan" and "inf", and comparisons with NaN are false, so the range checks
    // below would let NaN through.
    if (!finite({r.minX(), r.minY(), r.size.width, r.size.height, k.offset.x, k.offset.y, k.original.width,
                 k.original.height}))
        return false;
    constexpr float kLargest = 4.0f * kLargestPictureSide;
    if (std::abs(k.offset.x) > kLargest || std::abs(k.offset.y) > kLargest || k.original.width < 0 ||
        k.original.height < 0 || k.original.width > kLargest || k.original.height > kLargest)
        return false;
    // A rotated frame keeps its upright size but lies turned in the sheet: 30 x 50 at x = 100
    // covers 50 across and 30 down, so the picture must be at least 150 wide.
    const float across = k.rotated ? r.size.height : r.size.width, down = k.rotated ? r.size.width : r.size.height;
    if (r.minX() < 0 || r.minY() < 0 || across <= 0 || down <= 0) return false;
    // A placeholder's size says nothing about the real picture, so only the upper bounds are
    // waived.
    if (texture.isPlaceholder()) return true;
    return r.minX() + across <= texture.contentSize().width && r.minY() + down <= texture.contentSize().height;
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
    // A complete sheet is not read again, whatever texture the caller names this time.
    if (hasAllFramesOf(plist)) return true;
    std::optional<PlistValue> root = PropertyList::readFile(plist);
    const PlistValue* frames = root ? root->find("frames") : nullptr;
    if (!frames || !frames->isDictionary()) {
        log("sprite sheet not readable: %.*s", static_cast<int>(plist.size()), plist.data());
        return false;
    }
    // Keeps the picture alive through the loop, even when the caller or the texture cache holds no
    // other reference.
    RefPtr<Texture> sheetTexture(texture);
    if (!sheetTexture) {
        std::string file(textureFile);
        if (file.empty()) {
            const PlistValue* meta = root->find("metadata");
            const PlistValue* named = meta ? meta->find("textureFileName") : nullptr;
            // A name given in the sheet is relative to the sheet's directory. A textureFile from
            // the caller is used as it is.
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
    std::size_t dropped = 0;
    const std::string* firstDropped = nullptr;
    for (std::size_t i = 0; i < frames->keys().size(); ++i) {
        const std::string& name = frames->keys()[i];
        std::optional<FrameKeys> k = frameKeys(frames->items()[i]);
        if (!k || !liesInside(*k, *sheetTexture)) {
            if (!dropped++) firstDropped = &name;
            continue;
        }
        // A frame already stored under this name is replaced. Sprites showing the old one keep
        // their copied values.
        frames_[name] = SpriteFrame::create(sheetTexture.get(), k->rect, k->rotated, k->offset, k->original);
        names.push_back(name);
    }
    if (dropped)
        log("sprite sheet %.*s: %zu frames unreadable or outside its %dx%d picture dropped, the first %s",
            static_cast<int>(plist.size()), plist.data(), dropped, sheetTexture->pixelWidth(),
            sheetTexture->pixelHeight(), firstDropped->c_str());
    // Dropped frames do not fail the load; they are left out of the name list, so they do not
    // cause a reread either.
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string_view name) {
    if (!frame || name.empty()) return;
    frames_[std::string(name)] = frame;
}

// The pointer is borrowed from the cache; a caller that needs it beyond a removal must retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(std::string_view name) const {
    auto it = frames_.find(std::string(name));
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) { frames_.erase(std::string(name)); }

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view plist) {
    auto it = sheets_.find(std::string(plist));
    if (it == sheets_.end()) return;
    // Names whose frames are already gone are passed over harmlessly.
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means the cache holds the only reference. Sprites copy a frame's values rather
    // than keep it, so a frame on screen can be dropped here without changing the sprite.
    std::erase_if(frames_, [](const auto& e) { return e.second->retainCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

bool SpriteFrameCache::isSheetLoaded(std::string_view plist) const { return sheets_.contains(std::string(plist)); }

// A sheet with an empty name list counts as complete, while an unknown sheet does not.
bool SpriteFrameCache::hasAllFramesOf(std::string_view plist) const {
    auto it = sheets_.find(std::string(plist));
    return it != sheets_.end() && std::all_of(it->second.begin(), it->second.end(),
                                              [this](const std::string& name) { return frames_.contains(name); });
}

// Registers a made-up sheet without reading a property list, laying its frames side by side from
// the left. Sizes 10 x 20 and 30 x 15 give a 40 x 20 picture, with the second frame at x = 10.
void SpriteFrameCache::addTestSheet(std::string_view sheet, std::string_view texture,
                                    const std::vector<std::pair<std::string, Size>>& frames) {
    float width = 0, height = 0;
    for (const auto& f : frames) {
        width += f.second.width;
        height = std::max(height, f.second.height);
    }
    // The size is registered before addImage asks for the picture. An empty frame list still gives
    // a 1 x 1 picture.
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
