/*
 * Supplies the pet pages with stateless helpers: some build or replace nodes on a page passed in,
 * others put tips into the window, and two handle a feed or raise request. For the latter,
 * mayCultivate comes first and sendCultivate only after it returned true, since sending checks
 * nothing itself.
 */
#include "GameScene/RoleSys/PetPages.h"

#include "Common/GlobalDataMgr.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace pet_pages {

eng::Node* addBatch(eng::Node* page, const std::string& texture) {
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(texture, eng::SpriteBatchNode::kDefaultCapacity);
    if (!batch) return page;
    page->addChild(batch);
    return batch;
}

Rows addAttributeRows(eng::Node* page, int z) {
    Rows rows;
    for (int r = 0; r < gk::kPetAttributeCount; ++r) {
        // The bottom row, r = 0, takes index 9 and the top one index 0, so the labels are stored
        // by attribute and not by row.
        const int index = gk::kPetAttributeCount - 1 - r;
        kit::addLabel(page, gk::attributeCaption(index), 18, kit::kGreen, {0, 0}, {500, gk::nameRowY(r)}, z);
        rows.values[index] = kit::addLabel(page, "0", 18, kit::kWhite, {0, 0}, {550, gk::nameRowY(r)}, z);
        rows.bonuses[index] = kit::addLabel(page, "+0", 18, kit::kYellow, {0, 0}, {615, gk::bonusRowY(r)}, z);
    }
    return rows;
}

void replaceIdle(eng::Node* page, uint32_t faceId, eng::Vec2 position, int z, int tag) {
    // The old loop goes before the new one is looked up, so an unknown appearance leaves the place
    // empty.
    kit::removeTagged(page, tag);
    eng::Sprite* idle = gk::petIdleSprite(faceId);
    if (!idle) return;
    idle->setPosition(position);
    page->addChild(idle, z, tag);
}

void showTip(eng::Node* window, int priority, const char* text, int kind) {
    kit::showTip(window, priority, text, kind, 100);
}

void showPropTips(eng::Node* window, int priority, int goodsId) {
    if (!window) return;
    PropTipsLayer* tips = PropTipsLayer::create(kPropTipsSize, priority, goodsId, PropTipsLayer::kModeNone);
    if (!tips) return;
    // A layer is placed by its corner unless this is switched off; only then does the anchor below
    // centre it.
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({0.5f, 0.5f});
    const eng::Vec2 centre = kit::screenCentreIn(nullptr);
    tips->setPosition(window->convertToNodeSpace({centre.x, centre.y - 25}));
    window->addChild(tips);
}

// The first refusal that applies is the only one shown. Level 100 still counts as a pet, 101 does
// not.
bool mayCultivate(eng::Node* window, int priority, const player_pet_res_s& record, bool fast, const Refusals& texts) {
    const char* refusal = nullptr;
    if (fast && GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->vip_level == 0)
        refusal = "您不是VIP，不能使用此功能！";
    else if (record.level > kMaxPetLevel)
        refusal = texts.noPet;
    else if (gk::bagCount(record.goods_id) < 1)
        refusal = texts.noItem;
    if (!refusal) return true;
    showTip(window, priority, refusal, 3);
    return false;
}

void sendCultivate(uint16_t cmd, const player_pet_res_s& record, bool fast) {
    // Both commands share this layout; only the command number tells a feed from a raise.
    const pet_cultivate_req_s req{record.goods_id, GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id,
                                  static_cast<uint8_t>(fast ? 1 : 0)};
    kit::sendRequest(cmd, &req, kPetCultivateReqDesc);
}

}  // namespace pet_pages
