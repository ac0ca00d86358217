/*
 * Carries a feed or raise from the tap to the shown result for the pages derived from it. press
 * checks and sends; on the answer takeResult has to come first, as it copies the result and ends
 * the wait, and endResult then works on that copy. The pet record is fetched anew through m_record
 * at each use, while m_kind is a reference that must outlive the page.
 */
#include "GameScene/RoleSys/PetCultivatePage.h"

#include <string>

#include "Common/SoundPlayer.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetSys.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace gk = growth_kit;

PetCultivatePage::~PetCultivatePage() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool PetCultivatePage::initPage(eng::Size size, int priority, PetSys* window) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    m_window = window;
    setTouchEnabled(true);
    // Only the number is set here, 30 of 120 giving 25; the bar itself is not created. record()
    // must already return a record.
    m_fPercent = gk::percentOf(record()->exp, record()->exp_next);
    return true;
}

void PetCultivatePage::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

void PetCultivatePage::press(bool fast) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // The checks come before the wait begins, so a refused tap leaves nothing pending.
    if (!pet_pages::mayCultivate(m_window.get(), m_nPriority, *record(), fast, m_kind.refusals)) return;
    if (fast) return pet_pages::sendCultivate(m_kind.request, *record(), true);
    // A second normal tap during the wait ends here. A fast one has left above and is sent even
    // then.
    if (!m_waiting.begin(m_kind.request)) return;
    pet_pages::sendCultivate(m_kind.request, *record(), false);
}

bool PetCultivatePage::takeResult(const eng::NotificationPayload& payload, pet_result_res_s* out) {
    const auto* result = static_cast<const pet_result_res_s*>(payload.pointer());
    // An empty payload leaves the wait running.
    if (!result) return false;
    *out = *result;
    m_waiting.end();
    if (PetSys* window = m_window.get()) window->updateCanOperateTip();
    return true;
}

void PetCultivatePage::endResult(const pet_result_res_s& result, const char* tip, int kind) {
    // Only results 0 and 2 recount the item; the crit animation and the tip follow for every
    // result.
    if (result.result == 0 || result.result == 2) updateOwned();
    gk::playCrit(this, result.crit);
    showTip(tip, kind);
}

void PetCultivatePage::updateOwned() {
    if (m_pOwned) m_pOwned->setString(std::to_string(gk::bagCount(record()->goods_id)));
}

void PetCultivatePage::replaceIcon(uint32_t goodsId) {
    // Removed first, so that goods without an icon leave the place empty instead of showing the
    // previous item.
    item_window_kit::removeTagged(this, m_kind.iconTag);
    eng::MenuItemSprite* icon = gk::goodsIcon(goodsId, this, eng::sel(&PetCultivatePage::ShowPropInfo));
    if (!icon) return;
    icon->setAnchorPoint(m_kind.iconAnchor);
    icon->setPosition(m_kind.iconAt);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 3, icon);
    menu->setPosition(0, 0);
    addChild(menu, 2, m_kind.iconTag);
}

PetCultivatePage::Buttons PetCultivatePage::addButtons(const char* normal, eng::ObjectSel normalAction,
                                                       eng::Vec2 normalAt, const char* fast, eng::ObjectSel fastAction,
                                                       eng::Vec2 fastAt, eng::Vec2 anchor) {
    Buttons b{pressable_item::create(normal, this, normalAction), pressable_item::create(fast, this, fastAction)};
    for (auto [item, at] : {std::pair{b.normal, normalAt}, std::pair{b.fast, fastAt}}) {
        if (!item) continue;
        item->setAnchorPoint(anchor);
        item->setPosition(at);
    }
    // The list of items ends at the first null, so the fast button moves to the front when the
    // normal one is missing.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 3, b.normal ? b.normal : b.fast, b.normal ? b.fast : nullptr,
                                      nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 2);
    return b;
}

void PetCultivatePage::showTip(const char* text, int kind) { pet_pages::showTip(m_window.get(), m_nPriority, text, kind); }

void PetCultivatePage::ShowPropInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Priority - 11 puts the tips ahead of the buttons at - 3.
    pet_pages::showPropTips(m_window.get(), m_nPriority - 11, static_cast<int>(item->userInt()));
}
