// The HUD's mode switches and small timers: the PK button with its lock, the sitting practice with its
// countdown, the leave button and time limit of a dungeon, the result windows, the online-time award
// and the red flash of a hit.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "Login/ReGetNetWorkLayer.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Menu.h"

namespace {

constexpr uint16_t kModeCmd = 0x0706;
constexpr uint16_t kOnlineAwardCmd = 0x0665;
// A player below this level hears the click in PeaseCallBack, and the mode stays as it was.
constexpr int kPkLevel = 30;
// Length of the lock that KillCallBack starts when the player goes back to mode 1; while it runs,
// a further tap there only shows the seconds left.
constexpr int kPkLockSeconds = 30;
constexpr int kPkNoticeZ = 40;
constexpr int kStartTag = 10;
constexpr int kStopTag = 11;
constexpr int kArrowTag = 333;
constexpr int kLeaveDialogZ = 40;
constexpr int kResultZ = 30;
constexpr int kRedFlashZ = 130;
constexpr int kAwardTextTag = 101;
constexpr int kAwardAnimationTag = 5;
constexpr int kAwardTipZ = 100;
// Longest time CountDown accepts, bound included: 3600 is shown, 3601 gets neither labels nor a
// tick.
constexpr int kLongestCount = 3600;
// More seconds than this mean there is no award to wait for: OnlineTimeAward ignores such a
// record, and a successful answer with such a value ends the activity.
constexpr int kLongestAward = 900;
constexpr const char* kCharMap = "font/tuffy_bold_italic-charmap.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kWarningBg = "ui/public/ui_bg_warningBg.png";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

eng::CharMapLabel* digits(const std::string& text) {
    return eng::CharMapLabel::create(text, kCharMap, 48, 64, ' ');
}

// The format must take exactly one int. With the default, 5 gives "05"; with "%02d:" it gives
// "05:".
std::string twoDigits(int v, const char* format = "%02d") {
    char text[16];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// A null node or one that is not a label is skipped, so the ticks can go on after their labels
// have left the screen.
void setText(eng::Node* node, const std::string& text) {
    if (auto* l = dynamic_cast<eng::LabelProtocol*>(node)) l->setString(text);
}

// A missing parent or child is skipped, which lets the practice callbacks run when the menu was
// never built.
void setShown(eng::Node* parent, int tag, bool shown) {
    if (eng::Node* n = parent ? parent->getChildByTag(tag) : nullptr) n->setVisible(shown);
}

// An animation of the frames of a pattern from `first`, ending at the first missing one.
eng::Animation* framesFrom(const char* pattern, int first, int last, float seconds) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        // Frames must be numbered without a gap, since the first missing one ends the list. If the
        // very first is missing the result is null, and runForever then leaves the sprite without
        // an action.
        if (!frame) break;
        frames.push_back(frame);
    }
    return frames.empty() ? nullptr : eng::Animation::create(frames, seconds);
}

void runForever(eng::Sprite* sprite, eng::Animation* animation) {
    if (animation) sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

}  // namespace

// One command carries several switches: the PK buttons send 3 and 1, starting the practice sends 4
// and stopping it sends 5. The caller changes the local state itself; no answer is awaited here.
void UILayer::sendMode(uint8_t mode) {
    pk_type_s req{mode, m_pPlayer->role_id};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kModeCmd, 1, &req, kPkTypeDesc, field_count(kPkTypeDesc));
}

// --- PK ---

void UILayer::showFuncBtn() {
    eng::Layer* function = eng::Layer::create();
    function->setPosition(0, 0);
    addChild(function);
    m_function = function;
    eng::MenuItemSprite* peace = makeButton("ui/ui_pease_btn.png", 0.7f, 0.8f, this, eng::sel(&UILayer::PeaseCallBack));
    eng::MenuItemSprite* kill = makeButton("ui/ui_kill_btn.png", 0.7f, 0.8f, this, eng::sel(&UILayer::KillCallBack));
    std::vector<eng::MenuItem*> items;
    for (eng::MenuItemSprite* item : {peace, kill}) {
        if (!item) continue;
        // Both buttons sit on the same spot, so just one may be visible at a time; showPkMode
        // keeps that rule after this first setup.
        item->setPosition(230, 450);
        items.push_back(item);
    }
    if (kill) kill->setVisible(false);
    m_peace = peace;
    m_kill = kill;
    eng::Menu* menu = eng::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    function->addChild(menu);
    // Matches the peace button left visible above. The value is set locally and nothing is sent.
    m_pPlayer->pk_mode = 1;
}

void UILayer::showPkMode() {
    const uint8_t mode = m_pPlayer->pk_mode;
    // Other modes leave the buttons as they are, so one of the two stays on screen.
    if (mode != 1 && mode != 3) return;
    if (eng::Node* peace = m_peace.get()) peace->setVisible(mode == 1);
    if (eng::Node* kill = m_kill.get()) kill->setVisible(mode == 3);
}

// The visible button shows the current mode and a tap leaves it: this one belongs to mode 1 and
// switches to 3. The lock is not consulted here, so a player who returns to mode 3 while it runs
// has to wait for its end before KillCallBack lets him out again.
void UILayer::PeaseCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (m_pPlayer->level < kPkLevel) return;
    m_pPlayer->pk_mode = 3;
    showPkMode();
    sendMode(3);
}

void UILayer::KillCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (m_pkLock > 0) {
        NotiyTimeCountDown(m_pkLock);
        return;
    }
    m_pPlayer->pk_mode = 1;
    showPkMode();
    sendMode(1);
    // The lock starts at 30, so taps are refused until the thirtieth tick brings it to 0.
    m_pkLock = kPkLockSeconds;
    schedule(&UILayer::PKBtnTimeSchedule, 1.0f);
}

void UILayer::PKBtnTimeSchedule(float) {
    // The tick stops itself one second after the lock has opened: the thirtieth call leaves 0,
    // which KillCallBack already accepts, and the next one makes it -1 and unschedules.
    if (--m_pkLock < 0) unschedule(&UILayer::PKBtnTimeSchedule);
}

void UILayer::NotiyTimeCountDown(int seconds) {
    // A notice on screen keeps the number it was made with; repeated taps neither renew it nor
    // stack another.
    if (seconds < 1 || m_pkNotice) return;
    char text[160];
    // The table's text is an argument, never the format.
    std::snprintf(text, sizeof text, "%s %d S", XMLParser::textOf(store()->getStrXML(), "kill_notice"), seconds);
    NoticeLabel(text);
}

void UILayer::NoticeLabel(const std::string& text) {
    if (m_pkNotice) return;
    eng::Sprite* box = eng::Sprite::create(kWarningBg);
    if (!box) return;
    box->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    addChild(box, kPkNoticeZ);
    // This handle is what blocks a second notice, until RemovePKNotice resets it at the end of the
    // sequence below.
    m_pkNotice = box;
    if (eng::TextLabel* label = eng::TextLabel::create(text, kFont, 20)) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(box->contentSize().width / 2, box->contentSize().height / 2);
        box->addChild(label);
        // The label fades on its own over 1.5 seconds, the same time as the box's one second of
        // waiting plus half a second of fading, so both are gone when the box is removed.
        label->runAction(eng::FadeOut::create(1.5f));
    }
    box->runAction(eng::Sequence::create({
        eng::DelayTime::create(1.0f),
        eng::FadeOut::create(0.5f),
        eng::CallFuncN::create(this, &UILayer::RemovePKNotice),
    }));
}

void UILayer::RemovePKNotice(eng::Node* box) {
    if (box) {
        box->removeAllChildren();
        box->removeFromParent();
    }
    // Without this reset NoticeLabel could take the old notice for one still on screen.
    m_pkNotice.reset();
}

// --- practice ---

void UILayer::PracticeExp(const Payload& p) {
    // Step 2 takes the practice menu away, step 3 ends the practice just as a tap on the stop
    // button does, and other values build the two buttons. Step 1 first removes an older menu, so
    // that the lookup by tag finds the new one.
    const int step = static_cast<int>(p.intValue());
    if (step == 2) {
        if (eng::Node* menu = getChildByTag(kPracticeMenuTag)) {
            // The countdown is shared with the dungeon's leave button. Stopping it only when a
            // practice menu exists leaves a running dungeon limit alone.
            StopCountDown();
            menu->removeFromParent();
        }
        return;
    }
    if (step == 3) {
        CancelGetExp(nullptr);
        return;
    }
    if (step == 1) removeTagged(this, kPracticeMenuTag);
    eng::MenuItemSprite* start =
        makeButton("ui/UILayer/ui_get_exp_btn.png", 0.7f, 0.8f, this, eng::sel(&UILayer::BeganGetExp));
    eng::MenuItemSprite* stop =
        makeButton("ui/UILayer/ui_get_exping_btn.png", 0.7f, 0.8f, this, eng::sel(&UILayer::CancelGetExp));
    if (!start || !stop) return;
    start->setAnchorPoint({0.5f, 0.5f});
    start->setPosition(m_visibleSize.width - 107, 312);
    start->setTag(kStartTag);
    // The arrow is a child of the start button, so it disappears with it when the practice begins.
    NoticeAction(start);
    stop->setAnchorPoint({0.5f, 0.5f});
    stop->setPosition(m_visibleSize.width - 107, 300);
    stop->setTag(kStopTag);
    stop->setVisible(false);
    // The stop button shows the stored time without running.
    CountDown(static_cast<int>(*store()->getOnlinePracticeTime()), stop);
    // CountDown schedules the tick as soon as it has built the labels, so it is taken back here.
    // The time stays in the count fields, and BeganGetExp goes on from there by scheduling the
    // tick alone.
    StopCountDown();
    eng::Menu* menu = eng::Menu::createWithItems({start, stop});
    menu->setPosition(0, 0);
    addChild(menu, -2, kPracticeMenuTag);
}

void UILayer::NoticeAction(eng::Node* node) {
    if (!node) return;
    // Removing the old arrow first keeps one arrow per node however often this is called.
    removeTagged(node, kArrowTag);
    eng::Sprite* arrow = eng::Sprite::create();
    arrow->setPosition(-20, 30);
    arrow->setFlipX(true);
    node->addChild(arrow, 5, kArrowTag);
    // Twenty frames of 0.2 seconds make a loop of 4 seconds when all of them are loaded.
    runForever(arrow, framesFrom("task_guide_arrow_%02d.png", 1, 20, 0.2f));
}

void UILayer::BeganGetExp(eng::Ref*) {
    eng::Node* menu = getChildByTag(kPracticeMenuTag);
    setShown(menu, kStartTag, false);
    setShown(menu, kStopTag, true);
    if (Player* player = ownPlayer()) player->stateToSitDown();
    // CountDown is not called again: the labels and the split time from PracticeExp are still in
    // place, and the tick simply resumes them.
    schedule(&UILayer::CountSownSchedule, 1.0f);
    sendMode(4);
}

void UILayer::CancelGetExp(eng::Ref*) {
    // Only buttons that exist change; the stored time, the request and the stand-up always run.
    eng::Node* menu = getChildByTag(kPracticeMenuTag);
    setShown(menu, kStartTag, true);
    setShown(menu, kStopTag, false);
    // The count can come back as -1: with a stored time of 0 the first tick lowers the total
    // before testing it. It is therefore raised to 0 before the unsigned store, where -1 would
    // become 4294967295.
    const int left = StopCountDown();
    *store()->getOnlinePracticeTime() = static_cast<uint32_t>(left > 0 ? left : 0);
    sendMode(5);
    if (Player* player = ownPlayer()) {
        player->StopPraciteSpecial();
        player->stateToStand();
    }
}

// --- countdowns ---

void UILayer::CountDown(int seconds, eng::Node* item) {
    // The total is set even when the time is refused, so that StopCountDown does not return the
    // remains of an earlier count. A time of 0 thus means no labels and no new tick.
    m_countTotal = seconds;
    if (seconds < 1 || seconds > kLongestCount || !item) return;
    // 3600 splits into 1 hour, 0 minutes and 0 seconds. The hour has no label, but the first tick
    // borrows from it and shows "59:" and "59".
    m_countHours = seconds / 3600;
    m_countMinutes = seconds % 3600 / 60;
    m_countSeconds = seconds % 60;
    eng::CharMapLabel* minutes = digits(twoDigits(m_countMinutes));
    eng::CharMapLabel* rest = digits(twoDigits(m_countSeconds));
    if (minutes) {
        minutes->setPosition(18, 24);
        minutes->setScale(0.25f);
        item->addChild(minutes);
    }
    if (rest) {
        rest->setPosition(53, 24);
        rest->setScale(0.25f);
        item->addChild(rest);
    }
    // The tick writes to the labels held here, so a new count takes over from the old one and
    // labels on an earlier button are no longer updated.
    m_minutesLabel = minutes;
    m_secondsLabel = rest;
    schedule(&UILayer::CountSownSchedule, 1.0f);
}

void UILayer::CountSownSchedule(float) {
    // The total and the split time run side by side: the total decides the end, the split time
    // feeds the labels. From 1 minute 0 seconds the total goes from 60 to 59, the seconds fall to
    // -1 and become 59, and the minutes drop to 0, giving "00:" and "59".
    --m_countTotal;
    if (--m_countSeconds < 0) {
        m_countSeconds = 59;
        if (--m_countMinutes < 0) {
            m_countMinutes = 59;
            --m_countHours;
        }
    }
    // At zero the count ends on "00:" "00"; away from the practice map an open leave dialog closes.
    if (m_countTotal <= 0 || m_countHours < 0) {
        m_countHours = m_countMinutes = m_countSeconds = 0;
        setText(m_minutesLabel.get(), "00:");
        setText(m_secondsLabel.get(), "00");
        // The null answer takes the "stay" path: it closes the dialog and returns before reaching
        // its own StopCountDown, so the tick has to be stopped by the next line.
        if (currentMapId() != kPracticeMap) LeaveGameCopyCallBack(nullptr);
        StopCountDown();
        return;
    }
    setText(m_minutesLabel.get(), twoDigits(m_countMinutes, "%02d:"));
    setText(m_secondsLabel.get(), twoDigits(m_countSeconds));
}

// Stops the tick but keeps all count fields. Practice depends on both halves: the returned total
// is stored for later, and the untouched fields allow the count to resume.
int UILayer::StopCountDown() {
    unschedule(&UILayer::CountSownSchedule);
    return m_countTotal;
}

// --- the dungeon ---

void UILayer::EnterGameCopyReplaceMap(const Payload& p) {
    const int mapId = static_cast<int>(p.intValue());
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    char id[16];
    std::snprintf(id, sizeof id, "%d", mapId);
    // The map manager is asked first; without one the type comes from the map table under the same
    // id. Any type but the dungeon's leaves the HUD unchanged.
    const int type = map ? map->GetMapType(mapId) : csv_int_fid(store()->getMapInfoTable(), id, "map_type", 0);
    if (type != MapManagerLayer::kGameCopyType) return;
    // The arena gets 0, as does a dungeon without an "instance_time" entry. CountDown refuses 0,
    // so such a leave button carries no clock.
    const int limit = mapId == kArenaMap ? 0 : csv_int_fid(store()->getGameCopyTable(), id, "instance_time", 0);
    eng::MenuItemSprite* button =
        makeButton("ui/UILayer/ui_leave_gc_btn.png", 0.7f, 0.8f, this, eng::sel(&UILayer::LeaveCallBack));
    if (!button) return;
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(m_visibleSize.width - 107, 300);
    CountDown(limit, button);
    if (m_leaveButton) return;
    eng::Menu* menu = eng::Menu::createWithItems({button});
    menu->setPosition(0, 0);
    addChild(menu, -1);
    m_leaveButton = menu;
}

void UILayer::LeaveCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // One dialog at a time: a second tap while it is open changes nothing.
    if (m_leaveDialog) return;
    ReGetNetWorkLayer* dialog = ReGetNetWorkLayer::create(-142, ReGetNetWorkLayer::kLeaveGameCopy);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setPosition(visibleCentre());
    dialog->SetCallBack(this, &UILayer::LeaveGameCopyCallBack);
    addChild(dialog, kLeaveDialogZ);
    m_leaveDialog = dialog;
}

// Called by the dialog with the player's answer and by the countdown with null when the time is
// up. In both cases the dialog goes first, so LeaveCallBack can open a new one later.
void UILayer::LeaveGameCopyCallBack(eng::Ref* answer) {
    if (eng::Node* dialog = m_leaveDialog.get()) dialog->removeFromParent();
    m_leaveDialog.reset();
    // The answer is the pointer's value (1 leave, null stay), never an object.
    if (reinterpret_cast<intptr_t>(answer) != 1) return;
    // Reached only with answer 1. After "stay" the count goes on and the button remains.
    StopCountDown();
    if (eng::Node* menu = m_leaveButton.get()) menu->removeFromParent();
    m_leaveButton.reset();
}

void UILayer::RemoveLeaveBtn(const Payload&) {
    eng::Node* menu = m_leaveButton.get();
    // Leaving before StopCountDown matters: without a leave button the running count may be the
    // practice's.
    if (!menu) return;
    StopCountDown();
    menu->removeFromParent();
    m_leaveButton.reset();
    m_minutesLabel.reset();
    m_secondsLabel.reset();
}

void UILayer::ShowGameCopyAward(const Payload& p) {
    // The limit must not go on ticking behind the result window, so button and countdown go before
    // the window is built.
    RemoveLeaveBtn(p);
    removeTagged(this, kResultWindowTag);
    const auto* record = static_cast<const award_res_s*>(p.pointer());
    // The mode arrives through this field, since the method's only parameter is the payload: 2
    // when called from ShowCompitiveAward, which puts it back to 1 afterwards.
    const int mode = m_resultMode;
    eng::Node* window = SystemWindows::GameCopyGetLayer.create(-138, record, mode);
    if (!window) return;
    window->setIgnoreAnchorForPosition(false);
    window->setScale(kWindowScale);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setPosition(visibleCentre());
    addChild(window, kResultZ, kResultWindowTag);
}

void UILayer::ShowCompitiveAward(const Payload& p) {
    // The mode is set only around the call. Leaving it at 2 would give the next ordinary dungeon
    // result the wrong mode.
    m_resultMode = 2;
    ShowGameCopyAward(p);
    m_resultMode = 1;
}

// --- the red flash ---

void UILayer::BeAttack(const Payload&) {
    // Hits during a running flash are ignored, so the red image is never stacked; the four fades
    // take 4 seconds together.
    if (m_redFlash) return;
    eng::Sprite* flash = eng::Sprite::create("ui/ui_red.png");
    if (!flash) return;
    flash->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    addChild(flash, kRedFlashZ);
    m_redFlash = flash;
    flash->runAction(eng::Sequence::create({
        eng::FadeOut::create(1.0f),
        eng::FadeIn::create(1.0f),
        eng::FadeOut::create(1.0f),
        eng::FadeIn::create(1.0f),
        eng::CallFuncN::create(this, &UILayer::ReRedCallback),
    }));
}

void UILayer::ReRedCallback(eng::Node* flash) {
    if (flash) flash->removeFromParent();
    // From here on the next hit can start a flash again.
    m_redFlash.reset();
}

// --- the online award ---

void UILayer::OnlineTimeAward(const Payload& p) {
    eng::log("UILayer::OnlineTimeAward");
    const auto* record = static_cast<const active_res_s*>(p.pointer());
    // Without a record in the payload, the button is built from the one kept in the global data.
    if (!record) record = store()->getActiveResStruct();
    const uint32_t seconds = record->online_seconds;
    if (seconds > kLongestAward) return;
    removeTagged(this, kOnlineAwardTag);
    eng::MenuItemSprite* button =
        makeButton("ui/UILayer/ui_icon_onlineAward.png", 0.7f, 0.8f, this, eng::sel(&UILayer::GetOnlineAward));
    if (!button) return;
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(m_visibleSize.width - 350, m_visibleSize.height - 39);
    m_awardButton = button;
    // The full time is kept apart from the running one: m_awardLeft counts down to 0, while
    // m_awardHeld stays unchanged and goes out with the claim.
    m_awardHeld = seconds;
    m_awardLeft = static_cast<int>(seconds);
    const eng::Size size = button->contentSize();
    if (eng::CharMapLabel* time = digits("00:00")) {
        time->setAnchorPoint({0.5f, 0.5f});
        time->setPosition(size.width / 2, 31);
        time->setScale(0.25f);
        time->setColor({0, 255, 0});
        button->addChild(time);
        m_awardTime = time;
    }
    if (eng::TextLabel* text = eng::TextLabel::create("可领取", "Airal", 15)) {
        text->setAnchorPoint({0.5f, 0.5f});
        text->setPosition(size.width / 2, 29);
        text->setColor({255, 255, 0});
        text->setVisible(false);
        button->addChild(text, 0, kAwardTextTag);
        m_awardText = text;
    }
    // Shows the real time at once instead of "00:00" until the first tick; 125 seconds appear as
    // "02:05".
    createOnlineTimeLabel(m_awardLeft / 60, m_awardLeft % 60, 1, false);
    GxMenuEx* menu = GxMenuEx::create(m_priority - 1, button);
    menu->setPosition(0, 0);
    addChild(menu, 0, kOnlineAwardTag);
    schedule(&UILayer::RefreshOnlineTime, 1.0f);
    // On this map the button is hidden but still built, and its timer goes on counting.
    if (currentMapId() == kDivineBeastMap) menu->setVisible(false);
}

// The seconds left count down by one each tick; minutes and seconds are derived from them.
void UILayer::RefreshOnlineTime(float) {
    // The tick that brings the time from 1 to 0 still shows "00:00"; the one after it stops the
    // timer and switches to the ready text.
    if (m_awardLeft <= 0) {
        unschedule(&UILayer::RefreshOnlineTime);
        createOnlineTimeLabel(0, 0, 1, true);
        return;
    }
    --m_awardLeft;
    createOnlineTimeLabel(m_awardLeft / 60, m_awardLeft % 60, 1, false);
}

// Shows either the clock or the ready text, never both, and starts the animation with the latter.
// The unnamed parameter has no effect.
void UILayer::createOnlineTimeLabel(int minutes, int seconds, int, bool ready) {
    if (eng::Node* text = m_awardText.get()) text->setVisible(ready);
    eng::Node* time = m_awardTime.get();
    if (ready) {
        if (time) time->setVisible(false);
        onlineAwardAnimation();
        return;
    }
    if (!time) return;
    time->setVisible(true);
    char text[16];
    // The minutes can have more than two digits, since GetOnlineAwardResult passes on up to
    // INT32_MAX seconds: that is "35791394:07", 11 characters, which still fit.
    std::snprintf(text, sizeof text, "%.2d:%.2d", minutes, seconds);
    setText(time, text);
}

void UILayer::onlineAwardAnimation() {
    eng::Node* button = m_awardButton.get();
    if (!button) return;
    // Keeps a single sprite on the button; it plays until an answer to the claim removes it.
    removeTagged(button, kAwardAnimationTag);
    eng::Sprite* sprite = eng::Sprite::create();
    sprite->setPosition(button->contentSize().width / 2 - 2, button->contentSize().height / 2 + 11);
    button->addChild(sprite, 5, kAwardAnimationTag);
    runForever(sprite, framesFrom("a_hdjl_%d.png", 16, 31, 0.1f));
}

void UILayer::GetOnlineAward(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // The claim is open from the moment the clock reads "00:00", one tick before the ready text
    // appears.
    if (m_awardLeft != 0) return;
    online_reward_req_s req{m_awardHeld, m_pPlayer->role_id};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kOnlineAwardCmd, 1, &req, kOnlineRewardReqDesc,
                                                               field_count(kOnlineRewardReqDesc));
}

void UILayer::showAwardTip(const char* text, int mode) {
    eng::Node* root = parent();
    // The tip hangs on the HUD's parent, so the window centre is converted into that node's space;
    // without a parent there is no tip.
    if (!root) return;
    UniformTipsLayer* tip = UniformTipsLayer::create({324, 41}, m_priority, std::string_view(text), mode);
    if (!tip) return;
    tip->setIgnoreAnchorForPosition(false);
    tip->setAnchorPoint({0.5f, 0.5f});
    tip->setPosition(root->convertToNodeSpace({m_winSize.width / 2, m_winSize.height / 2}));
    root->addChild(tip, kAwardTipZ);
}

void UILayer::GetOnlineAwardResult(const Payload& p) {
    const auto* answer = static_cast<const online_reward_res_s*>(p.pointer());
    if (!answer) return;
    eng::log("online_res_struct->stat=%d", answer->result);
    eng::log("online_res_struct->next_time=%d", static_cast<int>(answer->unknown4));
    // Despite its name this field holds the seconds until the next award, and it is used after a
    // failure as well as after a success.
    const uint32_t next = answer->unknown4;
    if (answer->result == 0 && next > kLongestAward) {
        removeTagged(this, kOnlineAwardTag);
        unschedule(&UILayer::RefreshOnlineTime);
        showAwardTip("活动结束！", 1);
        return;
    }
    m_awardHeld = next;
    // Capped before the cast, because a value above INT32_MAX could turn negative and make the
    // award look ready at once.
    m_awardLeft = static_cast<int>(next > INT32_MAX ? INT32_MAX : next);
    if (answer->result != 0) eng::log("onlineTime=%d", static_cast<int>(next));
    createOnlineTimeLabel(m_awardLeft / 60, m_awardLeft % 60, 1, false);
    schedule(&UILayer::RefreshOnlineTime, 1.0f);
    // The award is waiting again, so the ready animation must go. This and the restarted timer
    // come before the test for failure, so a refused claim also counts down anew.
    if (getChildByTag(kOnlineAwardTag)) removeTagged(m_awardButton.get(), kAwardAnimationTag);
    if (answer->result != 0) {
        showAwardTip("领取失败！", 3);
        return;
    }
    SoundPlayer::sharedSoundPlayer()->playEffect("music/effect/lingqujiangli.mp3");
}
