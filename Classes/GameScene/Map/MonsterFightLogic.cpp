/*
 * Builds one shared logic object on demand and two kinds of tappable picture. Creation, purge, the
 * existence test and the engine's reset hook all work on the same slot, so after a purge or reset
 * the next request builds a new object and pointers taken earlier are dead. Both picture factories
 * return autoreleased objects, which the caller has to retain or attach, and give null when the
 * main picture can't be loaded.
 */
#include "GameScene/Map/MonsterFightLogic.h"

#include <memory>

#include "Common/GlobalDataMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/SharedInstance.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace {
std::unique_ptr<MonsterFightLogic>& fightLogicSlot() {
    // The slot itself lives on the heap and is given up by its owner, so no destructor runs for it
    // at program exit; the object inside is destroyed through reset().
    static std::unique_ptr<MonsterFightLogic>& slot = *std::make_unique<std::unique_ptr<MonsterFightLogic>>().release();
    // A static initialiser runs once, so the hook is registered a single time however often the
    // slot is asked for.
    static const bool hooked = (eng::registerResetHook([] { slot.reset(); }), true);
    (void)hooked;
    return slot;
}
}  // namespace

MonsterFightLogic* MonsterFightLogic::sharedMonsterFightLogic() {
    std::unique_ptr<MonsterFightLogic>& slot = fightLogicSlot();
    if (!slot) {
        slot = std::make_unique<MonsterFightLogic>();
        slot->init();
    }
    return slot.get();
}

void MonsterFightLogic::purgeMonsterFightLogic() { fightLogicSlot().reset(); }

bool MonsterFightLogic::exists() { return fightLogicSlot() != nullptr; }

// --- ActorClass ---

ActorClass::ActorClass() : m_player(GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()) {}

ActorClass* ActorClass::create(std::string_view normal, std::string_view selected, eng::Ref* target,
                               eng::ObjectSel selector) {
    eng::Sprite* n = eng::Sprite::create(normal);
    eng::Sprite* s = selected.empty() ? nullptr : eng::Sprite::create(selected);
    // An empty selected name just leaves that image out, but a given name that fails to load
    // rejects the whole item.
    if (!n || (!selected.empty() && !s)) return nullptr;
    auto* item = new ActorClass;
    if (!item->initWithImages(n, s, nullptr, target, selector)) {
        item->release();
        return nullptr;
    }
    return eng::autoreleased(item);
}

// --- PlayerMonsterNPC ---

PlayerMonsterNPC* PlayerMonsterNPC::create(std::string_view frameOrFile, std::string_view image, eng::Ref* target,
                                           eng::ObjectSel callback) {
    auto* sprite = new PlayerMonsterNPC;
    if (!sprite->initWithFrameOrFile(frameOrFile)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    sprite->initMenu(image, target, callback);
    return sprite;
}

bool PlayerMonsterNPC::initWithFrameOrFile(std::string_view frameOrFile) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(frameOrFile)) {
        if (!init()) return false;
        setDisplayFrame(frame);
        return true;
    }
    eng::Texture* texture = eng::TextureCache::shared().addImage(frameOrFile);
    return texture && initWithTexture(texture, {});
}

void PlayerMonsterNPC::initMenu(std::string_view image, eng::Ref* target, eng::ObjectSel callback) {
    const eng::Size size = contentSize();
    eng::MenuItemImage* item = eng::MenuItemImage::create(image, image, {}, target, callback);
    if (item) {
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(size.width / 2, size.height / 2);
    }
    if (eng::Sprite* shadow = eng::Sprite::create(kShadow)) {
        shadow->setPosition(size.width / 2, 35);
        addChild(shadow);
    }
    // The shadow is already attached here, so a sprite whose menu picture is missing still has
    // one; m_item then stays null.
    if (!item) return;
    if (GxMenuEx* menu = GxMenuEx::create(kMenuPriority, item)) {
        menu->setPosition(0, 0);
        addChild(menu, 1);
        m_item = item;
    }
}
