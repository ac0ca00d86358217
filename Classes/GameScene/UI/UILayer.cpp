/*
 * Builds the heads-up display and drives it through a session. create() leads to init(), which
 * lays out the fixed parts, registers observers and starts the periodic tip. ShowBlood() does the
 * work that needs the player record: it replaces the status block and map corner, requests further
 * data and starts the opening when due. The opening ends in finishOpening(), which saves that it
 * was played. Windows come from the SystemWindows slots, and a slot that returns nothing simply
 * leaves its part out.
 */
#include "GameScene/UI/UILayer.h"

#include <sys/time.h>

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/social.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/SystemWindows.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"

// Shared by every instance and cleared in the destructor, so its entries do not outlive the HUD.
std::vector<int> UILayer::inviteDataVec;

namespace {

constexpr int kOpeningZ = 100;
constexpr int kRankLayerZ = 10;
// Serves as both the default and the compared value: a device with no saved setting reads 2 and is
// due, while finishOpening() stores 1.
constexpr int kOpeningDue = 2;
constexpr int kTpFrames = 11;
constexpr float kTpFrameSeconds = 0.1f;
constexpr float kTpRaise = 90;

}  // namespace

// On failure the object is released directly because it has not been autoreleased yet. On success
// the caller must add it to a parent to keep it alive.
UILayer* UILayer::create(eng::Size size, int priority) {
    auto* hud = new UILayer;
    if (!hud->initWithColor({255, 255, 255, 0}, size.width, size.height)) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    hud->init(size, priority);
    return hud;
}

UILayer::~UILayer() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    inviteDataVec.clear();
}

bool UILayer::init(eng::Size size, int priority) {
    m_hudSize = size;
    m_priority = priority;
    m_jumpers = eng::Array::create();
    eng::Node* popup = eng::Node::create();
    addChild(popup, kPopupZ);
    m_popup = popup;

    // m_priority has to be set before touch is enabled, since registerWithTouchDispatcher() reads
    // it.
    setTouchPriority(priority);
    setTouchEnabled(true);

    eng::Director& director = eng::Director::instance();
    m_winSize = director.winSize();
    m_visibleSize = director.visibleSize();
    // The player record must exist before the HUD is created; it is written to straight away.
    m_pPlayer = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer();
    // The server's player push overwrites it later.
    m_pPlayer->pk_mode = 1;

    InitMenuBtn();
    showFuncBtn();
    createFirstMenu();
    InitRocker();

    // m_chat is used unguarded, so this step has to stay below the builder calls.
    if (eng::Sprite* empty = eng::Sprite::create()) {
        empty->setAnchorPoint({0, 0});
        empty->setPosition(0, 65);
        m_chat->addChild(empty);
    }

    buildWorldLayers();
    if (eng::Node* box = SystemWindows::qzCNpcTalkWnd.create(priority)) {
        // With the anchor honoured and set to the middle, the box's centre lands on the visible
        // centre. This block does not add the box to the HUD.
        box->setIgnoreAnchorForPosition(false);
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(visibleCentre());
        m_lineBox = box;
    }

    addObservers();
    // Called once by hand because the schedule first fires after three seconds.
    showCanOperateTip(nullptr);
    schedule(&UILayer::updateCanOperateTip, 3.0f);
    createRollingNoticeBg();
    InitFirstPayAwardBtn(0);
    return true;
}

void UILayer::registerWithTouchDispatcher() {
    // The false leaves touches unswallowed, so delegates later in priority order still receive a
    // touch that touchBegan() claims.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_priority, false);
}

// A touch that reaches the HUD cancels automatic movement and tasks, and folds the expanded bottom
// row.
bool UILayer::touchBegan(eng::Touch*) {
    TaskTipAutoFindPathStop();
    if (m_bottomExpanded) showMenuVisible(false);
    if (auto* tracker = dynamic_cast<window_hooks::TaskTracker*>(m_tracker.get()))
        tracker->stopAutoDoTask(0);
    eng::NotificationCenter::shared().post("TOUCH_AUTO_STOP");
    return true;
}

eng::Vec2 UILayer::visibleCentre() const {
    eng::Vec2 origin = eng::Director::instance().visibleOrigin();
    // The origin is added because the visible area may not start at zero: origin (0, 40) and size
    // 640 x 880 give (320, 480).
    return {origin.x + m_visibleSize.width / 2, origin.y + m_visibleSize.height / 2};
}

int UILayer::currentMapId() const { return MapManagerLayer::CurrentMapId(); }

// The live map answers first; without one, the type is looked up in the map table by id, with 0 as
// the fallback.
int UILayer::currentMapType() const {
    if (MapManagerLayer* map = MapManagerLayer::GetMapManager()) return map->GetMapType();
    char id[16];
    std::snprintf(id, sizeof id, "%d", currentMapId());
    return csv_int_fid(GlobalDataMgr::sharedGlobalDataMgr()->getMapInfoTable(), id, "map_type", 0);
}

int UILayer::currentTimeInMS() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int>(now.tv_sec + now.tv_usec);
}

// A window that is still alive but detached from its parent counts as closed.
bool UILayer::isOpen(const eng::WeakHandle<eng::Node>& w) {
    eng::Node* n = w.get();
    return n && n->parent();
}

// --- the player record ---

void UILayer::ShowBlood(const Payload&) {
    if (currentMapId() == kDivineBeastMap) PartUIVisible(1);
    showPkMode();
    eng::log("##########################################");
    eng::log("UILayer::UILayer time :%d", currentTimeInMS());

    // Each record replaces the block and the corner, so repeated records never stack them.
    if (eng::Node* old = m_status.get()) old->removeFromParent();
    if (eng::Node* block = SystemWindows::BloodLayer.create(m_winSize, m_priority)) {
        block->setAnchorPoint({0, 1});
        block->setIgnoreAnchorForPosition(true);
        eng::Vec2 origin = eng::Director::instance().visibleOrigin();
        // The anchor is ignored, so this places the lower left corner: HUD height 960, block
        // height 200 and origin 0 give y = 760, with the top edge at 960.
        block->setPosition(origin.x, m_hudSize.height - block->contentSize().height - origin.y);
        addChild(block, -1);
        m_status = block;
    }
    showTaskTip();
    showSmallMapCamera();
    requestServerAllData();
    playOpenningAni(Payload::ofInt(0));
    eng::Analytics::shared().setLevel(m_pPlayer->level);
}

void UILayer::showTaskTip() {
    if (m_tracker && m_tracker->parent()) return;
    // Also catches a live tracker that this HUD does not hold, so a second one is not made.
    if (SystemWindows::qzCTaskTipView.getInstance()) return;
    if (eng::Node* old = m_tracker.get()) old->removeFromParent();
    m_tracker.reset();
    eng::Node* tracker = SystemWindows::qzCTaskTipView.create(0);
    if (!tracker) return;
    // Set before addChild(), so the priority is already stored when the tracker enters the scene.
    if (auto* hooks = dynamic_cast<window_hooks::TaskTracker*>(tracker))
        hooks->setDefaultTouchPriority(m_priority);
    addChild(tracker, 0);
    m_tracker = tracker;
}

void UILayer::showSmallMapCamera() {
    if (eng::Node* old = m_corner.get()) old->removeFromParent();
    eng::Node* corner = SystemWindows::qzSmallMapControl.create();
    if (!corner) return;
    corner->setPosition(0, 0);
    addChild(corner, 0, kMapCornerTag);
    m_corner = corner;
}

// Needs a filled role_id, and runs again with each player record.
void UILayer::requestServerAllData() {
    ConnectionHandler* c = ConnectionHandler::sharedConnectionHandler();
    const uint32_t id = m_pPlayer->role_id;
    heromeet_base_req_s arena{id};
    c->sendToServer(0x0651, 1, &arena, kHeromeetBaseReqDesc, field_count(kHeromeetBaseReqDesc));
    money_tree_req_s tree{id};
    c->sendToServer(0x0640, 1, &tree, kMoneyTreeReqDesc, field_count(kMoneyTreeReqDesc));
    answer_question_req_s quiz{};
    quiz.role_id = id;
    quiz.operation = 1;
    c->sendToServer(0x0620, 1, &quiz, kAnswerQuestionReqDesc, field_count(kAnswerQuestionReqDesc));
    mail_req_s mail{id, 0};
    c->sendToServer(0x0421, 1, &mail, kMailReqDesc, field_count(kMailReqDesc));
    friend_list_req_s friends{id};
    c->sendToServer(0x0302, 1, &friends, kFriendListReqDesc, field_count(kFriendListReqDesc));
}

// --- the opening hand-over ---

void UILayer::playOpenningAni(const Payload&) {
    if (eng::Settings::shared().getInt(kFirstEnterSetting, kOpeningDue) != kOpeningDue) return;
    // A repeated player record must not stack a second opening over the one showing.
    if (isOpen(m_opening)) return;
    if (eng::Node* opening = makeOpening()) {
        addChild(opening, kOpeningZ);
        m_opening = opening;
    }
}

void UILayer::runTpAni(const Payload&) {
    eng::log("run tp ani");
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    Player* player = map ? map->getPlayer() : nullptr;
    eng::Sprite* sprite = nullptr;
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= kTpFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.png", "skill_tp_", i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        // Missing frames are skipped and the first one found creates the sprite, so a null sprite
        // means none exist. With only 03 and 04 present, the animation lasts 0.2 seconds.
        if (!frame) continue;
        if (!sprite) sprite = eng::Sprite::createWithSpriteFrame(frame);
        frames.push_back(frame);
        eng::log("run tp ani addobject");
    }
    // Without the frames or the own player the opening still ends, so it is not due at every entry.
    if (!player || !player->parent() || !sprite) {
        finishOpening();
        return;
    }
    eng::Animation* animation = eng::Animation::create(frames, kTpFrameSeconds);
    sprite->setAnchorPoint({0.5f, 0.5f});
    // The position is in the coordinates of the player's parent, so the sprite is added to that
    // same parent. A player at (200, 300) puts it at (200, 390).
    sprite->setPosition(player->position() + eng::Vec2(0, kTpRaise));
    // Hidden only for the animation; finishOpening() shows the player again.
    player->setVisible(false);
    player->parent()->addChild(sprite);
    sprite->runAction(eng::Sequence::create(
        {eng::Animate::create(animation), eng::CallFuncN::create(this, &UILayer::onAniFinished)}));
}

void UILayer::onAniFinished(eng::Node* sprite) {
    if (sprite) sprite->removeFromParent();
    finishOpening();
}

// Shared end of the played and the skipped animation, so both restore the player and mark the
// opening as done.
void UILayer::finishOpening() {
    if (MapManagerLayer* map = MapManagerLayer::GetMapManager())
        if (Player* player = map->getPlayer()) player->setVisible(true);
    eng::NotificationCenter::shared().post("notify_close_openning_ani", Payload::ofInt(0));
    eng::Settings::shared().setInt(kFirstEnterSetting, 1);
    if (eng::Node* board = getChildByTag(kNoticeTag)) board->setVisible(true);
}

// --- showing and hiding ---

void UILayer::UIVisible(bool visible) {
    eng::NotificationCenter::shared().post(visible ? "SHOW_SKILL_BTN" : "HIDE_SKILL_BTN");
    auto set = [visible](eng::Node* n) {
        if (n) n->setVisible(visible);
    };
    set(m_bottom.get());
    set(m_joystick.get());
    set(m_toggleMenu.get());
    // Chat is only ever shown here; hiding the HUD leaves it as it was.
    if (visible) set(m_chat.get());
    set(m_tracker.get());
    set(m_status.get());
    set(getChildByTag(kFightLayerTag));
    set(getChildByTag(kMapCornerTag));
    set(getChildByTag(kOnlineAwardTag));
    set(m_function.get());
    set(m_leaveButton.get());
}

void UILayer::PartUIVisible(const Payload& p) { PartUIVisible(static_cast<int>(p.intValue())); }

// Mode 1 swaps several parts for the rank list and mode 2 reverses that; other values change
// nothing. The parts are hidden even when no rank window could be made.
void UILayer::PartUIVisible(int mode) {
    auto set = [](eng::Node* n, bool visible) {
        if (n) n->setVisible(visible);
    };
    if (mode == 1) {
        // Removing the old list first keeps repeated calls from stacking copies.
        removeTagged(this, kRankLayerTag);
        if (eng::Node* rank = SystemWindows::RankLayer.create(-128)) {
            rank->setPosition(0, 0);
            addChild(rank, kRankLayerZ, kRankLayerTag);
        }
        set(getChildByTag(kOnlineAwardTag), false);
        set(m_topRight.get(), false);
        set(m_function.get(), false);
        set(m_leaveButton.get(), false);
    } else if (mode == 2) {
        removeTagged(this, kRankLayerTag);
        set(m_topRight.get(), true);
        set(m_function.get(), true);
        set(m_leaveButton.get(), true);
        set(getChildByTag(kOnlineAwardTag), true);
    }
}

void UILayer::Revive(const Payload&) {
    // Must come first: it also shows parts that mode 1 hides, so the divine beast map has to hide
    // them again afterwards.
    UIVisible(true);
    if (currentMapId() == kDivineBeastMap) PartUIVisible(1);
}
