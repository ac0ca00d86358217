#pragma once
// Fixture for the stall, composite, dialog, bar, strip and item tips widgets: the shared popups'
// fixture with the pictures these name registered at known sizes, and readers of what a frame drew
// and which labels a subtree holds.

#include <string>
#include <vector>

#include "UIComponent/popups/PopupTest.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace popups2_test {

class Popups2Test : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({
            {"images/ui/baitan/box_goods.png", 300, 200},
            {"images/ui/baitan/skill_1", 60, 40},
            {"images/ui/baitan/skill_2", 60, 40},
            {"images/ui/baitan/skill_3", 60, 40},
            {"images/ui/fightSys/bg0.png", 10, 10},
            {"btn.png", 60, 40},
            {"btn_sel.png", 60, 40},
            {"bg.png", 100, 60},
            {"dlg.png", 60, 60},
            {"back.png", 20, 30},
            {"next.png", 24, 30},
            {"ring.png", 60, 40},
        });
    }
    static void picture(const char* name, int w, int h) { registerPictures({{name, w, h}}); }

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
