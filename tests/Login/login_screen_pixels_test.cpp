// The login screen drawn in pixels: its texts come out as the font's Chinese glyphs, not boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "LoginFixture.h"
#include "Login/qzGameNotice.h"
#include "engine/render/Glyphs.h"
#include "engine/render/PixelRenderer.h"
#include "engine/sprites/Sprite.h"

namespace login_test {
namespace {

// The visible sprites showing a text texture, with their world rectangles.
void textSprites(eng::Node* n, std::vector<eng::Sprite*>& out) {
    if (!n->isVisible()) return;
    auto* s = dynamic_cast<eng::Sprite*>(n);
    if (s && s->texture() && s->texture()->textDrawing() && !s->texture()->textDrawing()->lines.empty())
        out.push_back(s);
    for (eng::Node* c : n->children()) textSprites(c, out);
}

eng::Rect worldRect(const eng::Sprite* s) {
    eng::Size c = s->contentSize();
    return s->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, c.width, c.height));
}

// Pixels that differ between two frames inside a world rectangle (scale 1).
int differing(const eng::Image& a, const eng::Image& b, const eng::Rect& r) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.minY())); y < std::min(a.height, static_cast<int>(r.maxY())); ++y)
        for (int x = std::max(0, static_cast<int>(r.minX())); x < std::min(a.width, static_cast<int>(r.maxX())); ++x)
            n += a.at(x, a.height - 1 - y) != b.at(x, b.height - 1 - y);
    return n;
}

TEST_F(LoginTest, TheLoginScreenShowsItsTextsInChineseGlyphsNotBoxes) {
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    auto renderer = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer* pixels = renderer.get();
    director().setRenderer(std::move(renderer));
    qzGameNotice* notice = qzGameNotice::create();
    ASSERT_NE(notice, nullptr);
    scene()->addChild(notice);
    notice->setTipsString("登陆中...");
    advance(16667);
    const eng::Image withFont = pixels->frame();
    std::filesystem::create_directories(std::filesystem::path(GAME_BINARY_DIR) / "shots");
    eng::writePng(GAME_BINARY_DIR "/shots/login-screen-test.png", withFont, true);

    std::vector<eng::Sprite*> labels;
    textSprites(scene(), labels);
    ASSERT_GE(labels.size(), 2u);  // the version and the tip at least
    // The same screen with the font gone: each text falls back to boxes, so each must look different.
    eng::Glyphs::shared().setFontFile("/nonexistent/font.ttf");
    for (eng::Sprite* l : labels) l->texture()->pixels() = {};
    advance(16667);
    eng::Glyphs::shared().setFontFile("");
    for (eng::Sprite* l : labels) {
        const std::string& text = l->texture()->text();
        SCOPED_TRACE(text);
        EXPECT_TRUE(eng::Glyphs::shared().covers(text));
        EXPECT_GT(differing(withFont, pixels->frame(), worldRect(l)), 10);
    }
}

}  // namespace
}  // namespace login_test
