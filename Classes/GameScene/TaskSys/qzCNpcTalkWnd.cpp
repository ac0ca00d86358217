/*
 * Plays a dialogue text piece by piece, keeping its place in m_nReadPos between taps. The end of a
 * touch calls updateContent, which at page 0 has startDialogue load the text, then notes who
 * speaks, cuts the next segment and shows both. An empty segment means the end and is turned into
 * two notifications. The dialogue kind and page 0 must be set before the first updateContent,
 * since they select the text and trigger the load; task and player are read afresh from the shared
 * store.
 */
#include "GameScene/TaskSys/qzCNpcTalkWnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/TaskSys/TaskRewards.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "engine/actions/Action.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

using namespace task_tables;

namespace {

constexpr const char* kFont = task_rewards::kFont;
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr float kPanelInset = 27;
constexpr float kHeadPieceDrop = 99;
constexpr float kWideVisible = 790;
constexpr float kWideText = 660;
constexpr float kTextMargin = 140;
constexpr int kNameColumn = 1;
// NPC ids up to and including this one are not looked up, and their speaker gets an empty name.
constexpr int kLastNoNamedNpc = 16000;
constexpr eng::Rect kPlayerPortraitRect{0, 0, 156, 164};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

long long nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so differences between two
    // calls stay meaningful for the timing logs.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isMarker(char c) { return c == '*' || c == '#'; }

// The segment as a player of the job sees it: the common part and the job's variant; a job without
// variants (neither 1 nor 2) sees the common part alone.
std::string forJob(const std::string& segment, int job) {
    // With "Hi@A$B&", job 1 gets "HiA", job 2 gets "HiB" and job 3 gets "Hi".
    const size_t common = segment.find_first_of("@$&");
    if (common == std::string::npos) return segment;
    if (job != 1 && job != 2) return segment.substr(0, common);
    const size_t opened = segment.find(job == 1 ? '@' : '$');
    // A segment with marks but no variant for this job comes back unchanged, marks included.
    if (opened == std::string::npos) return segment;
    size_t end = std::string::npos;
    for (char closer : {'@', '$', '&'}) {
        end = segment.find(closer, opened + 1);
        if (end != std::string::npos) break;
    }
    const size_t from = opened + 1;
    // A variant that nothing closes runs to the end of the segment; text after a closing mark is
    // dropped.
    return segment.substr(0, common) + segment.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

const char* playerPortrait(int job, int sex) {
    // Folds job and sex into one key: job 2 with sex 1 gives (2 - 1) * 2 + 1 = 3. A key outside 1
    // to 4 has no picture, and showSpeaker then falls back.
    switch ((job - 1) * 2 + sex) {
        case 1: return "icon/npc_icon/tx031.png";
        case 2: return "icon/npc_icon/tx041.png";
        case 3: return "icon/npc_icon/tx033.png";
        case 4: return "icon/npc_icon/tx042.png";
        default: return nullptr;
    }
}

}  // namespace

qzCNpcTalkWnd* qzCNpcTalkWnd::create(int) { return eng::initAndAutorelease(new qzCNpcTalkWnd); }

void qzCNpcTalkWnd::install() {
    SystemWindows::qzCNpcTalkWnd.install([](int unused) -> eng::Node* { return create(unused); });
}

// Defined here because the header only forward-declares the animation class, whose full type is
// needed to release the reference held in m_pIndicatorAnimation.
qzCNpcTalkWnd::~qzCNpcTalkWnd() = default;

bool qzCNpcTalkWnd::init() {
    const long long start = nowMs();
    if (!initWithColor({255, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);
    setIgnoreAnchorForPosition(false);
    const eng::Size size = contentSize();
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 origin = director.visibleOrigin();
    const eng::Size visible = director.visibleSize();

    // A picture that fails to load is replaced by an empty sprite, so later code can use the panel
    // and head piece without null checks.
    auto sprite = [](const char* file) {
        eng::Sprite* s = eng::Sprite::create(file);
        return s ? s : eng::Sprite::create();
    };
    m_pGreyBackground = sprite(kGreyBackground);
    m_pGreyBackground->setPosition(size.width / 2, size.height / 2);
    addChild(m_pGreyBackground);
    m_pHeadPiece = sprite(kHeadPiece);
    m_pHeadPiece->setAnchorPoint({0.5f, 0});
    m_pHeadPiece->setPosition(size.width / 2, origin.y + visible.height - kHeadPieceDrop);
    addChild(m_pHeadPiece);
    m_pPanel = sprite(kPanel);
    m_pPanel->setAnchorPoint({0, 0});
    m_pPanel->setPosition(origin.x - kPanelInset, origin.y);
    addChild(m_pPanel);

    m_pPortrait = eng::Sprite::create();
    m_pPortrait->setAnchorPoint({0, 0});
    // The panel stands 27 points left of the visible edge, and the same inset inside it brings the
    // portrait's left side back to that edge.
    m_pPortrait->setPosition(kPanelInset, 0);
    m_pPanel->addChild(m_pPortrait);

    m_pNameLabel = eng::TextLabel::create("json", kFont, 22);
    m_pNameLabel->setColor(kYellow);
    m_pNameLabel->setAnchorPoint({0, 0});
    m_pNameLabel->setPosition(157, 70);
    m_pPanel->addChild(m_pNameLabel);

    // A visible width of 790 or more gets the fixed 660; below that the margin is taken off and
    // the fraction cut, so 480 gives 340.
    const float width = visible.width >= kWideVisible ? kWideText : static_cast<float>(static_cast<int>(visible.width - kTextMargin));
    m_pTextLabel = eng::TextLabel::create("", kFont, 20, {width, 60}, eng::TextAlignment::Left,
                                          eng::VerticalTextAlignment::Top);
    m_pTextLabel->setAnchorPoint({0, 1});
    m_pTextLabel->setPosition(157, 60);
    m_pTextLabel->setTag(kTextTag);
    m_pPanel->addChild(m_pTextLabel);

    std::vector<std::string> names;
    eng::SpriteFrame* shown = nullptr;
    // The names run from 01 to 11. After the loop the variable holds the result for the last one,
    // so without frame 11 there is no indicator, even though the animation itself skips missing
    // frames.
    for (int i = 1; i <= kIndicatorFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, kIndicatorFrame, i);
        names.push_back(name);
        shown = eng::SpriteFrameCache::shared().spriteFrameByName(name);
    }
    m_pIndicatorAnimation = eng::Animation::createWithFrameNames(names, kIndicatorDelay, eng::Animation::Missing::Skip);
    m_pIndicator = shown ? eng::Sprite::createWithSpriteFrame(shown) : nullptr;
    if (m_pIndicator) {
        m_pIndicator->setPosition(origin.x + visible.width - 92, origin.y + 77);
        addChild(m_pIndicator);
        runIndicator();
    }
    eng::log("qzCNpcTalkWnd::init() time : %lld", nowMs() - start);
    return true;
}

void qzCNpcTalkWnd::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

// The dialogue moves on when the finger lifts, not when it lands.
void qzCNpcTalkWnd::touchEnded(eng::Touch*) { updateContent(0); }

void qzCNpcTalkWnd::cancelCallback(eng::Ref*) { removeFromParent(true); }

void qzCNpcTalkWnd::runIndicator() {
    if (!m_pIndicator || !m_pIndicatorAnimation) return;
    // This runs again for every segment, so the previous endless action must be stopped or the
    // loops would pile up on the sprite.
    m_pIndicator->stopAllActions();
    m_pIndicator->runAction(eng::RepeatForever::create(eng::Animate::create(m_pIndicatorAnimation.get())));
}

void qzCNpcTalkWnd::startDialogue(int taskId, int type) {
    // The type picks the table, and the mode picks between the accept and hand-in columns. Events
    // use the hand-in column whatever the mode, and any type other than daily or event counts as
    // main.
    const char* column = nullptr;
    int kind = kKindMain;
    if (type == kKindDaily) {
        kind = kKindDaily;
        column = m_nMode == kDailyAccept ? "task_accept_dialogue" : "task_cmplete_dialogue";
    } else if (type == kKindEvent) {
        kind = kKindEvent;
        column = "task_cmplete_dialogue";
    } else {
        column = m_nMode == kMainAccept ? "task_accept_dialogue" : "task_cmplete_dialogue";
    }
    m_strDialogue = TaskRow(kind, taskId).text(column);
    m_nReadPos = 0;

    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 origin = director.visibleOrigin();
    const eng::Size size = contentSize();
    const float panelHeight = m_pPanel->contentSize().height;
    // A restart may come during a slide, so the old move is stopped before the panel is put half
    // its height lower and sent back up.
    m_pPanel->stopAllActions();
    m_pPanel->setPosition(origin.x - kPanelInset, origin.y - panelHeight / 2);
    m_pPanel->runAction(eng::MoveTo::create(kSlideSeconds, {origin.x - kPanelInset, origin.y}));
    const float headHeight = m_pHeadPiece->contentSize().height;
    m_pHeadPiece->stopAllActions();
    m_pHeadPiece->setPosition(size.width / 2, size.height - headHeight / 2);
    m_pHeadPiece->runAction(eng::MoveTo::create(kSlideSeconds, {size.width / 2, size.height - headHeight}));
}

// Cuts the segment at the read position; the position moves to the marker that ends it, or rests on
// the last byte. Never reads outside the text.
std::string qzCNpcTalkWnd::nextSegment() {
    // The text must not be empty, or n - 1 would wrap around; updateContent checks this. With
    // "*Hi#Yo" the first call returns "Hi" and leaves the position at 3, the second returns "Yo"
    // and leaves it at 5, and the third finds nothing after the last byte and returns an empty
    // string.
    const std::string& text = m_strDialogue;
    const size_t n = text.size();
    const size_t p = static_cast<size_t>(m_nReadPos) < n ? static_cast<size_t>(m_nReadPos) : n - 1;
    size_t e = std::string::npos;
    for (size_t i = p + 1; i < n && e == std::string::npos; ++i)
        if (isMarker(text[i])) e = i;
    // The byte at the read position is the opening marker, or the already shown last byte, so it
    // is left out of the segment.
    const size_t from = p + 1;
    std::string segment;
    if (e != std::string::npos) {
        segment = text.substr(from, e - from);
    } else {
        if (from < n) segment = text.substr(from);
        e = n - 1;
    }
    m_nReadPos = static_cast<int>(e);
    // The job is applied after the position has moved, so the place in the text is the same for
    // every job.
    return forJob(segment, store()->getPlayer()->job);
}

void qzCNpcTalkWnd::showSpeaker(bool npcSpeaks, int taskId, int type) {
    const player_subset* me = store()->getPlayer();
    if (!npcSpeaks) {
        // The name is a fixed-size array, and the bounded length keeps the read inside it even
        // when no terminator is present.
        m_pNameLabel->setString(std::string(me->role_name, strnlen(me->role_name, sizeof me->role_name)) + ":");
        const char* picture = playerPortrait(me->job, me->sex);
        eng::Texture* texture = eng::TextureCache::shared().addImage(picture ? picture : task_rewards::kNpcFallback);
        if (!picture || !texture) {
            task_rewards::showWhole(m_pPortrait, texture ? texture : task_rewards::npcPicture(""));
            return;
        }
        m_pPortrait->setTexture(texture);
        // The crop fits only the player portraits; a fallback picture is shown whole by the branch
        // above.
        m_pPortrait->setTextureRect(kPlayerPortraitRect);
        return;
    }
    // Here the mode decides whether the main table is used, whereas startDialogue decides by type.
    // The two must agree, or the speaker would come from a different table than the text.
    const bool byMain = m_nMode == kMainAccept || m_nMode == kMainComplete;
    const TaskRow row = byMain ? TaskRow::main(taskId) : TaskRow(type == kKindEvent ? kKindEvent : kKindDaily, taskId);
    const int npc = row.number(m_nMode == kMainAccept || m_nMode == kDailyAccept ? "task_acceptnpc" : "task_replynpc");
    std::string name;
    std::string stem;
    if (npc > kLastNoNamedNpc) {
        const csv_s* npcs = store()->getNpcTable();
        // A negative row means the id was not found, which leaves the name empty.
        const int npcRow = rowOfId(npcs, npc - kNpcRowOffset, npc);
        const char* cell = npcRow < 0 ? nullptr : csv_data(npcs, npcRow, kNameColumn);
        name = cell ? cell : "";
        // Only the part before '#' is displayed, so "Li#2" becomes "Li"; a name without the sign
        // is kept whole.
        name = name.substr(0, name.find('#'));
        const char* icon = csv_data_fid(npcs, idText(npc).c_str(), "npc_icon2");
        stem = icon ? icon : "";
    }
    m_pNameLabel->setString(name + ":");
    task_rewards::showWhole(m_pPortrait, task_rewards::npcPicture(stem));
}

void qzCNpcTalkWnd::updateContent(int) {
    // Listeners to the notifications below may take the box off its parent, so this reference
    // keeps it alive until the method ends.
    eng::RefPtr<qzCNpcTalkWnd> self(this);
    const long long start = nowMs();
    const int taskId = store()->getCurTaskID();
    const int type = store()->getCurTaskType();
    // The page grows only when a segment is shown, so a dialogue that ends at once stays at page 0
    // and is loaded again by the next call.
    if (m_nSegments == 0) startDialogue(taskId, type);

    std::string segment;
    bool npcSpeaks = true;
    if (m_strDialogue.empty()) {
        m_bHasText = false;
    } else {
        // The speaker must be read before nextSegment, which moves the position on to the marker
        // of the following segment.
        npcSpeaks = m_strDialogue[std::min(static_cast<size_t>(m_nReadPos), m_strDialogue.size() - 1)] == '*';
        segment = nextSegment();
        m_bHasText = true;
        eng::log("qzCNpcTalkWnd::init() time parse char : %lld", nowMs() - start);
    }

    const long long speakerStart = nowMs();
    showSpeaker(npcSpeaks, taskId, type);
    // Any empty segment ends the dialogue: no text at all, two markers side by side, or a segment
    // that forJob reduces to nothing. The box is hidden first, then the task's page is asked for.
    if (segment.empty()) {
        eng::NotificationCenter::shared().post("hid_task_talk_wnd");
        eng::NotificationCenter::shared().post("show_task_content_wnd");
        return;
    }
    m_pTextLabel->setString(segment);
    m_typingOrigin = {20, 65};
    ++m_nSegments;
    runIndicator();
    eng::log("qzCNpcTalkWnd::init() time load picture : %lld", nowMs() - speakerStart);
}
