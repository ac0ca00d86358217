// The NPC dialog's task page: goal, description, head and rewards; the daily refresh with its
// confirmation and reply; the walk to the daily-task NPC; the online-practice time and button.

#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/task.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/TaskSys/TaskRewards.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "GameScene/TaskSys/qzCTaskContentWnd.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/challengeLayer.h"
#include "engine/base/String.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace task_tables;

namespace {

constexpr const char* kFont = task_rewards::kFont;
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr float kIconX = 175;
constexpr float kIconStep = 66;
constexpr float kIconY = 110;
constexpr int kFirstHeadNpc = 15999;  // the page's head and rewards only above this id
constexpr int kHeadColumn = 14;
constexpr int kHighestQuality = 5;
constexpr uint16_t kFlushCmd = 0x0612;
constexpr int kDailyListAgainReply = 0xF612;
constexpr int kYuanbaoCost = 1;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name, const eng::NotificationPayload& p = {}) { eng::NotificationCenter::shared().post(name, p); }

// With " : " as the gap, 3 done of 10 turns "Wolves" into "Wolves : 3/10".
std::string counted(const std::string& text, const char* gap, int done, int of) {
    return text + gap + std::to_string(done) + "/" + std::to_string(of);
}

// The amount label of an icon of the page: the icon's old labels go.
void labelIcon(eng::Sprite* icon, int amount) {
    // relabelDaily passes null here when the task gave no experience or no silver and so has no
    // such icon.
    if (!icon) return;
    // A refresh labels the same icon again, and without this the new number would be drawn over
    // the old one.
    icon->removeAllChildren(true);
    eng::TextLabel* l = eng::TextLabel::create(std::to_string(amount), kFont, 15, {60, 20}, eng::TextAlignment::Right,
                                               eng::VerticalTextAlignment::Top);
    if (!l) return;
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(25, 10);
    icon->addChild(l);
}

// An empty file name means that no picture is known. The caller then leaves the icon out, and the
// row closes up.
eng::Sprite* icon(const std::string& picture) { return picture.empty() ? nullptr : eng::Sprite::create(picture); }

// The point of a map-table or NPC-table row's two cells, or nothing when one is missing.
bool pointOf(const csv_s* table, int row, const char* xColumn, const char* yColumn, auto_move_point_s* out) {
    const char* x = row < 0 ? nullptr : csv_data_f(table, row, xColumn);
    const char* y = row < 0 ? nullptr : csv_data_f(table, row, yColumn);
    // Both cells must be there and hold text before anything is written, so on false the caller's
    // point is unchanged.
    if (!x || !y || !*x || !*y) return false;
    out->x = static_cast<float>(toNumber(x));
    out->y = static_cast<float>(toNumber(y));
    return true;
}

}  // namespace

// --- the page ---

void qzCTaskContentWnd::updateContent(const tagTASKITEMDATA& item) {
    // Kept for confirmCallback, which sends it to the tracker and uses it to decide whether the
    // level is checked.
    m_nTaskState = item.nState;
    // This has to come before the button choices below: leaving talk mode shows accept, finish and
    // refresh together, and the lines that follow hide what the state does not allow.
    setNpcTalkMode(false);
    m_nTaskID = item.nTaskID;
    // Talk and meridian tasks have nothing to count, so their goal is shown without
    // "done/required".
    const bool bare = item.nSubType == kSubTalk || item.nSubType == kSubStudyMeridian;
    m_pGoalLabel->setString(bare ? item.strCondition : counted(item.strCondition, " : ", item.nProgress, item.nRequired));
    m_pDescLabel->setString(item.strDesc);
    m_pDescLabel->setColor(kWhite);
    if (item.nState == kStateComplete) {
        m_pFinishItem->setVisible(true);
        m_pAcceptItem->setVisible(false);
    } else if (item.nState == kStateAcceptable) {
        m_pFinishItem->setVisible(false);
        m_pAcceptItem->setVisible(true);
    } else {
        // The server decides between the two buttons on one spot.
        m_pFinishItem->setVisible(true);
    }
    // The texts and buttons are already set at this point. For id 15999 or lower the head and
    // rewards stay as they were; 16000 is the first to go on.
    if (m_nNpcID <= kFirstHeadNpc) return;

    const int row = rowOfId(store()->getNpcTable(), m_nNpcID - kNpcRowOffset, m_nNpcID);
    const char* stem = row < 0 ? nullptr : csv_data(store()->getNpcTable(), row, kHeadColumn);
    task_rewards::showWhole(m_pHeadSprite, task_rewards::npcPicture(stem ? stem : ""));
    // Must run before fillDaily, which rescales the labels of the icons made here and needs the
    // base amounts stored here.
    fillRewards(item);
    if (item.nKind == kKindDaily) {
        fillDaily(item);
    } else if (item.nKind == kKindMain) {
        // A main task cannot be refreshed, and setNpcTalkMode has just shown the button.
        m_pFlushItem->setVisible(false);
        m_pDescLabel->setColor(kWhite);
    }
}

// Collects the icons first, in the order experience, silver, goods and equipment, and places them
// afterwards by their index. A reward with no amount or no picture therefore leaves no gap in the
// row.
void qzCTaskContentWnd::fillRewards(const tagTASKITEMDATA& item) {
    // The unscaled amounts are kept because relabelDaily multiplies from them each time. Scaling
    // the number already shown would compound with every refresh.
    m_nExpAward = item.nExp;
    m_nSilverAward = item.nSilver;
    // The handles are cleared first, so that a task without experience or silver does not keep
    // pointing at the icon of the task shown before.
    m_pExpIcon.reset();
    m_pSilverIcon.reset();
    std::vector<eng::Sprite*> icons;
    auto amountIcon = [&](const char* picture, int amount, eng::WeakHandle<eng::Sprite>& keep) {
        if (amount <= 0) return;
        eng::Sprite* s = eng::Sprite::create(picture);
        if (!s) return;
        labelIcon(s, amount);
        keep = s;
        icons.push_back(s);
    };
    amountIcon(task_rewards::kExpPicture, item.nExp, m_pExpIcon);
    amountIcon(task_rewards::kSilverPicture, item.nSilver, m_pSilverIcon);
    if (auto goods = task_rewards::goodsOf(item.strReward); goods && goods->id > 0) {
        if (eng::Sprite* s = icon(task_rewards::goodsPicture(goods->id))) {
            // Goods with a count of zero still get their icon, only without a number.
            if (goods->count > 0) labelIcon(s, goods->count);
            icons.push_back(s);
        }
    }
    if (item.nKind == kKindMain) {
        // The equipment cell is resolved by the player's job, so two players can see different
        // icons for the same main task.
        const int equip = task_rewards::equipmentFor(TaskRow::main(item.nTaskID).text("equip"), store()->getPlayer()->job);
        if (eng::Sprite* s = equip > 0 ? icon(task_rewards::equipmentPicture(equip)) : nullptr) icons.push_back(s);
    }
    m_pAwardNode->removeAllChildren(true);
    for (size_t i = 0; i < icons.size(); ++i) {
        // Icons stand 66 apart from x 175, so the third one (i = 2) is at 175 + 66 * 2 = 307.
        icons[i]->setPosition(kIconX + kIconStep * static_cast<float>(i), kIconY);
        m_pAwardNode->addChild(icons[i]);
    }
}

// Replaces the goal and description that updateContent has just set: the goal becomes the task's
// name with its two counters, and the condition with its progress moves down into the description.
void qzCTaskContentWnd::fillDaily(const tagTASKITEMDATA& item) {
    m_pGoalLabel->setString(counted(item.strName, "   ", item.nCounter1, item.nCounter2));
    m_pDescLabel->setString(item.nSubType == kSubTalk ? item.strCondition
                                                      : counted(item.strCondition, " : ", item.nProgress, item.nRequired));
    // flushCallBack later judges by this stored count, so it has to be renewed whenever the label
    // is.
    m_nFlushTokenCount = task_rewards::refreshTokens();
    m_pFlushLabel->setString(task_rewards::refreshText(item.nFreeFlush, m_nFlushTokenCount));
    // A quality without a colour leaves the description white and the rewards at their base
    // amounts.
    if (auto colour = task_rewards::qualityColour(item.nQuality)) {
        relabelDaily(item.nQuality);
        m_pDescLabel->setColor(*colour);
    }
    // Once the task is accepted or complete, it can no longer be exchanged for another.
    m_pFlushItem->setVisible(item.nState == kStateAcceptable);
}

void qzCTaskContentWnd::relabelDaily(int quality) {
    const auto m = task_rewards::multipliersOf(quality);
    // Without multipliers for the quality, both labels keep the numbers they have.
    if (!m) return;
    const int level = store()->getPlayer()->level;
    labelIcon(m_pExpIcon.get(), task_rewards::pageExp(m->exp, m_nExpAward, level));
    labelIcon(m_pSilverIcon.get(), task_rewards::pageSilver(m->money, m_nSilverAward, level));
}

// --- daily refresh ---

void qzCTaskContentWnd::sendFlush() {
    // Only the request goes out here. The page changes later, when resposeFlushTask hears that the
    // daily list has been renewed. The task id travels in 16 bits.
    rtask_flush_req_s req{store()->getPlayer()->role_id, static_cast<uint16_t>(m_nTaskID)};
    activity_kit::send(kFlushCmd, &req, kRTaskFlushReqDesc);
}

// Returns true when the click is settled, by a request or by a tip, and false when the player
// still has to pay. With quality 3, no free refresh and paid false, the result is false; with paid
// true, the request is sent.
bool qzCTaskContentWnd::flushDecided(bool paid) {
    const auto& daily = *store()->getRTaskItemListVec();
    // With no daily entry there is no quality or free count to judge by, so the request is sent at
    // once.
    if (daily.empty() || !daily.front()) {
        sendFlush();
        return true;
    }
    // The first daily entry decides, whichever task the page shows.
    const rtasklistres_s& first = *daily.front();
    // Tested before the free and paid cases, so that no refresh is spent on a task that is already
    // at quality 5.
    if (first.quality == kHighestQuality) {
        postTip(activity_kit::text("rtask_wc_flush_over"));
        return true;
    }
    if (first.free_flush != 0 || paid) {
        sendFlush();
        return true;
    }
    return false;
}

void qzCTaskContentWnd::flushCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // A refresh token counts as payment, so the yuanbao question below comes up only when there is
    // neither a free refresh nor a token.
    if (flushDecided(m_nFlushTokenCount > 0)) return;
    if (store()->getPlayer()->bag_yuanbao == 0) {
        postTip(activity_kit::text("rtask_wc_flush_gold_over"));
        return;
    }
    // The confirmation is added beside the page, not inside it, so the page needs a parent.
    eng::Node* host = parent();
    if (!host) return;
    confirm_cost_s cost{};
    const std::string_view what = "刷新任务";
    utf8_copy(cost.text, sizeof cost.text, what.data(), what.size());
    cost.cost = kYuanbaoCost;
    challengeLayer* dialog = challengeLayer::create(kConfirmSize, kConfirmPriority, &cost, challengeLayer::kCost);
    if (!dialog) return;
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(activity_kit::screenCentreIn(host));
    dialog->setComfirHandler(this, &qzCTaskContentWnd::SendMsg);
    host->addChild(dialog, kConfirmZ);
    // The dialog belongs to the host and would outlast this page; onExit uses this handle to
    // remove it.
    m_pConfirm = dialog;
}

void qzCTaskContentWnd::SendMsg(eng::Ref*) {
    // Everything is judged again, since the yuanbao or the daily list may have changed while the
    // confirmation was open.
    if (flushDecided(store()->getPlayer()->bag_yuanbao != 0)) return;
    postTip(activity_kit::text("rtask_wc_flush_gold_over"));
}

void qzCTaskContentWnd::resposeFlushTask(const Payload& p) {
    // Other list updates arrive under the same notification and are passed over.
    if (p.intValue() != kDailyListAgainReply) return;
    const rtasklistres_s* shown = nullptr;
    for (const auto& entry : *store()->getRTaskItemListVec())
        if (entry && entry->task_id == m_nTaskID) shown = entry.get();
    const int quality = shown ? shown->quality : 0;
    // Green stands in for a quality that has no colour.
    m_pDescLabel->setColor(task_rewards::qualityColour(quality).value_or(kGreen));
    if (!shown || shown->kind != kKindDaily) return;
    m_nFlushTokenCount = task_rewards::refreshTokens();
    m_pFlushLabel->setString(task_rewards::refreshText(shown->free_flush, m_nFlushTokenCount));
    relabelDaily(quality);
}

// Starts the walk to the daily NPC only when there is no daily task. A first entry that is null or
// has task id 0 counts as none.
void qzCTaskContentWnd::getRTask() {
    const auto& daily = *store()->getRTaskItemListVec();
    if (!daily.empty() && daily.front() && daily.front()->task_id != 0) return;
    const csv_s* npcs = store()->getNpcTable();
    const int row = rowOfId(npcs, kDailyNpcRow, kDailyNpcId);
    const char* map = row < 0 ? nullptr : csv_data_f(npcs, row, "npc_map");
    auto_move_point_s point{0, 0, 0};
    // Nothing is stored or posted until the map and both coordinates are known.
    if (!map || !*map || !pointOf(npcs, row, "npc_xaxis", "npc_yaxis", &point)) return;
    point.map_id = static_cast<uint32_t>(toNumber(map));
    // The post carries a bare pointer to this member, so an observer that needs the point after
    // the dialog is gone must copy it.
    m_movePoint = point;
    store()->setCurTaskID(0);
    post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&m_movePoint));
}

// --- online practice ---

int qzCTaskContentWnd::GetHour(int seconds) { return seconds < 0 ? 0 : seconds / 3600; }

// 3725 seconds give 2 here and 1 from GetHour; the last 5 seconds are dropped.
int qzCTaskContentWnd::GetMinute(int seconds) { return seconds < 0 ? 0 : seconds % 3600 / 60; }

void qzCTaskContentWnd::OnlinePracticeTimeRes(const Payload& p) {
    const int seconds = static_cast<int>(p.intValue());
    *store()->getOnlinePracticeTime() = static_cast<uint32_t>(seconds);
    // Every open dialog hears the reply: only the one that asked, still on the practice NPC's words, shows it.
    if (!m_bAskedPracticeTime || !m_bTalkMode || m_shownNpc != kPracticeNpcId) return;
    InitPracticeBtn(seconds);
    InitPracticeTime(seconds);
}

void qzCTaskContentWnd::InitPracticeBtn(int) {
    // A second reply finds the button already in place and adds no other.
    if (m_pPracticeMenu) return;
    eng::MenuItemSprite* item = activity_kit::button(kPracticePicture, 0.9f, this,
                                                     eng::sel(&qzCTaskContentWnd::EnterPracticeCallBack));
    if (!item) return;
    item->setPosition(kPracticeButtonPlace);
    GxMenuEx* menu = GxMenuEx::create(kTouchPriority, item, nullptr);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, kPracticeZ);
    m_pPracticeMenu = menu;
}

void qzCTaskContentWnd::InitPracticeTime(int seconds) {
    // Built in a string: the whole line shows whatever the texts' lengths.
    const std::string line = std::string(activity_kit::text("remain_online_time")) + std::to_string(GetHour(seconds)) +
                             activity_kit::text("offline_hour_word") + std::to_string(GetMinute(seconds)) +
                             activity_kit::text("offline_minute_word");
    // Later replies only change the text, so the two lines are built once.
    if (eng::TextLabel* shown = m_pPracticeTimeLine.get()) {
        shown->setString(line);
        return;
    }
    auto add = [this](const std::string& text, eng::Vec2 at, eng::Color3B colour) {
        eng::TextLabel* l = eng::TextLabel::create(text, kFont, 20);
        if (!l) return l;
        l->setAnchorPoint({0, 0});
        l->setPosition(at);
        l->setColor(colour);
        addChild(l, kPracticeZ);
        return l;
    };
    m_pPracticeTimeLine = add(line, kTimeLinePlace, kYellow);
    add(activity_kit::text("double_exp"), kDoubleLinePlace, kRed);
}

void qzCTaskContentWnd::EnterPracticeCallBack(eng::Ref*) {
    const csv_s* maps = store()->getMapInfoTable();
    auto_move_point_s point{0, 0, static_cast<uint32_t>(kPracticeMapId)};
    // The map id is already in the point, since pointOf fills in only x and y. The -1 gives no
    // likely row, so the map is found by its id.
    if (!pointOf(maps, rowOfId(maps, -1, kPracticeMapId), "map_portalx", "map_portaly", &point)) return;
    // Keeps the dialog alive for cancelCallback, even if an observer of the move removes it.
    eng::RefPtr<qzCTaskContentWnd> self(this);
    post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&point));
    cancelCallback(nullptr);
}
