/*
 * Draws the player's own status block, experience bar and combat power, plus a block for the
 * selected other player. The build steps run once from the shared player record, then the layer
 * registers for notifications whose handlers mostly reread that record and redraw; the payload
 * often only says that something changed. Pieces that failed to load leave their member empty, and
 * the redraws skip them. Blocks that come and go are found by tag, and the old one is removed
 * before a new one is added. Short effects and the large information window go to the HUD node
 * instead of this layer.
 */
#include "GameScene/UI/BloodLayer.h"

#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "Common/records/player.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldObject.h"
#include "GameScene/RoleSys/Attribute.h"
#include "GameScene/UI/SystemWindows.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/PopupText.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr uint16_t kGangMembersCmd = 0x0318;
constexpr uint16_t kVipReplyCmd = 0xF430;
constexpr int kOtherInfoPriority = -142;
constexpr eng::Size kOtherInfoSize{726, 470};
constexpr eng::Size kPlayerMenuSize{273, 485};
constexpr float kWindowScale = 0.86f;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string numberText(const char* format, uint32_t a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// Two 32-bit numbers of ten digits each and a " / " between them take 23 characters, so the buffer
// holds them; a longer format would be cut.
std::string pairText(const char* format, uint32_t a, uint32_t b) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Job and sex of another player: bits 28-29 and 30-31 of its role id.
int jobOf(uint32_t roleId) { return static_cast<int>((roleId >> 28) & 3); }
// Example: role id 0x60000000 has the top bits 01 10, which gives sex 1 and job 2.
int sexOf(uint32_t roleId) { return static_cast<int>((roleId >> 30) & 3); }

std::string portraitOf(int job, int sex) {
    char name[48];
    std::snprintf(name, sizeof name, "ui/UILayer/playerIcon%d%d.png", job, sex);
    return name;
}

eng::TextLabel* label(const std::string& text, const char* font, float size, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, font, size);
    if (!l) return nullptr;
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
    return l;
}

eng::Sprite* picture(const char* file, eng::Vec2 anchor, eng::Vec2 at) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(at);
    return s;
}

// The point is converted into the frame's own space first, so the test against the unscaled
// content size also holds for a scaled frame. Points on the edge count as inside; a null frame
// contains nothing.
bool inside(const eng::Node* frame, eng::Vec2 world) {
    if (!frame) return false;
    eng::Vec2 p = frame->convertToNodeSpace(world);
    eng::Size s = frame->contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

}  // namespace

// Built in two stages: the transparent colour layer, then the contents. When the first stage
// fails, nobody else owns the object yet, so it is released here. The result is autoreleased: the
// caller must add it to a parent or retain it.
BloodLayer* BloodLayer::create(eng::Size size, int priority) {
    auto* layer = new BloodLayer;
    if (!layer->initWithColor({255, 255, 255, 0}, size.width, size.height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    layer->init(size, priority);
    return layer;
}

// The observers are registered with this object's address, so they must go before it does, or a
// later post would call a destroyed layer.
BloodLayer::~BloodLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool BloodLayer::init(eng::Size size, int priority) {
    // This is the shared record itself, not a copy: the handlers see new values without being
    // handed them, and corrections made in this layer are seen by other readers of the record.
    m_pPlayer = store()->getPlayer();
    // The level the experience bar last stood for; RewardExp compares against it to tell a level
    // gain from a plain gain.
    m_lastLevel = m_pPlayer->level;
    m_size = size;
    m_priority = priority;
    eng::Director& director = eng::Director::instance();
    m_winSize = director.winSize();
    m_visibleSize = director.visibleSize();
    setTouchPriority(priority);
    setTouchEnabled(true);
    initPlayerBaseInfo();
    // Registered only after the pieces are built, so that no handler runs on a half-built layer.
    addObservers();
    if (m_pPlayer->gang_id != 0) requestGangMembers();
    return true;
}

void BloodLayer::addObservers() {
    struct Row {
        const char* name;
        void (BloodLayer::*handler)(const Payload&);
    };
    // One row ties a notification name to its handler. Several names share a handler because they
    // all end in the same redraw from the record. A new handler has to take a Payload to fit the
    // table.
    static const Row kRows[] = {
        {"revivie_noty", &BloodLayer::updatePlayerMorelAndFate},
        {"UPDATA_MP", &BloodLayer::updatePlayerMorelAndFate},
        {"mp_hp_change", &BloodLayer::updatePlayerMorelAndFate},
        {"add_hp_mp", &BloodLayer::updatePlayerMorelAndFate},
        {"MP_NOT_ENOUGH", &BloodLayer::MPNotEnoughAction},
        {"FightRes", &BloodLayer::FightInfo},
        {"player_level_up", &BloodLayer::PlayerLevelUp},
        {"reward_exp", &BloodLayer::RewardExp},
        {"player_attr_change", &BloodLayer::UpDatePlayerData},
        {"gmm_cs_update_server_response_data", &BloodLayer::ChangPlayerVIPLevel},
        {"group_list_menber", &BloodLayer::ShowCaptainBanner},
        {"destPlayer", &BloodLayer::showPlayerBlood},
        {"DESTDEAD", &BloodLayer::CleanOtherPlayerBg},
        {"severs_replace_map", &BloodLayer::ReplaceMap},
        {"show_other_player_info", &BloodLayer::ShowOtherPlayerInfoLayer},
    };
    for (const Row& row : kRows) eng::NotificationCenter::shared().addObserver(this, row.handler, row.name);
}

void BloodLayer::requestGangMembers() {
    const serverres_s* server = store()->getServerInfo();
    // Without server information the request carries server id 0.
    gang_member_list_req_s req{m_pPlayer->role_id, m_pPlayer->gang_id, server ? server->server_id : 0};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kGangMembersCmd, 1, &req, kGangMemberListReqDesc,
                                                               field_count(kGangMemberListReqDesc));
}

void BloodLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_priority, true);
}

bool BloodLayer::touchBegan(eng::Touch* touch) {
    const eng::Vec2 at = touch->location();
    // Claims touches that begin on the own head frame or on the target block; other touches are
    // refused. With no target selected the lookup gives null, which inside() answers with false.
    if (inside(m_head.get(), at)) return true;
    return inside(getChildByTag(kTargetTag), at);
}

// --- build ---

void BloodLayer::initPlayerBaseInfo() {
    buildHeadFrame();
    buildExperience();
    eng::Sprite* power = picture("ui/UILayer/combateffect_bg.png", {0, 0.5f}, {1, 375});
    if (!power) return;
    power->setScale(kFrameScale);
    addChild(power);
    m_powerFrame = power;
    showPicNum(m_pPlayer->combat_power, power);
}

void BloodLayer::buildHeadFrame() {
    // Anchored at its upper left corner and placed at the layer's full height, so the frame hangs
    // from the top edge whatever its scale.
    eng::Sprite* head = picture("ui/UILayer/ui_bg_blood.png", {0, 1}, {0, m_size.height});
    if (!head) return;
    head->setScale(kFrameScale);
    addChild(head, 0, kHeadTag);
    m_head = head;
    player_subset* p = m_pPlayer;

    if (eng::TextLabel* level = label(numberText("%u", p->level), kFont, 24, {139, 50})) {
        head->addChild(level, 10);
        m_levelLabel = level;
    }
    // Needs m_head, which is set above; earlier it would return without drawing.
    addVipBadge();

    // The portrait's file name is made from job and sex, so values outside 1 to 3 are replaced by
    // job 2 and sex 1, giving playerIcon21.png. The replacement is written to the shared record,
    // not just used for the picture.
    if (p->job < 1 || p->job > 3 || p->sex < 1 || p->sex > 3) {
        p->job = 2;
        p->sex = 1;
    }
    const std::string icon = portraitOf(p->job, p->sex);
    if (eng::MenuItemImage* portrait = eng::MenuItemImage::create(icon, icon, this, &BloodLayer::PlayerIconTapped)) {
        portrait->setAnchorPoint({0, 0.5f});
        portrait->setPosition(15, head->contentSize().height * 0.5f + 7);
        eng::Menu* menu = eng::Menu::createWithItems({portrait});
        menu->setPosition(0, 0);
        head->addChild(menu, 5);
    }

    if (eng::Sprite* hp = picture("ui/UILayer/player_blood_bg.png", {0, 0.5f}, {122, 109})) {
        // The full size is taken before the first drawBar, because drawBar cuts the sprite down;
        // measured later, it would be the size of the cut part.
        m_hpBarSize = hp->contentSize();
        head->addChild(hp);
        m_hpBar = hp;
    }
    // The maximum is made at least 1 and at least the current value, so the share stays between 0
    // and 1. With hp 120 and a maximum of 100 the maximum becomes 120 and the bar is full.
    if (p->hp_max == 0) p->hp_max = 1;
    if (p->hp > p->hp_max) p->hp_max = p->hp;
    drawBar(m_hpBar.get(), m_hpBarSize, p->hp, p->hp_max);
    if (eng::TextLabel* hp = label(numberText("%u", p->hp), kFont, 24, {195.5f, 109})) {
        head->addChild(hp, 5);
        m_hpLabel = hp;
    }

    if (eng::Sprite* mp = picture("ui/UILayer/player_morel_bg.png", {0, 0.5f}, {122, 82})) {
        m_mpBarSize = mp->contentSize();
        head->addChild(mp);
        m_mpBar = mp;
    }
    if (p->mp_max == 0) p->mp_max = 1;
    if (p->mp > p->mp_max) p->mp_max = p->mp;
    drawBar(m_mpBar.get(), m_mpBarSize, p->mp, p->mp_max);
    if (eng::TextLabel* mp = label(numberText("%u", p->mp), "Arail", 24, {195.5f, 82})) {
        head->addChild(mp, 5);
        m_mpLabel = mp;
    }
}

void BloodLayer::buildExperience() {
    eng::Sprite* bg = picture("ui/UILayer/ui_bg_EXP_bg.png", {0.5f, 0}, {m_visibleSize.width * 0.5f, 0});
    if (!bg) return;
    bg->setScaleY(0.625f);
    // Stretches the picture over the visible width: 480 wide on a 960 wide screen gives a scale of
    // 2. The test avoids a division by zero. The bar and the text are children of this sprite and
    // are stretched with it.
    if (bg->contentSize().width > 0) bg->setScaleX(m_visibleSize.width / bg->contentSize().width);
    addChild(bg);
    m_expBg = bg;
    if (eng::Sprite* fill = eng::Sprite::create("ui/UILayer/ui_bg_EXP_n.png")) {
        if (eng::ProgressTimer* bar = eng::ProgressTimer::create(fill)) {
            bar->setType(eng::ProgressTimer::Type::Bar);
            bar->setAnchorPoint({0, 0});
            bar->setPosition(0, 0);
            // A midpoint at the left and a change along x only make the bar grow from left to
            // right.
            bar->setMidpoint({0, 0});
            bar->setBarChangeRate({1, 0});
            // An experience needed of 0 shows an empty bar; above it a full one.
            bar->setPercentage(Attribute::barShare(m_pPlayer->exp, m_pPlayer->exp_next) * 100);
            bg->addChild(bar);
            m_expBar = bar;
        }
    }
    const eng::Size s = bg->contentSize();
    if (eng::TextLabel* text =
            label(pairText("%u/%u", m_pPlayer->exp, m_pPlayer->exp_next), kFont, 22, {s.width / 2, s.height / 2})) {
        text->setColor({255, 0, 0});
        bg->addChild(text, 5);
        m_expLabel = text;
    }
}

void BloodLayer::addVipBadge() {
    eng::Sprite* head = m_head.get();
    if (!head) return;
    // Called for the first build and again after a VIP change, so the old badge is taken off first
    // or the two would lie on top of each other.
    if (eng::Node* old = head->getChildByTag(kVipTag)) old->removeFromParent();
    const uint16_t vip = m_pPlayer->vip_level;
    char name[40];
    // Levels above 4 use picture 0: level 3 shows vip_3.png, level 7 shows vip_0.png.
    std::snprintf(name, sizeof name, "ui/UILayer/vip_%d.png", vip <= 4 ? vip : 0);
    if (eng::Sprite* badge = picture(name, {0.5f, 0.5f}, {200, 50})) head->addChild(badge, 0, kVipTag);
}

// The left part of the picture: value / maximum of its full width; empty for a maximum of 0.
void BloodLayer::drawBar(eng::Sprite* bar, eng::Size full, uint32_t value, uint32_t maximum) {
    if (!bar) return;
    // A value of 50 out of 200 on a picture 160 wide gives a width of 40. The product is formed in
    // double, which avoids 32-bit overflow and the rounding of large values in float. The value is
    // not limited here: callers must first bring it to the maximum or below.
    const float width = maximum == 0 ? 0 : static_cast<float>(static_cast<double>(value) * full.width / maximum);
    bar->setTextureRect({0, 0, width, full.height});
}

// --- redraws ---

void BloodLayer::updatePlayerMorelAndFate() {
    player_subset* p = m_pPlayer;
    // Both corrections write to the shared record. Too much hp raises its maximum, while too much
    // mp is itself lowered to the maximum; either way the bars below get a share of at most 1.
    if (p->hp > p->hp_max) {
        p->hp_max = p->hp;
        eng::log("玩家当前血量大于血量上限");
    }
    if (p->mp > p->mp_max) {
        p->mp = p->mp_max;
        eng::log("玩家当前内力大于内力上限");
    }
    if (eng::TextLabel* hp = m_hpLabel.get()) hp->setString(numberText("%u", p->hp));
    drawBar(m_hpBar.get(), m_hpBarSize, p->hp, p->hp_max);
    if (eng::TextLabel* mp = m_mpLabel.get()) mp->setString(numberText("%u", p->mp));
    drawBar(m_mpBar.get(), m_mpBarSize, p->mp, p->mp_max);
}

void BloodLayer::FightInfo(const Payload& p) {
    // The cast is unchecked, so whoever posts "FightRes" must pass a pointer to a fight_res_s.
    const auto* hit = static_cast<const fight_res_s*>(p.pointer());
    if (!hit) return;
    const uint32_t own = m_pPlayer->role_id;
    // Only a blow that another unit lands on the player leads to a redraw here; blows the player
    // deals do not.
    if (hit->attacker_id != own && hit->target_id == own) updatePlayerMorelAndFate();
}

void BloodLayer::PlayerLevelUp(const Payload&) {
    // Leaves m_lastLevel alone on purpose: RewardExp still has to see the old level in order to
    // run the bar through full.
    SoundPlayer::sharedSoundPlayer()->playEffect(kLevelUpSound);
    if (eng::TextLabel* level = m_levelLabel.get()) level->setString(numberText("%u", m_pPlayer->level));
    updatePlayerMorelAndFate();
}

void BloodLayer::UpDatePlayerData(const Payload& p) {
    // The payload is the signed change of combat power. A change of 0 skips the floating effect
    // but still redraws the number and the bars.
    const int change = static_cast<int>(p.intValue());
    if (change != 0) showPlayerEffectChange(change);
    if (eng::Sprite* frame = m_powerFrame.get()) showPicNum(m_pPlayer->combat_power, frame);
    updatePlayerMorelAndFate();
}

void BloodLayer::ChangPlayerVIPLevel(const Payload& p) {
    // The notification's payload is the command of the reply, so replies to other commands and
    // failed VIP requests are dropped here. The badge is drawn from vip_level in the player
    // record, which must be updated before the post.
    if (p.intValue() != kVipReplyCmd || store()->m_VipOpenRes.result != 0) return;
    addVipBadge();
}

// --- experience ---

void BloodLayer::RewardExp(const Payload&) {
    player_subset* p = m_pPlayer;
    // Keeps the needed experience at 1 or more in the shared record, so the text never shows "/ 0"
    // and the share has a usable divisor.
    if (p->exp_next == 0) p->exp_next = 1;
    if (eng::TextLabel* text = m_expLabel.get()) text->setString(pairText("%u / %u", p->exp, p->exp_next));
    // Any difference in level, not just a step of one, takes the second path: going from 5 to 7
    // fills the bar once, not twice.
    if (p->level == m_lastLevel) {
        animateExp(1, false);
        return;
    }
    m_lastLevel = p->level;
    animateExp(1, true);
}

// Above 100 % the bar stays full; a new level first fills it, then shows the new share.
void BloodLayer::animateExp(float seconds, bool throughFull) {
    eng::ProgressTimer* bar = m_expBar.get();
    if (!bar) return;
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    // An earlier run may still be under way; two at once would both set the percentage.
    bar->stopAllActions();
    // Worked out once, when the animation starts. Experience that arrives while it runs shows only
    // through the next call.
    const float share = Attribute::barShare(m_pPlayer->exp, m_pPlayer->exp_next) * 100;
    if (!throughFull) {
        bar->runAction(eng::ProgressTo::create(seconds, share));
        return;
    }
    // Each step takes the full time, so a level gain with seconds = 1 runs for two seconds: one to
    // 100 %, one to the new share.
    bar->runAction(
        eng::Sequence::create({eng::ProgressTo::create(seconds, 100), eng::ProgressTo::create(seconds, share)}));
}

// --- combat power ---

int BloodLayer::calcuNumDigit(uint32_t value) {
    int n = 0;
    // Counts how often the value can be divided by ten: 305, 30, 3 gives 3. A value of 0 gives 0
    // digits, so showPicNum then draws no picture at all.
    for (; value > 0; value /= 10) ++n;
    return n;
}

void BloodLayer::showPicNum(uint32_t value, eng::Node* frame) {
    if (!frame) return;
    const int n = calcuNumDigit(value);
    // Clears every child of the frame, not only the digits, so nothing else that should stay may
    // be attached to it.
    frame->removeAllChildren();
    uint32_t power = 1;
    // Ends at the place value of the first digit. Ten digits, the most a uint32_t can have, need
    // 1000000000, which still fits.
    for (int k = 1; k < n; ++k) power *= 10;
    // Takes the digits from the left. For 305 the place value starts at 100 and the digits 3, 0
    // and 5 land at x 92, 114 and 136. The tags count the other way, so the last digit has
    // kDigitTagBase itself whatever the length.
    for (int k = 0; k < n; ++k, power /= 10) {
        const uint32_t digit = value / power;
        value %= power;
        char name[40];
        std::snprintf(name, sizeof name, "ui/UILayer/small_num%u.png", digit > 9 ? 1 : digit);
        eng::Sprite* s = picture(name, {0, 0.5f}, {92.0f + 22 * static_cast<float>(k), frame->contentSize().height * 0.5f + 8});
        // A picture that fails to load leaves a gap; the later digits keep their places because x
        // depends only on k.
        if (s) frame->addChild(s, 10, kDigitTagBase + (n - 1 - k));
    }
    m_digitCount = n;
    m_powerShown = true;
}

void BloodLayer::showPlayerEffectChange(int change) {
    // The effect hangs on the HUD and removes itself when it ends, so this layer keeps no pointer
    // to it.
    eng::Node* parent = hud();
    if (change == 0 || !parent) return;
    // An empty sprite serves as the carrier, so that one action moves the sign and all digits
    // together.
    eng::Sprite* box = eng::Sprite::create();
    if (!box) return;
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(m_size.width * 0.5f, 50);
    parent->addChild(box, kPowerChangeZ);
    if (eng::Sprite* effect = picture("ui/numberpicture/e_effect.png", {0.5f, 0.5f}, {0, 0})) box->addChild(effect);
    const bool rise = change > 0;
    const char* sign = rise ? "ui/numberpicture/e_add.png" : "ui/numberpicture/e_cut.png";
    if (eng::Sprite* s = picture(sign, {0, 0.5f}, {-10, 0})) box->addChild(s);
    if (rise) eng::NotificationCenter::shared().post("run_enhance_success_ani");
    // The magnitude of INT_MIN fits in 32 unsigned bits.
    const uint32_t amount = rise ? static_cast<uint32_t>(change) : 0u - static_cast<uint32_t>(change);
    // A change of -45 shows the minus picture, then 4 at x 18 and 5 at x 41.
    const std::string digits = numberText("%u", amount);
    for (size_t k = 0; k < digits.size(); ++k) {
        char name[48];
        std::snprintf(name, sizeof name, "ui/numberpicture/e_num_%c.png", digits[k]);
        if (eng::Sprite* d = picture(name, {0, 0.5f}, {18.0f + 23 * static_cast<float>(k), 0})) box->addChild(d);
    }
    // The spawn lasts as long as its longest part: the rise is over after 0.5 seconds, the fade
    // after 1.5, and only then is the box removed.
    box->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::FadeOut::create(1.5f), eng::MoveBy::create(0.5f, {0, 100})}),
        eng::RemoveSelf::create(),
    }));
}

// --- MP short ---

void BloodLayer::MPNotEnoughAction(const Payload&) {
    // Done before the test below, so the bars are brought up to date even while a warning is still
    // on screen.
    updatePlayerMorelAndFate();
    // One warning at a time: further posts are ignored until warningDone empties m_warning.
    if (m_warning) return;
    eng::Sprite* warning = picture("ui/public/ui_bg_warningBg.png", {0.5f, 0.5f}, {400, 240});
    if (!warning) return;
    addChild(warning, 1);
    m_warning = warning;
    const char* text = XMLParser::textOf(store()->getStrXML(), "not_enough");
    const eng::Size s = warning->contentSize();
    if (eng::TextLabel* l = label(PopupText::shown(text), kFont, 30, {s.width / 2, s.height / 2}))
        warning->addChild(l, 10);
    warning->runAction(eng::Sequence::create({
        eng::MoveBy::create(1, {0, 50}),
        eng::CallFuncN::create(this, &BloodLayer::warningDone),
    }));
}

void BloodLayer::warningDone(eng::Node* warning) {
    if (warning) {
        warning->removeAllChildren();
        warning->removeFromParent();
    }
    // Without this reset the test in MPNotEnoughAction would hold back every later warning.
    m_warning.reset();
}

// --- the other player ---

void BloodLayer::showPlayerBlood(const Payload& p) {
    // The cast gives null for a missing object or one that is no Player; the present target block
    // then stays as it is.
    auto* unit = dynamic_cast<Player*>(p.object());
    if (!unit) return;
    m_selected = unit;
    // A copy of the record as it was at selection. The block and the menu opened from it show
    // these values, and later changes of the unit do not reach them until it is selected again.
    m_selectedRecord = unit->record();
    m_selectedId = m_selectedRecord.role_id;
    // Comes before the new frame is loaded, so a failed load leaves no block of the previous
    // target behind.
    removeTarget();

    eng::Sprite* frame = picture("ui/ViewOtherPlayerSys/sp_icon_bg.png", {0, 1}, {250, m_size.height});
    if (!frame) return;
    frame->setScale(kFrameScale);
    addChild(frame, 0, kTargetTag);
    const eng::Size fs = frame->contentSize();
    const std::string_view name = PopupText::field(m_selectedRecord.name, sizeof m_selectedRecord.name);
    if (eng::TextLabel* l = label(PopupText::shown(name), kFont, 18, {150, fs.height - 15})) frame->addChild(l);
    if (eng::Sprite* bar = picture("ui/ViewOtherPlayerSys/sp_blood_bg.png", {0, 0.5f}, {85, 38})) {
        // The third byte as a share when it lies in (0, 1]: every whole value but 1 draws a full bar.
        const float share = m_selectedRecord.hp_percent;
        bar->setScaleX(share > 0 && share <= 1 ? share : 1);
        frame->addChild(bar);
    }
    if (eng::TextLabel* l = label(numberText("%u", m_selectedRecord.level), kFont, 18, {105, 14})) frame->addChild(l);
    const std::string icon = portraitOf(jobOf(m_selectedId), sexOf(m_selectedId));
    if (eng::MenuItemImage* portrait = eng::MenuItemImage::create(icon, icon, this, &BloodLayer::ShowPlayerInfoList)) {
        portrait->setScale(kFrameScale);
        portrait->setAnchorPoint({0, 0.5f});
        portrait->setPosition(10, fs.height * 0.5f + 13);
        portrait->setUserInt(static_cast<intptr_t>(m_selectedId));
        eng::Menu* menu = eng::Menu::createWithItems({portrait});
        menu->setPosition(0, 0);
        frame->addChild(menu);
    }
}

void BloodLayer::removeTarget() {
    // The menu belongs to the target shown, so the two go together. The selected unit, record and
    // id are left as they were.
    if (eng::Node* n = getChildByTag(kTargetTag)) n->removeFromParent();
    if (eng::Node* n = getChildByTag(kPopupTag)) n->removeFromParent();
}

void BloodLayer::CleanOtherPlayerBg(const Payload& p) {
    auto* player = dynamic_cast<Player*>(p.object());
    // Only the death of the selected player clears the block. The cast also accepts classes
    // derived from Player, so the type id is compared too. A second notice for the same player
    // finds nothing left to remove.
    if (!player || player->typeId() != PLAYER_TYPEID || player->record().role_id != m_selectedId) return;
    removeTarget();
}

void BloodLayer::ShowPlayerInfoList(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // A second tap replaces the open menu instead of stacking another over it.
    if (eng::Node* old = getChildByTag(kPopupTag)) old->removeFromParent();
    // A unit that left the map takes its target block with it.
    if (!m_selected) {
        removeTarget();
        return;
    }
    // The window gets the address of this local copy, which is gone once the handler returns; it
    // must not keep the pointer.
    const map_player_r_subset record = m_selectedRecord;
    // The menu's touch priority follows this layer's: a layer created with -130 gives its menu
    // -140.
    eng::Node* popup = SystemWindows::ShowOtherPlayerInfoList.create(kPlayerMenuSize, m_priority - 10, 0, &record);
    if (!popup) return;
    // A layer ignores its anchor by default; without this call its lower left corner, not its
    // middle, would land on the given point.
    popup->setIgnoreAnchorForPosition(false);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(popup, 0, kPopupTag);
}

void BloodLayer::PlayerIconTapped(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // The tap is only announced here; what opens is up to the observers of "go_playerSys".
    eng::NotificationCenter::shared().post("go_playerSys");
}

void BloodLayer::ShowOtherPlayerInfoLayer(const Payload& p) {
    eng::Node* parent = hud();
    if (!parent) return;
    // The payload's number is the role id of the player to show, which need not be the selected
    // one.
    const auto roleId = static_cast<uint32_t>(p.intValue());
    eng::Node* window = SystemWindows::ViewOtherPlayerInfoSys.create(kOtherInfoSize, kOtherInfoPriority, 0, roleId);
    if (!window) return;
    window->setIgnoreAnchorForPosition(false);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setScale(kWindowScale);
    eng::Vec2 origin = eng::Director::instance().visibleOrigin();
    // The visible area need not begin at 0, 0, so its origin is added: origin 0, 40 and a visible
    // size of 960 by 560 give 480, 320.
    window->setPosition(origin.x + m_visibleSize.width / 2, origin.y + m_visibleSize.height / 2);
    parent->addChild(window, kInfoWindowZ);
}

// --- captain ---

void BloodLayer::ShowCaptainBanner(const Payload&) {
    // Removed before any test, so the banner also disappears when the player stops being captain
    // or leaves the group.
    if (eng::Node* old = getChildByTag(kCaptainTag)) old->removeFromParent();
    const auto* members = store()->getGroupListMemberMap();
    const uint32_t own = m_pPlayer->role_id;
    auto it = members->find(own);
    // The entry has to be filed under the player's id and carry that id as well; a missing entry
    // or a captain value other than 1 means no banner.
    if (it == members->end() || it->second.player_id != own || it->second.captain != 1) return;
    if (eng::Sprite* banner = picture("ui/TeamGroupSys/ui_group_leader.png", {0, 0}, {10, 440}))
        addChild(banner, 5, kCaptainTag);
}
