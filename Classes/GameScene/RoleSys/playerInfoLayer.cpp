/*
 * Asks the server for another player's data and equipment and shows both in a layout built
 * beforehand. initWithRole registers two observers, builds empty labels, bars and cells, and then
 * sends two requests for the same role id. The answers are handled independently: OtherPlayerData
 * fills the texts, bars and portrait, and GetPlayerEquip takes over the equipment records and has
 * placeEquipment put icons into the cells. Each icon holds a plain pointer to its record in
 * m_equipment, which ShowEquipTips reads on a tap, so the records must outlive the icons.
 */
#include "GameScene/RoleSys/playerInfoLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/player.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "UIComponent/PopupText.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr uint16_t kRoleRequest = 0x0280;
constexpr uint16_t kEquipRequest = 0x0282;
constexpr eng::Size kTipsSize{266, 387};
// The record's value slot of each combat label: crit, armour break, hit, attack, crit resistance,
// block, dodge, defence.
constexpr int kCombatSlot[playerInfoLayer::kCombatCount] = {8, 9, 10, 1, 7, 11, 12, 2};
// Runs in the same order as kCombatSlot, and both arrays have to be changed together. Index 3, for
// example, is captioned as attack and reads slot 1 of the record.
constexpr const char* kCombatCaptions[playerInfoLayer::kCombatCount] = {
    "暴  击:", "破  击:", "命  中:", "攻  击:", "免  爆:", "格  挡:", "闪  避:", "防  御:"};
// Further slots of the same value array, used for the power label and for the current and maximum
// figures behind the two bars.
constexpr int kPower = 0, kMpMax = 3, kMp = 4, kHpMax = 5, kHp = 6;

// Only the four pairs of sex 1 or 2 with school 1 or 2 have a picture; for other values the result
// is null and addPortrait stops after the backdrop.
const char* portraitPrefix(uint16_t sex, uint16_t school) {
    if (sex == 1 && school == 1) return "a_hsn_0";
    if (sex == 2 && school == 1) return "a_hsnv_0";
    if (sex == 1 && school == 2) return "a_ryn_0";
    if (sex == 2 && school == 2) return "a_rynv_0";
    return nullptr;
}

std::string fieldText(const char* area, size_t size) { return std::string(PopupText::field(area, size)); }

}  // namespace

playerInfoLayer* playerInfoLayer::create(eng::Size size, int priority, uint32_t roleId) {
    return eng::initAndAutorelease(new playerInfoLayer, &playerInfoLayer::initWithRole, size, priority, roleId);
}

// Both observers were registered with this object's address and have to go before it does, or a
// later answer would be delivered to freed memory.
playerInfoLayer::~playerInfoLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool playerInfoLayer::initWithRole(eng::Size size, int priority, uint32_t roleId) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    m_uRoleId = roleId;
    setTouchEnabled(true);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &playerInfoLayer::OtherPlayerData, "view_other_player_info");
    centre.addObserver(this, &playerInfoLayer::GetPlayerEquip, "view_other_player_equip");
    // The layout and the observers come before the requests, so that an answer finds both a
    // receiver and labels to write into.
    buildLayout();
    const other_player_req_s req{roleId};
    kit::sendRequest(kRoleRequest, &req, kOtherPlayerReqDesc);
    kit::sendRequest(kEquipRequest, &req, kOtherPlayerReqDesc);
    return true;
}

void playerInfoLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void playerInfoLayer::buildLayout() {
    const eng::Size size = contentSize();
    const float w = size.width;
    kit::addSprite(this, "ui/public/ui_bg_divider.png", {0, 0}, {w / 2 - 10, 22});
    eng::Node* plate = kit::addSprite(this, "ui/FigureSys/player_name_bg.png", {0.5f, 1}, {205, size.height - 9});
    eng::Node* upper = kit::addSprite(this, "ui/FigureSys/sign_bg.png", {0, 0}, {w / 2 + 13, 253});
    eng::Node* middle = kit::addSprite(this, "ui/FigureSys/base_bg.png", {0, 0}, {w / 2 + 13, 173});
    eng::Node* lower = kit::addSprite(this, "ui/FigureSys/sign_bg.png", {0, 0}, {w / 2 + 13, 23});
    // A missing background picture is replaced by the layer itself. The labels are then still
    // created, though their offsets count from the layer's corner.
    if (!plate) plate = this;
    if (!upper) upper = this;
    if (!middle) middle = this;
    if (!lower) lower = this;

    kit::addLabel(plate, "等 级:", 18, kit::kWhite, {0, 0.5f}, {12, 16});
    kit::addLabel(plate, "名 字:", 18, kit::kWhite, {0, 0.5f}, {12, 46});
    m_pLevel = kit::addLabel(plate, "", 18, kit::kYellow, {0, 0.5f}, {65, 16});
    m_pName = kit::addLabel(plate, "", 18, kit::kYellow, {0, 0.5f}, {65, 46});

    const char* upperCaptions[] = {"称  号:", "帮  会:", "门  派:", "战斗力:"};
    // Holds the addresses of the member pointers, so that the loop can store each new label in its
    // member. The order must match the captions; entries run from the bottom up, the title at
    // height 20 and the power at 125.
    eng::TextLabel** upperValues[] = {&m_pTitle, &m_pGang, &m_pSchool, &m_pPower};
    for (int i = 0; i < 4; ++i) {
        kit::addLabel(upper, upperCaptions[i], 18, kit::kGreen, {0, 0.5f}, {12, 20.0f + 35.0f * i});
        *upperValues[i] = kit::addLabel(upper, "", 18, kit::kWhite, {0, 0.5f}, {85, 18.0f + 35.0f * i});
    }

    kit::addLabel(middle, "内  力:", 18, kit::kGreen, {0, 0.5f}, {12, 20});
    kit::addLabel(middle, "气  血:", 18, kit::kGreen, {0, 0.5f}, {12, 55});
    kit::addSprite(middle, "ui/FigureSys/pro_bg.png", {0, 0.5f}, {85, 55});
    kit::addSprite(middle, "ui/FigureSys/pro_bg.png", {0, 0.5f}, {85, 20});
    // The bars are anchored at their left edge, so setBar can shorten them by scaling and the left
    // end stays put. They lie at depth 1 over their background, with the figures at depth 2 above
    // them.
    m_pHpBar = kit::addSprite(middle, "ui/FigureSys/red_pro.png", {0, 0.5f}, {85, 55}, 1);
    m_pMpBar = kit::addSprite(middle, "ui/FigureSys/blue_pro.png", {0, 0.5f}, {85, 20}, 1);
    m_pMp = kit::addLabel(middle, "", 18, kit::kWhite, {0.5f, 0.5f}, {177.5f, 20}, 2);
    m_pHp = kit::addLabel(middle, "", 18, kit::kWhite, {0.5f, 0.5f}, {177.5f, 55}, 2);

    for (int i = 0; i < kCombatCount; ++i) {
        // The first four entries form the left column and the rest the right one, each filled from
        // the bottom up. Index 5 has remainder 1 and lands at x 160, height 55.
        const float y = 20.0f + 35.0f * static_cast<float>(i % 4);
        kit::addLabel(lower, kCombatCaptions[i], 18, kit::kGreen, {0, 0.5f}, {i < 4 ? 12.0f : 160.0f, y});
        m_combat[i] = kit::addLabel(lower, "", 18, kit::kWhite, {0, 0.5f}, {i < 4 ? 85.0f : 235.0f, y});
    }

    for (int i = 0; i < kCellCount; ++i) {
        const std::string file = "ui/FigureSys/equip_cell_bg_" + std::to_string(i) + ".png";
        // Cells 0 to 4 stand on the left and the others on the right, 75 apart. Cell 7, for
        // instance, is at x 291 and height 30 + 75 * 2 = 180.
        m_cells[i] = kit::addSprite(this, file, {0, 0}, {i < 5 ? 55.0f : 291.0f, 30.0f + 75.0f * (i % 5)}, 2);
    }
}

eng::TextLabel* playerInfoLayer::combatLabel(int index) const {
    return index >= 0 && index < kCombatCount ? m_combat[static_cast<size_t>(index)] : nullptr;
}

int playerInfoLayer::combatValue(int index) const {
    return index >= 0 && index < kCombatCount ? m_values[static_cast<size_t>(index)] : 0;
}

eng::Sprite* playerInfoLayer::cell(int index) const {
    return index >= 0 && index < kCellCount ? m_cells[index] : nullptr;
}

void playerInfoLayer::addPortrait(uint16_t sex, uint16_t school) {
    const eng::Size size = contentSize();
    eng::Sprite* tuteng = kit::addSprite(this, "ui/FigureSys/ui_bg_tuteng.png", {0.5f, 0.5f}, {200, size.height / 2 - 20});
    if (tuteng) m_pTuteng = tuteng;
    const char* prefix = portraitPrefix(sex, school);
    if (!prefix) return;
    eng::Sprite* portrait = kit::frameLoopSprite(prefix, 1, 10, 0.2f);
    if (!portrait) return;
    portrait->setScale(0.7f);
    eng::Node* holder = tuteng ? static_cast<eng::Node*>(tuteng) : this;
    const eng::Size s = holder->contentSize();
    // Both cases aim at the same spot: the backdrop's centre is 20 below the middle of the layer
    // and the portrait sits 5 above that, which gives the 15 used when there is no backdrop.
    portrait->setPosition(tuteng ? eng::Vec2{s.width / 2, s.height / 2 + 5} : eng::Vec2{200, size.height / 2 - 15});
    holder->addChild(portrait, 5);
}

// A maximum of 0 is turned away before the division. The division is done in double, since whole
// numbers would drop the fraction: 300 of 1200 gives a scale of 0.25. The scale is changed only
// for ratios strictly between 0 and 1.
void playerInfoLayer::setBar(eng::Sprite* bar, uint32_t current, uint32_t max) {
    if (!bar || max == 0) return;
    const float ratio = static_cast<float>(static_cast<double>(current) / max);
    if (ratio > 0 && ratio < 1) bar->setScaleX(ratio);
}

void playerInfoLayer::OtherPlayerData(const eng::NotificationPayload& payload) {
    const auto* posted = static_cast<const show_role_res_s*>(payload.pointer());
    if (!posted) return;
    const show_role_res_s role = *posted;  // the answer lives only while the post runs
    addPortrait(role.unknown0, role.unknown2);
    for (int i = 0; i < kCombatCount; ++i) {
        // The raw value is read as signed and negative results are stored as 0, so 0xFFFFFFFF
        // becomes -1 and is shown as 0. The stored numbers also serve combatValue, whether or not
        // a label exists.
        const int value = static_cast<int32_t>(role.values[kCombatSlot[i]]);
        m_values[i] = value < 0 ? 0 : value;
    }
    if (m_pName) m_pName->setString(fieldText(role.text196, sizeof role.text196));
    if (m_pLevel) m_pLevel->setString(std::to_string(role.unknown4));
    if (m_pPower) m_pPower->setString(std::to_string(static_cast<int32_t>(role.values[kPower])));
    if (m_pSchool) m_pSchool->setString(role.unknown2 == 1 ? "华山派" : "日月神教");
    if (m_pGang) m_pGang->setString(fieldText(role.text132, sizeof role.text132));
    if (m_pTitle) m_pTitle->setString(fieldText(role.text100, sizeof role.text100));
    if (m_pHp) m_pHp->setString(std::to_string(role.values[kHp]) + "/" + std::to_string(role.values[kHpMax]));
    if (m_pMp) m_pMp->setString(std::to_string(role.values[kMp]) + "/" + std::to_string(role.values[kMpMax]));
    setBar(m_pHpBar, role.values[kHp], role.values[kHpMax]);
    setBar(m_pMpBar, role.values[kMp], role.values[kMpMax]);
    for (int i = 0; i < kCombatCount; ++i)
        if (m_combat[i]) m_combat[i]->setString(std::to_string(m_values[i]));
}

void playerInfoLayer::GetPlayerEquip(const eng::NotificationPayload& payload) {
    auto* list = static_cast<OwnedList<player_equip_res_s>*>(payload.pointer());
    if (!list) return;
    // The icons of the last answer point into the list that is replaced.
    for (eng::Sprite* c : m_cells)
        if (c) c->removeAllChildren(true);
    m_equipment.clear();
    // The records are moved out of the posted list, so this layer owns them from here on and they
    // stay valid after the post ends. Null entries are dropped.
    for (auto& piece : *list)
        if (piece) m_equipment.push_back(std::move(piece));
    // Moving left only empty holders behind; they are cleared away so that nobody after this finds
    // null entries in the list.
    list->clear();
    placeEquipment();
}

void playerInfoLayer::placeEquipment() {
    std::vector<const player_equip_res_s*> pieces;
    for (const auto& piece : m_equipment) pieces.push_back(piece.get());
    // FigureL decides which cell a piece goes into; the function passed here only makes the icon,
    // and gives null when its picture cannot be loaded. The cast on that null is needed because
    // both returns must have the same type.
    FigureL::placePieces(m_cells, pieces, m_nPriority, [this](const player_equip_res_s& piece, const std::string& file) {
        eng::Sprite* normal = kit::tableSprite(file);
        if (!normal) return static_cast<eng::MenuItemSprite*>(nullptr);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, nullptr, nullptr, this, &playerInfoLayer::ShowEquipTips);
        // The constness is dropped only because user data is stored as a plain pointer;
        // ShowEquipTips casts it back to const and just reads. The pointer holds until
        // GetPlayerEquip clears m_equipment.
        item->setUserData(const_cast<player_equip_res_s*>(&piece));
        return item;
    });
}

void playerInfoLayer::ShowEquipTips(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || !item->userData()) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    eng::Node* p = parent();
    if (!p) return;
    // Tips still open in the parent are emptied before the new ones are shown, so two sets do not
    // overlap.
    if (eng::Node* open = FigureL::lastTipsOf(p)) open->removeAllChildren(true);
    const auto* piece = static_cast<const player_equip_res_s*>(item->userData());
    FigureL::showTipsIn(p, EquipTipsLayer::create(kTipsSize, m_nPriority, *piece));
}
