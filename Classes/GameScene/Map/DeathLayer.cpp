/*
 * Builds a modal dialog of two text lines and two picture buttons, and turns a button press into a
 * revive request whose mode carries the choice. Once a request is written, STOP_FIGHT_BTN is
 * posted and the layer closes itself; if the write fails, the handler returns early and the dialog
 * stays. Reviving in place looks for the item in the bag first, and without it a fading warning
 * appears and nothing is sent. The buttons, the warning nodes and the close target are remembered
 * through weak handles, which can turn null, so they are tested before use.
 */
#include "GameScene/Map/DeathLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/XMLParser.h"
#include "Common/records/fight.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// A key without text yields null, and building a std::string from null is undefined, so it becomes
// an empty string here.
std::string text(const char* key) {
    const char* t = XMLParser::textOf(store()->getStrXML(), key);
    return t ? t : "";
}

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Vec2 kBackgroundAt{400, 260};
constexpr eng::Vec2 kFirstLineAt{400, 295};
constexpr eng::Vec2 kSecondLineAt{400, 265};
constexpr eng::Vec2 kReviveAt{485, 188};
constexpr eng::Vec2 kBackAt{315, 188};
constexpr eng::Vec2 kWarningAt{400, 240};
constexpr float kLineSize = 21;
constexpr float kPressedSize = 20;
constexpr float kPressedScale = 0.9f;

// A picture carrying a text at its centre.
eng::Sprite* labelled(const char* picture, const std::string& words, float size) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    // A missing picture fails the whole button, whereas a label that cannot be created leaves the
    // picture without words.
    if (!sprite) return nullptr;
    if (eng::TextLabel* label = eng::TextLabel::create(words, DeathLayer::kFont, size)) {
        label->setAnchorPoint({0.5f, 0.5f});
        const eng::Size s = sprite->contentSize();
        label->setPosition(s.width / 2, s.height / 2);
        sprite->addChild(label);
    }
    return sprite;
}

}  // namespace

DeathLayer* DeathLayer::create(int touchPriority) {
    auto* layer = new DeathLayer;
    // Both init steps must succeed. On failure release() gives up the reference that new created;
    // on success autorelease() hands it on, so the caller has to add or retain the layer.
    if (!layer->initWithColor({0, 0, 0, 0}, kWidth, kHeight) || !layer->init(touchPriority)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DeathLayer::init(int touchPriority) {
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setContentSize({kWidth, kHeight});
    if (eng::Sprite* background = eng::Sprite::create(kBackground)) {
        background->setPosition(kBackgroundAt);
        addChild(background, 0);
    }
    addLine("revive_notice1", kFirstLineAt);
    addLine("revive_notice2", kSecondLineAt);
    eng::MenuItem* revive = makeButton(kReviveButton, "place_Revive", kReviveAt, eng::sel(&DeathLayer::PlaceReviveCallBack));
    eng::MenuItem* back = makeButton(kBackButton, "back_Revive", kBackAt, eng::sel(&DeathLayer::BackReviveCallBack));
    m_reviveItem = revive;
    m_backItem = back;
    // The menu must be asked before this layer, which swallows every touch that begins. A
    // touchPriority of -200 puts the menu at -202.
    if (GxMenuEx* menu = GxMenuEx::create(touchPriority - 2)) {
        menu->setPosition(0, 0);
        // A button whose picture failed to load is null and left out, so the dialog can open with
        // just one of them.
        if (revive) menu->addChild(revive, 0);
        if (back) menu->addChild(back, 1);
        addChild(menu, 1);
    }
    return true;
}

void DeathLayer::addLine(const char* key, eng::Vec2 at) {
    eng::TextLabel* label = eng::TextLabel::create(text(key), kFont, kLineSize);
    if (!label) return;
    label->setPosition(at);
    label->setColor(kYellow);
    addChild(label, 1);
}

eng::MenuItem* DeathLayer::makeButton(const char* picture, const char* key, eng::Vec2 at, eng::ObjectSel callback) {
    const std::string words = text(key);
    eng::Sprite* normal = labelled(picture, words, kLineSize);
    eng::Sprite* pressed = labelled(picture, words, kPressedSize);
    if (!normal || !pressed) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, callback);
    if (!item) return nullptr;
    // The pressed picture shrinks about its own centre.
    const eng::Size s = normal->contentSize();
    // The scale applies to the child label too, so the pressed words, created at size 20, show at
    // about 18 against 21 on the normal picture.
    pressed->setScale(kPressedScale);
    pressed->setAnchorPoint({0.5f, 0.5f});
    pressed->setPosition(s.width / 2, s.height / 2);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(at);
    return item;
}

void DeathLayer::SetCallBack(eng::Ref* target, eng::ObjectSel callback) {
    m_closeTarget = target;
    m_closeCallback = callback;
}

bool DeathLayer::hasReviveItem() const {
    // A bag slot may be null, and an entry with count 0 does not count as owning the item.
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == kReviveGoodsId && goods->count != 0) return true;
    return false;
}

bool DeathLayer::sendRevive(uint16_t mode) {
    // The record is zeroed first, so a field not set below goes out as 0. A negative result from
    // sendToServer is what counts as failure.
    revive_req_s request{};
    request.mode = mode;
    request.role_id = store()->getPlayer()->role_id;
    return ConnectionHandler::sharedConnectionHandler()->sendToServer(kReviveCmd, 1, &request, kReviveReqDesc,
                                                                      field_count(kReviveReqDesc)) >= 0;
}

// The bag check comes before the request, and nothing is taken from the bag here.
void DeathLayer::PlaceReviveCallBack(eng::Ref*) {
    if (!hasReviveItem()) {
        NotiveWord();
        return;
    }
    if (!sendRevive(kModeInPlace)) return;
    eng::NotificationCenter::shared().post("STOP_FIGHT_BTN");
    CloseTipsLayer(nullptr);
}

void DeathLayer::BackReviveCallBack(eng::Ref*) {
    if (!sendRevive(kModeBack)) return;
    eng::NotificationCenter::shared().post("STOP_FIGHT_BTN");
    // Forgets the units kept aside for a map change, so a later InitReplaceObject has none of them
    // left to add.
    if (MapManagerLayer* map = MapManagerLayer::GetMapManager()) map->ClearTempMapObject();
    CloseTipsLayer(nullptr);
}

// Works as the other two do, with its own mode and without looking in the bag.
void DeathLayer::GlodReviveCallBack(eng::Ref*) {
    if (!sendRevive(kModeGold)) return;
    eng::NotificationCenter::shared().post("STOP_FIGHT_BTN");
    CloseTipsLayer(nullptr);
}

void DeathLayer::CloseTipsLayer(eng::Ref*) {
    // The callback or removeFromParent may drop the last outside reference, so this one keeps the
    // object alive until the method ends.
    eng::RefPtr<DeathLayer> keep(this);
    // Runs while the dialog still has its parent and children. A target that has been destroyed
    // reads as null and is skipped.
    if (eng::Ref* target = m_closeTarget.get(); target && m_closeCallback) (target->*m_closeCallback)(nullptr);
    removeAllChildren();
    removeFromParent();
}

void DeathLayer::NotiveWord() {
    // A repeated press during the warning neither stacks a second one nor restarts the fade;
    // RemoveNotice opens this guard again.
    if (m_warningPicture.get() || m_warningLabel.get()) return;
    eng::Sprite* picture = eng::Sprite::create(kWarningPicture);
    if (picture) {
        picture->setPosition(kWarningAt);
        addChild(picture, kWarningZ);
        m_warningPicture = picture;
    }
    eng::TextLabel* label = eng::TextLabel::create(text("revive_notice3"), kFont, kPressedSize);
    if (label) {
        label->setPosition(kWarningAt);
        addChild(label, kWarningZ);
        m_warningLabel = label;
        label->runAction(eng::FadeOut::create(kWarningSeconds));
    }
    if (picture) {
        // The picture's sequence clears both nodes after the fade. If neither node could be
        // created, nothing runs and the next press tries again.
        picture->runAction(eng::Sequence::create(
            {eng::FadeOut::create(kWarningSeconds), eng::CallFunc::create(this, &DeathLayer::RemoveNotice)}));
    } else if (label) {
        // Without its picture the label's fade ends the warning.
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(kWarningSeconds), eng::CallFunc::create(this, &DeathLayer::RemoveNotice)}));
    }
}

void DeathLayer::RemoveNotice() {
    if (eng::Sprite* picture = m_warningPicture.get()) picture->removeFromParent();
    if (eng::TextLabel* label = m_warningLabel.get()) label->removeFromParent();
    m_warningPicture.reset();
    m_warningLabel.reset();
}
