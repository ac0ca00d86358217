/*
 * Shows a popup announcing an opened function, a gained piece of equipment or a level gift, and
 * acts when it is tapped. The mode and id given to create decide everything: in equipment mode a
 * non-zero id names the piece and id 0 stands for the gift. init picks the background and picture
 * from them, and touchEnded branches on the same mode. A function tap is passed to the message
 * handler, whereas an equipment or gift tap sends a request to the server and then lets the task
 * tracker continue.
 */
#include "GameScene/UI/qzGActiveFunWnd.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/equip.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/UI/GuideFrames.h"
#include "GameScene/UI/SystemWindows.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"

namespace {

namespace kit = activity_kit;

constexpr const char* kFunctionBg = "scene/tasksys/open_function_bg.png";
constexpr const char* kEquipmentBg = "scene/tasksys/equip_equip_bg.png";
constexpr const char* kGiftBg = "scene/tasksys/open_gift_bag_bg.png";
constexpr float kSparkleSeconds = 0.15f;
constexpr float kNameSize = 18;
constexpr float kHintSize = 16;
constexpr float kNameRise = 36;
constexpr float kHintDrop = 100;
constexpr int kBigGiftLevel = 19;
constexpr int kMainTaskKind = 1;
constexpr int kTrackerMode = 1;

// Function id n uses entry n - 1, so ids 1 to 17 are covered and reordering the list changes the
// picture of existing ids.
constexpr const char* kFunctionPictures[] = {
    "ui/UILayer/ui_btn_player.png",          "ui/UILayer/ui_btn_bag.png",
    "ui/UILayer/ui_btn_task.png",            "ui/SecondMenuLayer/ui_btn_skill.png",
    "ui/SecondMenuLayer/ui_btn_pet.png",     "ui/UILayer/ui_btn_mount.png",
    "ui/SecondMenuLayer/ui_btn_intensify.png", "ui/UILayer/ui_btn_compound.png",
    "ui/UILayer/ui_btn_faction.png",         "ui/UILayer/ui_btn_socialContact.png",
    "ui/UILayer/ui_btn_set.png",             "ui/UILayer/btn6.png",
    "ui/UILayer/btn5.png",                   "ui/UILayer/btn4.png",
    "ui/UILayer/btn3.png",                   "ui/UILayer/btn2.png",
    "ui/SecondMenuLayer/ui_btn_competive.png",
};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The result may be null when the table has no such cell; both callers test it, and for an empty
// text too.
const char* equipmentCell(int id, const char* column) {
    return csv_data_fid(store()->getEquipBaseNewTable(), std::to_string(id).c_str(), column);
}

}  // namespace

// The fields are set before initAndAutorelease because init already reads the id and mode. The
// last argument is ignored.
qzGActiveFunWnd* qzGActiveFunWnd::create(int id, eng::Vec2 point, int mode, int) {
    auto* popup = new qzGActiveFunWnd;
    popup->m_id = id;
    popup->m_point = point;
    popup->m_mode = mode;
    return eng::initAndAutorelease(popup);
}

const char* qzGActiveFunWnd::functionPicture(int id) {
    return id >= 1 && id <= static_cast<int>(std::size(kFunctionPictures)) ? kFunctionPictures[id - 1] : "";
}

// Only a failing colour layer makes this fail. A missing background or picture is left out, and
// the popup still appears and takes taps.
bool qzGActiveFunWnd::init() {
    if (!initWithColor({0, 0, 0, 80}, 0, 0)) return false;
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_size = contentSize();
    // Loaded ahead of the sprites because the sparkle animation takes its frames from this cache.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kFrames);

    const char* background = kFunctionBg;
    std::string picture;
    if (m_mode == kModeFunction) {
        picture = functionPicture(m_id);
    } else if (m_mode == kModeEquipment && m_id != 0) {
        background = kEquipmentBg;
        const char* icon = equipmentCell(m_id, "equip_icon");
        // The icon must be named in the table and known to ResourcePath; otherwise the path stays
        // empty and only the background is shown. An icon cell "1001" becomes "icon/1001.png".
        if (icon && *icon && ResourcePath::check(icon)) picture = std::string("icon/") + icon + ".png";
    } else if (m_mode == kModeEquipment) {
        background = kGiftBg;
    }
    const eng::Vec2 centre{m_size.width / 2, m_size.height / 2};
    if (eng::Sprite* bg = eng::Sprite::create(background)) {
        bg->setPosition(centre);
        addChild(bg);
        m_bg = bg;
        // The gift has no picture of its own, so the sparkle goes on the background instead.
        if (m_mode == kModeEquipment && m_id == 0) addSparkle(bg);
    }
    if (eng::Sprite* p = picture.empty() ? nullptr : eng::Sprite::create(picture)) {
        p->setAnchorPoint({0.5f, 0.5f});
        if (m_mode == kModeFunction) p->setScale(kPictureScale);
        addSparkle(p);
        p->setPosition(centre);
        addChild(p);
        m_picture = p;
    }
    // Runs after the background is added, since the name's height is worked out from m_bg.
    addTexts();
    return true;
}

void qzGActiveFunWnd::addSparkle(eng::Node* node) {
    eng::Sprite* sparkle = guide_frames::loop("a_xgnkq_%02d.png", 21, 33, kSparkleSeconds);
    if (!sparkle) return;
    // The centre is taken from the unscaled content size, which is right for a child: the node's
    // own scale is applied to the sparkle as well.
    sparkle->setPosition(node->contentSize().width / 2, node->contentSize().height / 2);
    node->addChild(sparkle, 0, kSparkleTag);
}

void qzGActiveFunWnd::addTexts() {
    if (m_mode != kModeEquipment) return;
    const float w = m_size.width, h = m_size.height;
    const float bgHeight = m_bg ? m_bg->contentSize().height : 0;
    // The name sits 36 above the background's lower edge: with a height of 480 and a 200 high
    // background, y is 240 - 100 + 36 = 176. Without a background its height counts as 0.
    const eng::Vec2 nameAt{w / 2, h / 2 - bgHeight / 2 + kNameRise};
    const eng::Vec2 hintAt{w / 2, h / 2 - kHintDrop};
    if (m_id != 0) {
        const char* name = equipmentCell(m_id, "equip_name");
        if (name && *name) addChild(kit::label(std::string("恭喜获得") + name, kNameSize, {0.5f, 0.5f}, nameAt));
        addChild(kit::label("点击穿戴装备", kHintSize, {0.5f, 0.5f}, hintAt, kit::kYellow));
        return;
    }
    // Level 19 still reads as the level 10 gift, and level 20 is the first to show 20. This
    // affects the text only; the request sends the player's actual level.
    const int gift = kit::player()->level > kBigGiftLevel ? 20 : 10;
    addChild(kit::label("恭喜获得" + std::to_string(gift) + "级礼包", kNameSize, {0.5f, 0.5f}, nameAt));
    addChild(kit::label("点击领取礼包", kHintSize, {0.5f, 0.5f}, hintAt, kit::kYellow));
}

// The local reference keeps the popup alive through its own removal, which finishEquipment also
// relies on after it leaves the parent.
void qzGActiveFunWnd::touchEnded(eng::Touch*) {
    eng::RefPtr<qzGActiveFunWnd> keep(this);
    if (m_mode == kModeEquipment) {
        finishEquipment();
        return;
    }
    if (!m_firstTap) return;
    // Cleared before the handler runs, so a further tap cannot deliver the message for this id
    // twice.
    m_firstTap = false;
    MessageHandler::sharedMessageHandler()->handle("wm_before_guide_active_func_notice", m_id);
    if (eng::Sprite* p = m_picture.get()) p->removeChildByTag(kSparkleTag);
    removeFromParent();
}

// Relies on the caller holding a reference. The request goes out first and the popup is gone
// before the tracker resumes, so the next task step does not start underneath it.
void qzGActiveFunWnd::finishEquipment() {
    player_subset* me = kit::player();
    // The same split as in init: a piece is put on by its id, while the gift is claimed with the
    // player's level.
    if (m_id != 0) {
        arms_equip_req_s req{me->role_id, static_cast<uint32_t>(m_id)};
        kit::send(0x0202, &req, kArmsEquipReqDesc);
    } else {
        level_reward_req_s req{me->role_id, me->level};
        kit::send(0x0663, &req, kLevelRewardReqDesc);
    }
    removeFromParent();
    // With no tracker alive there is no task to go on with.
    if (window_hooks::TaskTracker* tracker = SystemWindows::qzCTaskTipView.getInstance())
        tracker->autoDoTask(SystemWindows::qzCTaskTipView.m_nCurTaskID, tracker->lastAutoState(), kMainTaskKind,
                            kTrackerMode);
}

// Reports the id under a different message from the one touchEnded sends. The reference is taken
// before the handler is called, because the handler could remove the popup itself.
void qzGActiveFunWnd::callBackAnim(eng::Ref*) {
    eng::RefPtr<qzGActiveFunWnd> keep(this);
    MessageHandler::sharedMessageHandler()->handle("wm_guide_active_func_notice", m_id);
    removeFromParent();
}
