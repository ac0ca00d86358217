/*
 * Leads the player through a fixed chain of taps taken from one constant table. updateContent
 * rejects an unknown operation, layOutStep looks up the row for the current operation and step,
 * and touchEnded announces the finished step, raises the count and asks for the next row. The
 * operation must be set before updateContent is first called. The chain ends when a closing row
 * removes the layer from its parent, so code that can reach close() holds a reference to the
 * overlay.
 */
#include "GameScene/UI/qzGOperateWnd.h"

#include <climits>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/records/task.h"
#include "GameScene/UI/GuideFrames.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

namespace {

// What reaching a row does: lay out a spot, mark the task and then lay it out, or end the overlay
// without or with marking the task.
enum class Then { Spot, CompleteSpot, Close, CompleteClose };
// Where a step's numbers count from: the overlay's centre, the screen, or the visible origin's x.
enum class From { Centre, Screen, OriginX };

// One row serves the steps firstStep to lastStep, both included. The spot and the finger are
// offsets from the same base; closing rows leave them empty because layOutStep returns before
// reading them.
struct StepLayout {
    int operation;
    int firstStep;
    int lastStep;
    Then then;
    From from;
    eng::Rect spot;
    eng::Vec2 finger;
};

// Open upper end for the closing rows, so every step from firstStep on still finds a row that
// closes.
constexpr int kLater = INT_MAX;

// The layout of each operation's steps; "complete" rows mark the task before laying out the spot.
constexpr StepLayout kSteps[] = {
    {7, 1, 1, Then::Spot, From::Centre, {152, -159, 120, 120}, {212, -99}},
    {7, 2, 2, Then::CompleteSpot, From::Centre, {272, 164, 50, 50}, {297, 189}},
    {7, 3, kLater, Then::Close, From::Centre, {}, {}},
    {8, 1, 1, Then::Spot, From::Centre, {-100, 94, 200, 80}, {0, 134}},
    {8, 2, 2, Then::Spot, From::Centre, {115, -84, 128, 54}, {179, -57}},
    {8, 3, 3, Then::Spot, From::Centre, {290, 170, 40, 40}, {310, 190}},
    {8, 4, 5, Then::Spot, From::Centre, {145, -180, 128, 56}, {209, -152}},
    {8, 6, 6, Then::Spot, From::Centre, {277, 168, 40, 40}, {297, 188}},
    {8, 7, kLater, Then::Close, From::Centre, {}, {}},
    {9, 1, 1, Then::Spot, From::Screen, {419, 16, 60, 60}, {449, 46}},
    {9, 2, 2, Then::Spot, From::Screen, {88, 414, 100, 45}, {138, 436}},
    {9, 3, 6, Then::Spot, From::Screen, {108, 318, 166, 72}, {191, 354}},
    {9, 7, 7, Then::Spot, From::Screen, {574, 38, 156, 40}, {650, 58}},
    {9, 8, 8, Then::CompleteSpot, From::Screen, {713, 429, 50, 50}, {738, 454}},
    {9, 9, kLater, Then::Close, From::Screen, {}, {}},
    {10, 1, 1, Then::Spot, From::Screen, {7, 420, 60, 60}, {37, 450}},
    {10, 2, 2, Then::Spot, From::Screen, {350, 16, 60, 60}, {380, 46}},
    {10, 3, 3, Then::Spot, From::Screen, {290, 405, 100, 50}, {340, 430}},
    {10, 4, 4, Then::Spot, From::Screen, {537, 278, 64, 64}, {569, 310}},
    {10, 5, 5, Then::CompleteSpot, From::Screen, {725, 432, 50, 50}, {750, 457}},
    {10, 6, kLater, Then::Close, From::Screen, {}, {}},
    {11, 1, 1, Then::Spot, From::Centre, {-93, -6, 70, 70}, {-58, 29}},
    {11, 2, 2, Then::Spot, From::Centre, {67, -187, 156, 40}, {145, -167}},
    {11, 3, 3, Then::CompleteSpot, From::Centre, {272, 162, 50, 50}, {297, 187}},
    {11, 4, kLater, Then::Close, From::Centre, {}, {}},
    {12, 1, 1, Then::Spot, From::Centre, {9, -165, 64, 64}, {41, -133}},
    {12, 2, 2, Then::Spot, From::Centre, {275, 170, 50, 50}, {300, 195}},
    {12, 3, kLater, Then::CompleteClose, From::Centre, {}, {}},
    {13, 1, 1, Then::Spot, From::Centre, {-127, -22, 152, 170}, {-51, 63}},
    {13, 2, 2, Then::Spot, From::Centre, {111, -88, 130, 50}, {176, -63}},
    {13, 3, kLater, Then::CompleteClose, From::Centre, {}, {}},
    {14, 1, 1, Then::Spot, From::OriginX, {12, 410, 60, 60}, {42, 440}},
    {14, 2, 2, Then::Spot, From::Centre, {-5, 151, 90, 46}, {40, 174}},
    {14, 3, 3, Then::Spot, From::Centre, {185, -187, 110, 110}, {240, -132}},
    {14, 4, 4, Then::CompleteSpot, From::Centre, {277, 168, 50, 50}, {302, 193}},
    {14, 5, kLater, Then::Close, From::Centre, {}, {}},
};

// The first match wins, so the step ranges of one operation must not overlap. Operation 9 at step
// 5 falls into the row for 3 to 6, which keeps the same spot for four taps. An unknown operation
// or a step below 1 gives null.
const StepLayout* layoutOf(int operation, int step) {
    for (const StepLayout& s : kSteps)
        if (s.operation == operation && step >= s.firstStep && step <= s.lastStep) return &s;
    return nullptr;
}

}  // namespace

qzGOperateWnd* qzGOperateWnd::create(int) { return eng::initAndAutorelease(new qzGOperateWnd); }

bool qzGOperateWnd::init() {
    if (!initWithColor({0, 0, 0, 80}, 0, 0)) return false;
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The sprite has no picture of its own: it is a holder that layOutStep moves, and the animated
    // hand rides on it as a child.
    eng::Sprite* finger = eng::Sprite::create();
    addChild(finger);
    m_finger = finger;
    fingerAction(finger);
    return true;
}

void qzGOperateWnd::fingerAction(eng::Node* holder) {
    // Without the animation frames the holder stays empty, and the steps still work without a
    // visible hand.
    if (eng::Sprite* hand = guide_frames::loop("a_ajts_%02d.png", 1, 10, kFingerSeconds)) holder->addChild(hand);
}

bool qzGOperateWnd::touchBegan(eng::Touch* touch) {
    const eng::Size s = contentSize();
    return eng::Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(touch->location()));
}

void qzGOperateWnd::touchEnded(eng::Touch* touch) {
    if (!m_spot.containsPoint(convertToNodeSpace(touch->location()))) return;
    // The notice or a closing step can take the overlay off its parent, and the lines below still
    // use its members.
    eng::RefPtr<qzGOperateWnd> keep(this);
    // The notice carries the step before it is raised: the first tap sends 1, then step 2 is laid
    // out.
    MessageHandler::sharedMessageHandler()->handle("wm_guide_operate_notice", m_step);
    ++m_step;
    updateContent();
}

// All eight cases end in layOutStep, which reads m_operation itself, so a new operation needs both
// rows in kSteps and a case here. The initial operation 1 has no case and ends in the default
// branch.
void qzGOperateWnd::updateContent() {
    switch (m_operation) {
        case 7: resetEquipIntensity(); break;
        case 8: resetEquipDegree(); break;
        case 9: resetDiamondCompose(); break;
        case 10: resetDiamondSet(); break;
        case 11: resetSkill(); break;
        case 12: resetPetFeed(); break;
        case 13: resetPK(); break;
        case 14: resetStudyMeridian(); break;
        default:
            // It would swallow every touch with no spot to tap: no way out.
            eng::log("guide overlay: operation %d has no steps, removed", m_operation);
            close();
            break;
    }
}

void qzGOperateWnd::layOutStep() {
    const StepLayout* layout = layoutOf(m_operation, m_step);
    if (!layout) return;
    // Closing rows have no spot, so they leave before the layout below; the task is marked before
    // the overlay goes.
    if (layout->then == Then::Close || layout->then == Then::CompleteClose) {
        if (layout->then == Then::CompleteClose) complete();
        close();
        return;
    }
    if (layout->then == Then::CompleteSpot) complete();
    // Stays (0, 0) for rows counted from the screen. With an 800 × 480 overlay the centre is (400,
    // 240), so step 1 of operation 7 gets its spot at (552, 81) and the finger at (612, 141), the
    // middle of that 120 × 120 spot.
    eng::Vec2 base;
    if (layout->from == From::Centre) base = {contentSize().width / 2, contentSize().height / 2};
    if (layout->from == From::OriginX) base = {eng::Director::instance().visibleOrigin().x, 0};
    m_spot = {layout->spot.origin.x + base.x, layout->spot.origin.y + base.y, layout->spot.size.width,
              layout->spot.size.height};
    if (eng::Sprite* finger = m_finger.get()) finger->setPosition(layout->finger + base);
}

void qzGOperateWnd::complete() {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const int current = store->getCurTaskID();
    for (const auto& entry : *store->getTaskItemListVec()) {
        // Only entries in state 0 are changed, so a second call finds nothing left to mark and
        // posts nothing for them.
        if (!entry || entry->task_id != current || entry->state != 0) continue;
        entry->state = 1;
        // The request lives for one pass of the loop, so an observer must copy what it wants to
        // keep. It must not add or remove list entries either, because the loop is still walking
        // the list.
        task_tip_req_s req{entry->task_id, entry->kind, 3, 1};
        eng::NotificationCenter::shared().post("update_task_tip_wnd", eng::NotificationPayload::ofPointer(&req));
    }
}

void qzGOperateWnd::close() {
    eng::RefPtr<qzGOperateWnd> keep(this);
    removeFromParent();
}
