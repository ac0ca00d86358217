#pragma once
// The software renderer: every call of the visit drawn into an RGBA framebuffer of the frame size, in
// world space with the visit's transform and clip stack, as the phone's GL drawing would.
//
// - Pixels: the frame's rows run top down; design points map to pixels by the director's scale. A
//   draw covers the pixels whose centres its shape holds (no antialiasing); the clip in force is a
//   scissor rectangle of whole pixels (edges rounded to the nearest pixel).
// - Pictures are sampled nearest or bilinear by their texture's filter, tinted by the displayed colour
//   and opacity (premultiplied, as the engine's pictures are) and blended by the call's blend function.
//   Solid rectangles and shapes blend their straight colour by (source alpha, 1 − source alpha).
// - A picture with no pixels (found nowhere, or known by size only) draws as a stand-in box of the
//   quad's size with the file's base name in it; text textures draw their glyphs.
// - A render target's surface is drawn into in its own space (rows bottom up, as GL's), so the
//   target's sprite, flipped in y, shows it upright. Targets start transparent and keep what is drawn.
// - Draws are kept until the surface is needed (end of the frame, a target bound or unbound) and then
//   drawn in order, except that pixels a later opaque draw covers are skipped (occlusion culling): the
//   result is what drawing every draw whole gives (the plain painter, setShortcuts(false)).
// - A draw that mixes texels and is drawn alike frame after frame is painted from its kept samples
//   (SampleCache.h), whose opaque bands then cover what is under them, with the same pixels; a
//   translucent picture drawn at whole pixels, from the runs of its texels.
// - Particle systems are not simulated and draw nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Raster.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SampleCache.h"
#include "engine/render/Renderer.h"

namespace eng {

struct TextDrawing;

class PixelRenderer : public Renderer {
public:
    PixelRenderer();
    ~PixelRenderer() override;

    // The frame takes the director's frame size and scale as it begins.
    void beginFrame() override;
    void endFrame() override;

    void drawTexturedQuad(const Node* node, const TexturedQuad& quad) override;
    void drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) override;
    void drawNineSlice(const Node* node, const NineSliceQuad& quad) override;
    void drawPolygon(const Node* node, const std::vector<Vec2>& vertices, Color4F fill, float borderWidth,
                     Color4F borderColor) override;
    void drawSegment(const Node* node, Vec2 from, Vec2 to, float radius, Color4F color) override;
    void drawDot(const Node* node, Vec2 centre, float radius, Color4F color) override;
    void drawProgress(const Node* node, const ProgressQuad& progress) override;
    void drawParticles(const Node* node, const Texture* texture, BlendFunc blend) override;
    void drawLine(const Node* node, Vec2 from, Vec2 to) override;

    std::unique_ptr<RenderTarget> createTarget(int width, int height) override;
    void bindTarget(RenderTarget& target) override;
    void unbindTarget() override;

    // The frame last drawn (complete once endFrame has run).
    const Image& frame() const { return frame_; }
    // The surface of a target this renderer made, or nothing.
    static const Image* targetPixels(const RenderTarget& target);

    // Each draw call of the last frame (not those into targets), to set beside the recorder's.
    struct Call {
        DrawCommand::Kind kind;
        const Node* node;
        bool operator==(const Call&) const = default;
    };
    const std::vector<Call>& lastCalls() const { return lastCalls_; }

    // Off, the renderer is the plain painter the tests hold it to: every draw painted at once, in
    // order, by the rasteriser's general paths (the formulas pixel by pixel), with no occlusion culling,
    // no reordering and no shortcut. The frames must come out the same either way.
    void setShortcuts(bool on) { shortcuts_ = on; }

    // How many times pictures were decoded from files since the engine's reset, and from how many
    // files: the two stay equal while each picture is decoded once and kept on its texture.
    struct Decodes {
        unsigned pictures = 0;
        unsigned files = 0;
    };
    static Decodes decodes();
    // The room its painting routines work in, with the paints each routine took.
    const raster::PaintRoom& paintRoom() const { return room_; }
    // The samples kept of draws drawn alike frame after frame.
    const raster::SampleCache& sampleCache() const { return samples_; }

private:
    // Node space to surface pixels, x' = a·x + c·y + tx, y' = b·x + d·y + ty.
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        raster::Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    };
    // A draw kept until the flush: its pixels and what its paint is made of once it is found to show.
    // A frame keeps one for every draw, most of them hidden later, so it holds no more than that: the
    // paint, the picture's texel map among it, is made at the flush for the draws that show.
    struct Op {
        Op() {}  // each adder sets what its kind of draw needs
        raster::PixelBox box;  // its pixels lie inside
        // A picture part: node space to surface pixels, the part in node space and its texels.
        Affine m;
        Rect rect, source;
        const Image* picture;  // nothing for a solid
        const Image* turnedPicture;
        uint32_t colour;  // a solid's straight colour, a picture's tint
        BlendFunc blend;
        uint32_t first, count;  // its spans, when not a rectangle
        uint32_t visibleFirst, visibleCount;
        raster::PixelBox sampleBox;  // the texels its samples may read, once it is found to show
        bool rectangle;  // all of the box's pixels, no spans made
        bool flipX, flipY, bilinear;
        bool pictureOpaque;  // every texel of its sample box has full alpha (found as the draws are flushed)
        bool decoded;        // its picture was decoded from a file
        bool fixedPicture;   // its picture's pixels do not change while it lives
        uint32_t kept;       // what keeps its picture: kept_[kept] (kNotKept for a solid)
    };
    static constexpr uint32_t kNotKept = ~uint32_t{0};
    struct Picture;

    void note(DrawCommand::Kind kind, const Node* node);
    // The bound target's pixels, or the frame's.
    Image& surface();
    const Image& surface() const;
    Affine toPixels() const;
    // The clip in force in surface pixels, worked out again only when the clip or the target changed.
    const raster::PixelBox& scissor();
    raster::PixelBox workScissor() const;
    // One draw: the op last added (what its paint is made of filled in) covers the polygon (surface pixels); it is
    // dropped again when it shows nothing.
    void place(const raster::Point* polygon, std::size_t count, const std::shared_ptr<Image>* keep);
    // The plain painter's draw of the op last added (shortcuts off), and its clear of the frame.
    void paintNow(const raster::Point* polygon, std::size_t count);
    void clearFrameOnce();
    void addSolid(const std::vector<raster::Point>& polygon, Color4F colour);
    // A textured quad with its texture's part, or a part of a polygon in node space over the quad.
    void addQuad(const TexturedQuad& quad, const std::vector<Vec2>* shape);
    void addTurnedQuad(const Affine& m, const TexturedQuad& quad, const Picture& pic, const std::vector<Vec2>* shape,
                       uint32_t tint, bool smooth);
    void addPicturePart(const Affine& m, const Rect& rect, const Picture& pic, const Rect& source, bool flipX,
                        bool flipY, const std::vector<Vec2>* shape, uint32_t tint, BlendFunc blend, bool bilinear);
    // The paint of a draw found to show, into a paint made anew.
    void paintOf(const Op& op, raster::Paint& p) const;
    // The paint's texel map, from the draw's pixel matrix, part and flips.
    static void mapTexels(const Op& op, raster::Paint& p);
    // The texels a picture part's samples may read.
    static raster::PixelBox sampleBoxOf(const Op& op);
    Picture pictureFor(const Texture& texture, const Affine& m, const Rect& rect, Color3B colour, char32_t character);
    static Picture filePicture(const Texture& texture);
    std::shared_ptr<Image> textPicture(const TextDrawing& drawing, Color3B colour, double scale, int width, int height);
    // The stand-in box of a texture without pixels, for a quad of width × height pixels (a character
    // map's cell: with its character).
    static const std::shared_ptr<Image>& standIn(const Texture& texture, int width, int height, char32_t character);
    // The picture turned, made once while the picture lives (pictures that do not change only).
    const Image* turned(const std::shared_ptr<Image>& picture);
    // The draws kept, painted where they show (back to front found, painted in order).
    void flush();
    void cull(int height);
    void showWith(const Op& op, bool covers);
    void clearGaps(Image& frame);

    Image frame_;
    float scale_ = 1;
    Affine framePixels_{1, 0, 0, -1, 0, 0};  // world to frame pixels (scale_, rows down)
    bool cleared_ = false;
    std::vector<Op> ops_;
    std::vector<raster::Span> spans_;
    raster::SpanList visible_, gaps_;
    std::vector<const Op*> shown_;
    std::vector<raster::Paint> paints_;  // of each draw shown
    std::vector<std::shared_ptr<Image>> kept_;  // the pictures of the draws not flushed yet
    raster::SampleCache samples_;
    raster::Coverage coverage_;
    raster::PaintRoom room_;
    std::vector<Call> calls_, lastCalls_;
    struct Turned {
        std::weak_ptr<const Image> of;
        std::unique_ptr<Image> image;
    };
    std::unordered_map<const Image*, Turned> turned_;
    std::unordered_map<std::string, std::weak_ptr<Image>> texts_;  // text pictures by what they are drawn from
    std::size_t textsSwept_ = 0;
    bool shortcuts_ = true;
    raster::PixelBox scissor_;
    uint64_t scissorFor_ = ~uint64_t{0};
};

}  // namespace eng
