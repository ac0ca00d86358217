#pragma once
// Whole scenes for holding the pixel renderer to its plain painter. A source of choices (seeded random
// numbers in the tests, the input's bytes in the fuzz target) picks what a scene holds: pictures of
// several sizes, kinds (opaque, translucent, mostly clear as glyphs are, one texel wide, rows of a
// whole KiB, found nowhere) and file formats (PNG, JPEG, PVR in CCZ), parts of them as sheet frames
// stored turned a quarter, labels with outlines and shadows, nine-slices, bar and radial progress,
// polygons, segments, dots, lines, solid layers, render targets drawn into every frame, and clips
// inside clips; and how each stands: whole and fractional places, scales, flips, turns by quarters and
// otherwise, tints, opacity, both filters and the three blend functions.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/PictureBytes.h"

namespace random_scene {

class Choices {
public:
    virtual ~Choices() = default;
    // A whole number of [lo, hi].
    virtual int pick(int lo, int hi) = 0;
    bool chance(int in) { return pick(0, in - 1) == 0; }
    float fraction() { return static_cast<float>(pick(0, 99)) / 100; }
    uint8_t byte() { return static_cast<uint8_t>(pick(0, 255)); }
};

class SeededChoices : public Choices {
public:
    explicit SeededChoices(uint32_t seed) : random_(seed) {}
    int pick(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(random_); }

private:
    std::mt19937 random_;
};

// The bytes of an input, two a choice; past their end every choice is its least.
class ByteChoices : public Choices {
public:
    ByteChoices(const uint8_t* data, std::size_t size) : at_(data), left_(size) {}
    int pick(int lo, int hi) override {
        if (left_ == 0 || hi <= lo) return lo;
        unsigned v = *at_++;
        --left_;
        if (left_) v = (v << 8) | *at_++, --left_;
        return lo + static_cast<int>(v % static_cast<unsigned>(hi - lo + 1));
    }
    bool empty() const { return left_ == 0; }

private:
    const uint8_t* at_;
    std::size_t left_;
};

// The pictures a scene draws, by kind, and a name found nowhere (a stand-in box).
inline const std::vector<std::string>& pictureNames() {
    static const std::vector<std::string> names = {"opaque.png", "glass.png", "glyphs.png", "wide.png",
                                                   "strip.png",  "dot.png",   "frame.png",  "large.png",
                                                   "sharp.png",  "photo.jpg", "tiles.pvr.ccz",
                                                   "nowhere/missing.png"};
    return names;
}

// Writes the pictures into the folder (noise from a fixed seed: the same pictures every time).
inline void writePictures(const std::filesystem::path& folder) {
    std::mt19937 random(97);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto made = [&](int w, int h, auto texel) {
        eng::Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.at(x, y) = texel(x, y);
        return img;
    };
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, int w, int h, auto texel) { eng::writePng((folder / name).string(), made(w, h, texel), false); };
    auto writeBytes = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    auto opaque = [&](int, int) { return static_cast<uint32_t>(random()) | 0xff000000u; };
    auto translucent = [&](int, int) {
        const auto a = static_cast<uint8_t>(any(0, 3) == 0 ? 255 : any(0, 255));
        return eng::premultiplied(static_cast<uint8_t>(any(0, 255)), static_cast<uint8_t>(any(0, 255)),
                                  static_cast<uint8_t>(any(0, 255)), a);
    };
    // Mostly clear, with strokes of full and partial alpha: what a text picture holds.
    auto glyphs = [&](int x, int y) {
        const bool stroke = (x * 7 + y * 3) % 11 < 3;
        return stroke ? eng::premultiplied(255, 240, 200, static_cast<uint8_t>(any(0, 1) ? 255 : any(1, 254))) : 0u;
    };
    write("opaque.png", 64, 48, opaque);
    write("glass.png", 64, 48, translucent);
    write("glyphs.png", 40, 24, glyphs);
    write("wide.png", 256, 20, opaque);
    write("strip.png", 1, 9, translucent);
    write("dot.png", 1, 1, translucent);
    write("frame.png", 48, 48, [&](int x, int y) {
        const int dx = std::max(0, 6 - std::min(x, 47 - x)), dy = std::max(0, 6 - std::min(y, 47 - y));
        return dx * dx + dy * dy > 36 ? 0u : opaque(x, y);
    });
    write("large.png", 300, 200, opaque);
    write("sharp.png", 32, 32, translucent);
    // Opaque by its format, and a translucent picture as a compressed container holds it.
    writeBytes("photo.jpg", testing_support::jpegOf(made(72, 40, opaque)));
    writeBytes("tiles.pvr.ccz", testing_support::cczOf(testing_support::pvrRgba8888(made(40, 56, translucent))));
}

// Draws one immediate line in its draw.
struct LineNode : eng::Node {
    static LineNode* create(eng::Vec2 a, eng::Vec2 b, float width, eng::Color4F colour) {
        auto* n = eng::autoreleased(new LineNode);
        n->a = a, n->b = b, n->width = width, n->colour = colour;
        return n;
    }
    void draw(eng::Renderer& r) override {
        r.setDrawColor(colour);
        r.setLineWidth(width);
        r.drawLine(this, a, b);
    }
    eng::Vec2 a, b;
    float width = 1;
    eng::Color4F colour;
};

// Pushes a scissor rectangle (world points) around its children.
struct Clipper : eng::Node {
    static Clipper* create(eng::Rect r) {
        auto* c = eng::autoreleased(new Clipper);
        c->rect = r;
        return c;
    }
    void visit(eng::Renderer& renderer) override {
        renderer.pushClip(rect);
        Node::visit(renderer);
        renderer.popClip();
    }
    eng::Rect rect;
};

// Draws its content into a render target every frame (over an opaque backdrop, so that every frame
// starts the target alike), then shows the target through the target's sprite, its child.
struct TargetGroup : eng::Node {
    static TargetGroup* create(float w, float h) {
        eng::RenderTexture* target = eng::RenderTexture::create(w, h);
        if (!target) return nullptr;
        auto* g = eng::autoreleased(new TargetGroup);
        g->target = target;
        g->content = eng::Node::create();
        g->addChild(target->getSprite());
        return g;
    }
    void visit(eng::Renderer& renderer) override {
        target->begin();
        content->visit(renderer);
        target->end();
        Node::visit(renderer);
    }
    eng::RefPtr<eng::RenderTexture> target;
    eng::RefPtr<eng::Node> content;
};

class Builder {
public:
    Builder(Choices& choices, float width, float height) : c_(choices), width_(width), height_(height) {}

    // Up to `count` nodes under root, groups (clips, targets) holding some of them.
    void build(eng::Node* root, int count) {
        for (int made = 0; made < count;) made += add(root, 0);
    }

private:
    // One node (a group with what it holds); how many were made.
    int add(eng::Node* parent, int depth) {
        const int kind = c_.pick(0, depth < 3 ? 15 : 12);
        if (kind >= 13) return group(parent, kind, depth);
        eng::Node* n = leaf(kind);
        if (!n) return 1;
        parent->addChild(n, c_.pick(-2, 2));
        return 1;
    }

    eng::Node* leaf(int kind) {
        switch (kind) {
            case 0: case 1: case 2: case 3: case 4: return sprite();
            case 5: case 6: return label();
            case 7: return nineSlice();
            case 8: return progress();
            case 9: return shape();
            case 10: return LineNode::create(point(), point(), static_cast<float>(c_.pick(1, 6)), colour());
            default: return solid();
        }
    }

    int group(eng::Node* parent, int kind, int depth) {
        eng::Node* holder = nullptr;
        eng::Node* inside = nullptr;
        if (kind == 13) {
            holder = inside = Clipper::create(eng::Rect(place(), place(), static_cast<float>(c_.pick(0, 200)), static_cast<float>(c_.pick(0, 150))));
        } else if (kind == 14) {
            eng::DrawNode* stencil = eng::DrawNode::create();
            stencil->drawPolygon({point(), point(), point()}, {1, 1, 1, 1}, 0, {});
            holder = inside = eng::ClippingNode::create(stencil);
        } else {
            TargetGroup* g = TargetGroup::create(static_cast<float>(c_.pick(1, 120)), static_cast<float>(c_.pick(1, 90)));
            if (!g) return 1;
            g->content->addChild(eng::ColorLayer::create({c_.byte(), c_.byte(), c_.byte(), 255}, 200, 200));
            stand(g->target->getSprite());
            holder = g, inside = g->content.get();
        }
        parent->addChild(holder, c_.pick(-2, 2));
        int made = 1;
        for (int k = c_.pick(0, 6); k > 0; --k) made += add(inside, depth + 1);
        return made;
    }

    const std::string& file() { return pictureNames()[static_cast<std::size_t>(c_.pick(0, static_cast<int>(pictureNames().size()) - 1))]; }
    float place() { return static_cast<float>(c_.pick(-30, static_cast<int>(width_))) + (c_.chance(2) ? 0.0f : c_.fraction()); }
    eng::Vec2 point() { return {place(), static_cast<float>(c_.pick(-30, static_cast<int>(height_))) + c_.fraction()}; }
    eng::Color4F colour() {
        return eng::Color4F::fromBytes(c_.byte(), c_.byte(), c_.byte(), c_.chance(2) ? uint8_t{255} : c_.byte());
    }
    eng::BlendFunc blend() {
        switch (c_.pick(0, 5)) {
            case 0: return {eng::kBlendSrcAlpha, eng::kBlendOneMinusSrcAlpha};
            case 1: return eng::BlendFunc::additive();
            default: return {};
        }
    }

    // Place, scale, turn, flips, tint and opacity of a node that shows a picture.
    void stand(eng::Node* n) {
        n->setPosition(point());
        if (c_.chance(3)) n->setAnchorPoint({c_.fraction(), c_.fraction()});
        static const float kScales[] = {1, 1, 1, 0.86f, 1.5f, 0.5f, 2, 1 / 0.86f};
        n->setScaleX(kScales[c_.pick(0, 7)]);
        n->setScaleY(c_.chance(4) ? kScales[c_.pick(0, 7)] : n->scaleX());
        static const float kTurns[] = {0, 0, 0, 90, 180, 270, -90, 33, -12.5f};
        n->setRotation(kTurns[c_.pick(0, 8)]);
        if (c_.chance(3)) n->setOpacity(c_.byte());
        if (c_.chance(3)) n->setColor({c_.byte(), c_.byte(), c_.byte()});
    }

    // A part of the picture stored turned a quarter in it, as a sheet frame: its w × h texels upright
    // lie h × w in the picture.
    eng::Sprite* turnedFrame(const std::string& name) {
        eng::Texture* sheet = eng::TextureCache::shared().addImage(name);
        if (!sheet) return nullptr;
        const eng::Size size = sheet->contentSize();
        if (size.width < 1 || size.height < 1) return nullptr;
        const int across = static_cast<int>(size.width), down = static_cast<int>(size.height);
        const int x = c_.pick(0, across - 1), y = c_.pick(0, down - 1);
        const int w = c_.pick(1, down - y), h = c_.pick(1, across - x);
        const eng::Rect rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        return eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::create(sheet, rect, true, {}, rect.size));
    }

    eng::Node* sprite() {
        const std::string& name = file();
        if (c_.chance(5)) {
            eng::Sprite* s = turnedFrame(name);
            if (!s) return nullptr;
            s->setFlipX(c_.chance(4));
            s->setBlendFunc(blend());
            stand(s);
            return s;
        }
        eng::Sprite* s = eng::Sprite::create(name);
        if (!s) return nullptr;
        if (name == "sharp.png" && s->texture()) s->texture()->setFilter(eng::Texture::Filter::Nearest);
        const eng::Size size = s->contentSize();
        if (c_.chance(2) && size.width >= 1 && size.height >= 1) {
            const float x = static_cast<float>(c_.pick(0, static_cast<int>(size.width) - 1));
            const float y = static_cast<float>(c_.pick(0, static_cast<int>(size.height) - 1));
            s->setTextureRect(eng::Rect(x, y, static_cast<float>(c_.pick(1, static_cast<int>(size.width - x))),
                                        static_cast<float>(c_.pick(1, static_cast<int>(size.height - y)))));
        }
        s->setFlipX(c_.chance(4));
        s->setFlipY(c_.chance(6));
        s->setBlendFunc(blend());
        stand(s);
        return s;
    }

    eng::Node* label() {
        static const char* const kTexts[] = {"林风", "山贼喽啰 Lv.5", "黑风寨刀手", "HP 120/800", "江湖排行榜\n第二行", "x"};
        eng::TextLabel* l = eng::TextLabel::create(kTexts[c_.pick(0, 5)], "Arial", static_cast<float>(c_.pick(8, 28)));
        if (!l) return nullptr;
        if (c_.chance(2)) l->enableStroke({c_.byte(), c_.byte(), c_.byte()}, static_cast<float>(c_.pick(1, 3)));
        if (c_.chance(3)) l->enableShadow({static_cast<float>(c_.pick(-2, 2)), static_cast<float>(c_.pick(-2, 2))}, c_.fraction(), 0);
        stand(l);
        return l;
    }

    eng::Node* nineSlice() {
        const char* name = c_.chance(3) ? "glass.png" : "frame.png";
        eng::NineSliceSprite* n = eng::NineSliceSprite::create(name, eng::Rect(), c_.chance(2) ? eng::Rect() : eng::Rect(10, 10, 24, 20));
        if (!n) return nullptr;
        n->setPreferredSize({static_cast<float>(c_.pick(4, 300)), static_cast<float>(c_.pick(4, 200))});
        n->setBlendFunc(blend());
        stand(n);
        return n;
    }

    eng::Node* progress() {
        eng::Sprite* s = eng::Sprite::create(c_.chance(2) ? "glass.png" : "opaque.png");
        eng::ProgressTimer* p = s ? eng::ProgressTimer::create(s) : nullptr;
        if (!p) return nullptr;
        p->setType(c_.chance(2) ? eng::ProgressTimer::Type::Radial : eng::ProgressTimer::Type::Bar);
        p->setReverseDirection(c_.chance(3));
        p->setMidpoint({c_.fraction(), c_.fraction()});
        p->setBarChangeRate({static_cast<float>(c_.pick(0, 1)), static_cast<float>(c_.pick(0, 1))});
        p->setPercentage(static_cast<float>(c_.pick(0, 100)));
        stand(p);
        return p;
    }

    eng::Node* shape() {
        eng::DrawNode* d = eng::DrawNode::create();
        for (int k = c_.pick(1, 3); k > 0; --k) {
            switch (c_.pick(0, 2)) {
                case 0: {
                    std::vector<eng::Vec2> points;
                    for (int i = c_.pick(3, 7); i > 0; --i) points.push_back(point());
                    d->drawPolygon(points, colour(), static_cast<float>(c_.pick(0, 3)), colour());
                    break;
                }
                case 1: d->drawSegment(point(), point(), static_cast<float>(c_.pick(1, 12)), colour()); break;
                default: d->drawDot(point(), static_cast<float>(c_.pick(1, 30)), colour());
            }
        }
        return d;
    }

    eng::Node* solid() {
        eng::ColorLayer* l = eng::ColorLayer::create({c_.byte(), c_.byte(), c_.byte(), c_.chance(2) ? uint8_t{255} : c_.byte()},
                                                     static_cast<float>(c_.pick(1, 200)), static_cast<float>(c_.pick(1, 150)));
        if (!l) return nullptr;
        l->setPosition(point());
        return l;
    }

    Choices& c_;
    float width_, height_;
};

}  // namespace random_scene
