/*
 * Runs a sliding two-page panel and keeps it current from notifications. init reads two tables,
 * sets starting values, sends two requests, builds the nodes and then subscribes. Wave news fills
 * m_info and starts a one-second tick that can move on to the next wave by itself; a level notice
 * refreshes the defence. Both rebuild the info page from m_info, while fight results edit its
 * tagged labels in place and feed m_rows, which is sorted again for every redraw. Labels are
 * looked up by tag at each use, because a rebuild destroys the old ones.
 */
#include "GameScene/ActivitySys/RankLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "Common/records/player.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/ShenShouDialog.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/SocialSys/GangKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kLevelRequest = 0x0326;
constexpr uint16_t kRankRequest = 0x0516;
constexpr int kFirstWaveRow = 4;  // the second data row: the scan skips the first
constexpr uint32_t kBeastKindModulus = 100000;
constexpr uint32_t kBeastKind = 29037;
constexpr int kFullHp = 100;
// Added to the counted monsters in nextWaveState: 5 monster units on the map give 4 from
// GetMonsterNum and 34 on the page.
constexpr int kCountOffset = 30;
constexpr float kInfoSize = 15;
constexpr float kRankSize = 16;
constexpr float kButtonScale = 0.53f;
constexpr eng::Color3B kPressedTint{166, 166, 166};
constexpr const char* kGray = "ui/public/ui_public_gray.png";
constexpr const char* kNoWaveName = "1";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string number(long long v) { return std::to_string(v); }

// N is deduced from the array, so the limit handed to utf8_copy is the field's real size. A null
// text is treated as an empty one.
template <size_t N>
void copyName(char (&out)[N], const char* text) {
    if (!text) text = "";
    utf8_copy(out, N, text, std::strlen(text));
}

// A name field as text: up to its NUL, at most one byte less than the field, cut on a character boundary.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, utf8_fit(field, strnlen(field, N), N - 1));
}

eng::Node* gray(eng::Size size) {
    eng::NineSliceSprite* s = eng::NineSliceSprite::create(kGray);
    if (!s) return nullptr;
    s->setContentSize(size);
    // Hung by its top-left corner from the page's origin, so the page contents are laid out at
    // negative y.
    s->setAnchorPoint({0, 1});
    s->setPosition(0, 0);
    return s;
}

// A tab: its normal and pressed pictures, with the mark (the pressed picture again) laid over it.
eng::MenuItemSprite* tab(const char* normal, const char* pressed, eng::Vec2 at, eng::Sprite** mark, eng::Ref* target,
                         eng::ObjectSel action) {
    eng::Sprite* n = eng::Sprite::create(normal);
    eng::Sprite* p = eng::Sprite::create(pressed);
    // With a picture missing there is no tab and *mark stays as it was; buildPanel then goes on
    // without that tab.
    if (!n || !p) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(n, p, nullptr, target, action);
    if (!item) return nullptr;
    item->setPosition(at);
    // The mark is a child of the item, so it moves and dies with it. ShowRank and ShowFight toggle
    // it to show which page is open.
    if ((*mark = eng::Sprite::create(pressed))) {
        (*mark)->setAnchorPoint({0, 0});
        item->addChild(*mark);
    }
    return item;
}

// The slide buttons: the picture at 0.53 (its content size too), the pressed one tinted.
eng::MenuItemSprite* slideButton(const char* picture, eng::Vec2 at, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* n = eng::Sprite::create(picture);
    eng::Sprite* p = eng::Sprite::create(picture);
    if (!n || !p) return nullptr;
    for (eng::Sprite* s : {n, p}) {
        const eng::Size size = s->contentSize();
        s->setScale(kButtonScale);
        s->setContentSize({size.width * kButtonScale, size.height * kButtonScale});
    }
    p->setColor(kPressedTint);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(n, p, nullptr, target, action);
    if (item) item->setPosition(at);
    return item;
}

}  // namespace

RankLayer* RankLayer::create(int priority) {
    return eng::initAndAutorelease(new RankLayer, &RankLayer::init, priority);
}

// The limit is applied in 64 bits before the cast: a sum of 3000000000 gives 2147483647, where a
// bare cast would give a negative number.
int32_t RankLayer::shown(uint64_t sum) { return static_cast<int32_t>(std::min<uint64_t>(sum, INT32_MAX)); }

// The order matters: the tables must be set before IninShenShouData reads them, and buildPanel
// must create the info page before InitShenShouInfo fills it. Observers are added last, so a
// callback finds the panel built.
bool RankLayer::init(int priority) {
    if (!initAwardLayer({800, 480}, priority)) return false;
    // The panel spreads over the screen without a content size of its own.
    setContentSize({});
    m_visibleSize = eng::Director::instance().visibleSize();
    m_pWaves = store()->getShenShouMonsterTable();
    m_pBase = store()->getShenShouBaseTable();
    IninShenShouData();
    DataReq();
    buildPanel();
    InitShenShouInfo();
    // Both pages and both marks start out visible; this leaves only the info page showing.
    ShowFight(this);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &RankLayer::FightRankCallBack, "FightRes");
    centre.addObserver(this, &RankLayer::ShenShouDataCallBack, "shen_shou_wave_info");
    centre.addObserver(this, &RankLayer::ShenShouLevelCallBack, "shen_shou_level_info");
    centre.addObserver(this, &RankLayer::InitRankCallBack, "init_server_rank");
    centre.addObserver(this, &RankLayer::StopSchedule, "award_notice");
    return true;
}

void RankLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

// Values to show until the first notifications arrive: level 1, wave 0 and a full countdown that
// does not tick yet. The level and wave must be set before the defence and name are looked up from
// them.
void RankLayer::IninShenShouData() {
    m_info = {};
    m_info.level = 1;
    m_info.defence = defenceOf(1);
    GetMonsterName();
    m_info.hp = GetSheShouHp();
    m_info.countdown = kWaveSeconds;
}

void RankLayer::DataReq() {
    gang_kit::sendOwnGang(kLevelRequest);
    sendBeastRequest(kRankRequest);
}

// The level is the row's id in the base table, and a missing entry gives 0. Clamping keeps the
// narrowing cast from wrapping: 70000 becomes 65535 and -5 becomes 0.
uint16_t RankLayer::defenceOf(int level) const {
    const int defence = csv_int_fid(m_pBase, std::to_string(level).c_str(), "monster_defence", 0);
    return static_cast<uint16_t>(std::clamp(defence, 0, static_cast<int>(UINT16_MAX)));
}

// Pages, tabs and both slide buttons hang under m_pRoot, so moving that one node slides the whole
// panel.
void RankLayer::buildPanel() {
    m_pRoot = eng::Node::create();
    m_pRoot->setPosition(m_visibleSize.width - kShownOffset, kRootY);
    addChild(m_pRoot);
    m_pRankPage = eng::Node::create();
    m_pInfoPage = eng::Node::create();
    m_pRoot->addChild(m_pRankPage);
    m_pRoot->addChild(m_pInfoPage);
    if (eng::Node* bg = gray({192, 269})) m_pRankPage->addChild(bg, -1);
    m_pRankPage->addChild(label(text("rank_name"), kRankSize, {0.5f, 0.5f}, {70, -15}));
    m_pRankPage->addChild(label(text("rank_damage"), kRankSize, {0.5f, 0.5f}, {151, -15}));

    m_pRankTab = tab("scene/ShenShou/s_shenshou_rank_n.png", "scene/ShenShou/s_shenshou_rank_t.png", {103, 15},
                     &m_pRankMark, this, eng::sel(&RankLayer::ShowRank));
    m_pInfoTab = tab("scene/ShenShou/s_shenshou_sln_n.png", "scene/ShenShou/s_shenshou_sln_t.png", {30, 15},
                     &m_pInfoMark, this, eng::sel(&RankLayer::ShowFight));
    m_pHide = slideButton("scene/tasksys/task_tip_mgr_btn1.png", {158, 15}, this, eng::sel(&RankLayer::Hide));
    // At 180 left of the root, this button stays on screen when the panel is out. With a visible
    // width of 800 the hidden root is at 810 and the button at 630, close to the 624 where the
    // hide button sits while the root is at 466.
    m_pShow = slideButton("scene/tasksys/task_tip_mgr_btn.png", {-180, 15}, this, eng::sel(&RankLayer::ShowLayer));
    if (m_pShow) m_pShow->setVisible(false);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    if (!menu) return;
    // A button whose picture failed to load is skipped, and the others still work.
    for (eng::MenuItemSprite* item : {m_pRankTab, m_pInfoTab, m_pHide, m_pShow})
        if (item) menu->addChild(item);
    menu->setPosition(0, 0);
    m_pRoot->addChild(menu);
}

// Pages are only hidden, never torn down here, so the callbacks go on updating the one out of
// sight.
void RankLayer::ShowRank(eng::Ref*) {
    if (m_pRankMark) m_pRankMark->setVisible(true);
    if (m_pInfoMark) m_pInfoMark->setVisible(false);
    if (m_pRankPage) m_pRankPage->setVisible(true);
    if (m_pInfoPage) m_pInfoPage->setVisible(false);
}

void RankLayer::ShowFight(eng::Ref*) {
    if (m_pRankMark) m_pRankMark->setVisible(false);
    if (m_pInfoMark) m_pInfoMark->setVisible(true);
    if (m_pRankPage) m_pRankPage->setVisible(false);
    if (m_pInfoPage) m_pInfoPage->setVisible(true);
}

// Rebuilds the page from m_info. Any label or bar pointer fetched before this call is dead
// afterwards.
void RankLayer::InitShenShouInfo() {
    if (!m_pInfoPage) return;
    m_pInfoPage->removeAllChildren(true);
    if (eng::Node* bg = gray({172, 196})) m_pInfoPage->addChild(bg, -1);
    struct Line {
        float y;
        const char* caption;
        std::string value;
        float anchorX;
        int z;
        int tag;
    };
    // Only the values that are edited between rebuilds carry a tag; the rest change through a
    // rebuild alone.
    const Line lines[] = {
        {-23, "shen_shou_count", number(m_info.wave), 0.5f, 0, eng::Node::kInvalidTag},
        {-50, "monster_name", m_info.name, 0.5f, 0, eng::Node::kInvalidTag},
        {-77, "monster_count", number(m_info.monster_count), 0.5f, 0, eng::Node::kInvalidTag},
        {-104, "shen_shou_hp", number(m_info.hp) + "%", 0.58f, 1, kHpTag},
        {-131, "shen_shou_defense", number(m_info.defence), 0.5f, 0, eng::Node::kInvalidTag},
        {-158, "shen_shou_damage", number(m_info.damage), 0.5f, 1, kDamageTag},
        {-185, "next_time", number(m_info.countdown) + "S", 0.5f, 1, kCountdownTag},
    };
    for (const Line& l : lines) {
        m_pInfoPage->addChild(label(text(l.caption), kInfoSize, {0, 0}, {4, l.y}));
        // The HP text has z 1 and the bar z 0, so the number is drawn over the bar although the
        // bar is added later.
        m_pInfoPage->addChild(label(l.value, kInfoSize, {l.anchorX, 0}, {122, l.y}), l.z, l.tag);
    }
    if (eng::Sprite* bar = eng::Sprite::create("scene/ShenShou/s_shenshou_blood.png")) {
        // Anchored at its left edge, so setScaleX shortens the bar from the right. The x puts a
        // full bar's middle at 122: one 100 wide starts at 72.
        bar->setAnchorPoint({0, 0});
        bar->setPosition(122 - bar->contentSize().width / 2, -107);
        m_pInfoPage->addChild(bar, 0, kHpBarTag);
    }
}

// Takes the first row whose wave equals m_info.wave, so the wave must be set before the call. No
// table, no matching row or no name all end in the fallback name.
void RankLayer::GetMonsterName() {
    const int rows = m_pWaves ? static_cast<int>(m_pWaves->rows) : 0;
    for (int row = kFirstWaveRow; row < rows; ++row) {
        // The -1 for an unreadable cell can't match, since the wave is unsigned.
        if (csv_int_f(m_pWaves, row, "faction_copy_waves", -1) != m_info.wave) continue;
        const char* name = csv_data_f(m_pWaves, row, "faction_moster_name");
        copyName(m_info.name, name ? name : kNoWaveName);
        return;
    }
    copyName(m_info.name, kNoWaveName);
}

// Writes m_info.hp as well as returning it. The beast counts as full until a fight result has
// given its id, and whenever no monster with that id is on the map.
uint16_t RankLayer::GetSheShouHp() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    auto* beast = map ? dynamic_cast<MonsterObject*>(map->findUnit(static_cast<int32_t>(m_info.beast_id))) : nullptr;
    const uint32_t hp = beast ? beast->hpPercent() : kFullHp;
    m_info.hp = static_cast<uint16_t>(std::min<uint32_t>(hp, UINT16_MAX));
    return m_info.hp;
}

uint16_t RankLayer::GetMonsterNum() const {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    if (!map) return 0;
    int monsters = 0;
    for (const auto& [id, unit] : map->unitMap())
        if (unit && unit->typeId() == MONSTER_TYPEID) ++monsters;
    // One monster is left out of the count. The test keeps an empty map at 0, where 0 - 1 would
    // wrap to 65535 in the cast.
    return static_cast<uint16_t>(monsters > 0 ? monsters - 1 : 0);
}

// Expects m_info.wave to be already set, as the name depends on it. The page is rebuilt last, so
// that it shows the new name, HP and count.
void RankLayer::nextWaveState() {
    GetMonsterName();
    m_info.hp = GetSheShouHp();
    m_info.monster_count = static_cast<uint16_t>(GetMonsterNum() + kCountOffset);
    InitShenShouInfo();
}

void RankLayer::ShenShouDataCallBack(const eng::NotificationPayload& payload) {
    const auto* wave = static_cast<const shen_shou_info_res_s*>(payload.pointer());
    if (!wave) return;
    m_info.wave = wave->wave;
    m_info.damage = shown(wave->damage);
    // Whole seconds only: 59999 ms starts the countdown at 59. Longer waits are capped at what the
    // field holds.
    m_info.countdown = static_cast<uint16_t>(std::min<uint32_t>(wave->next_wave_ms / 1000, UINT16_MAX));
    nextWaveState();
    // Dropping the old timer first restarts the one-second interval at this message and leaves a
    // single tick running.
    unschedule(&RankLayer::DownCountSchedule);
    schedule(&RankLayer::DownCountSchedule, 1.0f);
}

bool RankLayer::counting() const { return isScheduled(&RankLayer::DownCountSchedule); }

// Stopping when the label is gone keeps the timer from running without anything to show.
void RankLayer::DownCountSchedule(float) {
    auto* countdown = m_pInfoPage ? dynamic_cast<eng::TextLabel*>(m_pInfoPage->getChildByTag(kCountdownTag)) : nullptr;
    if (!countdown) {
        unschedule(&RankLayer::DownCountSchedule);
        return;
    }
    // Returning after the decrement leaves 0 on display for a full tick; the wave changes on the
    // tick after it.
    if (m_info.countdown != 0) {
        --m_info.countdown;
        countdown->setString(number(m_info.countdown) + "S");
        return;
    }
    // The panel advances without waiting for a wave message. nextWaveState replaces the label, so
    // `countdown` must not be used past that call.
    ++m_info.wave;
    m_info.countdown = kWaveSeconds;
    nextWaveState();
    if (m_info.wave >= kLastWave) unschedule(&RankLayer::DownCountSchedule);
}

// The payload is not read: the level comes from the store, which must hold the new value before
// the notice is posted. The level is set before the defence that is looked up by it.
void RankLayer::ShenShouLevelCallBack(const eng::NotificationPayload&) {
    m_info.level = static_cast<uint8_t>(store()->getPlayerInfoInGang()->beast_level & 0xFF);
    m_info.defence = defenceOf(m_info.level);
    GetMonsterName();
    InitShenShouInfo();
}

// The pointer leads into m_rows, so a push_back or a sort makes it useless. Callers add a row only
// when this returns null, which keeps each role id to one row.
RankLayer::Row* RankLayer::rowOf(uint32_t roleId) {
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [roleId](const Row& r) { return r.role_id == roleId; });
    return it == m_rows.end() ? nullptr : &*it;
}

// One hit can count three times over: towards the own total if the player dealt it, as the beast's
// new HP if the beast was struck, and towards the attacker's row in the ranking. Null payloads are
// ignored.
void RankLayer::FightRankCallBack(const eng::NotificationPayload& payload) {
    const auto* hit = static_cast<const fight_res_s*>(payload.pointer());
    if (!hit) return;
    Row* row = rowOf(hit->attacker_id);
    if (hit->attacker_id == player()->role_id) {
        m_ownDamage += hit->damage;
        if (auto* l = m_pInfoPage ? dynamic_cast<eng::TextLabel*>(m_pInfoPage->getChildByTag(kDamageTag)) : nullptr)
            l->setString(number(shown(m_ownDamage)));
    }
    // The last five decimal digits of the unit id tell the beast: 329037 % 100000 is 29037. Its
    // full id is kept so that GetSheShouHp can find the unit later.
    if (hit->target_id % kBeastKindModulus == kBeastKind) {
        m_info.beast_id = hit->target_id;
        if (m_pInfoPage) {
            if (auto* l = dynamic_cast<eng::TextLabel*>(m_pInfoPage->getChildByTag(kHpTag)))
                l->setString(number(hit->hp_percent) + "%");
            // 50 percent gives a scale of 0.5, so half the bar remains.
            if (eng::Node* bar = m_pInfoPage->getChildByTag(kHpBarTag))
                bar->setScaleX(static_cast<float>(hit->hp_percent) / 100.f);
        }
        m_info.hp = static_cast<uint16_t>(std::min<uint32_t>(hit->hp_percent, UINT16_MAX));
    }
    // An attacker already listed needs no map lookup, so his damage still adds up once he is off
    // the map. The row is used before ShowAllRankLabel sorts the list.
    if (row) {
        row->damage += hit->damage;
        ShowAllRankLabel();
        return;
    }
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    auto* attacker = map ? dynamic_cast<Player*>(map->findUnit(static_cast<int32_t>(hit->attacker_id))) : nullptr;
    // A newcomer must be found on the map as a player, because his name comes from that unit.
    // Otherwise this hit is not ranked, and a later one may add him.
    if (!attacker || attacker->typeId() != PLAYER_TYPEID) return;
    m_rows.push_back({hit->attacker_id, hit->damage, fieldText(attacker->record().name)});
    ShowAllRankLabel();
}

void RankLayer::InitRankCallBack(const eng::NotificationPayload& payload) {
    const auto* server = static_cast<const damage_rank_res*>(payload.pointer());
    if (!server) return;
    const damage_rank_res row = *server;
    // Brings in one member per notification. Someone already listed keeps the sum held here, and a
    // member without damage gets no row.
    if (!rowOf(row.role_id) && row.damage != 0) m_rows.push_back({row.role_id, row.damage, fieldText(row.name)});
    ShowAllRankLabel();
}

// Redraws up to ten rows. m_rows never shrinks, so replacing the tags from kRowTagBase up to the
// last drawn row leaves no stale line behind.
void RankLayer::ShowAllRankLabel() {
    if (!m_pRankPage) return;
    // Sorting uses the 64-bit sums, so two members whose shown values are both capped still stand
    // in the right order. Equal sums may swap places.
    std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.damage > b.damage; });
    const uint32_t own = player()->role_id;
    const int drawn = std::min<int>(static_cast<int>(m_rows.size()), kShownRows);
    for (int i = 0; i < drawn; ++i) {
        Row& r = m_rows[i];
        // The player's own row takes its name from the player record at each redraw.
        if (r.role_id == own) r.name = fieldText(player()->role_name);
        m_pRankPage->removeChildByTag(kRowTagBase + i);
        eng::Node* line = eng::Node::create();
        // Rows go down in steps of 24, from -40 for the first to -256 for the tenth, within the
        // 269-high backdrop.
        const float y = -24.f * static_cast<float>(i) - 40;
        line->addChild(label(number(i + 1), kRankSize, {0.5f, 0.5f}, {21, y}, kYellow));
        line->addChild(label(r.name, kRankSize, {0.5f, 0.5f}, {70, y}, kYellow));
        line->addChild(label(number(shown(r.damage)), kRankSize, {0.5f, 0.5f}, {151, y}, kGreen));
        m_pRankPage->addChild(line, 1, kRowTagBase + i);
    }
}

void RankLayer::StopSchedule(const eng::NotificationPayload&) { unschedule(&RankLayer::DownCountSchedule); }

void RankLayer::slideTo(float x, eng::CallSel done) {
    // A slide still running is dropped together with its closing call, so pressing the button
    // again mid-way does not stack two moves.
    m_pRoot->stopAllActions();
    m_pRoot->runAction(
        eng::Sequence::create({eng::MoveTo::create(kSlideSeconds, {x, kRootY}), eng::CallFunc::create(this, done)}));
}

void RankLayer::Hide(eng::Ref*) {
    // The target lies 10 beyond the right edge, and the buttons are swapped in hideDone, once the
    // panel is out.
    if (m_pRoot) slideTo(m_visibleSize.width + 10, eng::sel(&RankLayer::hideDone));
}

void RankLayer::ShowLayer(eng::Ref*) {
    // Hidden at once, as it would otherwise travel left with the panel; the hide button returns
    // only in showDone.
    if (m_pShow) m_pShow->setVisible(false);
    if (m_pRoot) slideTo(m_visibleSize.width - kShownOffset, eng::sel(&RankLayer::showDone));
}

void RankLayer::hideDone() {
    if (m_pHide) m_pHide->setVisible(false);
    if (m_pShow) m_pShow->setVisible(true);
}

void RankLayer::showDone() {
    if (m_pHide) m_pHide->setVisible(true);
    if (m_pShow) m_pShow->setVisible(false);
}
