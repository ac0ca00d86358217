#pragma once
// Fixture for the stall, composite, dialog, bar and message-strip widgets: the widget kit's running
// scene with its recording window, the pictures they name registered at known sizes, and readers of
// what a frame drew and which labels a subtree holds.

#include <string>
#include <utility>
#include <vector>

#include "UIComponent/WidgetKitTest.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace popups2_test {

class Popups2Test : public widget_test::WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        for (const auto& [name, size] : pictures()) picture(name, size.width, size.height);
    }
    static void picture(const std::string& name, float w, float h) {
        eng::TextureCache::shared().registerPictureSize(name, static_cast<int>(w), static_cast<int>(h));
    }
    static std::vector<std::pair<std::string, eng::Size>> pictures() {
        return {
            {"images/ui/baitan/box_goods.png", {300, 200}},
            {"images/ui/baitan/skill_1", {60, 40}},
            {"images/ui/baitan/skill_2", {60, 40}},
            {"images/ui/baitan/skill_3", {60, 40}},
            {"images/ui/fightSys/bg0.png", {10, 10}},
            {"btn.png", {60, 40}},
            {"btn_sel.png", {60, 40}},
            {"bg.png", {100, 60}},
            {"dlg.png", {60, 60}},
            {"back.png", {20, 30}},
            {"next.png", {24, 30}},
            {"ring.png", {60, 40}},
        };
    }

    // Steps one frame and returns what it drew.
    static const std::vector<eng::DrawCommand>& drawn() {
        advance(16667);
        return director().recorder()->lastFrame();
    }
    static const eng::DrawCommand* commandOf(const std::vector<eng::DrawCommand>& frame, const eng::Node* node) {
        for (const eng::DrawCommand& c : frame)
            if (c.node == node) return &c;
        return nullptr;
    }

    // The labels of a subtree in depth-first order of addition.
    static std::vector<eng::TextLabel*> labelsIn(eng::Node* root) {
        std::vector<eng::TextLabel*> out;
        collect(root, out);
        return out;
    }
    static eng::TextLabel* labelWithText(eng::Node* root, const std::string& text) {
        for (eng::TextLabel* l : labelsIn(root))
            if (l->getString() == text) return l;
        return nullptr;
    }

private:
    static void collect(eng::Node* node, std::vector<eng::TextLabel*>& out) {
        for (eng::Node* child : node->children()) {
            if (auto* l = dynamic_cast<eng::TextLabel*>(child)) out.push_back(l);
            collect(child, out);
        }
    }
};

}  // namespace popups2_test
