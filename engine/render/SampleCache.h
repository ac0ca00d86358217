#pragma once
// The samples of pictures drawn the same way frame after frame, kept (a cache of scaled pictures, as
// 2-D compositors keep one): the HUD's art drawn smaller, and while the camera rests the map scrolled
// between pixels, the units and their names. A draw that mixes texels (bilinear, off texel centres) and
// was drawn with the same picture, texel map and pixels in an earlier frame has its samples taken once
// into a picture of its pixel box; from then on it is painted from that picture at whole pixels, a copy
// or a source-over without mixing. The samples are what the formulas sample (the picture's texels
// mixed, before the tint), so the pixels are those the draw paints without the cache.
//
// A translucent picture drawn source-over at whole pixels (a label, an icon) mixes nothing: from its
// second frame it is painted from the picture itself with the runs of its texels kept.
//
// A draw is kept from its second frame only, so a moving camera (every draw new each frame) builds
// nothing. What was not drawn for kForgetAfter frames goes, and no more than the budget (kBudgetBytes)
// of samples is kept: past that, draws paint as they would without the cache.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Raster.h"

namespace eng::raster {

class SampleCache {
public:
    static constexpr uint64_t kForgetAfter = 30;
    static constexpr std::size_t kBudgetBytes = std::size_t{32} << 20;
    // Samples taken in one frame at most (a crowd come to rest is kept over a few frames, not in one).
    static constexpr std::size_t kTakenPerFrame = std::size_t{2} << 20;

    explicit SampleCache(std::size_t budget = kBudgetBytes) : budget_(budget) {}

    // A frame begins: what was not drawn for kForgetAfter frames is let go.
    void nextFrame();
    // The paint of a draw over `box` (its pixels) from its kept samples, into `out`, and boxes of its
    // samples' opaque texels (in the samples' own pixels, bands of kBandRows rows: what the draw covers
    // where its tint is opaque); nothing when the draw is not kept (yet). `owner` keeps the draw's
    // picture, whose pixels do not change while it lives.
    const std::vector<PixelBox>* paintFromSamples(const Paint& paint, const PixelBox& box, const std::shared_ptr<Image>& owner,
                                                  Paint& out, PaintRoom& room);
    static constexpr int kBandRows = 8;
    std::size_t bytes() const { return bytes_; }
    std::size_t kept() const;

    // Whether the paint mixes texels somewhere: a picture sampled bilinear, not a translation to whole
    // pixels.
    static bool mixes(const Paint& paint);
    // Whether the paint is a translucent picture source-over, moved by whole texels exactly (each pixel its
    // texel as it stands).
    static bool overAtWholePixels(const Paint& paint);

private:
    // The picture, its texel map (the doubles as they are), the pixel box and the sample box.
    struct Key {
        uint64_t words[12];
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::weak_ptr<const Image> of;
        Image samples;  // none for a picture at whole pixels
        TexelRuns runs;
        std::vector<PixelBox> opaque;
        uint64_t lastFrame = 0;
        bool taken = false;  // false until the draw is seen again
    };
    static Key keyOf(const Paint& paint, const PixelBox& box);
    static Key pictureKeyOf(const Paint& paint);
    static std::size_t bytesOf(const Entry& e);
    // The draw's samples over its box, taken by the painting routines into the scratch picture (the
    // surface's coordinates, so that each pixel samples as in the draw) and copied out.
    void take(const Paint& paint, const PixelBox& box, Image& samples, PaintRoom& room);

    using Entries = std::unordered_map<Key, Entry, KeyHash>;
    // The entry of the key, made when there is none (`fresh`). A frame asks for the entries of its draws
    // in the order the last one did while the screen stays as it is: the one the last frame found at this
    // place in the order is tried first (one look at it instead of a hash and its bucket).
    Entries::value_type& find(const Key& key, bool& fresh);

    Entries entries_;
    std::vector<Entries::value_type*> found_, foundBefore_;  // this frame's and the last one's, in order
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t takenThisFrame_ = 0;
    uint64_t frame_ = 1;
    Image scratch_;
    std::vector<Span> rows_;
};

}  // namespace eng::raster
