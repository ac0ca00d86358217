#include "engine/render/SampleCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PixelFormulas.h"

namespace eng::raster {

namespace {

uint64_t bitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
uint64_t pairOf(int a, int b) { return static_cast<uint32_t>(a) | static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32; }

// Bands of kBandRows rows, each with the texels opaque in every one of its rows' longest opaque run.
std::vector<PixelBox> opaqueBands(const TexelRuns& runs, int height) {
    std::vector<PixelBox> bands;
    for (int y0 = 0; y0 < height; y0 += SampleCache::kBandRows) {
        const int y1 = std::min(height, y0 + SampleCache::kBandRows);
        int x0 = 0, x1 = INT32_MAX;
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            TexelRuns::Run longest{0, 0, TexelRuns::kOpaque};
            for (uint32_t k = runs.rowStart[y]; k < runs.rowStart[y + 1]; ++k)
                if (const TexelRuns::Run& r = runs.runs[k]; r.kind == TexelRuns::kOpaque && r.x1 - r.x0 > longest.x1 - longest.x0)
                    longest = r;
            x0 = std::max(x0, longest.x0), x1 = std::min(x1, longest.x1);
        }
        if (x1 - x0 >= TexelRuns::kShortest) bands.push_back({x0, y0, x1, y1});
    }
    return bands;
}

}  // namespace

std::size_t SampleCache::bytesOf(const Entry& e) {
    return e.samples.pixels.size() * sizeof(uint32_t) + e.runs.runs.size() * sizeof(TexelRuns::Run) +
           e.opaque.size() * sizeof(PixelBox);
}

bool SampleCache::mixes(const Paint& p) {
    if (p.kind != Paint::Kind::Picture || !p.bilinear) return false;
    using formula::fixed, formula::fixed64;
    const TexelMap& m = p.map;
    // A translation to whole pixels samples on texel centres: nothing to mix.
    const bool wholePixels = m.uy == 0 && m.vx == 0 && std::abs(fixed(m.ux)) == 65536 && std::abs(fixed(m.vy)) == 65536 &&
                             ((fixed64(m.ux * 0.5 + m.u0) - 32768) & 0xffff) == 0 &&
                             ((fixed64(m.vy * 0.5 + m.v0) - 32768) & 0xffff) == 0;
    return !wholePixels;
}

bool SampleCache::overAtWholePixels(const Paint& p) {
    return p.kind == Paint::Kind::Picture && !p.pictureOpaque && p.blend == kSourceOver && movedByWholeTexels(p.map);
}

std::size_t SampleCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = 0x9e3779b97f4a7c15u;
    for (uint64_t w : k.words) {
        h ^= w + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdu;
    }
    return static_cast<std::size_t>(h ^ (h >> 33));
}

// Upright draws whose rows step a texel a pixel (most: sprites, names, the map) are keyed by what their
// samples are made of, relative to their box, so that draws alike at other places share one picture of
// samples (a crowd of one kind of unit, the camera's fraction the same for all): along the rows, the box's
// first coordinate in 16.16 and the step, whole numbers the rows step on from exactly; down, the real
// value v0 + vy·y0 (the whole part and the fraction of v0, which a double holds exactly), which fixes
// every row's coordinate as rounded from vy·(y + ½) + v0. Other draws are keyed by their texel map and
// box as they are.
SampleCache::Key SampleCache::keyOf(const Paint& p, const PixelBox& box) {
    using formula::fixed, formula::fixed64;
    const TexelMap& m = p.map;
    const PixelBox& s = p.sampleBox;
    const uint64_t picture = reinterpret_cast<uintptr_t>(p.picture);
    if (m.uy == 0 && m.vx == 0 && (m.vy == 1 || m.vy == -1) && std::abs(m.v0) < 0x1p40) {
        const int32_t step = fixed(m.ux);
        const int64_t along = fixed64(m.ux * 0.5 + m.u0) + int64_t{step} * box.x0;
        const double whole = std::floor(m.v0), part = m.v0 - whole;
        const auto down = static_cast<int64_t>(whole) + (m.vy == 1 ? box.y0 : -box.y0);
        return {{picture, pairOf(s.x0, s.y0), pairOf(s.x1, s.y1), pairOf(box.x1 - box.x0, box.y1 - box.y0),
                 uint64_t{p.bilinear} | uint64_t{m.vy == 1} << 1 | 4, static_cast<uint32_t>(step),
                 static_cast<uint64_t>(along), static_cast<uint64_t>(down), bitsOf(part), 0, 0, 0}};
    }
    return {{picture, bitsOf(m.ux), bitsOf(m.uy), bitsOf(m.u0), bitsOf(m.vx), bitsOf(m.vy), bitsOf(m.v0),
             pairOf(box.x0, box.y0), pairOf(box.x1, box.y1), pairOf(s.x0, s.y0), pairOf(s.x1, s.y1), p.bilinear}};
}

// A picture's runs serve it wherever it is drawn: keyed by the picture and its sample box (the last word
// sets it apart from the samples' keys).
SampleCache::Key SampleCache::pictureKeyOf(const Paint& p) {
    const PixelBox& s = p.sampleBox;
    return {{reinterpret_cast<uintptr_t>(p.picture), pairOf(s.x0, s.y0), pairOf(s.x1, s.y1), 0, 0, 0, 0, 0, 0, 0, 0, 2}};
}

void SampleCache::nextFrame() {
    ++frame_;
    takenThisFrame_ = 0;
    foundBefore_.swap(found_);
    found_.clear();
    if (frame_ % 8 != 0) return;
    // What the last frame found was drawn then, so none of it goes here.
    std::erase_if(entries_, [this](const auto& e) {
        if (e.second.lastFrame + kForgetAfter >= frame_) return false;
        bytes_ -= bytesOf(e.second);
        return true;
    });
}

SampleCache::Entries::value_type& SampleCache::find(const Key& key, bool& fresh) {
    const std::size_t k = found_.size();
    Entries::value_type* e = k < foundBefore_.size() && foundBefore_[k]->first == key ? foundBefore_[k] : nullptr;
    fresh = false;
    if (!e) {
        auto [it, made] = entries_.try_emplace(key);
        e = &*it, fresh = made;
    }
    found_.push_back(e);
    return *e;
}

std::size_t SampleCache::kept() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.second.samples.empty(); }));
}

const std::vector<PixelBox>* SampleCache::paintFromSamples(const Paint& p, const PixelBox& box,
                                                           const std::shared_ptr<Image>& owner, Paint& out, PaintRoom& room) {
    const bool ofPicture = !mixes(p);
    if (box.empty() || (ofPicture && !overAtWholePixels(p))) return nullptr;
    bool fresh;
    Entry& e = find(ofPicture ? pictureKeyOf(p) : keyOf(p, box), fresh).second;
    // Another picture where a gone one was has a control block of its own (the gone one's is kept by `of`).
    if (fresh || e.of.owner_before(owner) || owner.owner_before(e.of)) {
        bytes_ -= bytesOf(e);
        e.samples = Image();
        e.runs = TexelRuns();
        e.opaque.clear();
        e.taken = false;
        e.of = owner;
        e.lastFrame = frame_;
        return nullptr;
    }
    if (!e.taken) {
        const PixelBox& over = ofPicture ? p.sampleBox : box;
        const std::size_t size = static_cast<std::size_t>(over.x1 - over.x0) * static_cast<std::size_t>(over.y1 - over.y0) * 4;
        const bool seenBefore = e.lastFrame != frame_;
        e.lastFrame = frame_;
        if (!seenBefore || bytes_ + size > budget_ || (takenThisFrame_ > 0 && takenThisFrame_ + size > kTakenPerFrame))
            return nullptr;
        takenThisFrame_ += size;
        if (ofPicture) {
            e.runs = runsOf(*p.picture, p.sampleBox);
        } else {
            take(p, box, e.samples, room);
            e.runs = runsOf(e.samples);
            e.opaque = opaqueBands(e.runs, e.samples.height);
        }
        e.taken = true;
        bytes_ += bytesOf(e);
    }
    e.lastFrame = frame_;
    if (ofPicture) {
        // Sample (x + u0, y + v0) at pixel (x, y), as the texel map says; nearest on texel centres is bilinear there.
        out = p;
        out.bilinear = false;
        out.turnedPicture = nullptr;
        out.runs = &e.runs;
        return &e.opaque;
    }
    // Sample (x − box.x0, y − box.y0) at pixel (x, y): nearest, on the samples' texel centres.
    out = p;
    out.picture = &e.samples;
    out.pictureOpaque = e.samples.opaque;
    out.turnedPicture = nullptr;
    out.bilinear = false;
    out.map = {1, 0, -static_cast<double>(box.x0), 0, 1, -static_cast<double>(box.y0)};
    out.sampleBox = {0, 0, e.samples.width, e.samples.height};
    out.runs = &e.runs;
    return &e.opaque;
}

void SampleCache::take(const Paint& p, const PixelBox& box, Image& samples, PaintRoom& room) {
    // Grown in steps of 256 pixels, as far as the surfaces drawn on reach (its pixels need no clearing:
    // the copy paints every one it is asked for).
    if (scratch_.width < box.x1 || scratch_.height < box.y1) {
        auto grown = [](int have, int need) { return std::max(have, (need + 255) / 256 * 256); };
        scratch_.width = grown(scratch_.width, box.x1), scratch_.height = grown(scratch_.height, box.y1);
        scratch_.pixels.resize(static_cast<std::size_t>(scratch_.width) * scratch_.height);
    }
    rows_.clear();
    for (int y = box.y0; y < box.y1; ++y) rows_.push_back({y, box.x0, box.x1});
    // Untinted and copied (source copy): each pixel is its sample as it stands.
    Paint copy = p;
    copy.colour = 0xffffffffu;
    copy.blend = kSourceCopy;
    paintSpans(scratch_, rows_.data(), rows_.size(), copy, room);
    const int w = box.x1 - box.x0;
    samples = Image();
    samples.width = w, samples.height = box.y1 - box.y0;
    samples.pixels.reserve(static_cast<std::size_t>(w) * samples.height);
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = scratch_.pixels.data() + static_cast<std::size_t>(y) * scratch_.width + box.x0;
        samples.pixels.insert(samples.pixels.end(), row, row + w);
    }
    // Opaque texels mix to full alpha.
    samples.opaque = p.pictureOpaque;
}

}  // namespace eng::raster
