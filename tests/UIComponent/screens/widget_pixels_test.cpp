// The widget kit drawn in pixels: clipped rows, fades and tints as a player would see them. Each test
// leaves its picture in <build>/shots/ for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "UIComponent/ScrollView.h"
#include "UIComponent/UniformTipsLayer.h"
#include "UIComponent/WidgetKitTest.h"
#include "engine/render/Glyphs.h"
#include "engine/render/PixelRenderer.h"
#include "engine/render/StandInPictures.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

namespace {

using eng::Color4B;
using eng::Image;
using eng::packRgba;

constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);

class WidgetPixelsTest : public widget_test::WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        auto r = std::make_unique<eng::PixelRenderer>();
        pixels = r.get();
        director().setRenderer(std::move(r));
    }
    // The pixel of world point (x, y) at scale 1.
    uint32_t at(int x, int y) const { return pixels->frame().at(x, pixels->frame().height - 1 - y); }
    void keep(const std::string& name) const {
        std::filesystem::create_directories(std::filesystem::path(GAME_BINARY_DIR) / "shots");
        eng::writePng(std::string(GAME_BINARY_DIR) + "/shots/" + name + ".png", pixels->frame(), true);
    }
    eng::PixelRenderer* pixels = nullptr;
};

TEST_F(WidgetPixelsTest, AScrollViewCutsItsRowsAtItsEdges) {
    // A view of 300 × 200 at (100, 50); rows of 50 in two colours, the content moved so that the top
    // and bottom rows stand half outside.
    ScrollView* view = ScrollView::create({300 / ScrollView::kShownScale, 200 / ScrollView::kShownScale}, -130);
    view->setContentSize({300, 200});
    view->setPosition(100, 50);
    view->setLockedVertical(true);
    eng::Node* content = eng::Node::create();
    content->setContentSize({300, 300});
    content->setAnchorPoint({0, 1});
    const Color4B colours[] = {{200, 60, 60, 255}, {60, 60, 200, 255}};
    for (int i = 0; i < 6; ++i) {
        eng::ColorLayer* row = eng::ColorLayer::create(colours[i % 2], 300, 50);
        row->setPosition(0, 300 - 50.0f * (i + 1));
        content->addChild(row);
        content->addChild(eng::TextLabel::create("第" + std::to_string(i + 1) + "行", "f.ttf", 20));
        content->children().back()->setPosition(150, 300 - 50.0f * i - 25);
    }
    view->setGridView(content);
    window->addChild(view);
    view->setGridViewPosition({0, 225});  // the content's top 25 above the view's top edge
    advance(16667);
    keep("scroll-view-rows");
    const uint32_t first = packRgba(200, 60, 60, 255), second = packRgba(60, 60, 200, 255);
    // The first row shows its lower half only: cut at the view's top edge (y = 250).
    EXPECT_EQ(at(110, 249), first);
    EXPECT_EQ(at(110, 226), first);
    EXPECT_EQ(at(110, 250), kBlack);
    EXPECT_EQ(at(110, 224), second);
    // Rows past the bottom edge (y = 50) are cut there; nothing is drawn left or right of the view.
    EXPECT_NE(at(110, 50), kBlack);
    EXPECT_EQ(at(110, 49), kBlack);
    EXPECT_EQ(at(99, 150), kBlack);
    EXPECT_EQ(at(400, 150), kBlack);
    EXPECT_NE(at(399, 150), kBlack);
}

TEST_F(WidgetPixelsTest, AFadingTipIsPartlyTransparentOnTheWayAndTintsItsWords) {
    eng::TextureCache::shared().registerPictureSize(UniformTipsLayer::kBackground, 300, 40);
    UniformTipsLayer* tip = UniformTipsLayer::create({324, 41}, 1, "获得", 10);  // "获得" then a red meridian
    ASSERT_NE(tip, nullptr);
    tip->setPosition(238, 220);
    window->addChild(tip);
    advance(500000);
    keep("fading-tip-0.5s");
    eng::Node* container = tip->children().at(0);
    const uint8_t opacity = container->displayedOpacity();
    EXPECT_GT(opacity, 0);
    EXPECT_LT(opacity, 255);
    // The picture's stand-in box shows through at the tip's opacity, over the black frame.
    eng::Vec2 corner = container->convertToWorldSpace({3, 3});
    uint32_t box = at(static_cast<int>(corner.x), static_cast<int>(corner.y));
    Image solid = eng::drawPlaceholder("ui_bg_warningBg", 300, 40);
    uint32_t fill = solid.at(3, 36);
    EXPECT_EQ(box, packRgba(eng::mul255(eng::red(fill), opacity), eng::mul255(eng::green(fill), opacity),
                            eng::mul255(eng::blue(fill), opacity), 255));
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no font for the words";
    // The meridian's name is red: its brightest pixel has red only, faded.
    auto* red = dynamic_cast<eng::TextLabel*>(container->children().back());
    ASSERT_NE(red, nullptr);
    eng::Rect r = red->nodeToWorldTransform().applyToRect({0, 0, red->contentSize().width, red->contentSize().height});
    uint32_t brightest = 0;
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
        for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x)
            if (eng::red(at(x, y)) > eng::red(brightest)) brightest = at(x, y);
    EXPECT_GT(eng::red(brightest), eng::mul255(200, opacity));
    EXPECT_LT(eng::green(brightest), eng::red(brightest) / 2);
    EXPECT_LT(eng::blue(brightest), eng::red(brightest) / 2);
    EXPECT_LT(eng::red(brightest), 255);  // faded with the rest
}

}  // namespace
