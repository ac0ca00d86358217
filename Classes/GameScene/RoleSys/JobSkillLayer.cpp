/*
 * Builds the skill page once and afterwards redraws only the details node, the button and its
 * caption. The icons, the marker and the button act on m_uSelected, which is turned back into a
 * record of the store's list at each use. A press of the button sends a learn or an upgrade
 * request, and m_request holds back a second press while one is out. The outcome comes in through
 * three notifications, for a learn, an upgrade and changed money, whose handlers redraw from the
 * store.
 */
#include "GameScene/RoleSys/JobSkillLayer.h"

#include <algorithm>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/skill.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "GameScene/RoleSys/SkillSysWindowLayer.h"
#include "UIComponent/DialogWarning.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr uint16_t kLearnRequest = 0x0221;
constexpr uint16_t kUpgradeRequest = 0x0222;
constexpr eng::Color3B kGrey{166, 166, 166};
constexpr eng::Color3B kCyan{0, 255, 228};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr const char* kButtonPicture = "ui/public/ui_btn_blue.png";
// Indexed by the place in the skill list: 0 is the single icon on top, then come left and right
// pairs at x 118 and 300, row by row down to y 89.
constexpr eng::Vec2 kPositions[JobSkillLayer::kPositionCount] = {{205, 344}, {118, 275}, {300, 275}, {118, 183},
                                                                 {300, 183}, {118, 89},  {300, 89}};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
std::vector<skill_sys_s>* skills() { return store()->getPlayerSkillBaseVec(); }

// Linear search by id. The pointer leads into the store's vector, so use it at once and don't hold
// it across anything that may rebuild the list. Null when no record matches, or when learntOnly is
// set and the match is not learnt.
skill_sys_s* findSkill(uint32_t id, bool learntOnly = false) {
    for (skill_sys_s& skill : *skills())
        if (skill.sk_id == id && (!learntOnly || skill.learnt == 1)) return &skill;
    return nullptr;
}

// The player level a skill asks for: its base level to learn, base + step x level to upgrade.
int requiredLevel(const skill_sys_s& skill) {
    // With base_level 20, tlevel 5 and level 3, a learnt skill asks for 20 + 5 x 3 = 35, an
    // unlearnt one for 20. A learnt value other than 1 counts as unlearnt.
    if (skill.learnt != 1) return skill.base_level;
    return skill.base_level + skill.tlevel * skill.level;
}

// The caller passes sizeof the record's own array, since the size is lost once the array has
// become a pointer. The result is a string of its own that no longer depends on the record.
std::string field(const char* area, size_t size) { return std::string(PopupText::field(area, size)); }

// Makes a new sprite on every call, because a node can have just one parent. A missing picture is
// passed on as null.
eng::Sprite* tinted(const std::string& file) {
    eng::Sprite* s = kit::tableSprite(file);
    if (s) s->setColor(kGrey);
    return s;
}

}  // namespace

JobSkillLayer* JobSkillLayer::create(eng::Size size, int priority, SkillSysWindowLayer* window) {
    return eng::initAndAutorelease(new JobSkillLayer, &JobSkillLayer::initWithWindow, size, priority, window);
}

// The frames go before the textures: a cached frame keeps its texture in use, so a sweep made
// first would leave the flash texture loaded.
JobSkillLayer::~JobSkillLayer() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kFlashSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool JobSkillLayer::initWithWindow(eng::Size size, int priority, SkillSysWindowLayer* window) {
    // runUpgradeAni later takes its frames from the cache by name, so the sheet has to stay loaded
    // as long as the page lives.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kFlashSheet);
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    m_window = window;
    setTouchEnabled(true);
    // The details get a node of their own so that ShowSkillInfo can clear all its children without
    // touching the backgrounds, the icons or the button. Its z of 1 keeps the text above the
    // backgrounds added after it.
    m_pDetails = eng::Node::create();
    addChild(m_pDetails, 1);
    kit::addSprite(this, "scene/skillsys/s_skillsys_job_bg.png", {0, 0}, {56, 31});
    for (float y : {73.0f, 182.0f, 291.0f}) kit::addSprite(this, "scene/skillsys/s_skillsys_info_bg.png", {0, 0}, {382, y});
    kit::addSprite(this, pet_pages::kDivider, {0.5f, 0.5f}, {374, 213});

    // Normal, selected and disabled picture, the last two in grey.
    m_pButton = eng::MenuItemSprite::create(kit::tableSprite(kButtonPicture), tinted(kButtonPicture),
                                            tinted(kButtonPicture), this, &JobSkillLayer::UpgradeSkillCall);
    if (m_pButton) {
        m_pButton->setAnchorPoint({0, 0});
        m_pButton->setPosition(459, 22);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, m_pButton);
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }
    // The caption is a separate label drawn over the button, not a part of it, so whatever hides
    // the button must hide the caption too.
    m_pCaption = kit::addLabel(this, gk::text("upgrade"), 18, kit::kGold, {0.5f, 0.5f}, {535, 48}, 1);
    InitSkillIconWithVec();
    // The first record is selected without the level and job tests the icons go through, and the
    // marker starts at its place, index 0. With an empty list m_uSelected stays 0, selected()
    // returns null and a press of the button does nothing but click.
    if (!skills()->empty()) {
        const skill_sys_s& first = skills()->front();
        m_uSelected = first.sk_id;
        UpdataSkillUpGradeBtn(first);
        ShowSkillInfo(first);
    }
    m_pSelection = kit::addSprite(this, "scene/skillsys/s_skillsys_choose.png", {0.5f, 0.5f}, kPositions[0], 1);
    // Registered last, so that no handler runs on a half-built page.
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &JobSkillLayer::upgradeResult, "skill_upgrade");
    centre.addObserver(this, &JobSkillLayer::redrawSelected, "update_money");
    centre.addObserver(this, &JobSkillLayer::learnResult, "learnSkillResRcv");
    return true;
}

void JobSkillLayer::registerWithTouchDispatcher() {
    // The false leaves touches unswallowed: touchBegan claims each one, yet the menus at this same
    // priority still receive it.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

eng::Vec2 JobSkillLayer::iconPosition(int index) {
    return index >= 0 && index < kPositionCount ? kPositions[index] : eng::Vec2{};
}

// The place follows the index in the list, not the number of icons built, so a record passed over
// leaves a gap. At player level 30, base levels 1, 40 and 20 fill places 0 and 2, and (118, 275)
// stays empty.
void JobSkillLayer::InitSkillIconWithVec() {
    const int level = store()->getPlayer()->level;
    const std::vector<skill_sys_s>& list = *skills();
    for (size_t i = 0; i < list.size(); ++i) {
        const skill_sys_s& skill = list[i];
        if (level < skill.base_level || skill.job == 4) continue;
        // This record ends the list and gets no icon itself. The test is reached only by a record
        // that passed the level and job tests above.
        if (skill.sk_id == kLastSkill) break;
        if (i >= static_cast<size_t>(kPositionCount)) continue;
        const eng::Vec2 at = kPositions[i];
        kit::addSprite(this, "scene/skillsys/s_skillsys_icon_bg.png", {0.5f, 0.5f}, at);
        const std::string file = "icon/" + field(skill.icon, sizeof skill.icon);
        eng::Sprite* normal = kit::tableSprite(file);
        eng::Sprite* selectedImage = tinted(file);
        // Without both pictures there is no item to tap, but the background and the name are still
        // drawn.
        if (normal && selectedImage) {
            eng::MenuItemSprite* item =
                eng::MenuItemSprite::create(normal, selectedImage, nullptr, this, &JobSkillLayer::ShowSkillInfoCall);
            item->setPosition(at);
            // A tap delivers only the item, so the id travels on it. The two result handlers also
            // find the icon to flash by this number.
            item->setUserInt(static_cast<intptr_t>(skill.sk_id));
            // A menu at the origin makes the item's position a position on the page, which the
            // marker and the flash take over unchanged.
            GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
            menu->setPosition(0, 0);
            addChild(menu, 1);
            m_icons.push_back(item);
        }
        kit::addLabel(this, field(skill.name, sizeof skill.name), 18, kit::kWhite, {0.5f, 0.5f}, {at.x, at.y - 50}, 1);
    }
}

skill_sys_s* JobSkillLayer::selected() const { return m_uSelected ? findSkill(m_uSelected) : nullptr; }

// A base of 500 at level 3 costs 500 x 4 = 2000. The product is taken in 64 bits so that a high
// base and level can't wrap, and a negative table value gives a price of 0.
uint64_t JobSkillLayer::GetUpGradeSkillMoney(const skill_sys_s& skill) {
    const std::string id = std::to_string(skill.sk_id);
    const int64_t base = csv_int_fid(store()->getSkillUpGradeTable(), id.c_str(), "skill_tmoney", 0);
    return base < 0 ? 0 : static_cast<uint64_t>(base) * (uint64_t{skill.level} + 1);
}

bool JobSkillLayer::isReadyToLearn(const skill_sys_s& skill) const {
    const player_subset* me = store()->getPlayer();
    return me->level >= skill.base_level && uint64_t{me->bag_silver} >= GetUpGradeSkillMoney(skill);
}

// Guide step 1 comes through here as well, so it clicks, moves the marker and redraws exactly as a
// tap does. If the id is no longer in the list, the old selection stays.
void JobSkillLayer::ShowSkillInfoCall(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    skill_sys_s* skill = findSkill(static_cast<uint32_t>(item->userInt()));
    if (!skill) return;
    m_uSelected = skill->sk_id;
    if (m_pSelection) m_pSelection->setPosition(item->position());
    UpdataSkillUpGradeBtn(*skill);
    ShowSkillInfo(*skill);
}

// Type 3 skills can't be upgraded, so the button and the caption disappear together. The caption
// text is set even while hidden.
void JobSkillLayer::UpdataSkillUpGradeBtn(const skill_sys_s& skill) {
    const bool shown = skill.type != 3;
    if (m_pButton) m_pButton->setVisible(shown);
    if (m_pCaption) {
        m_pCaption->setVisible(shown);
        m_pCaption->setString(gk::text(skill.learnt == 1 ? "upgrade" : "skillLearn"));
    }
}

// Rebuilds the text from nothing and stops early in two cases: a type 3 skill ends with a notice,
// an unlearnt one with its required level. Only a learnt skill gets red colouring, the price row
// and a new m_uPrice.
void JobSkillLayer::ShowSkillInfo(const skill_sys_s& skill) {
    if (!m_pDetails) return;
    m_pDetails->removeAllChildren(true);
    eng::Node* d = m_pDetails;
    auto line = [d](const std::string& text, eng::Color3B colour, eng::Vec2 at, float size = 18) {
        return kit::addLabel(d, text, size, colour, {0, 0}, at);
    };
    line(field(skill.name, sizeof skill.name), kit::kWhite, {400, 360});
    line(gk::text("expend_mana") + ":", kCyan, {545, 360});
    line(std::to_string(skill.mp_cost), kit::kGold, {632, 360});
    kit::addSprite(d, "scene/skillsys/s_skillsys_line.png", {0, 0}, {535, 352});
    line(gk::text("skill_level"), kCyan, {400, 329});
    line(std::to_string(skill.level) + gk::text("level_word"), kit::kGold, {485, 329});
    line(gk::text("cd_time"), kCyan, {400, 304});
    line(std::to_string(skill.sk_cd) + " 秒", kit::kGold, {485, 304});
    line(gk::text("skill_describe"), kit::kGold, {400, 246});
    // Anchored at its top left with a fixed width of 280 and a free height, so a longer
    // description grows downwards from y 240.
    if (eng::TextLabel* describe = kit::label(field(skill.describe, sizeof skill.describe), 18, kit::kWhite, {0, 1},
                                              {280, 0})) {
        describe->setPosition(400, 240);
        d->addChild(describe);
    }
    if (skill.type == 3) {
        line(gk::text("skillUngradable"), kit::kGold, {450, 108}, 28);
        return;
    }
    const player_subset* me = store()->getPlayer();
    line(gk::text("study_conditions"), kit::kGold, {400, 138});
    line(gk::text("need_level"), kCyan, {400, 109});
    const int required = requiredLevel(skill);
    eng::TextLabel* level = line(std::to_string(required) + gk::text("level_word"), kit::kGold, {520, 109});
    if (skill.learnt != 1) return;
    if (level && me->level < required) level->setColor(kRed);
    m_uPrice = GetUpGradeSkillMoney(skill);
    line(gk::text("need_silver"), kCyan, {400, 81});
    eng::TextLabel* price = line(std::to_string(m_uPrice), kit::kGold, {520, 81});
    // Having exactly the price is enough: 2000 silver against 2000 stays gold, 1999 turns red.
    if (price && uint64_t{me->bag_silver} < m_uPrice) price->setColor(kRed);
}

void JobSkillLayer::UpgradeSkillCall(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const skill_sys_s* skill = selected();
    // A learn or upgrade is out: its answer redraws the button first.
    if (!skill || m_request.pending()) return;
    const player_subset* me = store()->getPlayer();
    if (skill->learnt != 1) {
        // Marked before sending, so that a further press already finds the request pending. No
        // level or silver is checked here for a learn.
        m_request.begin(kLearnRequest);
        const learn_skill_req_s req{skill->sk_id, me->role_id};
        return kit::sendRequest(kLearnRequest, &req, kLearnSkillReqDesc);
    }
    if (me->level >= requiredLevel(*skill) && uint64_t{me->bag_silver} >= GetUpGradeSkillMoney(*skill)) {
        const std::string id = std::to_string(skill->sk_id);
        const int base = csv_int_fid(store()->getSkillUpGradeTable(), id.c_str(), "skill_tmoney", 0);
        // The request carries the base price of the table, not the product compared above: for a
        // base of 500 at level 3 the check needs 2000 silver, but 500 is sent.
        const skill_upgrade_req_s req{me->role_id, skill->sk_id, static_cast<uint32_t>(base)};
        m_request.begin(kUpgradeRequest);
        return kit::sendRequest(kUpgradeRequest, &req, kSkillUpgradeReqDesc);
    }
    setWarningDialog(gk::text("notReachSkillUpgradeRequirement"), 1);
}

void JobSkillLayer::doGuideByID(int step) {
    // m_icons counts the icons really built, so entry 2 need not sit at place 2 when records were
    // passed over.
    if (step == 1 && m_icons.size() >= 3) ShowSkillInfoCall(m_icons[2]);
    if (step == 2) UpgradeSkillCall();
}

void JobSkillLayer::refreshBadge() {
    if (SkillSysWindowLayer* window = m_window.get()) window->updateSkillTip();
}

// A change of money can turn the price red or gold, so the details are drawn again for the same
// selection.
void JobSkillLayer::redrawSelected(const eng::NotificationPayload&) {
    const skill_sys_s* skill = selected();
    if (!skill) return;
    UpdataSkillUpGradeBtn(*skill);
    ShowSkillInfo(*skill);
}

// The badge is refreshed even after a refusal; everything else needs result 0.
void JobSkillLayer::learnResult(const eng::NotificationPayload&) {
    refreshBadge();
    const learn_skill_res_s* res = store()->getLearnSkillResStruct();
    if (res->result != 0) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(pet_pages::kSuccessSound);
    eng::NotificationCenter::shared().post("openNewSkill", eng::NotificationPayload());
    const uint32_t id = res->skill_id;
    const skill_sys_s* learnt = findSkill(id, true);
    if (!learnt) return;  // the list push has not come yet
    ShowSkillInfo(*learnt);
    if (m_pCaption) m_pCaption->setString(gk::text("upgrade"));
    // A skill learnt without an icon on this page gets neither the message nor the flash.
    for (eng::MenuItemSprite* icon : m_icons) {
        if (static_cast<uint32_t>(icon->userInt()) != id) continue;
        setWarningDialog(gk::text("skillLearnSuccess"), 2);
        runUpgradeAni(icon->position());
    }
}

// The posted record only tells that an upgrade took place: null or id 0 stops after the badge.
// Name, level and icon are those of the selected record as the store holds it now.
void JobSkillLayer::upgradeResult(const eng::NotificationPayload& payload) {
    refreshBadge();
    const auto* row = static_cast<const skill_sys_s*>(payload.pointer());
    if (!row || row->sk_id == 0) return;
    const skill_sys_s* skill = selected();
    if (!skill) return;
    setWarningDialog(field(skill->name, sizeof skill->name) + gk::text("skillUpgradeToLevel") +
                         std::to_string(skill->level),
                     1);
    UpdataSkillUpGradeBtn(*skill);
    ShowSkillInfo(*skill);
    for (eng::MenuItemSprite* icon : m_icons) {
        if (static_cast<uint32_t>(icon->userInt()) != skill->sk_id) continue;
        runUpgradeAni(icon->position());
        SoundPlayer::sharedSoundPlayer()->playEffect(pet_pages::kSuccessSound);
    }
}

// While the flag is set, further messages are dropped, not queued. It is set only once a dialog is
// really added and falls after 1 s, whatever countdown the dialog was given.
void JobSkillLayer::setWarningDialog(const std::string& text, int seconds) {
    if (text.empty() || m_bWarningShown) return;
    DialogWarning* dialog = DialogWarning::instance("ui/public/ui_bg_warningBg.png", -1);
    if (!dialog) return;
    dialog->setCountDownTime(seconds);
    dialog->setInformation(text, "Arial", 20, kit::kWhite);
    addChild(dialog, 100);
    m_bWarningShown = true;
    scheduleOnce(&JobSkillLayer::clearWarning, 1.0f);
}

void JobSkillLayer::clearWarning(float) { m_bWarningShown = false; }

// Frames a_jnsj_0.png to a_jnsj_8.png at 0.1 s each, 0.9 s when all nine are there, at z 2 above
// the icons.
void JobSkillLayer::runUpgradeAni(eng::Vec2 point) {
    gk::playOnce(this, gk::framesUntilMissing([](int i) { return gk::frameName("a_jnsj_", i, 1); }, 0, 8), 0.1f, point,
                 2);
}
