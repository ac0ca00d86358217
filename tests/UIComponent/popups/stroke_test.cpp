/*
 * Checks two ways of outlining text by reading back the draw commands recorded while the outline
 * is baked into a render texture. KxLabelTTF is itself the label and swaps its texture for the
 * baked one, made of four diagonal copies and the text. GxStrokeLabel is a node around a separate
 * label and shows a sprite of 24 copies on a circle plus the text. In both, the copies come first
 * and the text last, so that it lies on top. Both must redraw after a text change without piling
 * up children, and fall back to the plain text when no render texture can be made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UIComponent/GxStrokeLabel.h"
#include "UIComponent/KxLabelTTF.h"
#include "PopupTest.h"
#include "engine/base/Log.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/text/TextMetrics.h"

namespace {

using namespace popup_test;
using eng::BlendFunc;
using eng::Color3B;
using eng::DrawCommand;
using eng::Size;
using eng::Vec2;


// Copies are compared by their centres, because scaling a copy moves its corners but not its
// middle.
Vec2 centre(const DrawCommand& c) {
    return {c.worldRect.origin.x + c.worldRect.size.width / 2, c.worldRect.origin.y + c.worldRect.size.height / 2};
}

class StrokeTest : public popup_test::PopupTest {
protected:
    eng::RecordingRenderer& recorder() { return *director().recorder(); }
    // A label laid out in a 100 × 20 box.
    KxLabelTTF* boxed(std::string_view text = "hello") {
        return KxLabelTTF::create(text, "DFYuanW7-GB2312.ttf", 16, Size(100, 20), eng::TextAlignment::Left);
    }
};

TEST_F(StrokeTest, CreationFormsAndTheEmptyDefault) {
    KxLabelTTF* plain = KxLabelTTF::create("abcd", "Arial", 20);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getDimensions(), Size());
    EXPECT_EQ(plain->getHorizontalAlignment(), eng::TextAlignment::Left);
    EXPECT_EQ(plain->getVerticalAlignment(), eng::VerticalTextAlignment::Top);
    EXPECT_EQ(plain->contentSize(), Size(40, 25));  // four ASCII characters at 20
    ASSERT_NE(plain->texture(), nullptr);
    EXPECT_EQ(plain->texture()->text(), "abcd");

    KxLabelTTF* empty = KxLabelTTF::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getString(), "");
    EXPECT_EQ(empty->getFontName(), "Helvetica");
    EXPECT_EQ(empty->getFontSize(), 12);
    EXPECT_EQ(empty->texture(), nullptr);  // nothing rendered, nothing shown

    KxLabelTTF* right = KxLabelTTF::create("9", "DFYuanW7-GB2312.ttf", 15, Size(60, 20), eng::TextAlignment::Right);
    EXPECT_EQ(right->contentSize(), Size(60, 20));
    EXPECT_EQ(right->getHorizontalAlignment(), eng::TextAlignment::Right);
}

TEST_F(StrokeTest, OutlineBakesFourDiagonalCopiesAndTheTextIntoOneTexture) {
    KxLabelTTF* label = boxed();
    label->setColor(kRed);
    // The default is a black outline of width 1, as the recorded commands below show.
    label->setStroke();
    ASSERT_TRUE(label->isStroked());
    eng::RenderTexture* rt = label->strokeTexture();
    ASSERT_NE(rt, nullptr);
    // The texture grows by the stroke width on each side, 100 + 2 and 20 + 2, while the label
    // keeps its plain size so that a layout around it does not shift.
    EXPECT_EQ(rt->contentSize(), Size(102, 22));
    EXPECT_EQ(label->contentSize(), Size(100, 20));
    EXPECT_EQ(label->texture(), rt->texture());
    EXPECT_EQ(rt->texture()->filter(), eng::Texture::Filter::Nearest);
    // A render texture's rows run opposite to those of a normal texture, so the label has to be
    // flipped to appear upright.
    EXPECT_TRUE(label->isFlipY());

    ASSERT_NE(rt->recordedCommands(), nullptr);
    const auto& cmds = *rt->recordedCommands();
    ASSERT_EQ(cmds.size(), 5u);
    // The plain text sits in the middle of the 102×22 texture at (51, 11), so the first copy is
    // centred at (50, 10) and the last at (52, 12).
    const Vec2 offsets[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cmds[i].blend, BlendFunc::additive());
        EXPECT_EQ(cmds[i].color, kBlack);
        EXPECT_EQ(centre(cmds[i]), Vec2(51, 11) + offsets[i]);
        EXPECT_NEAR(cmds[i].worldRect.size.width, 99, 1e-3);  // the copy is drawn at 0.99
        EXPECT_EQ(cmds[i].texture->text(), "hello");
    }
    // The text itself is drawn with the default blend and the label's own colour, unlike the
    // additive black copies beneath it.
    EXPECT_EQ(cmds[4].blend, BlendFunc());
    EXPECT_EQ(cmds[4].color, kRed);
    EXPECT_EQ(centre(cmds[4]), Vec2(51, 11));

    // Shown as one quad of the baked texture.
    scene()->addChild(label);
    int quads = 0;
    for (const DrawCommand& c : drawnFrame())
        if (c.node == label) {
            ++quads;
            EXPECT_EQ(c.texture, rt->texture());
        }
    EXPECT_EQ(quads, 1);
}

TEST_F(StrokeTest, ANewTextIsRenderedAndStrokedAgainWithAFreshUnderline) {
    KxLabelTTF* label = KxLabelTTF::create("ab", "Arial", 20);
    label->setUnderline(kRed);
    label->setStroke(2, kWhite);
    eng::RenderTexture* first = label->strokeTexture();
    const eng::RefPtr<eng::RenderTexture> held(first);  // so that the new one cannot take its address

    // Six characters at size 20 are 60 wide; a stroke of 2 on each side makes the texture 64×29.
    // Width and colour of the stroke must carry over to the new text without another setStroke()
    // call.
    label->setString("abcdef");  // 60 × 25 plain
    ASSERT_NE(label->strokeTexture(), first);
    EXPECT_EQ(label->strokeTexture()->contentSize(), Size(64, 29));
    EXPECT_EQ(label->strokeWidth(), 2);
    EXPECT_EQ(label->strokeColor(), kWhite);
    EXPECT_EQ(label->contentSize(), Size(60, 25));
    EXPECT_EQ(label->texture(), label->strokeTexture()->texture());
    EXPECT_EQ(label->strokeTexture()->recordedCommands()->front().texture->text(), "abcdef");

    int underlines = 0;
    // Counts by tag, so an underline left over from "ab" would show up as a second one.
    for (eng::Node* c : label->children()) underlines += c->tag() == KxLabelTTF::kUnderlineTag;
    ASSERT_EQ(underlines, 1);
    eng::Node* line = label->getChildByTag(KxLabelTTF::kUnderlineTag);
    // Measured on the plain 60-wide text, not the 64-wide outline: "_" at 8 is 4 wide.
    EXPECT_FLOAT_EQ(line->scaleX(), 60.0f / 4.0f);
    // Centred under the text: half of 60 across, at the label's bottom edge.
    EXPECT_EQ(line->position(), Vec2(30, 0));
    EXPECT_EQ(line->zOrder(), -1);
    EXPECT_EQ(line->color(), kRed);

    // The same text again renders nothing.
    eng::RenderTexture* second = label->strokeTexture();
    label->setString("abcdef");
    EXPECT_EQ(label->strokeTexture(), second);
}

TEST_F(StrokeTest, UnderlineIsSingleAndRemovable) {
    KxLabelTTF* label = KxLabelTTF::create("abc", "Arial", 20);
    label->removeUnderline();  // none yet: only the flag
    EXPECT_FALSE(label->isUnderlined());
    EXPECT_EQ(label->childrenCount(), 0u);
    label->setUnderline(kRed);
    // A second underline replaces the first, so the child count stays at one and the new colour
    // wins.
    label->setUnderline(kWhite);
    EXPECT_EQ(label->childrenCount(), 1u);
    EXPECT_EQ(label->getChildByTag(KxLabelTTF::kUnderlineTag)->color(), kWhite);
    label->removeUnderline();
    EXPECT_FALSE(label->isUnderlined());
    EXPECT_EQ(label->childrenCount(), 0u);
    // Rendering a new text must not bring back an underline that was removed.
    label->setString("abcd");
    EXPECT_EQ(label->childrenCount(), 0u);
}

TEST_F(StrokeTest, NoUnderlineWhenItsStrokeHasNoWidth) {
    // The underline is a "_" stretched by text width over its own width; a width of 0 would make
    // that a division by zero, so no child is added.
    eng::defaultTextMetrics()->setWidth("_", 0);
    KxLabelTTF* label = KxLabelTTF::create("abc", "Arial", 20);
    label->setUnderline(kRed);  // nothing to scale to the text's width
    EXPECT_EQ(label->getChildByTag(KxLabelTTF::kUnderlineTag), nullptr);
    EXPECT_EQ(label->childrenCount(), 0u);
    EXPECT_EQ(label->contentSize(), Size(30, 25));
}

TEST_F(StrokeTest, SettersRenderOnlyRealChangesOfAShownText) {
    KxLabelTTF* label = KxLabelTTF::create("abc", "Arial", 20);
    eng::Texture* t = label->texture();
    const eng::RefPtr<eng::Texture> held(t);  // so that a new texture cannot take its address
    // These four calls repeat the values the label already has, so the texture must remain the
    // same object.
    label->setFontSize(20);
    label->setFontName("Arial");
    label->setDimensions(Size());
    label->setHorizontalAlignment(eng::TextAlignment::Left);
    EXPECT_EQ(label->texture(), t);
    label->setFontSize(10);
    EXPECT_NE(label->texture(), t);
    // Three characters at size 10 measure 15 × 12.5, and the height is rounded up to 13.
    EXPECT_EQ(label->contentSize(), Size(15, 13));  // the texture's whole pixels

    KxLabelTTF* empty = KxLabelTTF::create();
    empty->setFontSize(30);
    EXPECT_EQ(empty->texture(), nullptr);
    EXPECT_EQ(empty->getFontSize(), 30);
    empty->setString("ab");  // the new size shows with the next text
    // Two characters at size 30 are 30 wide and 37.5 high, rounded up to 38; this proves that the
    // size set while the label was empty was kept.
    EXPECT_EQ(empty->contentSize(), Size(30, 38));
}

TEST_F(StrokeTest, ANullTextIsRefusedAndKept) {
    KxLabelTTF* label = KxLabelTTF::create("keep", "Arial", 20);
    eng::resetAssertionCount();
    // The cast picks the C string overload. The null is reported through one assertion and the old
    // text remains.
    label->setString(static_cast<const char*>(nullptr));
    EXPECT_EQ(eng::assertionCount(), 1u);
    EXPECT_EQ(label->getString(), "keep");
}

TEST_F(StrokeTest, WithoutARenderTextureTheLabelStaysPlain) {
    KxLabelTTF* label = boxed();
    eng::Texture* plain = label->texture();
    unsigned reads = recorder().errorReads();
    // Only the next render target fails, so setStroke() has to leave the texture, flip, children
    // and size as they were.
    recorder().failNextTarget();
    label->setStroke(1, kBlack);
    EXPECT_EQ(recorder().errorReads(), reads + 1);  // the error flag is cleared first
    EXPECT_FALSE(label->isStroked());
    EXPECT_EQ(label->texture(), plain);
    EXPECT_FALSE(label->isFlipY());
    EXPECT_EQ(label->childrenCount(), 0u);
    EXPECT_EQ(label->contentSize(), Size(100, 20));
    // Not stroked, so a new text stays plain.
    label->setString("other");
    EXPECT_EQ(label->strokeTexture(), nullptr);
}

TEST_F(StrokeTest, StrokeLabelDrawsTwentyFourCopiesOnACircle) {
    // The fixed 50×19 box gives a 52×21 texture with its centre at (26, 10.5), the point the
    // copies circle around.
    eng::TextLabel* inner = eng::TextLabel::create("x", "Arial", 16, Size(50, 19));
    GxStrokeLabel* node = GxStrokeLabel::create(inner, kBlack, kWhite, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->contentSize(), Size(52, 21));
    ASSERT_EQ(node->childrenCount(), 1u);
    eng::Sprite* sprite = node->strokedSprite();
    ASSERT_EQ(node->children()[0], sprite);
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(sprite->isFlipY());
    EXPECT_EQ(sprite->texture()->filter(), eng::Texture::Filter::Nearest);

    const auto& cmds = *node->strokeTexture()->recordedCommands();
    // 24 copies, one every 15 degrees, and the text last.
    ASSERT_EQ(cmds.size(), 25u);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        // The angle runs from straight up towards the right: for i = 6 it is 90 degrees, which
        // puts the copy at (27, 10.5).
        double a = i * 15 * M_PI / 180;
        EXPECT_NEAR(centre(cmds[i]).x, 26 + std::sin(a), 1e-4);
        EXPECT_NEAR(centre(cmds[i]).y, 10.5 + std::cos(a), 1e-4);
        EXPECT_EQ(cmds[i].blend, BlendFunc::additive());
        EXPECT_EQ(cmds[i].color, kBlack);
    }
    EXPECT_NEAR(centre(cmds[0]).y, 11.5, 1e-4);  // the first copy straight above
    EXPECT_EQ(centre(cmds[24]), Vec2(26, 10.5f));
    EXPECT_EQ(cmds[24].color, kWhite);
    EXPECT_EQ(cmds[24].blend, BlendFunc());
}

TEST_F(StrokeTest, StrokeLabelChangesLeaveOneSpriteAndSizeWaitsForTheNextDrawing) {
    eng::TextLabel* inner = eng::TextLabel::create("ab", "Arial", 20);
    GxStrokeLabel* node = GxStrokeLabel::create(inner, kBlack, kWhite, 1);
    node->setStrokeSize(3);
    // Still the size drawn with width 1: 20 + 2 by 25 + 2. The new width is stored but not drawn
    // yet.
    EXPECT_EQ(node->contentSize(), Size(22, 27));  // unchanged
    EXPECT_EQ(node->getStrokeSize(), 3);
    node->setString("abcd");
    // The new text triggers the drawing that picks up width 3: 40 + 6 by 25 + 6.
    EXPECT_EQ(node->contentSize(), Size(46, 31));
    EXPECT_EQ(node->childrenCount(), 1u);
    // A colour change redraws at once; the text is the last command, so its colour shows there,
    // and the old sprite must have been replaced, not joined.
    node->setColor(kRed);
    ASSERT_EQ(node->childrenCount(), 1u);
    EXPECT_EQ(node->strokeTexture()->recordedCommands()->back().color, kRed);
    EXPECT_EQ(inner->getString(), "abcd");
}

TEST_F(StrokeTest, StrokeLabelFallsBackToThePlainLabel) {
    eng::TextLabel* inner = eng::TextLabel::create("ab", "Arial", 20);
    // Set before create(), because creating the node already draws the outline. The node must
    // still come back, with the plain label as its only child.
    director().recorder()->failNextTarget();
    GxStrokeLabel* node = GxStrokeLabel::create(inner, kBlack, kWhite, 1);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childrenCount(), 1u);
    EXPECT_EQ(node->children()[0], inner);
    EXPECT_EQ(node->strokedSprite(), nullptr);
    node->setString("abc");  // the next drawing succeeds
    // The sprite takes the place of the plain label; with both present the text would appear
    // twice.
    ASSERT_EQ(node->childrenCount(), 1u);
    EXPECT_EQ(node->children()[0], node->strokedSprite());
}

}  // namespace
