#include "engine/render/PixelRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PictureFile.h"
#include "engine/render/StandInPictures.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Texture.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {

// What a texture's pixels were made as (Texture::Pixels::made); text pictures set the top bit.
constexpr uint64_t kFileTried = 1;
constexpr uint64_t kTargetSurface = 2;
constexpr int kLargestPicture = 4096;
constexpr std::size_t kStandInsKept = 32;  // a texture's stand-in boxes

using raster::Point;

class PixelTarget : public RenderTarget {
public:
    PixelTarget(int w, int h) : RenderTarget(w, h), surface(std::make_shared<Image>(w, h, 0)) {}
    void shownBy(Texture& texture) override {
        texture.pixels().image = surface;
        texture.pixels().made = kTargetSurface;
    }
    std::shared_ptr<Image> surface;
};

uint8_t byteOf(float unit) { return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

uint32_t straight(Color4F c) { return packRgba(byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)); }

// Premultiplying by a full alpha leaves every channel as it is.
constexpr bool fullAlphaKeepsChannels() {
    for (uint32_t x = 0; x < 256; ++x)
        if (mul255(x, 255) != x) return false;
    return true;
}
static_assert(fullAlphaKeepsChannels());

// The picture's own colour left as it is, faded by the opacity (premultiplied).
uint32_t vertexColour(Color3B c, uint8_t opacity) {
    return opacity == 255 ? packRgba(c.r, c.g, c.b, 255) : premultiplied(c.r, c.g, c.b, opacity);
}

// A text picture is drawn for one colour and scale (scale kept to 1/64).
uint64_t textKey(Color3B c, double scale) {
    auto s = static_cast<uint64_t>(std::lround(scale * 64));
    return (uint64_t{1} << 63) | (s << 24) | (uint64_t{c.r} << 16) | (uint64_t{c.g} << 8) | c.b;
}

// A picture decoded from its file, as its texture keeps it. A picture that is not opaque whole may be
// opaque in the parts its draws show (a frame's middle within its rounded corners): the few boxes
// asked are kept with what was found.
struct DecodedPicture : Image {
    explicit DecodedPicture(Image&& decoded) : Image(std::move(decoded)) {}
    bool opaqueIn(const raster::PixelBox& box) const {
        if (opaque || box.empty()) return opaque;
        for (const Known& k : known)
            if (k.box.x0 == box.x0 && k.box.y0 == box.y0 && k.box.x1 == box.x1 && k.box.y1 == box.y1) return k.opaque;
        bool all = true;
        for (int y = box.y0; y < box.y1 && all; ++y)
            for (int x = box.x0; x < box.x1 && all; ++x) all = alpha(at(x, y)) == 255;
        known[next++ % known.size()] = {box, all};
        return all;
    }
    struct Known {
        raster::PixelBox box;
        bool opaque = false;
    };
    mutable std::array<Known, 16> known;
    mutable std::size_t next = 0;
};

// The files whose pictures were decoded, and how often.
struct DecodeCount {
    unsigned pictures = 0;
    std::unordered_set<std::string> files;
};

DecodeCount& decodeCount() {
    static DecodeCount count;
    return count;
}

[[maybe_unused]] const bool kDecodeCountReset = (registerResetHook([] { decodeCount() = {}; }), true);

// Decodes a texture's file once; nothing when it has none.
const Image* filePixels(const Texture& texture) {
    Texture::Pixels& px = texture.pixels();
    if (px.made == 0) {
        px.made = kFileTried;
        if (!texture.isPlaceholder() && !texture.key().empty() && texture.text().empty()) {
            if (auto data = FileUtils::shared().getFileData(texture.key())) {
                ++decodeCount().pictures;
                decodeCount().files.insert(texture.key());
                std::string why;
                if (auto img = decodePicture(data->data(), data->size(), why))
                    px.image = std::make_shared<DecodedPicture>(std::move(*img));
                else
                    log("picture not readable: %s (%s)", texture.key().c_str(), why.c_str());
            }
        }
    }
    return px.made == kFileTried ? px.image.get() : nullptr;
}

int pictureSide(double pixels) {
    return std::clamp(static_cast<int>(std::lround(pixels)), 1, kLargestPicture);
}

// The pie of a radial progress over a rectangle: from twelve o'clock, clockwise by positive degrees.
std::vector<Vec2> sector(const Rect& r, float sweep) {
    const double hw = r.size.width / 2, hh = r.size.height / 2;
    const double cx = r.minX() + hw, cy = r.minY() + hh;
    auto boundary = [&](double degrees) {
        double t = degrees * std::numbers::pi / 180;
        double dx = std::sin(t), dy = std::cos(t);
        double k = std::min(std::abs(dx) > 1e-12 ? hw / std::abs(dx) : 1e300, std::abs(dy) > 1e-12 ? hh / std::abs(dy) : 1e300);
        return Vec2(static_cast<float>(cx + dx * k), static_cast<float>(cy + dy * k));
    };
    const double corner = std::atan2(hw, hh) * 180 / std::numbers::pi;
    struct Corner {
        double angle;
        Vec2 at;
    };
    const Corner corners[] = {{corner, Vec2(r.maxX(), r.maxY())},
                              {180 - corner, Vec2(r.maxX(), r.minY())},
                              {180 + corner, Vec2(r.minX(), r.minY())},
                              {360 - corner, Vec2(r.minX(), r.maxY())}};
    std::vector<Vec2> pts{Vec2(static_cast<float>(cx), static_cast<float>(cy)), boundary(0)};
    if (sweep > 0) {
        for (const Corner& c : corners)
            if (c.angle < sweep) pts.push_back(c.at);
    } else {
        for (auto it = std::rbegin(corners); it != std::rend(corners); ++it)
            if (it->angle > 360 + sweep) pts.push_back(it->at);
    }
    pts.push_back(boundary(sweep));
    return pts;
}

int roundSteps(double pixelRadius) {
    return std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * pixelRadius / 3)), 12, 128);
}

std::vector<Vec2> circle(Vec2 c, double r, int steps) {
    std::vector<Vec2> pts;
    for (int i = 0; i < steps; ++i) {
        double t = 2 * std::numbers::pi * i / steps;
        pts.emplace_back(static_cast<float>(c.x + r * std::cos(t)), static_cast<float>(c.y + r * std::sin(t)));
    }
    return pts;
}

// Two half circles joined: a segment with round ends.
std::vector<Vec2> capsule(Vec2 a, Vec2 b, double r, int steps) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1e-6) return circle(a, r, steps);
    double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    std::vector<Vec2> pts;
    const int half = steps / 2;
    for (int end = 0; end < 2; ++end) {
        Vec2 c = end == 0 ? b : a;
        for (int i = 0; i <= half; ++i) {
            double t = std::numbers::pi * (i + end * half) / half;
            pts.emplace_back(static_cast<float>(c.x + r * (nx * std::cos(t) + ux * std::sin(t))),
                             static_cast<float>(c.y + r * (ny * std::cos(t) + uy * std::sin(t))));
        }
    }
    return pts;
}

}  // namespace

struct PixelRenderer::Picture {
    const Image* image = nullptr;
    const std::shared_ptr<Image>* owner = nullptr;  // what keeps the image (through the draw call)
    double texelScale = 1;  // image texels per texture pixel
    bool standIn = false;   // the whole image stands for the quad; flips do not apply
    bool fixed = true;      // its pixels do not change while it lives (all but targets' surfaces)
    bool decoded = false;   // decoded from its file (a DecodedPicture)
};

PixelRenderer::PixelRenderer() = default;
PixelRenderer::~PixelRenderer() = default;

PixelRenderer::Decodes PixelRenderer::decodes() {
    return {decodeCount().pictures, static_cast<unsigned>(decodeCount().files.size())};
}

// --- frames, surfaces and targets ---

void PixelRenderer::beginFrame() {
    Renderer::beginFrame();
    const Director& d = Director::instance();
    int w = pictureSide(d.frameSize().width), h = pictureSide(d.frameSize().height);
    if (frame_.width != w || frame_.height != h) frame_ = Image(w, h, 0);
    scale_ = d.scale();
    // World to frame pixels: the frame's rows run down.
    framePixels_ = {scale_, 0, 0, -static_cast<double>(scale_), 0, static_cast<double>(frame_.height)};
    cleared_ = false;
    samples_.nextFrame();
    ops_.clear();
    kept_.clear();
    spans_.clear();
    calls_.clear();
}

void PixelRenderer::endFrame() {
    flush();
    // The turned copies of pictures gone go with them.
    std::erase_if(turned_, [](const auto& e) { return e.second.of.expired(); });
    lastCalls_.swap(calls_);
    calls_.clear();
}

std::unique_ptr<RenderTarget> PixelRenderer::createTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kLargestPicture || height > kLargestPicture) return nullptr;
    return std::make_unique<PixelTarget>(width, height);
}

const Image* PixelRenderer::targetPixels(const RenderTarget& target) {
    auto* t = dynamic_cast<const PixelTarget*>(&target);
    return t ? t->surface.get() : nullptr;
}

void PixelRenderer::bindTarget(RenderTarget& target) {
    flush();
    Renderer::bindTarget(target);
}

void PixelRenderer::unbindTarget() {
    flush();
    Renderer::unbindTarget();
}

Image& PixelRenderer::surface() {
    if (RenderTarget* t = boundTarget()) {
        if (auto* ours = dynamic_cast<PixelTarget*>(t)) return *ours->surface;
        static Image none;  // a target of another renderer takes nothing
        return none;
    }
    return frame_;
}

const Image& PixelRenderer::surface() const { return const_cast<PixelRenderer*>(this)->surface(); }

PixelRenderer::Affine PixelRenderer::toPixels() const {
    const AffineTransform& t = transform();
    static constexpr Affine kOwnPoints;  // a target's pixels are its points
    const Affine& p = boundTarget() ? kOwnPoints : framePixels_;
    Affine m{p.a * t.a + p.c * t.b, p.b * t.a + p.d * t.b, p.a * t.c + p.c * t.d,
             p.b * t.c + p.d * t.d, p.a * t.tx + p.c * t.ty + p.tx, p.b * t.tx + p.d * t.ty + p.ty};
    // Turns by whole quarters come out of float sines and cosines a hair off the axes (cos 90° is not 0):
    // such entries are taken as the 0 they stand for, so those draws stay upright rectangles.
    double largest = std::abs(m.a);  // compared in the order std::max of a list compares them
    largest = std::max(largest, std::abs(m.b));
    largest = std::max(largest, std::abs(m.c));
    largest = std::max(largest, std::abs(m.d));
    const double small = largest * 1e-6;
    if (std::abs(m.a) < small) m.a = 0;
    if (std::abs(m.b) < small) m.b = 0;
    if (std::abs(m.c) < small) m.c = 0;
    if (std::abs(m.d) < small) m.d = 0;
    return m;
}

const raster::PixelBox& PixelRenderer::scissor() {
    if (scissorFor_ != clipChanges()) {
        scissor_ = workScissor();
        scissorFor_ = clipChanges();
    }
    return scissor_;
}

raster::PixelBox PixelRenderer::workScissor() const {
    const Image& s = surface();
    raster::PixelBox box{0, 0, s.width, s.height};
    std::optional<Rect> c = clip();
    if (!c) return box;
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    raster::PixelBox cb;
    if (boundTarget())
        cb = {px(c->minX()), px(c->minY()), px(c->maxX()), px(c->maxY())};
    else
        cb = {px(c->minX() * scale_), s.height - px(c->maxY() * scale_), px(c->maxX() * scale_),
              s.height - px(c->minY() * scale_)};
    return box.intersection(cb);
}

void PixelRenderer::note(DrawCommand::Kind kind, const Node* node) {
    if (!boundTarget()) calls_.push_back({kind, node});
}

// --- drawing ---

void PixelRenderer::place(const Point* polygon, std::size_t count, const std::shared_ptr<Image>* keep) {
    if (surface().empty()) {
        ops_.pop_back();
        return;
    }
    if (!shortcuts_) {
        paintNow(polygon, count);
        return;
    }
    Op& op = ops_.back();
    // The picture is kept alive until drawn (once for a flush; most draws share a few pictures).
    op.kept = kNotKept;
    if (keep) {
        const auto recent = std::find(kept_.end() - std::min<std::ptrdiff_t>(kept_.size(), 4), kept_.end(), *keep);
        op.kept = static_cast<uint32_t>(recent - kept_.begin());
        if (recent == kept_.end()) kept_.push_back(*keep);
    }
    const raster::PixelBox& clip = scissor();
    if (raster::uprightRectangle(polygon, count, clip, op.box)) {
        // Its rows are made when the draw is flushed, and not at all where later draws hide them.
        op.rectangle = true;
        if (op.box.empty()) ops_.pop_back();
        return;
    }
    op.rectangle = false;
    std::size_t first = spans_.size();
    raster::polygonSpans(polygon, count, clip, spans_);
    if (spans_.size() == first) {
        ops_.pop_back();
        return;
    }
    raster::PixelBox box{spans_[first].x0, spans_[first].y, spans_[first].x1, spans_.back().y + 1};
    for (std::size_t k = first + 1; k < spans_.size(); ++k) {
        box.x0 = std::min(box.x0, spans_[k].x0);
        box.x1 = std::max(box.x1, spans_[k].x1);
    }
    op.box = box;
    op.first = static_cast<uint32_t>(first);
    op.count = static_cast<uint32_t>(spans_.size() - first);
}

// The plain painter: the draw painted now, over what is there, by the general paths.
void PixelRenderer::paintNow(const Point* polygon, std::size_t count) {
    Op& op = ops_.back();
    std::vector<raster::Span> spans;
    raster::polygonSpansGeneral(polygon, count, scissor(), spans);
    if (op.picture) op.sampleBox = sampleBoxOf(op);
    raster::Paint p;
    paintOf(op, p);
    clearFrameOnce();
    raster::paintSpansGeneral(surface(), spans.data(), spans.size(), p);
    ops_.pop_back();
}

void PixelRenderer::clearFrameOnce() {
    if (boundTarget() || cleared_) return;
    std::fill(frame_.pixels.begin(), frame_.pixels.end(), packRgba(0, 0, 0, 255));
    cleared_ = true;
}

void PixelRenderer::addSolid(const std::vector<Point>& polygon, Color4F colour) {
    const uint32_t straightColour = straight(colour);
    if (alpha(straightColour) == 0) return;
    Op& op = ops_.emplace_back();
    op.picture = nullptr;
    op.colour = straightColour;
    op.blend = {kBlendSrcAlpha, kBlendOneMinusSrcAlpha};
    place(polygon.data(), polygon.size(), nullptr);
}

namespace {

void addBits(std::string& key, const void* bits, std::size_t size) { key.append(static_cast<const char*>(bits), size); }
template <class T>
void addValue(std::string& key, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    addBits(key, &value, sizeof value);
}
void addText(std::string& key, const std::string& text) {
    addValue(key, text.size());
    key += text;
}

// Everything a text picture is drawn from (a picture font's cells are drawn from another picture, so
// they are not keyed here).
std::string textPictureKey(const TextDrawing& d, Color3B colour, double scale, int width, int height) {
    std::string key;
    addText(key, d.font);
    for (float v : {d.size, d.lineHeight}) addValue(key, v);
    addValue(key, d.lines.size());
    for (const TextDrawing::Line& line : d.lines) {
        addText(key, line.text);
        for (float v : {line.origin.x, line.origin.y}) addValue(key, v);
    }
    addValue(key, d.outline.has_value());
    if (d.outline) addValue(key, d.outline->color), addValue(key, d.outline->size);
    addValue(key, d.shadow.has_value());
    if (d.shadow) addValue(key, d.shadow->offset), addValue(key, d.shadow->opacity), addValue(key, d.shadow->blur);
    addValue(key, colour);
    addValue(key, scale);
    addValue(key, std::array<int, 2>{width, height});
    return key;
}

}  // namespace

// Labels alike (the names over a crowd of one kind of monster) share one picture, and with it its runs and
// kept samples.
std::shared_ptr<Image> PixelRenderer::textPicture(const TextDrawing& d, Color3B colour, double scale, int width, int height) {
    if (d.cellPicture) return std::make_shared<Image>(drawTextPicture(d, colour, scale, width, height, filePixels(*d.cellPicture)));
    std::weak_ptr<Image>& shared = texts_[textPictureKey(d, colour, scale, width, height)];
    if (std::shared_ptr<Image> picture = shared.lock()) return picture;
    auto picture = std::make_shared<Image>(drawTextPicture(d, colour, scale, width, height, nullptr));
    shared = picture;
    // The keys of pictures gone are let go whenever the map has doubled.
    if (texts_.size() > 2 * textsSwept_ + 64) {
        std::erase_if(texts_, [](const auto& e) { return e.second.expired(); });
        textsSwept_ = texts_.size();
    }
    return picture;
}

// Kept on the texture, so a box goes with its texture; a texture shown at many sizes at once (a
// character map's cells) keeps its last few.
const std::shared_ptr<Image>& PixelRenderer::standIn(const Texture& texture, int width, int height, char32_t character) {
    std::vector<std::pair<uint64_t, std::shared_ptr<Image>>>& boxes = texture.pixels().standIns;
    const uint64_t key = uint64_t{character} << 32 | static_cast<uint64_t>(width) << 16 | static_cast<uint64_t>(height);
    auto it = std::find_if(boxes.begin(), boxes.end(), [&](const auto& box) { return box.first == key; });
    if (it != boxes.end()) {
        std::rotate(boxes.begin(), it, it + 1);
        return boxes.front().second;
    }
    if (boxes.size() >= kStandInsKept) boxes.pop_back();
    std::string label;
    if (character)
        appendUtf8(label, character);
    else
        label = placeholderLabel(texture.key());
    auto box = std::make_shared<Image>(drawPlaceholder(label, width, height, character ? height * 0.8 : 12));
    boxes.emplace(boxes.begin(), key, std::move(box));
    return boxes.front().second;
}

[[gnu::noinline]] const Image* PixelRenderer::turned(const std::shared_ptr<Image>& picture) {
    constexpr int64_t kLargestTurned = 2048 * 2048;
    if (static_cast<int64_t>(picture->width) * picture->height > kLargestTurned) return nullptr;
    Turned& t = turned_[picture.get()];
    // Another picture where a gone one was has a control block of its own (the gone one's is kept by `of`).
    if (t.image && (t.of.owner_before(picture) || picture.owner_before(t.of))) t.image.reset();
    if (!t.image) {
        t.of = picture;
        t.image = std::make_unique<Image>(raster::turned(*picture));
    }
    return t.image.get();
}

// The picture decoded from the texture's file (there: only filePixels makes the pixels of a file tried).
PixelRenderer::Picture PixelRenderer::filePicture(const Texture& texture) {
    const std::shared_ptr<Image>& image = texture.pixels().image;
    return {image.get(), &image, static_cast<double>(image->width) / texture.pixelWidth(), false, true, true};
}

[[gnu::noinline]] PixelRenderer::Picture PixelRenderer::pictureFor(const Texture& texture, const Affine& m, const Rect& rect,
                                                 Color3B colour, char32_t character) {
    Texture::Pixels& px = texture.pixels();
    if (px.made == kTargetSurface) return {px.image.get(), &px.image, 1, false, false};
    if (const TextDrawing* d = texture.textDrawing()) {
        double s = std::max(1.0 / 64, std::round(std::sqrt(std::abs(m.a * m.d - m.b * m.c)) * 64) / 64);
        uint64_t key = textKey(colour, s);
        if (px.made != key) {
            px.image = textPicture(*d, colour, s, pictureSide(texture.pixelWidth() * s), pictureSide(texture.pixelHeight() * s));
            px.made = key;
        }
        return {px.image.get(), &px.image, s, false};
    }
    if (!texture.text().empty() || texture.key().empty()) return {};
    if (filePixels(texture)) return filePicture(texture);
    int w = pictureSide(rect.size.width * std::hypot(m.a, m.b));
    int h = pictureSide(rect.size.height * std::hypot(m.c, m.d));
    const std::shared_ptr<Image>& box = standIn(texture, w, h, character);
    return {box.get(), &box, 1, true};
}

void PixelRenderer::addPicturePart(const Affine& m, const Rect& r, const Picture& pic, const Rect& source, bool flipX,
                                   bool flipY, const std::vector<Vec2>* shape, uint32_t tint, BlendFunc blend,
                                   bool bilinear) {
    if (r.size.width <= 0 || r.size.height <= 0 || source.size.width <= 0 || source.size.height <= 0) return;
    double det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-12) return;
    // The op is made in place; place() drops it again when it shows nothing.
    Op& op = ops_.emplace_back();
    op.m = m;
    op.rect = r;
    op.source = source;
    op.picture = pic.image;
    op.turnedPicture = shortcuts_ && pic.fixed && m.a == 0 && m.d == 0 ? turned(*pic.owner) : nullptr;
    op.colour = tint;
    op.blend = blend;
    op.flipX = flipX;
    op.flipY = flipY;
    op.bilinear = bilinear && !pic.standIn;
    op.pictureOpaque = pic.image->opaque;
    op.decoded = pic.decoded;
    op.fixedPicture = pic.fixed;
    if (shape) {
        std::vector<Point> outline;
        outline.reserve(shape->size());
        for (Vec2 v : *shape) outline.push_back(m.apply(v.x, v.y));
        place(outline.data(), outline.size(), pic.owner);
        return;
    }
    const Point corners[] = {m.apply(r.minX(), r.minY()), m.apply(r.maxX(), r.minY()), m.apply(r.maxX(), r.maxY()),
                             m.apply(r.minX(), r.maxY())};
    place(corners, 4, pic.owner);
}

void PixelRenderer::paintOf(const Op& op, raster::Paint& p) const {
    p.colour = op.colour;
    p.blend = op.blend;
    if (!op.picture) return;
    p.kind = raster::Paint::Kind::Picture;
    p.picture = op.picture;
    p.pictureOpaque = op.pictureOpaque;
    p.bilinear = op.bilinear;
    p.turnedPicture = op.turnedPicture;
    mapTexels(op, p);
}

namespace {

// Two doubles divided at once (each lane correctly rounded, as one division gives it).
using Doubles2 = double __attribute__((vector_size(16)));

}  // namespace

void PixelRenderer::mapTexels(const Op& op, raster::Paint& p) {
    const Affine& m = op.m;
    const Rect &r = op.rect, &source = op.source;
    const bool flipX = op.flipX, flipY = op.flipY;
    const double det = m.a * m.d - m.b * m.c;
    // Node to texel (rows run down), then pixel to node by the inverse of m: the quotients two at a time,
    // every draw alike (no guess at which need the divider).
    const Doubles2 k = Doubles2{source.size.width, source.size.height} / Doubles2{r.size.width, r.size.height};
    const Doubles2 byDet{det, det};
    const Doubles2 iab = Doubles2{m.d, -m.b} / byDet, icd = Doubles2{-m.c, m.a} / byDet;
    const Doubles2 it = Doubles2{m.c * m.ty - m.d * m.tx, m.b * m.tx - m.a * m.ty} / byDet;
    const double ku = k[0], kv = k[1];
    double nu = flipX ? -ku : ku, nu0 = flipX ? source.minX() + r.maxX() * ku : source.minX() - r.minX() * ku;
    double nv = flipY ? kv : -kv, nv0 = flipY ? source.minY() - r.minY() * kv : source.minY() + r.maxY() * kv;
    p.map = {nu * iab[0], nu * icd[0], nu * it[0] + nu0, nv * iab[1], nv * icd[1], nv * it[1] + nv0};
    p.sampleBox = op.sampleBox;
}

raster::PixelBox PixelRenderer::sampleBoxOf(const Op& op) {
    const Rect& source = op.source;
    return raster::partTexels(source.minX(), source.minY(), source.maxX(), source.maxY(), op.picture->width,
                              op.picture->height);
}

namespace {
Rect scaled(const Rect& r, double k) {
    return Rect(static_cast<float>(r.minX() * k), static_cast<float>(r.minY() * k),
                static_cast<float>(r.size.width * k), static_cast<float>(r.size.height * k));
}
}  // namespace

void PixelRenderer::addQuad(const TexturedQuad& q, const std::vector<Vec2>* shape) {
    if (!q.texture) return;
    Affine m = toPixels();
    const Texture& texture = *q.texture;
    Texture::Pixels& px = texture.pixels();
    // Most draws show a picture decoded from its file (what pictureFor gives once filePixels has tried).
    Picture pic = px.made == kFileTried && px.image && !texture.textDrawing() && texture.text().empty() &&
                          !texture.key().empty()
                      ? filePicture(texture)
                      : pictureFor(texture, m, q.rect, q.color, q.character);
    if (!pic.image || pic.image->empty()) return;
    // A text picture has its colour drawn in; others take the displayed colour as a tint.
    uint32_t tint = q.texture->textDrawing() ? vertexColour({255, 255, 255}, q.opacity) : vertexColour(q.color, q.opacity);
    const bool smooth = q.texture->filter() == Texture::Filter::Smooth;
    if (q.rotated && !pic.standIn) return addTurnedQuad(m, q, pic, shape, tint, smooth);
    Rect source = pic.standIn ? Rect(0, 0, static_cast<float>(pic.image->width), static_cast<float>(pic.image->height))
                              : scaled(q.textureRect, pic.texelScale);
    addPicturePart(m, q.rect, pic, source, !pic.standIn && q.flipX, !pic.standIn && q.flipY, shape, tint, q.blend, smooth);
}

// A part lying turned in its picture is the upright part of the picture that it is there, drawn in a
// space turned a quarter back onto the quad: (x', y') is node (maxX − y', minY + x'). The texel map,
// sample box and painting then take it as any other draw (a quad's flips trade axes).
[[gnu::noinline]] void PixelRenderer::addTurnedQuad(const Affine& m, const TexturedQuad& q, const Picture& pic,
                                                    const std::vector<Vec2>* shape, uint32_t tint, bool smooth) {
    const Rect& r = q.rect;
    const Affine turned{m.c, m.d, -m.a, -m.b, m.a * r.maxX() + m.c * r.minY() + m.tx, m.b * r.maxX() + m.d * r.minY() + m.ty};
    const Rect& t = q.textureRect;
    const Rect across(t.minX(), t.minY(), t.size.height, t.size.width);
    std::vector<Vec2> turnedShape;
    if (shape)
        for (Vec2 v : *shape) turnedShape.emplace_back(v.y - r.minY(), r.maxX() - v.x);
    addPicturePart(turned, Rect(0, 0, r.size.height, r.size.width), pic, scaled(across, pic.texelScale), q.flipY, q.flipX,
                   shape ? &turnedShape : nullptr, tint, q.blend, smooth);
}

// The commonest draw: its setup in one piece, the rare paths (pictures made anew, turned) called.
[[gnu::flatten]] void PixelRenderer::drawTexturedQuad(const Node* node, const TexturedQuad& quad) {
    note(DrawCommand::Kind::TexturedQuad, node);
    addQuad(quad, nullptr);
}

void PixelRenderer::drawProgress(const Node* node, const ProgressQuad& progress) {
    note(DrawCommand::Kind::Progress, node);
    if (!progress.radial || std::abs(progress.sweepDegrees) >= 360) {
        addQuad(progress.quad, nullptr);
        return;
    }
    if (progress.sweepDegrees == 0) return;
    std::vector<Vec2> pie = sector(progress.quad.rect, progress.sweepDegrees);
    addQuad(progress.quad, &pie);
}

void PixelRenderer::drawNineSlice(const Node* node, const NineSliceQuad& q) {
    note(DrawCommand::Kind::NineSlice, node);
    if (!q.texture) return;
    Affine m = toPixels();
    Picture pic = pictureFor(*q.texture, m, q.rect, q.color, 0);
    if (!pic.image || pic.image->empty()) return;
    uint32_t tint = vertexColour(q.color, q.opacity);
    const bool smooth = q.texture->filter() == Texture::Filter::Smooth;
    auto part = [&](const Rect& dest, const Rect& source) {
        addPicturePart(m, dest, pic, source, false, false, nullptr, tint, q.blend, smooth);
    };
    if (pic.standIn) {
        part(q.rect, Rect(0, 0, static_cast<float>(pic.image->width), static_cast<float>(pic.image->height)));
        return;
    }
    // Corners keep their size (shrunk alike when the quad is smaller than they are); edges and centre stretch.
    const Rect& s = q.sourceRect;
    const Rect& in = q.insets;
    const Rect& r = q.rect;
    float left = in.minX(), right = s.size.width - in.maxX();
    float top = in.minY(), bottom = s.size.height - in.maxY();
    if (left + right > r.size.width && left + right > 0) {
        float k = r.size.width / (left + right);
        left *= k, right *= k;
    }
    if (top + bottom > r.size.height && top + bottom > 0) {
        float k = r.size.height / (top + bottom);
        top *= k, bottom *= k;
    }
    const float sx[4] = {s.minX(), s.minX() + in.minX(), s.minX() + in.maxX(), s.maxX()};
    const float sy[4] = {s.minY(), s.minY() + in.minY(), s.minY() + in.maxY(), s.maxY()};
    const float dx[4] = {r.minX(), r.minX() + left, r.maxX() - right, r.maxX()};
    const float dy[4] = {r.maxY(), r.maxY() - top, r.minY() + bottom, r.minY()};  // top down
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            part(Rect(dx[i], dy[j + 1], dx[i + 1] - dx[i], dy[j] - dy[j + 1]),
                 scaled(Rect(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]), pic.texelScale));
}

void PixelRenderer::drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) {
    note(DrawCommand::Kind::SolidRect, node);
    Affine m = toPixels();
    addSolid({m.apply(rect.minX(), rect.minY()), m.apply(rect.maxX(), rect.minY()), m.apply(rect.maxX(), rect.maxY()),
              m.apply(rect.minX(), rect.maxY())},
             Color4F::fromBytes(color.r, color.g, color.b, opacity));
}

namespace {
std::vector<Point> mapped(const std::vector<Vec2>& pts, const auto& m) {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (Vec2 p : pts) out.push_back(m.apply(p.x, p.y));
    return out;
}
}  // namespace

void PixelRenderer::drawPolygon(const Node* node, const std::vector<Vec2>& vertices, Color4F fill, float borderWidth,
                                Color4F borderColor) {
    note(DrawCommand::Kind::Polygon, node);
    Affine m = toPixels();
    addSolid(mapped(vertices, m), fill);
    if (borderWidth <= 0 || borderColor.a <= 0 || vertices.size() < 2) return;
    double pixelRadius = borderWidth * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        addSolid(mapped(capsule(vertices[i], vertices[(i + 1) % vertices.size()], borderWidth, roundSteps(pixelRadius)), m),
                 borderColor);
}

void PixelRenderer::drawSegment(const Node* node, Vec2 from, Vec2 to, float radius, Color4F color) {
    note(DrawCommand::Kind::Segment, node);
    Affine m = toPixels();
    double pixelRadius = radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    addSolid(mapped(capsule(from, to, radius, roundSteps(pixelRadius)), m), color);
}

void PixelRenderer::drawDot(const Node* node, Vec2 centre, float radius, Color4F color) {
    note(DrawCommand::Kind::Dot, node);
    Affine m = toPixels();
    double pixelRadius = radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    addSolid(mapped(circle(centre, radius, roundSteps(pixelRadius)), m), color);
}

void PixelRenderer::drawLine(const Node* node, Vec2 from, Vec2 to) {
    note(DrawCommand::Kind::Line, node);
    Affine m = toPixels();
    // The line width is in pixels, as GL's.
    Point a = m.apply(from.x, from.y), b = m.apply(to.x, to.y);
    double half = std::max(1.0f, lineWidth()) / 2, dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double nx = len > 1e-9 ? -dy / len * half : 0, ny = len > 1e-9 ? dx / len * half : half;
    double ex = len > 1e-9 ? 0 : half;  // a line of no length is a dot of its width
    addSolid({{a.x + nx - ex, a.y + ny}, {b.x + nx + ex, b.y + ny}, {b.x - nx + ex, b.y - ny}, {a.x - nx - ex, a.y - ny}},
             drawColor());
}

void PixelRenderer::drawParticles(const Node* node, const Texture*, BlendFunc) {
    note(DrawCommand::Kind::Particles, node);
}

// --- flushing ---

void PixelRenderer::flush() {
    Image& img = surface();
    if (!shortcuts_) {
        if (!img.empty()) clearFrameOnce();
        return;
    }
    if (!img.empty() && !(ops_.empty() && (boundTarget() || cleared_))) {
        cull(img.height);
        if (!boundTarget() && !cleared_) clearGaps(img);
        // In order: what the draws show of each other is left as drawing every draw in order leaves it.
        for (std::size_t k = 0; k < shown_.size(); ++k)
            raster::paintSpans(img, visible_.data() + shown_[k]->visibleFirst, shown_[k]->visibleCount, paints_[k], room_);
    }
    ops_.clear();
    kept_.clear();
    spans_.clear();
}

// Back to front (occlusion culling): each draw keeps only what no later opaque draw covers. Most draws
// under others are hidden whole; a rectangle's rows are made only where they show.
void PixelRenderer::cull(int height) {
    coverage_.reset(height);
    visible_.clear();
    shown_.clear();
    paints_.clear();
    for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
        Op& op = *it;
        if (op.picture && !op.pictureOpaque && op.decoded)
            op.pictureOpaque = static_cast<const DecodedPicture&>(*op.picture).opaqueIn(sampleBoxOf(op));
        const std::size_t first = visible_.size();
        const bool covers = raster::paintCovers(op.colour, !op.picture || op.pictureOpaque, op.blend);
        if (op.rectangle)
            coverage_.visibleParts(op.box, covers, visible_);
        else if (!coverage_.covered(op.box))
            for (std::size_t k = op.first; k < op.first + op.count; ++k) coverage_.visibleParts(spans_[k], covers, visible_);
        op.visibleFirst = static_cast<uint32_t>(first);
        op.visibleCount = static_cast<uint32_t>(visible_.size() - first);
        if (!op.visibleCount) continue;
        if (op.picture) op.sampleBox = sampleBoxOf(op);
        shown_.push_back(&op);
        showWith(op, covers);
    }
    std::reverse(shown_.begin(), shown_.end());
    std::reverse(paints_.begin(), paints_.end());
}

// The paint of a draw found to show: from its kept samples where it is kept, and then the opaque bands of
// those cover what is under them (occlusion culling of a translucent picture's opaque part).
void PixelRenderer::showWith(const Op& op, bool covers) {
    raster::Paint& p = paints_.emplace_back();
    paintOf(op, p);
    if (!op.picture || !op.fixedPicture || op.kept == kNotKept) return;
    raster::Paint fromSamples;
    const std::vector<raster::PixelBox>* opaque = samples_.paintFromSamples(p, op.box, kept_[op.kept], fromSamples, room_);
    if (!opaque) return;
    p = fromSamples;
    // A rectangle paints every pixel of its box, so an opaque texel's pixel takes nothing of what is under it.
    if (covers || !op.rectangle || !raster::paintCovers(op.colour, true, op.blend)) return;
    for (const raster::PixelBox& b : *opaque)
        coverage_.cover({op.box.x0 + b.x0, op.box.y0 + b.y0, op.box.x0 + b.x1, op.box.y0 + b.y1});
}

// The frame starts black where nothing opaque is drawn.
void PixelRenderer::clearGaps(Image& frame) {
    gaps_.clear();
    coverage_.gaps(frame.width, gaps_);
    raster::Paint black;
    black.colour = packRgba(0, 0, 0, 255);
    black.blend = {kBlendOne, kBlendZero};
    raster::paintSpans(frame, gaps_.data(), gaps_.size(), black, room_);
    cleared_ = true;
}

}  // namespace eng
