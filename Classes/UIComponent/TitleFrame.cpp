/*
 * Builds the shared window dressing from sprites: addFrame sizes the window by its background and
 * places the frame picture by that size, and titleTab makes a menu item with two centred pictures
 * on it. Missing pictures are left out, except that a tab without its own images is not made at
 * all.
 */
#include "UIComponent/TitleFrame.h"

#include "engine/sprites/Sprite.h"

namespace title_frame {

namespace {

// The centre is taken from the parent's size at this moment, so the parent must have its final
// size before the call.
void addCentred(eng::Node* on, const char* picture, int tag = eng::Node::kInvalidTag, bool visible = true) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return;
    s->setPosition(on->contentSize().width / 2, on->contentSize().height / 2);
    s->setVisible(visible);
    on->addChild(s, 1, tag);
}

}  // namespace

eng::Size addFrame(eng::Node* window) {
    eng::Sprite* bg = eng::Sprite::create("common/bg.png");
    const eng::Size size = bg ? bg->contentSize() : eng::Size{};
    window->setContentSize(size);
    if (bg) {
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        window->addChild(bg, -1);
    }
    if (eng::Sprite* frame = eng::Sprite::create("scene/school_party_sys/frame_bg.png")) {
        frame->setAnchorPoint({0.5f, 0});
        // Centred across the window, with its bottom edge 50 above the window's.
        frame->setPosition(size.width / 2, 50);
        window->addChild(frame);
    }
    return size;
}

eng::MenuItemImage* titleTab(const char* title, eng::Vec2 at, eng::Ref* target, eng::ObjectSel action) {
    eng::MenuItemImage* tab =
        eng::MenuItemImage::create("common/btn_title_normal.png", "common/btn_title_hot.png", {}, target, action);
    if (!tab) return nullptr;
    tab->setPosition(at);
    // Starts hidden; the tag lets the user of the tab find this child and show it.
    addCentred(tab, "common/btn_title_hot.png", kHighlightTag, false);
    addCentred(tab, title);
    return tab;
}

}  // namespace title_frame
