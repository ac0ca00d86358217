/*
 * Builds the page with placeholder texts, then fills it from two answers that arrive as
 * notifications. InitPetInfo takes the pet itself and InitPetPercInfo the bonuses; both read the
 * same record type through gk::petAttribute, so index i means the same attribute in the values,
 * the bonuses and their labels. Neither handler relies on the other having run first.
 */
#include "GameScene/RoleSys/playerPetLayer.h"

#include <string>

#include "Common/records/pet.h"
#include "Common/records/player.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/text/TextLabel.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr uint16_t kPetRequest = 0x0286;
constexpr uint16_t kComprehensionRequest = 0x0287;
// Shifts the idle loop from x 265 to 260, the x at which the two backgrounds behind it are
// centred.
constexpr float kOffset = 5;

}  // namespace

playerPetLayer* playerPetLayer::create(eng::Size size, int priority, uint32_t roleId) {
    return eng::initAndAutorelease(new playerPetLayer, &playerPetLayer::initWithRole, size, priority, roleId);
}

// The centre holds this object as a receiver, so its registrations have to end with it.
playerPetLayer::~playerPetLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool playerPetLayer::initWithRole(eng::Size size, int priority, uint32_t roleId) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    m_uRoleId = roleId;
    setTouchEnabled(true);
    auto& centre = eng::NotificationCenter::shared();
    // Both observers are in place before the requests at the end go out, so no answer can be
    // posted without a receiver.
    centre.addObserver(this, &playerPetLayer::InitPetInfo, "view_other_pet_attr");
    centre.addObserver(this, &playerPetLayer::InitPetPercInfo, "view_other_pet_perc");

    gk::addFrame(this, "attribute_showPet_bg.png", {0.5f, 0}, {260, 30});
    gk::addFrame(this, "attribute_needs_bg.png", {0.5f, 0}, {260, 37});
    kit::addSprite(this, pet_pages::kDivider, {0, 0}, {463, 22});
    kit::addSprite(this, "ui/PetSys/title_attr.png", {0.5f, 0}, {590, 373});
    gk::addFrame(this, "pet_skill_bg.png", {0.5f, 0}, {590, 30});
    m_pName = kit::addLabel(this, "宠物名字", 19, kit::kYellow, {1, 0.5f}, {275, 375});
    kit::addLabel(this, "宠物等级:", 19, kit::kGreen, {1, 0.5f}, {275, 90});
    kit::addLabel(this, "悟性等级:", 19, kit::kGreen, {1, 0.5f}, {275, 60});
    m_pLevel = kit::addLabel(this, "1", 15, kit::kWhite, {0, 0.5f}, {280, 90});
    kit::addLabel(this, "1", 15, kit::kWhite, {0, 0.5f}, {280, 60});
    // The returned labels are kept by attribute index, which lets the handlers fill them in a
    // plain loop.
    pet_pages::Rows rows = pet_pages::addAttributeRows(this, 0);
    m_valueLabels = rows.values;
    m_bonusLabels = rows.bonuses;

    const other_player_req_s req{roleId};
    kit::sendRequest(kPetRequest, &req, kOtherPlayerReqDesc);
    kit::sendRequest(kComprehensionRequest, &req, kOtherPlayerReqDesc);
    return true;
}

void playerPetLayer::registerWithTouchDispatcher() {
    // Registers at the priority given to create; touchBegan claims each touch offered.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void playerPetLayer::touchEnded(eng::Touch*) { eng::log("window window window end"); }

eng::TextLabel* playerPetLayer::valueLabel(int index) const {
    // An index outside 0-9 gives null instead of reading past the array.
    return index >= 0 && index < 10 ? m_valueLabels[static_cast<size_t>(index)] : nullptr;
}

eng::TextLabel* playerPetLayer::bonusLabel(int index) const {
    return index >= 0 && index < 10 ? m_bonusLabels[static_cast<size_t>(index)] : nullptr;
}

void playerPetLayer::InitPetInfo(const eng::NotificationPayload& payload) {
    const auto* posted = static_cast<const player_pet_res_s*>(payload.pointer());
    if (!posted) return;
    const player_pet_res_s pet = *posted;  // the answer lives only while the post runs
    for (int i = 0; i < gk::kPetAttributeCount; ++i) m_values[i] = gk::petAttribute(pet, i);
    std::string name;
    // A face_id without a known name leaves the label's previous text standing.
    if (gk::petFaceName(pet.face_id, &name) && m_pName) m_pName->setString(name);
    // The loop goes under kIdleTag, so a later answer replaces the earlier pet's animation.
    pet_pages::replaceIdle(this, pet.face_id, {265 - kOffset, contentSize().height / 2}, 100, kIdleTag);
    if (m_pLevel) m_pLevel->setString(std::to_string(pet.level));
    for (int i = 0; i < gk::kPetAttributeCount; ++i)
        if (m_valueLabels[i]) m_valueLabels[i]->setString(gk::whole(m_values[i]));
}

void playerPetLayer::InitPetPercInfo(const eng::NotificationPayload& payload) {
    const auto* posted = static_cast<const player_pet_res_s*>(payload.pointer());
    if (!posted) return;
    // Same record type as the pet answer, but its attributes are the bonuses, shown through
    // plusWhole.
    const player_pet_res_s comprehension = *posted;
    for (int i = 0; i < gk::kPetAttributeCount; ++i) {
        m_bonuses[i] = gk::petAttribute(comprehension, i);
        if (m_bonusLabels[i]) m_bonusLabels[i]->setString(gk::plusWhole(m_bonuses[i]));
    }
}
