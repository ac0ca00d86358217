// Clipping, render textures, draw nodes and immediate lines, read back from the recorder.

#include <gtest/gtest.h>

#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "support/EngineTest.h"

namespace {

using eng::BlendFunc;
using eng::Color4F;
using eng::DrawCommand;
using eng::Node;
using eng::Rect;
using eng::Renderer;
using eng::Size;
using eng::Vec2;

template <class T>
T* placed(T* n, Rect r, int tag) {
    n->setPosition(r.origin);
    n->setContentSize(r.size);
    n->setTag(tag);
    return eng::autoreleased(n);
}

// Draws its content rectangle, with an optional blend, tagged.
struct Box : Node {
    static Box* create(Rect r, int tag) { return placed(new Box, r, tag); }
    void draw(Renderer& r) override {
        eng::TexturedQuad q;
        q.rect = Rect(0, 0, contentSize().width, contentSize().height);
        q.color = displayedColor();
        q.blend = blend;
        r.drawTexturedQuad(this, q);
    }
    BlendFunc blend;
};

// A clipping widget as the kit builds them: the widget rectangle pushed around its own visit.
struct ClipLayer : Box {
    static ClipLayer* create(Rect r, int tag) { return placed(new ClipLayer, r, tag); }
    void visit(Renderer& r) override {
        if (!isVisible()) return;
        r.pushClip(eng::widgetClipRect(*this));
        Node::visit(r);
        r.popClip();
    }
};

class RenderTest : public testing_support::EngineTest {
protected:
    eng::Scene* scene = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        scene = eng::Scene::create();
        director().runWithScene(scene);
        director().step(16667);
    }
    const std::vector<DrawCommand>& frame() {
        director().step(16667);
        return director().recorder()->lastFrame();
    }
    static const DrawCommand* byTag(const std::vector<DrawCommand>& cmds, int tag) {
        for (const auto& c : cmds)
            if (c.tag == tag) return &c;
        return nullptr;
    }
};

TEST_F(RenderTest, WidgetClipUsesOwnScaleButNotTheParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(0.5f);
    scene->addChild(parent);
    ClipLayer* layer = ClipLayer::create(Rect(40, 20, 100, 50), 1);
    parent->addChild(layer);
    layer->addChild(Box::create(Rect(90, 0, 40, 10), 2));  // sticks out on the right

    // Converted position (120, 60); the size stays 100 × 50 under the parent's 0.5.
    const DrawCommand* child = byTag(frame(), 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->clip, Rect(120, 60, 100, 50));
    EXPECT_FALSE(child->clipHasStencil);

    layer->setScale(2);  // the own scale multiplies origin and size alike
    child = byTag(frame(), 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->clip, Rect(240, 120, 200, 100));
}

TEST_F(RenderTest, StencilBoundsClipTheChildrenAndIntersectWithAScissor) {
    ClipLayer* outer = ClipLayer::create(Rect(0, 0, 300, 480), 1);
    scene->addChild(outer);
    eng::DrawNode* stencil = eng::DrawNode::create();
    stencil->drawPolygon({{0, 0}, {334, 0}, {334, 101}, {0, 101}}, Color4F{1, 1, 1, 1}, 2, Color4F{1, 1, 1, 1});
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->alphaThreshold(), 1.0f);
    clip->setContentSize(Size(334, 101));
    clip->setAnchorPoint(Vec2(0.5f, 0));
    clip->setPosition(200, 89);
    outer->addChild(clip);
    clip->addChild(Box::create(Rect(8, 50, 600, 20), 2));

    const DrawCommand* label = byTag(frame(), 2);
    ASSERT_NE(label, nullptr);
    // The stencil spans (33, 89)–(367, 190); the scissor cuts it at x = 300.
    EXPECT_EQ(label->clip, Rect(33, 89, 267, 101));
    EXPECT_TRUE(label->clipHasStencil);
    EXPECT_EQ(byTag(frame(), 1)->clip, Rect(0, 0, 300, 480));  // its own draw: no stencil yet

    clip->setInverted(true);  // cannot be a rectangle: drawn unclipped by the stencil
    label = byTag(frame(), 2);
    EXPECT_EQ(label->clip, Rect(0, 0, 300, 480));
    EXPECT_FALSE(label->clipHasStencil);
}

TEST_F(RenderTest, RenderTextureRecordsItsOwnDrawsInItsOwnSpace) {
    Box* parentBox = Box::create(Rect(300, 300, 10, 10), 9);
    scene->addChild(parentBox);
    eng::RenderTexture* rt = eng::RenderTexture::create(102.7f, 22.2f);
    ASSERT_NE(rt, nullptr);
    eng::RefPtr<eng::RenderTexture> keep(rt);  // kept past the frames below, as a label keeps its own
    EXPECT_EQ(rt->contentSize(), Size(102, 22));
    EXPECT_EQ(rt->texture()->pixelWidth(), 102);
    // It listens for a rebuilt graphics context (nothing to restore without pixels).
    EXPECT_TRUE(eng::NotificationCenter::shared().hasObserver(rt, "event_come_to_foreground"));

    // The outline pass: four additive copies at ±1 diagonally, then the plain one.
    Box* copy = Box::create(Rect(0, 0, 100, 20), 5);
    copy->setAnchorPoint(Vec2(0.5f, 0.5f));
    rt->begin();
    director().renderer().pushClip(Rect(0, 0, 1, 1));  // a stray clip inside the pass stays inside it
    director().renderer().popClip();
    BlendFunc kept = copy->blend;
    copy->blend = BlendFunc::additive();
    for (int i = 0; i < 4; ++i) {
        copy->setPosition(51 - 1 + 2 * (i % 2), 11 - 1 + 2 * (i / 2));
        copy->visit(director().renderer());
    }
    copy->blend = kept;
    copy->setPosition(51, 11);
    copy->visit(director().renderer());
    rt->end();
    EXPECT_FALSE(rt->isDrawing());

    ASSERT_NE(rt->recordedCommands(), nullptr);
    const auto& cmds = *rt->recordedCommands();
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].worldRect, Rect(0, 0, 100, 20));
    EXPECT_EQ(cmds[3].worldRect, Rect(2, 2, 100, 20));
    EXPECT_EQ(cmds[0].blend, (BlendFunc{eng::kBlendSrcAlpha, eng::kBlendOne}));
    EXPECT_EQ(cmds[4].blend, BlendFunc{});
    EXPECT_EQ(cmds[4].worldRect, Rect(1, 1, 100, 20));
    for (const auto& c : cmds) EXPECT_FALSE(c.clip.has_value());

    // The frame never sees the texture's draws; the baked picture shows through the sprite.
    eng::Sprite* baked = rt->getSprite();
    ASSERT_NE(baked, nullptr);
    EXPECT_TRUE(baked->isFlipY());
    EXPECT_EQ(baked->contentSize(), Size(102, 22));
    baked->texture()->setFilter(eng::Texture::Filter::Nearest);
    baked->setTag(10);
    scene->addChild(baked);
    const auto& f = frame();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].tag, 9);
    EXPECT_EQ(f[1].texture, rt->texture());
    EXPECT_TRUE(f[1].flipY);
    EXPECT_EQ(rt->texture()->filter(), eng::Texture::Filter::Nearest);
}

TEST_F(RenderTest, RenderTextureCreationCanFail) {
    director().recorder()->failNextTarget();
    EXPECT_EQ(eng::RenderTexture::create(10, 10), nullptr);
    EXPECT_NE(eng::RenderTexture::create(10, 10), nullptr);  // only the next one fails
    EXPECT_EQ(eng::RenderTexture::create(0.9f, 10), nullptr);  // no whole point
    unsigned reads = director().recorder()->errorReads();
    EXPECT_EQ(director().renderer().takeError(), 0u);
    EXPECT_EQ(director().recorder()->errorReads(), reads + 1);
}

TEST_F(RenderTest, DrawNodeShapesAndImmediateLinesAreRecorded) {
    eng::DrawNode* dn = eng::DrawNode::create();
    dn->setPosition(10, 20);
    dn->drawPolygon({{0, 0}, {30, 0}, {30, 10}}, Color4F{1, 0, 0, 1}, 2, Color4F{0, 0, 1, 1});
    dn->drawSegment({0, 0}, {5, 5}, 1, Color4F{0, 1, 0, 1});
    dn->drawDot({3, 4}, 2, Color4F{});
    dn->setTag(1);
    scene->addChild(dn);

    // The mini map's layer: a red line, then the state reset for what draws after it.
    struct LineLayer : Node {
        void draw(Renderer& r) override {
            r.setDrawColor(Color4F::fromBytes(255, 0, 0, 255));
            r.drawLine(this, {40, 40}, {140, 40});
            r.setLineWidth(1.0f);
            r.setDrawColor(Color4F::fromBytes(255, 255, 255, 255));
            r.setPointSize(1.0f);
        }
    };
    auto* line = eng::autoreleased(new LineLayer);
    line->setTag(2);
    scene->addChild(line);

    const auto& cmds = frame();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::Polygon);
    EXPECT_EQ(cmds[0].points, (std::vector<Vec2>{{10, 20}, {40, 20}, {40, 30}}));
    EXPECT_EQ(cmds[0].worldRect, Rect(10, 20, 30, 10));
    EXPECT_FLOAT_EQ(cmds[0].borderWidth, 2);
    EXPECT_EQ(cmds[0].borderColor, (Color4F{0, 0, 1, 1}));
    EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::Segment);
    EXPECT_FLOAT_EQ(cmds[1].radius, 1);
    EXPECT_EQ(cmds[2].kind, DrawCommand::Kind::Dot);
    EXPECT_EQ(cmds[2].points, (std::vector<Vec2>{{13, 24}}));
    EXPECT_EQ(cmds[3].kind, DrawCommand::Kind::Line);
    EXPECT_EQ(cmds[3].fill, (Color4F{1, 0, 0, 1}));
    EXPECT_EQ(dn->drawnBounds(), Rect(-1, -1, 31, 11));  // the dot's and segment's radius reach below 0
    EXPECT_EQ(director().renderer().drawColor(), (Color4F{1, 1, 1, 1}));
}

}  // namespace
