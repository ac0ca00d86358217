/*
 * Shows the pet's comprehension level, its experience and the ten attribute bonuses it gives,
 * beside a fixed list of the five tiers, and lets the player raise it through PetCultivatePage.
 * The comprehension push runs refresh, and the answer to a raise runs RaisePetResult. An ordinary
 * success updates the bar, the label and the store's record at once, while a level-up waits for
 * the push. The two meet in m_uLastResultExp, which the result stores and refill reads when the
 * bar restarts from empty.
 */
#include "GameScene/RoleSys/petGrowthLayer.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "GameScene/RoleSys/PetSys.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr const char* kLevelUpSound = "music/effect/shengji.mp3";

struct Tier {
    const char* name;
    const char* condition;
    const char* bonus;
};
// Display text only: buildTiers prints these lines, and nothing here works out a bonus from them.
// A change to the percentages must be made in the text by hand.
constexpr Tier kTiers[petGrowthLayer::kTierCount] = {
    {"弩钝:", "悟性等级20以上", "属性成长+5%"},  {"平庸:", "悟性等级35以上", "属性成长+10%"},
    {"机灵:", "悟性等级50以上", "属性成长+15%"}, {"聪慧:", "悟性等级70以上", "属性成长+20%"},
    {"逆天:", "悟性等级90以上", "属性成长+30%"},
};

const PetCultivatePage::Kind kRaising{
    0x0275, {"您还没有宠物，不可提升！", "提升道具不足，请及时购买！"}, petGrowthLayer::kIconTag, {0.5f, 0.5f}, {110, 79}};

// As the base's record source this makes record() the comprehension record, where the feeding page
// uses the attribute record. The same base code thus works on different data.
player_pet_res_s* comprehensionRecord() { return GlobalDataMgr::sharedGlobalDataMgr()->getPetCompreRes(); }

}  // namespace

petGrowthLayer::petGrowthLayer() : PetCultivatePage(kRaising, &comprehensionRecord) {}

petGrowthLayer* petGrowthLayer::create(eng::Size size, int priority, const std::string& texture, PetSys* window) {
    return eng::initAndAutorelease(new petGrowthLayer, &petGrowthLayer::initWithWindow, size, priority, texture,
                                   window);
}

bool petGrowthLayer::initWithWindow(eng::Size size, int priority, const std::string& texture, PetSys* window) {
    if (!initPage(size, priority, window)) return false;
    eng::Node* batch = pet_pages::addBatch(this, texture);
    // Gives refill a starting figure for a push that arrives before any result has.
    m_uLastResultExp = record()->exp;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &petGrowthLayer::refresh, "pet_perc_data");
    centre.addObserver(this, &petGrowthLayer::RaisePetResult, "raise_pet_result");
    buildLayout(batch);
    buildCells(batch);
    buildTiers();
    m_buttons = addButtons("ui/PetSys/pet_up_btn.png", eng::sel(&petGrowthLayer::RaisePet), {375, 79},
                           "ui/PetSys/pet_up_fast_btn.png", eng::sel(&petGrowthLayer::FastRaisePet), {285, 79},
                           {0, 0.5f});
    // Comes last, because it writes into the labels, cells and bar built above.
    refresh();
    return true;
}

void petGrowthLayer::buildLayout(eng::Node* batch) {
    gk::addFrame(batch, "growth_attr_bg.png", {0.5f, 0}, {260, 30});
    gk::addFrame(batch, "growth_title_1.png", {0.5f, 0}, {260, 373});
    gk::addFrame(batch, "attribute_progress2_bg.png", {0.5f, 0.5f}, {260, 133.5f});
    m_pBar = gk::addExperienceBar(this, {60, 133.5f}, m_fPercent, 1);
    gk::addFrame(batch, "attribute_needs_bg.png", {0.5f, 0}, {260, 37});
    kit::addSprite(this, pet_pages::kDivider, {0, 0}, {463, 22});
    if (eng::Sprite* line = gk::addFrame(batch, "pet_cell_line.png", {0.5f, 0}, {260, 155})) line->setScaleX(2);
    gk::addFrame(batch, "growth_title_2.png", {0.5f, 0}, {590, 373});
    kit::addSprite(this, "ui/PetSys/title_level.png", {0, 0}, {505, 325}, 10);
    gk::addFrame(batch, "pet_cell_line.png", {0.5f, 0}, {590, 305}, 10);
    gk::addFrame(batch, "pet_skill_bg.png", {0.5f, 0}, {590, 30});

    // The question marks stand until refresh replaces them; a refresh that stops at the level
    // limit leaves them in place.
    m_pLevel = kit::addLabel(this, "???", 21, kit::kYellow, {0, 0}, {605, 325}, 10);
    m_pExperience = kit::addLabel(this, "0/100", 18, kit::kWhite, {0.5f, 0.5f}, {260, 134}, 5);
    kit::addLabel(this, "需求:", 18, kit::kGreen, {0, 0}, {155, 55});
    kit::addLabel(this, "拥有: ", 18, kit::kGreen, {0, 0}, {155, 82});
    kit::addLabel(this, "1", 19, kit::kWhite, {0, 0}, {207, 55});
    m_pOwned = kit::addLabel(this, "???", 19, kit::kYellow, {0, 0}, {207, 82});
}

void petGrowthLayer::buildCells(eng::Node* batch) {
    for (int i = 0; i < gk::kPetAttributeCount; ++i) {
        // Five cells to a row, 70 apart, with the second row 100 lower. Attribute 7 falls in
        // column 2 of row 1, so x is 112 + 140 = 252 and y is 300 - 100 = 200; its name sits at
        // 215 and its value at 185.
        const float x = 112.0f + 70.0f * static_cast<float>(i % 5);
        const float y = 300.0f - 100.0f * static_cast<float>(i / 5);
        gk::addFrame(batch, "attr_icon_" + std::to_string(i) + ".png", {0.5f, 0}, {x, y});
        kit::addLabel(this, gk::attributeName(i), 16, kit::kYellow, {0.5f, 0.5f}, {x, y + 15}, 5);
        gk::addFrame(batch, "growth_attrNum_bg.png", {0.5f, 0.5f}, {x, y - 15});
        // Stored by attribute index, the same order in which refresh reads the values, so the
        // icon, name and number of a cell belong together.
        m_valueLabels[i] = kit::addLabel(this, "0", 18, kit::kWhite, {0.5f, 0.5f}, {x, y - 15}, 5);
    }
}

void petGrowthLayer::buildTiers() {
    GridView* tiers = gk::grid(1, {223, 77}, GridCellMargin{0, 0, -25, 0, 7, 7});
    if (!tiers) return;
    for (const Tier& tier : kTiers) {
        eng::Sprite* cell = eng::Sprite::create();
        cell->setAnchorPoint({0, 0});
        cell->setContentSize({223, 77});
        gk::addFrame(cell, "pet_cell_line.png", {0, 0}, {15, 0});
        eng::TextLabel* name = kit::addLabel(cell, tier.name, 18, kit::kGreen, {0, 0}, {2, 52});
        // The condition follows the name on the same line, so its start depends on the measured
        // width: a name 45 wide puts it at 47. Without a name label it starts at 2.
        const float nameWidth = name ? name->contentSize().width : 0;
        kit::addLabel(cell, tier.condition, 18, kit::kWhite, {0, 0}, {nameWidth + 2, 52});
        kit::addLabel(cell, tier.bonus, 18, kit::kWhite, {0, 0}, {2, 32});
        tiers->addGridCell(cell);
    }
    m_pTierGrid = tiers;
    gk::addVerticalScroll(this, tiers, {246, 250}, m_nPriority - 2, {495, 45}, 100);
}

eng::TextLabel* petGrowthLayer::valueLabel(int index) const {
    // Null for an index outside 0 to 9, so callers must test the result.
    return index >= 0 && index < 10 ? m_valueLabels[static_cast<size_t>(index)] : nullptr;
}

void petGrowthLayer::refresh(const eng::NotificationPayload&) {
    const player_pet_res_s* comprehension = record();
    // A level above the limit drops the whole push: the old values stay, and m_bRefill is not set
    // either.
    if (comprehension->level > pet_pages::kMaxPetLevel) return;
    for (int i = 0; i < gk::kPetAttributeCount; ++i) {
        m_values[i] = gk::petAttribute(*comprehension, i);
        if (m_valueLabels[i]) m_valueLabels[i]->setString(gk::whole(m_values[i]));
    }
    if (m_pLevel) m_pLevel->setString(std::to_string(comprehension->level));
    if (m_pExperience)
        m_pExperience->setString(std::to_string(comprehension->exp) + "/" + std::to_string(comprehension->exp_next));
    // From the second completed refresh on, the bar first runs to 100 and refill then restarts it.
    // This holds for any such push, whether or not a level was gained.
    if (m_bRefill)
        gk::animateBar(m_pBar, &m_fPercent, 100, this, eng::sel(&petGrowthLayer::refill));
    else
        gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(comprehension->exp, comprehension->exp_next));
    updateOwned();
    replaceIcon(comprehension->goods_id);
    // Set at the end, so it affects the next refresh and not this one.
    m_bRefill = true;
}

void petGrowthLayer::refill() {
    if (m_pBar) m_pBar->setPercentage(0);
    m_fPercent = 0;
    // Combines the experience from the last answer with the need now in the record. After a
    // level-up answer of 20 and a push that raises the need to 200, the bar ends at 10.
    gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(m_uLastResultExp, record()->exp_next));
}

void petGrowthLayer::RaisePetResult(const eng::NotificationPayload& payload) {
    pet_result_res_s res{};
    if (!takeResult(payload, &res)) return;
    // Stored for every accepted result, before the branches, since the level-up branch changes
    // nothing else and depends on refill to show the figure later.
    m_uLastResultExp = res.exp;
    player_pet_res_s* comprehension = record();
    if (res.result == 0) {
        SoundPlayer::sharedSoundPlayer()->playEffect(pet_pages::kSuccessSound);
        if (m_pExperience)
            m_pExperience->setString(std::to_string(res.exp) + "/" + std::to_string(comprehension->exp_next));
        gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(res.exp, comprehension->exp_next));
        // Written back so that the record matches the label: an answer of 30 with 120 needed shows
        // 30/120, fills a quarter of the bar and leaves 30 in the store.
        comprehension->exp = res.exp;
        return endResult(res, "喂养成功！", 0);
    }
    // The label and the record are left alone here, because the need for the new level is not part
    // of what this branch reads; refresh sets both from the push.
    if (res.result == 2) {
        SoundPlayer::sharedSoundPlayer()->playEffect(kLevelUpSound);
        return endResult(res, "悟性升级！", 1);
    }
    endResult(res, "喂养失败！", 3);
}
