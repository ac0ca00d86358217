/*
 * Small builders and lookups for item windows. The builders rest on each other: label makes the
 * text, addLabel places it, addCaption puts it on button faces, and addButtonMenu captions its
 * buttons that way. A label, picture or frame loop that cannot be made comes back as null or
 * false, so callers test the result before using it. Nothing is kept here between calls; the
 * player and the function table are read from GlobalDataMgr each time they are needed.
 */
#include "GameScene/ItemSys/ItemWindowKit.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace item_window_kit {

eng::TextLabel* label(std::string_view text, float size, eng::Color3B colour, eng::Vec2 anchor,
                      eng::Size dimensions) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size, dimensions);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    return l;
}

eng::TextLabel* addLabel(eng::Node* parent, std::string_view text, float size, eng::Color3B colour, eng::Vec2 anchor,
                         eng::Vec2 position, int z, int tag) {
    // The parent is tested before anything is created, so a null parent leaves no loose label
    // behind.
    if (!parent) return nullptr;
    eng::TextLabel* l = label(text, size, colour, anchor);
    if (!l) return nullptr;
    l->setPosition(position);
    parent->addChild(l, z, tag);
    return l;
}

eng::Sprite* addSprite(eng::Node* parent, std::string_view file, eng::Vec2 anchor, eng::Vec2 position, int z,
                       int tag) {
    if (!parent) return nullptr;
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(position);
    parent->addChild(s, z, tag);
    return s;
}

void removeTagged(eng::Node* parent, int tag) {
    if (!parent) return;
    if (eng::Node* child = parent->getChildByTag(tag)) parent->removeChild(child, true);
}

// The file name is data, so ResourcePath::check has to accept it before the engine is asked to
// load it.
eng::Sprite* tableSprite(const std::string& file) {
    if (!ResourcePath::check(file)) return nullptr;
    return eng::Sprite::create(file);
}

void addCaption(eng::MenuItemSprite* item, std::string_view text, float size, float scale) {
    // Each face carries its own label because the faces are separate nodes. With the default size
    // 21 the pressed face gets 20, and half of the face's own size centres the text.
    for (auto [face, s] : {std::pair{item->normalImage(), size}, std::pair{item->selectedImage(), size - 1}}) {
        if (!face) continue;
        const eng::Size fs = face->contentSize();
        if (eng::TextLabel* l = addLabel(face, text, s, kWhite, {0.5f, 0.5f}, {fs.width / 2, fs.height / 2}))
            l->setScale(scale);
    }
}

GxMenuEx* addButtonMenu(eng::Node* parent, int priority, eng::Ref* target, std::span<const ButtonSpec> specs,
                        int z) {
    GxMenuEx* menu = GxMenuEx::create(priority);
    menu->setPosition(0, 0);
    for (const ButtonSpec& spec : specs) {
        eng::MenuItemSprite* item = pressable_item::create(spec.picture, target, spec.action);
        // A skipped spec leaves no gap in the menu, so find a button by its tag and not by its
        // place among the children.
        if (!item) continue;
        item->setAnchorPoint(spec.anchor);
        item->setPosition(spec.position);
        item->setTag(spec.tag);
        if (spec.caption) addCaption(item, spec.caption);
        menu->addChild(item);
    }
    // Without a parent the menu is still returned, and attaching it is left to the caller.
    if (parent) parent->addChild(menu, z);
    return menu;
}

void showTip(eng::Node* parent, int priority, std::string_view text, int value, int z) {
    if (!parent) return;
    UniformTipsLayer* tip = UniformTipsLayer::create(kTipSize, priority, text, value);
    if (!tip) return;
    tip->setAnchorPoint({0.5f, 0.5f});
    // With the anchor honoured, the position set next is the tip's middle and not its lower left
    // corner.
    tip->setIgnoreAnchorForPosition(false);
    tip->setPosition(screenCentreIn(parent));
    parent->addChild(tip, z);
}

// *level is written on success alone. std::atoi turns text that does not begin with a number into
// 0.
bool functionOpenLevel(int tag, int* level) {
    const std::string id = std::to_string(tag);
    const char* cell = csv_data_fid(GlobalDataMgr::sharedGlobalDataMgr()->getFunctionOpenTable(), id.c_str(),
                                    "velmor_unction_openlv");
    if (!cell) return false;
    *level = std::atoi(cell);
    return true;
}

// A cell of 30 means closed at player level 29 and open at 30; a cell of -1 is open at any level.
bool isFunctionOpen(int tag) {
    int level = 0;
    if (!functionOpenLevel(tag, &level)) return false;
    return level < 0 || GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->level >= level;
}

void sendRequest(uint16_t cmd, const void* record, const field_desc_s* table, int fields) {
    eng::log("start time: %ld", static_cast<long>(std::time(nullptr)));
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, record, table, fields);
}

bool runFrameLoop(eng::Sprite* sprite, std::string_view prefix, int first, int last, float delay) {
    if (!sprite) return false;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    std::vector<eng::SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
        eng::SpriteFrame* frame = cache.spriteFrameByName(std::string(prefix) + std::to_string(n) + ".png");
        // A gap ends the sequence: with first 1, last 8 and frame 4 missing, frames 1 to 3 are
        // played.
        if (!frame) break;
        frames.push_back(frame);
    }
    if (frames.empty()) return false;
    // The first frame is set at once, so the sprite does not depend on the action's first step for
    // its picture.
    sprite->setDisplayFrame(frames.front());
    eng::Animation* animation = eng::Animation::create(frames, delay);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    return true;
}

eng::Sprite* frameLoopSprite(std::string_view prefix, int first, int last, float delay) {
    eng::Sprite* sprite = eng::Sprite::create();
    if (!sprite || !runFrameLoop(sprite, prefix, first, last, delay)) return nullptr;
    return sprite;
}

eng::Vec2 screenCentreIn(const eng::Node* node) {
    const eng::Director& director = eng::Director::instance();
    const eng::Size visible = director.visibleSize();
    const eng::Vec2 origin = director.visibleOrigin();
    // With an origin of (0, 20) and a visible size of 960 × 600 this is (480, 320). A null node
    // gets the point back unconverted.
    const eng::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};
    return node ? node->convertToNodeSpace(centre) : centre;
}

bool qualityColour(int quality, eng::Color3B* colour) {
    static constexpr eng::Color3B kColours[] = {
        {255, 255, 255}, {0, 255, 0}, {0, 0, 255}, {166, 0, 255}, {255, 127, 0},
    };
    // The test guards the index below: quality 1 reads entry 0, white, and quality 5 reads entry
    // 4, orange. Any other value leaves *colour as it was.
    if (quality < 1 || quality > 5) return false;
    *colour = kColours[quality - 1];
    return true;
}

}  // namespace item_window_kit
