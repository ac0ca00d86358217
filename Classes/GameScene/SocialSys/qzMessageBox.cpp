/*
 * Lays a translucent red layer of the given size, centres a background picture on it with two
 * captioned buttons, and routes both buttons to one callback that tells them apart by tag.
 */
#include "GameScene/SocialSys/qzMessageBox.h"

#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

qzMessageBox* qzMessageBox::create(eng::Size size, int) {
    auto* box = new qzMessageBox;
    if (!box->initWithSize(size)) {
        box->release();
        return nullptr;
    }
    return eng::autoreleased(box);
}

bool qzMessageBox::initWithSize(eng::Size size) {
    if (!initWithColor({255, 0, 0, 200}, size.width, size.height)) return false;
    m_size = size;
    eng::Sprite* bg = eng::Sprite::create(kBackground);
    // Without the picture the box still succeeds, as a bare coloured layer with no buttons.
    if (!bg) return true;
    bg->setPosition(size.width / 2, size.height / 2);
    addChild(bg);
    const eng::Size b = bg->contentSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    auto button = [&](const char* caption, int tag, float x) {
        eng::MenuItemImage* item =
            eng::MenuItemImage::create("common/btn.png", "common/btn_pressed.png", this, &qzMessageBox::callBack);
        if (!item) return;
        item->setTag(tag);
        item->setPosition(x, 31);
        eng::TextLabel* label = eng::TextLabel::create(caption, kFont, 20);
        label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
        item->addChild(label, 1);
        menu->addChild(item);
    };
    // Both x values are in the background's coordinates, 55 in from either edge: a picture 400
    // wide puts them at 345 and 55.
    button("确认", 1, b.width - 55);
    button("取消", 2, 55);
    bg->addChild(menu);
    return true;
}

void qzMessageBox::callBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || item->tag() != 2) return;
    // Leaving the parent can drop the last reference; keep holds the box until the method returns.
    eng::RefPtr<qzMessageBox> keep(this);
    removeFromParent(true);
}
