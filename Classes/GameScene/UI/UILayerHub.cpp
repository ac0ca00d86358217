// The HUD's event hub: the observer table and the windows it opens.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"
#include "Common/csv.h"
#include "Common/records/task.h"
#include "GameScene/Map/Unit.h"
#include "GameScene/UI/FunctionOpen.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

using sw = SystemWindows;

// Options for openWindow. A caller names just the fields that differ from the defaults, so an
// empty form releases textures, centres the window on the visible area, scales it, dims behind it
// and adds it to the HUD at kWindowZ. C++ wants designated initialisers in declaration order, so
// moving a field here breaks callers that name it.
struct UILayer::OpenForm {
    // Add doesn't look for the tag. OnlyIfAbsent refuses to open while the parent has a child with
    // the tag. Replace removes that child before the new window is made.
    enum class TagRule { Add, OnlyIfAbsent, Replace };
    // Own leaves the anchor and position as the window's factory set them; the other three
    // overwrite both.
    enum class Place { VisibleCentre, HudCentre, Origin, Own };

    int function = 0;  // the function-open gate; 0 none
    // Calls TextureManager::RemoveTexture before the window is made. Handlers that make the call
    // themselves turn this off.
    bool dropTextures = true;
    bool clickSound = false;
    Place place = Place::VisibleCentre;
    bool scale = true;
    bool dimmed = true;
    bool popup = false;  // into the popup container instead of the HUD
    int z = kWindowZ;
    int tag = eng::Node::kInvalidTag;
    TagRule tagRule = TagRule::Add;
};

namespace {

using Form = UILayer::OpenForm;
using Place = Form::Place;
using TagRule = Form::TagRule;

constexpr eng::Size kSystemWindow{726, 470};
constexpr eng::Size kWideWindow{736, 480};
constexpr int kWindowPriority = -132;
constexpr int kLevelTipZ = 10000;
constexpr int kLineBoxZ = 128;
constexpr int kGuideSceneZ = 251;
constexpr int kTouchShieldZ = 1000;
constexpr int kTouchShieldTag = 1000;
constexpr int kTaskEffectZ = 49;
// The tag by which showTaskContentWnd finds and removes the previous dialog before it adds a new
// one.
constexpr int kNpcDialogTag = 201411;
// Just a first guess for rowOf, which checks that the row holds kRoutineNpcId and looks the id up
// if it doesn't. A shifted table costs a lookup, not a wrong NPC.
constexpr int kRoutineNpcRow = 45;
constexpr int kRoutineNpcId = 16043;
constexpr int kFirstMainTask = 17001;
// Subtracted from a task id to guess its table row: 17001 - 16998 = row 3, 17005 gives row 7.
constexpr int kMainTaskRowBase = 16998;
constexpr int kGuideStep = 80011;
constexpr const char* kWarningBg = "ui/public/ui_bg_warningBg.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

// Pairs a notification name with the member function that answers it. Several names may share one
// handler, as go_dayTaskSys_m and go_dailySys_m do.
struct ObserverRow {
    const char* name;
    void (UILayer::*handler)(const eng::NotificationPayload&);
};

// The hub's observers, in the order they are added.
const ObserverRow kObservers[] = {
    {"play_prop_animation", &UILayer::PlayPropAnimation},
    {"show_menu", &UILayer::ShowMenu},
    {"hid_task_talk_wnd", &UILayer::hidTaskTalkWnd},
    {"show_task_talk_wnd", &UILayer::showTaskTalkWnd},
    {"show_mini_map_wnd", &UILayer::showMiniMap},
    {"PlayerInfo", &UILayer::ShowBlood},
    {"show_task_content_wnd", &UILayer::showTaskContentWnd},
    {"PLAYER_DEATH", &UILayer::PlayerDeathWindow},
    {"group_inviting", &UILayer::InvitingGroup},
    {"group_accept", &UILayer::InvitingAcceptGroup},
    {"wm_task_current_state_change", &UILayer::currentTaskStateChange},
    {"chatMessageRcvUILayer", &UILayer::msgFilter},
    {"changeOfChannelUILayer", &UILayer::setCurChatChannel},
    {"wm_dialog_begin", &UILayer::HideRocker},
    {"wm_task_award_notice", &UILayer::taskAwardFromServer},
    {"revivie_noty", &UILayer::Revive},
    {"wm_show_game_story_layer", &UILayer::showStoryLayer},
    {"wm_guide_use_good_notice", &UILayer::showUseGoodWnd},
    {"wm_guide_operate_notice", &UILayer::guidOperate},
    {"wm_guide_open_equip_notice", &UILayer::showOpenEquipWnd},
    {"wm_guide_active_func_notice", &UILayer::guideActiveFunWndResponse},
    {"wm_before_guide_active_func_notice", &UILayer::beforeGuideActiveFunWndResponse},
    {"wm_guide_show_operate_wnd", &UILayer::showGuidOperateWnd},
    {"wm_guide_show_not_enough_guide_wnd", &UILayer::showNotEnoughGuide},
    {"wm_guide_not_enough_guide_operate", &UILayer::GuideNotEnoughOperate},
    {"use_intensify_prop", &UILayer::intensify_callback_1},
    {"group_create", &UILayer::ShowGroupNotice},
    {"SHOW_GAMECOPY_WINDOW", &UILayer::ShowGameCopy},
    {"gmm_cs_update_task_list", &UILayer::initFunctionAllBtnPosition},
    {"ENTER_GAMOCOPY", &UILayer::EnterGameCopyReplaceMap},
    {"BeAttack", &UILayer::BeAttack},
    {"wm_task_show_uilayer_tips", &UILayer::showTips},
    {"go_petSys_m", &UILayer::ShowPetSys},
    {"go_competiveSys_m", &UILayer::ShowCompetiiveSys},
    {"go_dayTaskSys_m", &UILayer::ShowRoutineWorkSys},
    {"go_worldboss_m", &UILayer::ShowFieldBOSSSys},
    {"go_activetySys", &UILayer::ShowActivityAndRewardlSys},
    {"go_domustSys_m", &UILayer::ShowActivituTimingSys},
    {"go_moneytreeSys-m", &UILayer::ShowMoneyTreeLayer},
    {"go_answer_activitysys_m", &UILayer::showAnswerActivityWnd},
    {"go_dailySys_m", &UILayer::ShowRoutineWorkSys},
    {"go_skillSys_m", &UILayer::skill_info_callback},
    {"go_intensifySys_m", &UILayer::intensify_callback},
    {"go_compoundSys_m", &UILayer::ShowCompoundSys},
    {"go_setSys_m", &UILayer::set_callback},
    {"go_friendSys_m", &UILayer::showFriendSocialSys},
    {"go_emailSys_m", &UILayer::ShowSocialContactSys},
    {"go_playerSys", &UILayer::player_callback},
    {"go_leagueSys_m", &UILayer::faction_callback},
    {"game_copy_list", &UILayer::ShowCopyGroupLayer},
    {"REMOVE_LEAVE_BTN", &UILayer::RemoveLeaveBtn},
    {"gmm_cs_update_tick_packet", &UILayer::updateTickPacket},
    {"callUILayerInviteToTeamFunc", &UILayer::inviteMsgClickedCallback},
    {"gmm_cs_update_friend_list", &UILayer::responseFromServerFriend},
    {"ui_show_vip_wnd_msg", &UILayer::showVipWnd},
    {"open_tupu_market", &UILayer::ShowTuPuMarket},
    {"showAttrubuteFloatingMsg", &UILayer::showAttributeFloatingMsg},
    {"showFloatingMsg", &UILayer::showItemFloatingMsg},
    {"wm_can_operate_menu_notice", &UILayer::canOperateMenuCallBack},
    {"notify_player_run_tp_ani", &UILayer::runTpAni},
    {"award_notice", &UILayer::ShowGameCopyAward},
    {"compitive_over", &UILayer::ShowCompitiveAward},
    {"notice_sys_res", &UILayer::ShowNoticeSys},
    {"open_gang_list_window", &UILayer::faction_notice_callback},
    {"show_League_skill_wnd", &UILayer::showLeagueSkillWnd},
    {"offline_practice_window", &UILayer::ShowOffLinePracticeWindow},
    {"get_exp_map", &UILayer::PracticeExp},
    {"private_chat_m", &UILayer::privateChatMsgRcv},
    {"invite_to_gang_info", &UILayer::IviteToGangTips},
    {"first_pay_award", &UILayer::InitFirstPayAwardBtn},
    {"show_pay_layer", &UILayer::ShowPayLayer},
    {"show_shen_shou_info", &UILayer::ShowShenShouInfo},
    {"shen_shou", &UILayer::ShowActivateLayer},
    {"enter_shenshou_map", &UILayer::PartUIVisible},
    {"msg_yzqk_finish_task_notice", &UILayer::ShowMigQianKunSys},
    {"active_online_reward", &UILayer::GetOnlineAwardResult},
    {"init_active_sys", &UILayer::OnlineTimeAward},
};
// Pins the size of the table, so a row can't be added or lost unnoticed: the build stops until
// this number is changed too.
static_assert(std::size(kObservers) == 77);

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
// enough.
std::string idText(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    return text;
}

// The row of a table whose first cell is the id: the expected place when it holds that id, else
// wherever the id is. -1 when the table has no such row.
int rowOf(const csv_s* table, int expectedRow, int id) {
    // Ids are compared as text, the way the table holds them, so a cell with a leading zero or a
    // space doesn't match.
    const std::string key = idText(id);
    const char* first = csv_data(table, expectedRow, 0);
    if (first && key == first) return expectedRow;
    // Reached when the guessed row is missing or holds another id. A null table or one without an
    // id index gives -1, which textAt and intAt accept as "no row".
    const csv_index_s* entry =
        table && table->id_index ? static_cast<const csv_index_s*>(hash_search(table->id_index, key.c_str())) : nullptr;
    return entry ? static_cast<int>(entry->num) : -1;
}

// Turns both a negative row and a null cell into an empty string. The null test matters because
// building a std::string from a null pointer is undefined.
std::string textAt(const csv_s* table, int row, const char* column) {
    const char* cell = row < 0 ? nullptr : csv_data_f(table, row, column);
    return cell ? cell : "";
}

// A negative row gives 0 without touching the table, so the result of rowOf can be passed in
// unchecked.
int intAt(const csv_s* table, int row, const char* column) {
    return row < 0 ? 0 : csv_int_f(table, row, column, 0);
}

// The cells a task row of either task table gives the NPC dialog; a missing cell leaves its field empty.
void readTaskRow(tagTASKITEMDATA* item, const csv_s* table, int row, int id) {
    // The fields below are written even when row is -1, so text copied in from the store earlier
    // is then cleared. nState isn't written here: it keeps its value until the caller sets it from
    // the task list.
    item->nTaskID = id;
    item->nSubType = intAt(table, row, "task_subtype");
    item->strDesc = textAt(table, row, "task_desc");
    item->strCondition = textAt(table, row, "task_condition_description");
    item->strName = textAt(table, row, "task_name");
    item->strReward = textAt(table, row, "task_reward");
    item->nSilver = intAt(table, row, "task_sliver");
    item->nActualCombat = intAt(table, row, "task_actual_combat");
    // The experience the page shows.
    item->nExp = item->nActualCombat;
}

// The state of the list's entry with that task id; the fallback when there is none.
template <class Entry>
int stateIn(const OwnedList<Entry>& list, int id, int fallback) {
    // The loop doesn't stop at the first match, so among entries with the same id the last one
    // wins: states 1 and then 4 for one id give 4. Null entries are skipped.
    int state = fallback;
    for (const auto& entry : list)
        if (entry && entry->task_id == id) state = entry->state;
    return state;
}

// The goods id at the front of a reward text ("95001#1"); 0 when the text does not start with one.
int rewardGoodsId(const char* reward) {
    // Asking for a digit first keeps out the leading blanks and signs that strtol would accept.
    // For "95001#1" strtol stops at '#' and gives 95001; "#1" gives 0.
    if (!reward || *reward < '0' || *reward > '9') return 0;
    long id = std::strtol(reward, nullptr, 10);
    // Where long is wider than int, a number above INT32_MAX becomes 0 instead of being cut to a
    // different id. Callers read 0 as "no goods".
    return id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
}

// A window that replaces the HUD's child with its tag.
Form replacing(int tag) { return {.dropTextures = false, .dimmed = false, .tag = tag, .tagRule = TagRule::Replace}; }

}  // namespace

// Registers this layer for each row of the table. A new handler needs a row there to be reached by
// its notification.
void UILayer::addObservers() {
    for (const ObserverRow& row : kObservers)
        eng::NotificationCenter::shared().addObserver(this, row.handler, row.name);
}

// --- the common form ---

eng::Node* UILayer::openWindow(const OpenForm& form, const Payload& sender, const std::function<eng::Node*()>& make) {
    // Tested before the texture release, the sound and the removal of an old window, so a closed
    // function leaves all of these alone.
    if (form.function && !isFunctionOpen(form.function)) return nullptr;
    // The tag rules below search this parent alone. A window in the popup container and one on the
    // HUD can carry the same tag without disturbing each other.
    eng::Node* parent = form.popup ? m_popup.get() : this;
    if (form.tagRule == TagRule::OnlyIfAbsent && parent->getChildByTag(form.tag)) return nullptr;
    // Has to come before make(), so that the release is over by the time the new window loads its
    // pictures.
    if (form.dropTextures) TextureManager::sharedTextureManager()->RemoveTexture();
    if (form.clickSound) SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    stripNewFunctionAnimation(sender);
    // The old window goes before the new one is made, so the two don't exist side by side. If
    // make() then returns null, the parent is left with neither.
    if (form.tagRule == TagRule::Replace) removeTagged(parent, form.tag);
    eng::Node* window = make();
    if (!window) return nullptr;
    if (form.place != Place::Own) {
        // With the anchor ignored, the position would apply to the window's lower-left corner and
        // a centred window would sit too far up and right.
        window->setIgnoreAnchorForPosition(false);
        window->setAnchorPoint(form.place == Place::Origin ? eng::Vec2(0, 0) : eng::Vec2(0.5f, 0.5f));
        if (form.place == Place::VisibleCentre) window->setPosition(visibleCentre());
        if (form.place == Place::HudCentre) window->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
        if (form.place == Place::Origin) window->setPosition(0, 0);
    }
    if (form.scale) window->setScale(kWindowScale);
    // Must come after the placing and scaling: dimOnScreen works from the window's transform as it
    // stands now, and a later move or scale would carry the background off the screen area.
    if (form.dimmed) dimOnScreen(window);
    parent->addChild(window, form.z, form.tag);
    return window;
}

// Makes a background that covers the visible area, in the coordinates of the HUD. It has no parent
// yet: the caller attaches it, and has to correct its position because a child is placed relative
// to its window. Null means that the window goes without a background.
eng::Sprite* UILayer::initDarkBg() {
    eng::Sprite* bg = eng::Sprite::create(kDarkBg);
    // A picture that cannot be loaded gives no background rather than a scale by a zero size.
    if (!bg || bg->contentSize().width <= 0 || bg->contentSize().height <= 0) return nullptr;
    // Stretches each axis separately: a picture 480 wide on a visible width of 960 gets an x scale
    // of 2.
    bg->setScaleX(m_visibleSize.width / bg->contentSize().width);
    bg->setScaleY(m_visibleSize.height / bg->contentSize().height);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(visibleCentre());
    return bg;
}

// The simple variant: it shifts the background by a fixed offset and leaves its scale alone. It
// suits a window that isn't scaled and whose offset is known; dimOnScreen works both out from the
// window.
void UILayer::dim(eng::Node* window, eng::Vec2 offset) {
    eng::Sprite* bg = initDarkBg();
    if (!bg) return;
    bg->setPosition(bg->position() + offset);
    window->addChild(bg, kDarkBgZ);
}

// The background becomes a child and so inherits the window's transform; this applies the inverse
// beforehand so that the two cancel out. For a 726 by 470 window anchored at its centre and placed
// at the visible centre, the background lands on local point (363, 235), whatever the window's
// scale.
void UILayer::dimOnScreen(eng::Node* window) {
    eng::Sprite* bg = initDarkBg();
    if (!bg) return;
    // Moving the background by minus the window's position alone leaves it centred on the window's
    // lower-left corner once the window is anchored at its centre and scaled.
    bg->setPosition(window->nodeToParentTransform().inverse().apply(bg->position()));
    // Divides out the scale the child will inherit: a background scale of 2 in a window scaled by
    // 0.5 becomes 4 and shows as 2. A zero scale is skipped to avoid the division.
    if (window->scaleX() != 0) bg->setScaleX(bg->scaleX() / window->scaleX());
    if (window->scaleY() != 0) bg->setScaleY(bg->scaleY() / window->scaleY());
    window->addChild(bg, kDarkBgZ);
}

void UILayer::stripNewFunctionAnimation(const Payload& sender) {
    // Sub-menus post integers: only a node sender carries the animation.
    if (auto* node = dynamic_cast<eng::Node*>(sender.object())) removeOpenNewFuncAction(node);
}

void UILayer::removeOpenNewFuncAction(eng::Node* node) {
    if (node) removeTagged(node, kNewFuncActionTag);
}

// Both openWindow and the handlers that test a gate themselves come through here, so the tip's z
// and the priority are set in one place.
bool UILayer::isFunctionOpen(int function) { return function_open::check(function, this, kLevelTipZ, m_priority); }

// --- windows ---

void UILayer::ShowPetSys(const Payload& p) {
    const Form f{.function = 2};
    // The member changes only when a window was really opened; a refused opening leaves the
    // earlier pointer in place. The other handlers that keep their window in this form do the
    // same.
    if (eng::Node* w = openWindow(f, p, [] { return sw::PetSys.create(kSystemWindow, kWindowPriority); })) m_pet = w;
}

void UILayer::ShowCompetiiveSys(const Payload& p) {
    const Form f{.function = 4, .z = 0};
    if (eng::Node* w = openWindow(f, p, [] { return sw::competitiveSys.create(kSystemWindow, kWindowPriority); }))
        m_arena = w;
}

void UILayer::ShowFieldBOSSSys(const Payload& p) {
    const Form f{.function = 10, .z = 0};
    openWindow(f, p, [] { return sw::WorldBossSys.create(kSystemWindow, kWindowPriority); });
}

void UILayer::ShowActivityAndRewardlSys(const Payload& p) {
    const Form f{.function = 14, .z = 0};
    openWindow(f, p, [] { return sw::ActivitySys.create(kSystemWindow, kWindowPriority); });
}

void UILayer::ShowActivituTimingSys(const Payload& p) {
    const Form f{.dropTextures = false, .z = 0};
    openWindow(f, p, [] { return sw::mustDoEveryDaySys.create(kSystemWindow, kWindowPriority); });
}

void UILayer::ShowMoneyTreeLayer(const Payload& p) {
    const Form f{.function = 6, .place = Place::HudCentre, .scale = false, .dimmed = false};
    openWindow(f, p, [] { return sw::moneyTreeLayer.create({296, 406}, kWindowPriority, 0); });
}

void UILayer::showAnswerActivityWnd(const Payload& p) {
    // The tag with OnlyIfAbsent makes a repeated notification do nothing while the first window is
    // still on the HUD. The VIP and league skill windows work the same way with tags of their own.
    const Form f{.function = 8, .dropTextures = false, .place = Place::HudCentre, .scale = false, .dimmed = false,
                 .tag = 126005, .tagRule = TagRule::OnlyIfAbsent};
    openWindow(f, p, [] { return sw::qzAnswerActivityWnd.create(kWindowPriority); });
}

void UILayer::skill_info_callback(const Payload& p) {
    const Form f{.function = 1};
    // Copied to a local so that the lambda captures a plain value and not this.
    eng::Size size = m_winSize;
    if (eng::Node* w = openWindow(f, p, [size] { return sw::SkillSysWindowLayer.create(size, kWindowPriority); }))
        m_skill = w;
}

void UILayer::intensify_callback(const Payload& p) {
    // A workshop that is already on the HUD stays as it is, on whatever tab it shows. This comes
    // before openWindow, so neither the gate nor the texture release runs.
    if (m_workshop && m_workshop->parent() == this) return;
    const Form f{.function = 3};
    eng::Node* w = openWindow(f, p, [] { return sw::EquipViewController.create(1); });
    if (!w) return;
    // Gets here only if the old workshop was not a direct child of the HUD. It is detached from
    // wherever it is before the member moves on to the new one.
    if (eng::Node* old = m_workshop.get(); old && old != w) old->removeFromParent();
    m_workshop = w;
}

// Unlike intensify_callback, this replaces an open workshop, because the payload asks for a
// particular tab.
void UILayer::intensify_callback_1(const Payload& p) {
    const Form f{.function = 3};
    int tab = static_cast<int>(p.intValue());
    // The incoming payload carries a tab number and not a sender node, so openWindow gets an empty
    // one and has no animation to strip.
    eng::Node* w = openWindow(f, Payload(), [tab] { return sw::EquipViewController.create(tab); });
    if (!w) return;
    // Removed only after the new window exists, so a closed gate or a failed creation leaves the
    // old workshop open.
    if (eng::Node* old = m_workshop.get(); old && old != w && old->parent() == this) old->removeFromParent();
    m_workshop = w;
}

void UILayer::ShowCompoundSys(const Payload& p) {
    eng::TextureCache::shared().dumpCachedTextureInfo();
    // Done here and not through the form, which is why dropTextures is off below. It therefore
    // happens even when the window is already open, and the two dumps log the cache before and
    // after.
    TextureManager::sharedTextureManager()->RemoveTexture();
    eng::TextureCache::shared().dumpCachedTextureInfo();
    if (m_compound && m_compound->parent() == m_popup.get()) return;
    // Cleared before the attempt, so after a failed opening the member is null and doesn't point
    // at an earlier window.
    m_compound.reset();
    const Form f{.dropTextures = false, .popup = true};
    if (eng::Node* w = openWindow(f, p, [] { return sw::CompoundViewController.create(); })) m_compound = w;
}

void UILayer::set_callback(const Payload& p) {
    // The window is created at the full m_winSize and anchored at its lower-left corner, so
    // kWindowScale grows or shrinks it from the origin and not from the middle.
    const Form f{.place = Place::Origin, .dimmed = false, .z = 0};
    eng::Size size = m_winSize;
    openWindow(f, p, [size] { return sw::SetSys.create(size, -130); });
}

void UILayer::showFriendSocialSys(const Payload& p) {
    const Form f{.popup = true};
    eng::Node* w = openWindow(f, p, [] { return sw::qzSocialWnd.create(); });
    // A dynamic_cast of null gives null, so this one test covers both a refused opening and a
    // window without pages.
    if (auto* pages = dynamic_cast<window_hooks::SocialPages*>(w)) {
        if (p.intValue() == 1)
            pages->friendPage();
        else
            pages->activePage();
    }
}

void UILayer::ShowSocialContactSys(const Payload& p) {
    const Form f{.popup = true};
    eng::Node* w = openWindow(f, p, [] { return sw::qzSocialWnd.create(); });
    if (auto* pages = dynamic_cast<window_hooks::SocialPages*>(w)) pages->emailPage();
}

void UILayer::player_callback(const Payload& p) {
    const Form f{.dropTextures = false, .z = 0};
    if (eng::Node* w = openWindow(f, p, [] { return sw::FigureSys.create(kSystemWindow, kWindowPriority); }))
        m_figure = w;
}

namespace {
// Both conditions must hold: a player in a gang at level 29 counts as no member, at level 30 as
// one. The pointer is read without a test, so a player must be set.
bool gangMember(const player_subset* me) { return me->gang_id != 0 && me->level > 29; }
}  // namespace

void UILayer::faction_callback(const Payload& p) {
    // The gate is tested here so that the log line is written only when the function is open. The
    // form below names no function, as that would run the check a second time.
    if (!isFunctionOpen(7)) return;
    eng::log("faction_callback");
    const Form f{.dropTextures = false, .z = 0};
    bool member = gangMember(m_pPlayer);
    openWindow(f, p, [member] { return sw::LeagueSys.create(kWideWindow, kWindowPriority, member); });
}

void UILayer::faction_notice_callback(const Payload& p) {
    eng::log("faction_notice_callback");
    const Form f{.dropTextures = false, .z = 0};
    // The value 1 means "decide from the player", so gangMember answers. Other values are taken as
    // the answer themselves: 0 gives false, 2 gives true.
    bool mode = p.intValue() == 1 ? gangMember(m_pPlayer) : p.intValue() != 0;
    openWindow(f, Payload(), [mode] { return sw::LeagueSys.create(kWideWindow, kWindowPriority, mode); });
}

void UILayer::showVipWnd(const Payload& p) {
    const Form f{.dropTextures = false, .place = Place::HudCentre, .dimmed = false, .tag = 126006,
                 .tagRule = TagRule::OnlyIfAbsent};
    openWindow(f, p, [] { return sw::qzVipSysWnd.create(kWindowPriority); });
}

void UILayer::ShowTuPuMarket(const Payload& p) {
    eng::log("open tupu market!");
    const Form f{.dropTextures = false, .z = 0};
    if (eng::Node* w = openWindow(f, p, [] { return sw::goodsLayer.create({726, 480}, kWindowPriority, 4); }))
        m_goodsGrid = w;
}

void UILayer::ShowNoticeSys(const Payload& p) {
    eng::log("open ShowNoticeSys!");
    const Form f{.dropTextures = false, .tag = kNoticeTag};
    // With no stored setting the default of 2 applies, so on a first entry the window is created
    // and added under kNoticeTag but hidden.
    eng::Node* w = openWindow(f, p, [] { return sw::NoticeSys.create({711, 468}, kWindowPriority); });
    // Shown when the opening ends.
    if (w && eng::Settings::shared().getInt(kFirstEnterSetting, 2) == 2) w->setVisible(false);
}

void UILayer::showLeagueSkillWnd(const Payload& p) {
    const Form f{.dropTextures = false, .place = Place::HudCentre, .dimmed = false, .tag = 126007,
                 .tagRule = TagRule::OnlyIfAbsent};
    openWindow(f, p, [] { return sw::LeagueSkill.create(); });
}

void UILayer::ShowOffLinePracticeWindow(const Payload& p) {
    // Replace rebuilds the window on a repeated notification, so it shows fresh content instead of
    // keeping the old page.
    const Form f{.function = 5, .dropTextures = false, .scale = false, .dimmed = false, .z = 1, .tag = 50,
                 .tagRule = TagRule::Replace};
    openWindow(f, p, [] { return sw::OfflinePracticeLayer.create(kWindowPriority); });
}

void UILayer::privateChatMsgRcv(const Payload& p) {
    const auto* record = static_cast<const map_player_r_subset*>(p.pointer());
    if (!record) return;
    // The id and the name are copied out of the poster's record, and the lambda holds the copies,
    // so the window doesn't depend on how long the record lives.
    uint32_t id = record->role_id;
    // strnlen stops at the end of the array, so a name that fills it without a terminator is still
    // read within bounds.
    std::string name(record->name, strnlen(record->name, sizeof record->name));
    const Form f{.dropTextures = false, .dimmed = false, .z = 0};
    openWindow(f, p, [id, name] { return sw::ChatView.create(4, id, name); });
}

// This window and the two after it use the same form with different tags, so each replaces an
// earlier one of its own kind and leaves the other two alone.
void UILayer::ShowPayLayer(const Payload& p) {
    openWindow(replacing(911), p, [] { return sw::PayLayer.create(kWindowPriority); });
}

void UILayer::ShowShenShouInfo(const Payload& p) {
    openWindow(replacing(921), p, [] { return sw::ShenShouInfoLayer.create(kWindowPriority); });
}

void UILayer::ShowActivateLayer(const Payload& p) {
    openWindow(replacing(931), p, [] { return sw::ActivateShenShouLayer.create(kWindowPriority); });
}

void UILayer::ShowMigQianKunSys(const Payload& p) {
    // Tested here and not through the form so that a refusal can be logged.
    if (!isFunctionOpen(15)) {
        eng::log("void UILayer::ShowMigQianKunSys(eng::Ref*)");
        return;
    }
    eng::log("open ShowMigQianKunSys!");
    const Form f{.popup = true, .tag = 10003};
    openWindow(f, p, [] { return sw::MigrationQianKunLayer.create(kWideWindow, kWindowPriority, 0); });
}

void UILayer::ShowGameCopy(const Payload& p) {
    const auto* record = static_cast<const game_copy_npc_s*>(p.pointer());
    // On a map of type 3 the notification is dropped, as is one without a record.
    if (!record || currentMapType() == 3) return;
    // The poster's record lives only while the post runs: the window gets a copy.
    game_copy_npc_s copy = *record;
    const Form f{.dropTextures = false, .dimmed = false};
    openWindow(f, p, [copy] { return sw::GameCopyLayer.create(kWindowPriority, copy); });
}

void UILayer::bag_callback(const Payload& p) {
    // Dimming is off in the form because dimOnScreen is called below, after the window is stored.
    // Turning it on here as well would give two backgrounds.
    const Form f{.dimmed = false, .popup = true};
    eng::Node* w = openWindow(f, p, [] { return sw::WindowLayer.create(kWindowPriority); });
    if (!w) return;
    m_bagFrame = w;
    dimOnScreen(w);
}

void UILayer::task_callback(const Payload& p) {
    const Form f{.place = Place::Own, .scale = false, .popup = true, .z = 3};
    if (eng::Node* w = openWindow(f, p, [] { return sw::qzTaskWnd.create(); })) m_taskLog = w;
}

void UILayer::ShopCallBack(const Payload& p) {
    // The numbered lines show how far an opening got. 1, 2, 3, 4 is a success; 1, 2, 5 means it
    // was refused before the factory ran; 1, 2, 3, 5 means the factory returned null.
    eng::log("ShopCallBack1");
    const Form f{.clickSound = true};
    eng::log("ShopCallBack2");
    eng::Node* w = openWindow(f, p, [] {
        eng::log("ShopCallBack3");
        return sw::TradeSys.create(kSystemWindow, -137);
    });
    eng::log(w ? "ShopCallBack4" : "ShopCallBack5");
}

void UILayer::showServerActivityWnd(const Payload& p) {
    const Form f{.dropTextures = false, .dimmed = false, .popup = true, .z = 0};
    openWindow(f, p, [] { return sw::qzAchievementRecordWnd.create(0); });
}

void UILayer::displayChatSys(const Payload& p) {
    const Form f{.clickSound = true, .place = Place::Own, .dimmed = false, .popup = true};
    eng::Node* w = openWindow(f, p, [] { return sw::ChatView.create(2); });
    if (!w) return;
    // Place::Own leaves the window where its factory put it, so the background starts at the
    // window's own corner and not at the visible centre. The z of -1 keeps it behind the chat's
    // contents.
    if (eng::Sprite* bg = initDarkBg()) {
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        w->addChild(bg, -1);
    }
}

void UILayer::friends_callback(const Payload& p) {
    const Form f{.place = Place::HudCentre, .scale = false, .dimmed = false, .z = 2};
    eng::Node* w = openWindow(f, p, [] { return sw::qzFriendWnd.create(0); });
    if (w) {
        m_friend = w;
        // This window isn't scaled, so the plain offset is enough and dim is used in place of
        // dimOnScreen.
        dim(w, eng::Vec2(-62, -29));
    }
    eng::log("friends_callback");
}

void UILayer::ShowMountSys(const Payload&) { TextureManager::sharedTextureManager()->RemoveTexture(); }

void UILayer::showMiniMap(const Payload& p) {
    const Form f{.dropTextures = false, .place = Place::HudCentre, .dimmed = false, .popup = true, .z = 2};
    if (eng::Node* w = openWindow(f, p, [] { return sw::qzMiniMapWnd.create(); })) {
        eng::Size win = m_winSize;
        // Overrides the position openWindow gave: the map is centred by m_winSize and not by
        // m_hudSize. It has no dark background that would have to move along.
        w->setPosition(win.width / 2, win.height / 2);
        m_miniMap = w;
    }
}

void UILayer::showUseGoodWnd(const Payload& p) {
    // The payload points at two consecutive 32-bit words, the goods id and then the kind. The
    // poster must supply both, as only the pointer itself is tested.
    const auto* words = static_cast<const uint32_t*>(p.pointer());
    if (!words) return;
    int goods = static_cast<int>(words[0]);
    int kind = static_cast<int>(words[1]);
    // Goes into m_function directly and not through openWindow, so no gate, texture release,
    // scaling or dimming applies.
    if (eng::Node* w = sw::qzGUseGoodWnd.create(goods, kind, 0)) m_function->addChild(w, 10);
}

// --- death and the world's own scenes ---

void UILayer::PlayerDeathWindow(const Payload&) {
    TextureManager::sharedTextureManager()->RemoveTexture();
    // In the arena there is no dialog and the HUD stays visible, but the textures have already
    // been released by then.
    if (currentMapId() == kArenaMap) return;
    // Keeps the dialog to one: a second death notice while m_death is set skips the creation and
    // just hides the HUD again.
    if (!m_death) {
        if (eng::Node* dialog = makeDeathDialog()) {
            dialog->setIgnoreAnchorForPosition(false);
            dialog->setAnchorPoint({0.5f, 0.5f});
            dialog->setPosition(visibleCentre());
            addChild(dialog, 35);
            m_death = dialog;
        }
    }
    UIVisible(false);
}

void UILayer::showStoryLayer(const Payload& p) {
    int story = static_cast<int>(p.intValue());
    // Only stories 1 to 5 exist here; other values are dropped before makeStoryLayer sees them.
    if (story < 1 || story > 5) return;
    if (eng::Node* scene = makeStoryLayer(story)) addChild(scene, 205);
}

// --- task hooks ---

void UILayer::taskAwardFromServer(const Payload& p) {
    int taskId = static_cast<int>(p.intValue());
    // Ids up to 17000 are ignored, so 17001, the same value as kFirstMainTask, is the first that
    // gets guidance and a reward animation.
    if (taskId <= 17000) return;
    guideActiveFunction(taskId);
    const char* reward = csv_data_fid(store()->getTaskTable(), idText(taskId).c_str(), "task_reward");
    // Only the first item of the reward text is animated. A missing reward, or one that doesn't
    // start with a digit, gives 0 and shows nothing.
    if (int goods = rewardGoodsId(reward)) ChoosePropFromCSV(goods);
}

// Picks the guidance that follows a task, by task id. Ids without a case do nothing, so a
// renumbered task table needs the cases changed with it.
void UILayer::guideActiveFunction(int taskId) {
    auto newFunction = [this](int n) { showGuideActiveWnd(n); };
    switch (taskId) {
        case 17005:
        case 17012:
            if (eng::Node* scene = makeGuideScene(taskId)) addChild(scene, kGuideSceneZ);
            break;
        case 17007:
            // Added before the cut scene starts, and under a tag so that it can be found on the
            // HUD again.
            if (eng::Node* shield = makeTouchShield()) addChild(shield, kTouchShieldZ, kTouchShieldTag);
            runQingkungCutScene();
            break;
        case 17010:
            newFunction(4);
            break;
        case 17028: {
            // The fields are the step and then the role id. kGuideStepReqDesc describes this
            // struct to the sender, so the two have to change together.
            guide_step_req_s req{kGuideStep, m_pPlayer->role_id};
            ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0270, 1, &req, kGuideStepReqDesc,
                                                                       field_count(kGuideStepReqDesc));
            newFunction(5);
            break;
        }
        case 17034:
            newFunction(7);
            break;
        case 17037:
            // There is no sender node behind this call, so the handler gets an empty payload.
            ShowTuPuMarket(Payload());
            showGuidOperateWnd(8);
            break;
        case 17042:
            newFunction(17);
            break;
        default:
            break;
    }
}

void UILayer::PlayPropAnimation(const Payload& p) { ChoosePropFromCSV(static_cast<int>(p.intValue())); }

void UILayer::ChoosePropFromCSV(int goodsId) {
    const char* icon = csv_data_fid(store()->getGoodTable(), idText(goodsId).c_str(), "prop_icon");
    // The icon name is a table cell: it must stay inside the icon folder.
    if (!icon || !*icon || !ResourcePath::check(icon)) return;
    eng::Sprite* sprite = eng::Sprite::create(std::string("icon/") + icon);
    if (!sprite) return;
    sprite->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(sprite);
    // Set before the action runs, so the icon isn't seen at full strength before FadeIn begins.
    sprite->setOpacity(0);
    // Takes 1.5 seconds in three equal steps: the icon fades in while moving 50 to the right,
    // flies to 35 from the left and top edges with two full turns while shrinking to 0.3, then
    // fades out. RemoveSelf takes it off the HUD at the end, so no pointer to it is kept.
    sprite->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::MoveBy::create(0.5f, {50, 0}), eng::FadeIn::create(0.5f)}),
        eng::Spawn::create({eng::MoveTo::create(0.5f, {35, m_hudSize.height - 35}), eng::RotateBy::create(0.5f, 720),
                            eng::ScaleBy::create(0.5f, 0.3f)}),
        eng::FadeOut::create(0.5f),
        eng::RemoveSelf::create(),
    }));
}

void UILayer::ShowRoutineWorkSys(const Payload&) {
    if (!isFunctionOpen(9)) return;
    OwnedList<rtasklistres_s>* list = store()->getRTaskItemListVec();
    // A first entry with a non-zero id means that a routine task is already held, and the player
    // isn't sent anywhere. An empty list, a null entry or an id of 0 leads to the walk.
    if (!list->empty() && list->front() && list->front()->task_id != 0) return;
    walkToRoutineNpc();
}

void UILayer::walkToRoutineNpc() {
    const csv_s* npcs = store()->getNpcTable();
    int row = rowOf(npcs, kRoutineNpcRow, kRoutineNpcId);
    const char* map = row < 0 ? nullptr : csv_data_f(npcs, row, "npc_map");
    const char* x = row < 0 ? nullptr : csv_data_f(npcs, row, "npc_xaxis");
    const char* y = row < 0 ? nullptr : csv_data_f(npcs, row, "npc_yaxis");
    // Empty cells are refused before the conversion, because atof would turn them into 0 and send
    // the player to a real but wrong place. A cell holding "0" passes.
    if (!map || !x || !y || !*map || !*x || !*y) return;
    // The target is kept in a member and not on the stack, so the pointer posted below stays valid
    // after this method returns.
    m_autoMove.x = static_cast<float>(std::atof(x));
    m_autoMove.y = static_cast<float>(std::atof(y));
    m_autoMove.map_id = static_cast<uint32_t>(std::strtoul(map, nullptr, 10));
    // Cleared before the post, so that its observers already see no current task when the walk
    // begins.
    store()->setCurTaskID(0);
    eng::NotificationCenter::shared().post("wm_auto_move_s", Payload::ofPointer(&m_autoMove));
}

void UILayer::showTaskContentWnd(const Payload& p) {
    setRockerSetVisible(true);
    slideBottom(kBottomCollapsed);
    // Kept in step with the slide above; the flag has to say the same as the bar's real position.
    m_bottomExpanded = false;
    removeTagged(this, kNpcDialogTag);
    eng::Node* dialog = sw::qzCTaskContentWnd.create(m_priority);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(dialog, 20, kNpcDialogTag);
    m_npcDialog = dialog;
    auto* hooks = dynamic_cast<window_hooks::NpcDialog*>(dialog);
    if (!hooks) return;
    // A Unit as the payload's object asks for that NPC's task list. Without one, the dialog shows
    // the single task named in qzCTaskContentWnd.
    if (auto* npc = dynamic_cast<Unit*>(p.object())) {
        hooks->updateNpcTaskList(npc->unitId());
        return;
    }
    openNpcDialogContent(dialog);
}

// Fills the dialog for one task from three sources, each overriding the one before: the stored
// copy, then the table row, then the state from the task list. The dialog must implement
// NpcDialog, which showTaskContentWnd checks before it calls this.
void UILayer::openNpcDialogContent(eng::Node* dialog) {
    auto* hooks = dynamic_cast<window_hooks::NpcDialog*>(dialog);
    // Both values are read from the shared window entry and not from the payload, so they must be
    // set before the notification is posted.
    const int id = sw::qzCTaskContentWnd.m_nTaskID;
    const int kind = sw::qzCTaskContentWnd.m_nTaskType;
    auto item = std::make_unique<tagTASKITEMDATA>();
    // Copies the stored values into a separate item, so the table cells written later don't change
    // the store's own entry. An unknown id leaves the item as created.
    auto copyStored = [&] {
        auto* map = store()->getTaskItemDataMap();
        if (auto it = map->find(id); it != map->end() && it->second) *item = *it->second;
    };
    if (kind == 3) {
        if (id < 1) return;
        copyStored();
        const csv_s* table = store()->getRTaskTable();
        // -1 means that there is no guess for the row, so the id has to be found through the
        // table's index.
        int row = rowOf(table, -1, id);
        readTaskRow(item.get(), table, row, id);
        // The copied state is the fallback, so it survives when the list has no entry for this
        // task.
        item->nState = stateIn(*store()->getRTaskItemListVec(), id, item->nState);
    } else if (kind == 4) {
        // For kind 4 the first event is marked with state 1 and announced, and the method returns
        // without filling the dialog. With an empty list it falls through to updateContent with a
        // newly created item.
        auto& events = store()->m_YZQKTaskItemListVec;
        if (!events.empty() && events.front()) {
            tasklistres_s* first = events.front().get();
            first->state = 1;
            // Lives on the stack and is valid only while the post runs; an observer that needs it
            // later has to copy it.
            task_tip_req_s req{first->task_id, first->kind, 3, 1};
            eng::NotificationCenter::shared().post("update_task_tip_wnd", Payload::ofPointer(&req));
            eng::NotificationCenter::shared().post("wm_task_current_state_change", Payload::ofInt(1));
            return;
        }
    } else {
        // Lower ids leave the dialog open but unfilled.
        if (id < kFirstMainTask) return;
        copyStored();
        const csv_s* table = store()->getTaskTable();
        // The guess is right as long as the rows follow the ids without gaps; rowOf checks it and
        // falls back to the index.
        int row = rowOf(table, id - kMainTaskRowBase, id);
        readTaskRow(item.get(), table, row, id);
        item->nYuanbao = intAt(table, row, "task_yuanbao");
        item->nExperience = intAt(table, row, "task_experience");
        item->nState = stateIn(*store()->getTaskItemListVec(), id, item->nState);
    }
    hooks->updateContent(*item);
    hooks->setTaskTypeMode(kind);
}

void UILayer::showTaskTalkWnd(const Payload& p) {
    if (!m_lineBox) return;
    auto* box = dynamic_cast<window_hooks::LineBox*>(m_lineBox.get());
    // The kind and page are set only when the box isn't showing, so a repeated notification
    // doesn't throw a running dialogue back to page 0.
    if (m_lineBox->parent() != this) {
        addChild(m_lineBox.get(), kLineBoxZ);
        if (box) {
            box->setDialogueKind(static_cast<int>(p.intValue()));
            box->setPageIndex(0);
            box->updateContent(0);
        }
        // The observer table maps this name to HideRocker, so the box is already on the HUD when
        // that handler runs.
        eng::NotificationCenter::shared().post("wm_dialog_begin");
    }
    if (box && box->hidesHud()) UIVisible(false);
    // Empties the popup container, which closes the windows opened with popup set while a dialogue
    // is on screen.
    if (m_lineBox->parent() == this) m_popup->removeAllChildren();
}

void UILayer::hidTaskTalkWnd(const Payload&) {
    // Only detached: m_lineBox isn't cleared, and showTaskTalkWnd adds the same box again.
    if (m_lineBox && m_lineBox->parent() == this) m_lineBox->removeFromParent();
    // Runs even if the box wasn't showing, so this notification also brings back a HUD hidden for
    // another reason.
    UIVisible(true);
}

void UILayer::showTips(const Payload& p) {
    // The text must come as an eng::String object; a payload of another type is ignored.
    auto* text = dynamic_cast<eng::String*>(p.object());
    if (!text) return;
    eng::log("tip: %s", text->str().c_str());
    eng::NineSliceSprite* box = eng::NineSliceSprite::create(kWarningBg);
    if (!box) return;
    box->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(box, kTaskEffectZ);
    if (eng::TextLabel* label = eng::TextLabel::create(text->str(), kFont, 20)) {
        // The box only grows: a label 300 wide in a box 260 wide makes it 330, while a label 250
        // wide leaves it at 260. The label is centred afterwards, because its position depends on
        // the final width.
        if (label->contentSize().width > box->contentSize().width)
            box->setContentSize({label->contentSize().width + 30, box->contentSize().height});
        label->setPosition(box->contentSize().width / 2, box->contentSize().height / 2);
        box->addChild(label);
    }
    // A Spawn lasts as long as its longest part, so the tip rises by 30 in the first second, goes
    // on fading until the third and is then removed together with its label.
    box->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::FadeOut::create(3.0f), eng::MoveBy::create(1.0f, {0, 30})}),
        eng::RemoveSelf::create(),
    }));
}

void UILayer::currentTaskStateChange(const Payload& p) {
    const char* pattern = nullptr;
    int last = 0;
    // States 0, 1 and 4 choose a frame name pattern and its number of frames. State 5 has no
    // picture and calls TaskTipAutoFindPathStop instead; other values do nothing.
    switch (p.intValue()) {
        case 0: pattern = "a_jsrw_%02d.png"; last = 9; break;
        case 1: pattern = "a_ktjrw_%02d.png"; last = 10; break;
        case 4: pattern = "a_wcrw_%02d.png"; last = 10; break;
        case 5: TaskTipAutoFindPathStop(); return;
        default: return;
    }
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrame* lastFrame = nullptr;
    for (int i = 1; i <= last; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        // A missing frame is left out and merely shortens the animation. The last one is
        // different: the sprite is created from it, so without it nothing is shown.
        if (!frame) continue;
        frames.push_back(frame);
        if (i == last) lastFrame = frame;
    }
    if (!lastFrame) return;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(lastFrame);
    if (!sprite) return;
    sprite->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(sprite, kTaskEffectZ);
    // At 0.1 seconds a frame, ten frames play for one second, after which the sprite removes
    // itself.
    sprite->runAction(eng::Sequence::create(
        {eng::Animate::create(eng::Animation::create(frames, 0.1f)), eng::RemoveSelf::create()}));
}

void UILayer::setCurChatChannel(const Payload& p) { m_chatChannel = static_cast<int>(p.intValue()); }
