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
//   drawn in order, except that pixels a later opaque draw covers are skipped and opaque draws that
//   show side by side are drawn in the order of their pictures: the result is the same.
// - Particle systems are not simulated and draw nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Raster.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Renderer.h"

namespace eng {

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

    // Off, frames are drawn by the rasteriser's general paths only, span by span and draw by draw in
    // order, to check the shortcuts against (the frames must come out the same).
    void setShortcuts(bool on) { shortcuts_ = on; }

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
        const uint32_t* texels;  // as the paint's
        int stride;
        const Image* turnedPicture;
        uint32_t colour;  // a solid's straight colour, a picture's tint
        BlendFunc blend;
        uint32_t first, count;  // its spans, when not a rectangle
        uint32_t visibleFirst, visibleCount;
        raster::PixelBox sampleBox;  // the texels its samples may read, once it is found to show
        bool rectangle;  // all of the box's pixels, no spans made
        bool covers;     // hides what is under it (found as the draws are flushed)
        bool flipX, flipY, bilinear, pictureOpaque;
    };
    // A draw that shows (its paint is made as it is painted), with the order of its texels: its picture,
    // then the first row and column of its sample box (never negative).
    struct Shown {
        uint64_t picture, texel;
        const Op* op;
    };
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
    const std::shared_ptr<Image>& placeholder(const std::string& label, int width, int height, double textSize);
    // The picture turned, made once while the picture lives (pictures that do not change only).
    const Image* turned(const std::shared_ptr<Image>& picture);
    static Shown shownOf(const Op& op);
    void sortByTexels(Shown* first, Shown* last);
    void flush();

    Image frame_;
    float scale_ = 1;
    Affine framePixels_{1, 0, 0, -1, 0, 0};  // world to frame pixels (scale_, rows down)
    bool cleared_ = false;
    std::vector<Op> ops_;
    std::vector<raster::Span> spans_;
    raster::SpanList visible_, gaps_;
    std::vector<Shown> shown_, sorting_;
    // Sorting by texels: the pictures of the draws sorted, and the draws' keys (a draw's order, where it is).
    std::vector<uint64_t> pictures_;
    struct Key {
        uint64_t order;
        uint32_t at;
    };
    std::vector<Key> keys_, spareKeys_;
    std::vector<std::shared_ptr<Image>> kept_;  // the pictures of the draws not flushed yet
    raster::Coverage coverage_;
    std::vector<Call> calls_, lastCalls_;
    std::unordered_map<std::string, std::shared_ptr<Image>> placeholders_;
    struct Turned {
        std::weak_ptr<const Image> of;
        std::unique_ptr<Image> image;
    };
    std::unordered_map<const Image*, Turned> turned_;
    bool shortcuts_ = true;
    raster::PixelBox scissor_;
    uint64_t scissorFor_ = ~uint64_t{0};
};

}  // namespace eng
