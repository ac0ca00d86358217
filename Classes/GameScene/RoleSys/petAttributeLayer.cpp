/*
 * Draws the pet's level, experience and ten attributes, and handles feeding on top of
 * PetCultivatePage, which supplies the press, result and bag-count steps. The attribute push runs
 * refreshAttributes, the comprehension push runs refreshBonus, and the answer to a feed runs
 * FeedPetResult. A plain success updates the bar and the store's record directly. A level-up only
 * sets m_bLevelUpPending, and the next attribute push then fills the bar to the end and restarts
 * it through refill.
 */
#include "GameScene/RoleSys/petAttributeLayer.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "GameScene/RoleSys/PetSys.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr const char* kLevelUpSound = "music/effect/shengji.mp3";
// What sets feeding apart from the base's other use: the request number, the two refusal texts,
// and the tag, anchor and place of the item icon.
const PetCultivatePage::Kind kFeeding{
    0x0274, {"您还没有宠物，不可喂养！", "喂养道具不足，请及时购买！"}, petAttributeLayer::kIconTag, {0.5f, 0}, {110, 47}};

// Given to the base as its record source, so record() here is the attribute record in the store.
// Writes through it are seen by other readers of that record.
player_pet_res_s* attributes() { return GlobalDataMgr::sharedGlobalDataMgr()->getPetAttrRes(); }

}  // namespace

petAttributeLayer::petAttributeLayer() : PetCultivatePage(kFeeding, &attributes) {}

petAttributeLayer* petAttributeLayer::create(eng::Size size, int priority, const std::string& texture, PetSys* window) {
    return eng::initAndAutorelease(new petAttributeLayer, &petAttributeLayer::initWithWindow, size, priority, texture,
                                   window);
}

bool petAttributeLayer::initWithWindow(eng::Size size, int priority, const std::string& texture, PetSys* window) {
    if (!initPage(size, priority, window)) return false;
    eng::Node* batch = pet_pages::addBatch(this, texture);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &petAttributeLayer::refreshAttributes, "pet_attr_data");
    centre.addObserver(this, &petAttributeLayer::refreshBonus, "pet_perc_data");
    centre.addObserver(this, &petAttributeLayer::FeedPetResult, "feed_pet_result");
    // The layout must exist before the two refreshes: they fill its labels and skip those that are
    // null, so in the other order the page would stay blank until a push.
    buildLayout(batch);
    refreshAttributes();
    refreshBonus();
    return true;
}

void petAttributeLayer::buildLayout(eng::Node* batch) {
    gk::addFrame(batch, "attribute_showPet_bg.png", {0.5f, 0}, {260, 30});
    gk::addFrame(batch, "attribute_progress2_bg.png", {0, 0.5f}, {56, 133.5f});
    m_pBar = gk::addExperienceBar(this, {60, 133.5f}, m_fPercent, 1);
    gk::addFrame(batch, "attribute_needs_bg.png", {0.5f, 0}, {260, 37});
    kit::addSprite(this, pet_pages::kDivider, {0, 0}, {463, 22});
    m_pTitle = gk::addFrame(batch, "attribute_title_bg.png", {0.5f, 0}, {590, 373});
    // Shares its place with m_pTitle; it starts hidden, and ShowSwitch shows one of the two at a
    // time.
    m_pBonusTitle = kit::addSprite(this, "ui/PetSys/title_attr.png", {0.5f, 0}, {590, 373});
    if (m_pBonusTitle) m_pBonusTitle->setVisible(false);
    gk::addFrame(batch, "pet_skill_bg.png", {0.5f, 0}, {590, 30});

    m_pName = kit::addLabel(this, "", 19, kit::kYellow, {1, 0.5f}, {270, 375}, 3);
    m_pLevel = kit::addLabel(this, "", 15, kit::kWhite, {0, 0.5f}, {270, 375}, 3);
    m_pExperience = kit::addLabel(this, "0/100", 18, kit::kWhite, {0.5f, 0.5f}, {260, 132.5f}, 5);
    kit::addLabel(this, "需求: ", 18, kit::kGreen, {0, 0}, {155, 55});
    kit::addLabel(this, "拥有: ", 18, kit::kGreen, {0, 0}, {155, 82});
    // The need is a fixed text of one item and is not kept in a member, unlike the owned count,
    // which updateOwned refreshes.
    kit::addLabel(this, "1", 19, kit::kYellow, {0, 0}, {205, 55});
    m_pOwned = kit::addLabel(this, "", 19, kit::kYellow, {0, 0}, {205, 82});
    buildRows();
    // A placeholder until refreshAttributes puts in the item named by the pet's record.
    replaceIcon(kDefaultItem);

    m_pSwitch = pressable_item::create("ui/PetSys/btn_switch.png", this, &petAttributeLayer::ShowSwitch);
    if (m_pSwitch) {
        m_pSwitch->setAnchorPoint({0.5f, 0.5f});
        m_pSwitch->setPosition(415, 325);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, m_pSwitch);
        menu->setPosition(0, 0);
        addChild(menu, 10);
    }
    m_buttons = addButtons("ui/PetSys/pet_feed_btn.png", eng::sel(&petAttributeLayer::FeedPet), {375, 45},
                           "ui/PetSys/pet_fast_feed_btn.png", eng::sel(&petAttributeLayer::FastFeedPet), {285, 45},
                           {0, 0});
}

void petAttributeLayer::buildRows() {
    pet_pages::Rows rows = pet_pages::addAttributeRows(this, 3);
    m_valueLabels = rows.values;
    m_bonusLabels = rows.bonuses;
    // Hidden to match m_bBonusShown, which starts false; the first switch then reveals them.
    for (eng::TextLabel* bonus : m_bonusLabels)
        if (bonus) bonus->setVisible(false);
}

eng::TextLabel* petAttributeLayer::valueLabel(int index) const {
    // An index outside 0 to 9 gives null instead of reading past the array.
    return index >= 0 && index < 10 ? m_valueLabels[static_cast<size_t>(index)] : nullptr;
}

eng::TextLabel* petAttributeLayer::bonusLabel(int index) const {
    return index >= 0 && index < 10 ? m_bonusLabels[static_cast<size_t>(index)] : nullptr;
}

void petAttributeLayer::refreshAttributes(const eng::NotificationPayload&) {
    player_pet_res_s* pet = record();
    for (int i = 0; i < 10; ++i) m_values[i] = gk::petAttribute(*pet, i);
    std::string name;
    // An appearance without a name ends the refresh here: the labels, bar and icon keep their old
    // content, and a pending level-up stays pending for the next push.
    if (!gk::petFaceName(pet->face_id, &name)) return;
    if (m_pName) m_pName->setString(name);
    pet_pages::replaceIdle(this, pet->face_id, {260, eng::Director::instance().visibleSize().height / 2}, 100,
                           kIdleTag);
    if (m_pLevel) m_pLevel->setString("Lv." + std::to_string(pet->level));
    // Kept before the reset below changes the record, because refill runs later, when the bar has
    // reached the end, and needs the figures as they were pushed.
    m_uStoredExp = pet->exp;
    m_uStoredNeed = pet->exp_next;
    // Experience above the need counts as none: 120 of 100 is shown as 0/100, and the zero is also
    // written to the store.
    if (pet->exp > pet->exp_next) pet->exp = 0;
    if (m_pExperience) m_pExperience->setString(std::to_string(pet->exp) + "/" + std::to_string(pet->exp_next));
    // After a level-up the bar takes two steps. With a push of 30 of 200 it first runs to 100,
    // then refill drops it to 0 and runs it to 15. Any other push moves it straight to the new
    // share.
    if (m_bLevelUpPending)
        gk::animateBar(m_pBar, &m_fPercent, 100, this, eng::sel(&petAttributeLayer::refill));
    else
        gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(pet->exp, pet->exp_next));
    replaceIcon(pet->goods_id);
    updateOwned();
    for (int i = 0; i < 10; ++i)
        if (m_valueLabels[i]) m_valueLabels[i]->setString(gk::whole(m_values[i]));
    // Cleared once used, so the following push does not play the full-bar run again.
    m_bLevelUpPending = false;
}

void petAttributeLayer::refill() {
    if (m_pBar) m_pBar->setPercentage(0);
    // The tracked percentage is reset along with the bar, so the next run starts from empty in
    // both.
    m_fPercent = 0;
    gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(m_uStoredExp, m_uStoredNeed));
}

void petAttributeLayer::refreshBonus(const eng::NotificationPayload&) {
    // The limit is tested on the pet's own level, while the numbers come from the comprehension
    // record. Above the limit the bonuses already shown stay.
    if (record()->level > pet_pages::kMaxPetLevel) return;
    const player_pet_res_s* comprehension = GlobalDataMgr::sharedGlobalDataMgr()->getPetCompreRes();
    for (int i = 0; i < 10; ++i) {
        m_bonuses[i] = gk::petAttribute(*comprehension, i);
        if (m_bonusLabels[i]) m_bonusLabels[i]->setString(gk::plusWhole(m_bonuses[i]));
    }
}

void petAttributeLayer::ShowSwitch(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    m_bBonusShown = !m_bBonusShown;
    if (m_pTitle) m_pTitle->setVisible(!m_bBonusShown);
    if (m_pBonusTitle) m_pBonusTitle->setVisible(m_bBonusShown);
    for (eng::TextLabel* bonus : m_bonusLabels)
        if (bonus) bonus->setVisible(m_bBonusShown);
}

void petAttributeLayer::doGuideByID(int step) {
    if (step == 1) FeedPet();
}

void petAttributeLayer::FeedPetResult(const eng::NotificationPayload& payload) {
    pet_result_res_s res{};
    // When the base does not accept the payload nothing is touched, and res must not be read.
    if (!takeResult(payload, &res)) return;
    player_pet_res_s* pet = record();
    if (res.result == 0) {
        SoundPlayer::sharedSoundPlayer()->playEffect(pet_pages::kSuccessSound);
        // Same rule as in refreshAttributes: with 100 needed, an answer of 40 shows 40/100 and one
        // of 130 shows 0/100. The result is stored below, so the page and the record agree without
        // waiting for a push.
        const uint32_t experience = res.exp > pet->exp_next ? 0 : res.exp;
        if (m_pExperience) m_pExperience->setString(std::to_string(experience) + "/" + std::to_string(pet->exp_next));
        gk::animateBar(m_pBar, &m_fPercent, gk::percentOf(experience, pet->exp_next));
        pet->exp = experience;
        return endResult(res, "喂养成功！", 0);
    }
    if (res.result == 2) {
        SoundPlayer::sharedSoundPlayer()->playEffect(kLevelUpSound);
        // The level, the need and the attributes are still the old ones here. The flag leaves the
        // redraw to the next attribute push, which brings the new values.
        m_bLevelUpPending = true;
        pet->exp = res.exp;
        const float half = eng::Director::instance().visibleSize().height / 2;
        // Two one-shot effects play over the pet, of up to 7 and 9 frames; each sequence ends
        // early at its first missing frame.
        gk::playOnce(this, gk::framesUntilMissing([](int i) { return gk::frameName("a_cwsjs_", i, 2); }, 1, 7), 0.2f,
                     {270, half + 20}, 101);
        gk::playOnce(this, gk::framesUntilMissing([](int i) { return gk::frameName("a_cwsjx_", i, 2); }, 1, 9), 0.2f,
                     {260, half + 20}, 10);
        return endResult(res, "宠物升级！", 1);
    }
    // Any result other than 0 and 2 counts as a failure and leaves the bar and the record
    // unchanged.
    endResult(res, "喂养失败！", 3);
}
