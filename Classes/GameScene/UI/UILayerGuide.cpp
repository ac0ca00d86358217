// The HUD's guide hooks: the steps that the operation overlay and the guide popups ask for, and the
// light-body scene of guide task 17007 on the live map.

#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Follow.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"

using sw = SystemWindows;

namespace {

// Translates guide step numbers into the steps that individual windows understand, and plays the
// light-body scene. showGuidOperateWnd stores the overlay in m_overlay with its operation;
// guidOperate later reads that operation and picks the guide method, which forwards a step through
// stepIn or stepAlive to guideStep. A step whose window is missing is dropped silently. The scene
// is one timed sequence run on the bottom bar, and its last steps start the follow-up task, show
// the HUD again and remove the touch shield.
constexpr int kOverlayZ = 16;
constexpr int kNewFuncZ = 128;
constexpr int kNotEnoughTag = 20140812;
constexpr int kTopBarTag = 351;
constexpr int kBottomBarTag = 352;
constexpr int kTouchShieldTag = 1000;
constexpr int kEquipGuideLevel = 30;
constexpr int kRoutineWorkItem = 15;
constexpr int kAttackEffectZ = 10;
constexpr float kBarSeconds = 0.5f;
constexpr float kEffectDelay = 0.29f;
constexpr float kJumpPause = 0.9f;
constexpr const char* kBarPicture = "scene/tasksys/task_dialog_bk_head.png";
// Landing points as "x,y" texts, parsed by runQkAni when the jump is due.
constexpr const char* kJumps[] = {"740,1060", "580,820", "800,450", "510,170"};

eng::Node* mapContainer() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    return map ? map->mapLayer() : nullptr;
}

void guideStep(eng::Node* window, int step) {
    // The cast yields null both for a null window and for one without the GuideStep interface, so
    // neither needs a check by the caller.
    if (auto* hooks = dynamic_cast<window_hooks::GuideStep*>(window)) hooks->doGuideByID(step);
}

}  // namespace

Player* UILayer::ownPlayer() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    return map ? map->getPlayer() : nullptr;
}

// --- the overlay's steps ---

void UILayer::guidOperate(const Payload& p) {
    const int step = static_cast<int>(p.intValue());
    eng::Node* overlay = m_overlay.get();
    // An empty handle still serves a step, as one of the diamond-set guide; this differs from an
    // overlay that was opened and has left, handled below.
    if (!overlay) {
        guideDiamondSet(step);
        return;
    }
    // m_overlay holds a reference, so a removed overlay is still alive here and its missing parent
    // is what shows that it has left. Its late steps are ignored.
    if (overlay->parent() != this) return;
    auto* hooks = dynamic_cast<window_hooks::Overlay*>(overlay);
    // An overlay without the Overlay interface counts as operation 0 and is therefore removed by
    // the default case.
    switch (hooks ? hooks->operation() : 0) {
        // Operation 4 has no steps to forward but must be listed, since the default case would
        // take its overlay away.
        case 4: break;
        case 7: guideEquipIntensify(step); break;
        case 8: guideEquipDegree(step); break;
        case 9: guideDiamondCompose(step); break;
        case 10: guideDiamondSet(step); break;
        case 11: guideStudySkill(step); break;
        case 12: guidePetFeed(step); break;
        case 13: guidePK(step); break;
        case 14: guideStudyMeridian(step); break;
        default: overlay->removeFromParent(); break;
    }
}

namespace {

// The window's step when the window is the parent's child.
void stepIn(eng::Node* window, const eng::Node* parent, int step) {
    // The parent test matters for windows kept through a RefPtr: they outlive their removal, and
    // being non-null does not prove that they are on screen.
    if (window && window->parent() == parent) guideStep(window, step);
}

// The window's step while it is alive.
void stepAlive(eng::Node* window, int step) {
    if (window) guideStep(window, step);
}

}  // namespace

// Closing the guide: the bottom row collapsed and the tracker's guide arrow back.
void UILayer::closeGuide() {
    showMenuVisible(false);
    if (window_hooks::TaskTracker* tracker = sw::qzCTaskTipView.getInstance()) tracker->addGuideArrowAction();
}

// Step 1 reaches the workshop as 13 and step 2 as 12; step 2 also ends the guide, even when the
// workshop is gone.
void UILayer::guideEquipIntensify(int step) {
    if (step == 1) stepIn(m_workshop.get(), this, 13);
    if (step != 2) return;
    stepIn(m_workshop.get(), this, 12);
    closeGuide();
}

// Steps 1 to 3 go to the goods grid unchanged, and step 3 then also calls intensify_callback. From
// step 4 on the workshop is addressed: 4 and 5 both become 11, 6 becomes 12. The end collapses the
// bottom row without restoring the tracker's arrow.
void UILayer::guideEquipDegree(int step) {
    if (step >= 1 && step <= 3) stepIn(m_goodsGrid.get(), this, step);
    if (step == 3) intensify_callback(Payload());
    if (step == 4 || step == 5) stepIn(m_workshop.get(), this, 11);
    if (step != 6) return;
    stepIn(m_workshop.get(), this, 12);
    showMenuVisible(false);
}

void UILayer::guideDiamondCompose(int step) {
    if (step == 1) {
        ShowCompoundSys(Payload());
        return;
    }
    // The compound window is expected under the popup container, not directly under the HUD. Its
    // own numbering is one ahead: step 2 is sent as 3, step 8 as 9.
    if (step >= 2 && step <= 8) stepIn(m_compound.get(), m_popup.get(), step + 1);
    if (step == 8) closeGuide();
}

void UILayer::guideDiamondSet(int step) {
    switch (step) {
        case 1: showMenuVisible(true); break;
        case 2: intensify_callback(Payload()); break;
        case 3: stepIn(m_workshop.get(), this, 9); break;
        case 4: stepIn(m_workshop.get(), this, 10); break;
        case 5:
            stepIn(m_workshop.get(), this, 12);
            showMenuVisible(false);
            break;
        default: break;
    }
}

void UILayer::guideStudySkill(int step) {
    // Indexed by the guide step, so step 2 is sent as 3 and step 3 as 2. Entry 0 is a filler that
    // the range check below keeps unread.
    static constexpr int kSkillSteps[] = {0, 1, 3, 2};
    if (step < 1 || step > 3) return;
    stepAlive(m_skill.get(), kSkillSteps[step]);
    if (step == 3) closeGuide();
}

void UILayer::guidePetFeed(int step) {
    if (step == 1) stepAlive(m_pet.get(), 1);
    if (step != 2) return;
    // The pet window is removed only while it is a child of the HUD; the guide is closed in either
    // case.
    if (eng::Node* pet = m_pet.get(); pet && pet->parent() == this) pet->removeFromParent();
    closeGuide();
}

void UILayer::guidePK(int step) {
    if (step == 1 || step == 2) stepAlive(m_arena.get(), step);
}

void UILayer::guideStudyMeridian(int step) {
    if (step == 1) {
        player_callback(Payload());
        return;
    }
    // Step 1 is spent on player_callback, so the figure window counts from the next one: step 2 is
    // sent as 1, step 4 as 3.
    if (step >= 2 && step <= 4) stepAlive(m_figure.get(), step - 1);
    if (step == 4) showMenuVisible(false);
}

// --- the guide windows ---

void UILayer::showGuidOperateWnd(const Payload& p) { showGuidOperateWnd(static_cast<int>(p.intValue())); }

void UILayer::showGuidOperateWnd(int operation) {
    eng::Node* overlay = sw::qzGOperateWnd.create(0);
    if (!overlay) return;
    // One overlay at a time: an older one would swallow every touch with its steps reaching nobody.
    if (eng::Node* old = m_overlay.get(); old && old != overlay) old->removeFromParent();
    // Stored before updateContent runs, so a step raised during the layout already finds the new
    // overlay.
    m_overlay = overlay;
    auto* hooks = dynamic_cast<window_hooks::Overlay*>(overlay);
    if (hooks) hooks->setOperation(operation);
    // With the anchor honoured and set to the middle, the position below places the overlay's
    // centre, not its corner, at the visible centre.
    overlay->setIgnoreAnchorForPosition(false);
    overlay->setAnchorPoint({0.5f, 0.5f});
    overlay->setPosition(visibleCentre());
    addChild(overlay, kOverlayZ);
    // Laid out in place: an operation without steps takes the overlay away again at once.
    if (hooks) hooks->updateContent();
}

void UILayer::showOpenEquipWnd(const Payload& p) {
    // The test is for equality: levels 29 and 31 both go on to the popup.
    if (m_pPlayer->level == kEquipGuideLevel) {
        initFunctionBtnPositionWithIndex(kRoutineWorkItem);
        return;
    }
    if (eng::Node* w = sw::qzGActiveFunWnd.create(static_cast<int>(p.intValue()), {0, 0}, 2, 0)) addChild(w, kNewFuncZ);
}

void UILayer::showGuideActiveWnd(int function) {
    if (eng::Node* w = sw::qzGActiveFunWnd.create(function, {0, 0}, 1, 0)) addChild(w, kNewFuncZ);
}

void UILayer::guideActiveFunWndResponse(const Payload& p) { updateFunctionBtnPosition(static_cast<int>(p.intValue())); }

// The window callback runs before the overlay is made, because steps for a missing window are
// lost. The number given to showGuidOperateWnd is the operation that guidOperate later switches
// on: function 4 opens operation 11, whose steps go to guideStudySkill.
void UILayer::beforeGuideActiveFunWndResponse(const Payload& p) {
    switch (p.intValue()) {
        case 4:
            skill_info_callback(Payload());
            showGuidOperateWnd(11);
            break;
        case 5:
            ShowPetSys(Payload());
            showGuidOperateWnd(12);
            break;
        case 7:
            intensify_callback(Payload());
            showGuidOperateWnd(7);
            break;
        case 17:
            ShowCompetiiveSys(Payload());
            showGuidOperateWnd(13);
            break;
        default: break;
    }
}

void UILayer::showNotEnoughGuide(const Payload& p) {
    // The tag marks the window as present, so a repeated request leaves the open one as it is.
    if (m_popup->getChildByTag(kNotEnoughTag)) return;
    if (eng::Node* w = sw::qzNotEnoughGuideWnd.create(static_cast<int>(p.intValue()), 0))
        m_popup->addChild(w, 0, kNotEnoughTag);
}

void UILayer::GuideNotEnoughOperate(const Payload& p) {
    const int choice = static_cast<int>(p.intValue());
    // Choices 1 and 3 both lead to the shop; a number outside 1 to 3 does nothing.
    if (choice == 1 || choice == 3) ShopCallBack(Payload());
    if (choice == 2) ShowMoneyTreeLayer(Payload());
}

// --- the light-body scene ---

void UILayer::runQingkungCutScene() {
    Player* player = ownPlayer();
    eng::Node* container = mapContainer();
    // Each creation depends on the one before, so testing the bottom bar alone covers the player,
    // the map container and both pictures.
    eng::Sprite* top = player && container ? eng::Sprite::create(kBarPicture) : nullptr;
    eng::Sprite* bottom = top ? eng::Sprite::create(kBarPicture) : nullptr;
    if (!bottom) {
        // Nothing to play it on: the end steps at once, so the touch shield does not stay for good.
        eng::log("light-body scene: no player, map or bars; ending at once");
        doTaskAfterQk();
        UIVisible(true);
        removeTransparentLayer();
        return;
    }
    UIVisible(false);
    const float height = m_winSize.height;
    const float bar = top->contentSize().height;
    top->setAnchorPoint({0, 0});
    // The bar starts just above the screen and slides down by its own height: with a height of 640
    // and a bar of 80 it moves from y 640 to 560. The bottom bar mirrors this from below.
    top->setPosition(0, height);
    addChild(top, 0, kTopBarTag);
    top->runAction(eng::MoveTo::create(kBarSeconds, {0, height - bar}));

    bottom->setAnchorPoint({0, 1});
    bottom->setPosition(0, 0);
    addChild(bottom, 0, kBottomBarTag);
    // The delays add up to about 7.5 seconds before the ending: 1.3 for the entry, 2.58 for two
    // strikes and 3.6 for four jumps.
    std::vector<eng::IntervalAction*> steps{eng::MoveTo::create(kBarSeconds, {0, bar}), eng::DelayTime::create(0.8f)};
    for (int i = 0; i < 2; ++i) {
        steps.push_back(eng::CallFunc::create(this, &UILayer::runPlayerActFunc));
        steps.push_back(eng::DelayTime::create(kEffectDelay));
        steps.push_back(eng::CallFunc::create(this, &UILayer::attackEffectOnPlayer));
        steps.push_back(eng::DelayTime::create(1.0f));
    }
    for (const char* jump : kJumps) {
        // The jump texts are literals with static storage, so the pointers remain valid when the
        // calls fire seconds later.
        steps.push_back(eng::CallFuncND::createWithText(this, &UILayer::runQkAni, jump));
        steps.push_back(eng::CallFunc::create(this, &UILayer::cameraFollow));
        steps.push_back(eng::DelayTime::create(kJumpPause));
    }
    steps.push_back(eng::CallFunc::create(this, &UILayer::doTaskAfterQk));
    // hideDlgBg shows the HUD again itself, which is why the sequence has no UIVisible step while
    // the early exit above calls it.
    steps.push_back(eng::CallFunc::create(this, &UILayer::hideDlgBg));
    steps.push_back(eng::CallFunc::create(this, &UILayer::removeTransparentLayer));
    bottom->runAction(eng::Sequence::create(steps));
}

// A jump of the own player to the "x,y" of the text.
void UILayer::runQkAni(eng::Node*, void* text) {
    Player* player = ownPlayer();
    if (!player || !text) return;
    int x = 0, y = 0;
    // Both numbers must parse, as in "740,1060" giving x 740 and y 1060; otherwise the jump is
    // skipped.
    if (std::sscanf(static_cast<const char*>(text), "%d,%d", &x, &y) != 2) return;
    player->JumpAction({static_cast<float>(x), static_cast<float>(y)}, true);
}

void UILayer::runPlayerActFunc() {
    // The attack needs no enemy: it is aimed at a point 10 units below the player's own position.
    if (Player* player = ownPlayer()) player->AttackAction(player->position() - eng::Vec2(0, 10));
}

// Gives the sequence a callback without arguments and looks the player up when it fires; a player
// gone by then arrives as null and is ignored.
void UILayer::attackEffectOnPlayer() { runPlayerAttackEffectAni(ownPlayer()); }

void UILayer::runPlayerAttackEffectAni(eng::Node* player) {
    if (!player) return;
    const char* prefix = m_pPlayer->job == 1 ? "a_huashangongyong_zj_t_" : "a_bailianchiren_zj_t_";
    // The pattern joins the prefix and a two-digit frame number, such as
    // "a_huashangongyong_zj_t_01.png" for job 1. onSkillFinished is passed as the callback that
    // removes the effect.
    eng::Sprite* effect =
        activity_kit::frameSprite("%s%02d.png", prefix, 1, 9, {0, 0}, false, this, eng::sel(&UILayer::onSkillFinished));
    if (!effect) return;
    effect->setAnchorPoint({0.5f, 0.2f});
    player->addChild(effect, kAttackEffectZ);
}

void UILayer::onSkillFinished(eng::Node* node) {
    if (node) node->removeFromParent();
}

void UILayer::cameraFollow() {
    Player* player = ownPlayer();
    eng::Node* container = mapContainer();
    if (!player || !container) return;
    const eng::Size s = container->contentSize();
    // The rectangle covers the container's whole content, which keeps the follow within the map's
    // edges.
    eng::Follow* follow = eng::Follow::create(player, {0, 0, s.width, s.height});
    if (!follow) return;
    // The scene calls this after each of its four jumps, so the earlier follow is stopped first to
    // keep one running. Stopping comes after the null check, so a failed creation leaves the old
    // follow in place.
    container->stopActionByTag(kLightBodyFollowTag);
    follow->setTag(kLightBodyFollowTag);
    container->runAction(follow);
}

void UILayer::doTaskAfterQk() {
    if (window_hooks::TaskTracker* tracker = sw::qzCTaskTipView.getInstance()) tracker->autoDoTask(17008, 2, 1, 2);
}

void UILayer::hideDlgBg() {
    for (auto [tag, direction] : {std::pair{kTopBarTag, 1.0f}, std::pair{kBottomBarTag, -1.0f}}) {
        eng::Node* bar = getChildByTag(tag);
        if (!bar) continue;
        // Each bar leaves the way it came, the top one upwards and the bottom one downwards, and
        // removes itself once it is out of view.
        bar->runAction(eng::Sequence::create(
            {eng::MoveBy::create(kBarSeconds, {0, direction * bar->contentSize().height}), eng::RemoveSelf::create()}));
    }
    // The HUD returns at once, while the bars are still sliding out for half a second.
    UIVisible(true);
}

void UILayer::removeTransparentLayer() { removeTagged(this, kTouchShieldTag); }
