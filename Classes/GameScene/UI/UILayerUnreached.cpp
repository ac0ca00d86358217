// The HUD's members that nothing in the game starts: the top button row and the function-button
// layout, the new-function and auto-walk marks, another node's light-body jump, and the openers,
// helpers and relogin that no button reaches. The layout is called all the same (on the task list,
// the new-function popup and the equipment guide); without the top row it changes nothing.

#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"
#include "Common/records/map.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/UI/GuideFrames.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "Login/ReGetNetWorkLayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/Menu.h"

using sw = SystemWindows;

namespace {

// Function buttons are numbered across two menus: 1 to 11 are places in the bottom menu, 12 to 17
// places in the top row. functionItem turns a number into a button.
constexpr int kTopItems = 6;
constexpr int kFirstTopItem = 12;
constexpr int kLastTopItem = 17;
constexpr int kLastBottomItem = 11;
constexpr float kTopFromRight = 163;
constexpr float kTopStep = 74;
constexpr float kBottomFirst = 35;
constexpr float kBottomStep = 69;
constexpr float kBottomY = 45;
constexpr float kRowDrop = 30;
constexpr float kMoveSeconds = 1.0f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kNewFuncSeconds = 0.15f;
constexpr float kAutoWalkSeconds = 0.1f;
constexpr int kAutoWalkTag = 12288;
constexpr int kNpcDialogTag = 201411;
constexpr int kBodyHolderTag = 15;
constexpr int kBodyTag = 5;
constexpr float kJumpSeconds = 0.5f;
constexpr float kNodeTrail = 0.05f;
constexpr float kPlayerTrail = 0.01f;
constexpr float kTrailFade = 0.2f;
constexpr uint8_t kKillMode = 3;

// The top row's callbacks in creation order: arena, rewards, routine work, world boss, daily list,
// shop; the first three start hidden.
void (UILayer::*const kTopRow[kTopItems])(const eng::NotificationPayload&) = {
    &UILayer::ShowCompetiiveSys,  &UILayer::ShowActivityAndRewardlSys, &UILayer::ShowRoutineWorkSys,
    &UILayer::ShowFieldBOSSSys,   &UILayer::ShowActivituTimingSys,     &UILayer::ShopCallBack,
};

// The items of a menu in its order.
std::vector<eng::Node*> itemsOf(eng::Node* menu) { return menu ? menu->children() : std::vector<eng::Node*>{}; }

}  // namespace

// --- the top row and the function-button layout ---

void UILayer::createWinUpBtn() {
    // One row per HUD: a second call leaves the existing row and its visibility alone.
    if (m_topRow) return;
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < kTopItems; ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "ui/UILayer/btn%d.png", i + 1);
        eng::MenuItemSprite* item =
            activity_kit::button(picture, 1.2f, this, eng::sel(&UILayer::winUpButtonTapped));
        // A button that can't be created is skipped. The others still run the right callback,
        // because the tag is the loop index and not the place in the menu.
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        // A starting place only, from x = 300 to x = 675. The layout later moves the visible
        // buttons to slots counted from the right edge.
        item->setPosition(300 + 75 * i, m_hudSize.height - kRowDrop);
        item->setTag(i);
        item->setVisible(i >= 3);
        // Inserting at the front reverses the row. With all six present the shop (tag 5) comes
        // first and is number 12, while the arena (tag 0) comes last and is number 17. The hidden
        // three are therefore 15, 16 and 17, the numbers the layout later reveals.
        items.insert(items.begin(), item);
    }
    eng::Menu* menu = eng::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    m_function->addChild(menu);
    m_topRow = menu;
}

// A top-row item's tag is its place in creation order.
void UILayer::winUpButtonTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // The tag indexes kTopRow directly, so anything outside 0 to 5 must be turned away here.
    if (!item || item->tag() < 0 || item->tag() >= kTopItems) return;
    (this->*kTopRow[item->tag()])(Payload::ofObject(sender));
}

// Runs once and reveals buttons according to the first task in the list and the player's level.
// The done flag is set whether or not the rows exist, so both menus have to be built before the
// first call for the layout to take effect.
void UILayer::initFunctionAllBtnPosition(const Payload&) {
    if (m_functionLayoutDone) return;
    OwnedList<tasklistres_s>* tasks = GlobalDataMgr::sharedGlobalDataMgr()->getTaskItemListVec();
    std::vector<int> items;
    // With no task to judge by, the whole task-dependent set is shown.
    if (tasks->empty() || !tasks->front()) {
        items = {4, 16, 5, 7, 8, 17};
    } else {
        const int id = tasks->front()->task_id;
        bool reached17034 = false;
        // The nested limits add up. Task 17020 gives 4 and 16; 17035 gives 4, 16, 5, 7 and 8;
        // 17042 adds 17.
        if (id > 17010) {
            items.push_back(4);
            if (id > 17015) {
                items.push_back(16);
                if (id > 17028) {
                    items.push_back(5);
                    if (id > 17034) {
                        reached17034 = true;
                        items.insert(items.end(), {7, 8});
                        if (id > 17041) items.push_back(17);
                    }
                }
            }
        }
        // Button 8 opens slightly before button 7. Tasks 17033 and 17034 stop short of the
        // innermost block above but pass this test, giving 4, 16, 5 and 8.
        if (!reached17034 && id > 17032) {
            items.push_back(8);
            if (id > 17041) items.push_back(17);
        }
    }
    // Button 15 depends on level alone, whatever the task.
    if (m_pPlayer->level >= 30) items.push_back(15);
    for (int n : items) initFunctionBtnPositionWithIndex(n);
    m_functionLayoutDone = true;
}

// Bottom numbers start at 1, so 4 is bottom[3]; top numbers start at 12, so 17 is top[5]. A number
// outside both ranges, or beyond the end of a shorter menu, gives null, which callers have to
// expect.
eng::Node* UILayer::functionItem(int n) const {
    std::vector<eng::Node*> bottom = itemsOf(m_bottomMenu.get());
    std::vector<eng::Node*> top = itemsOf(m_topRow.get());
    if (n >= 1 && n <= kLastBottomItem && n <= static_cast<int>(bottom.size())) return bottom[n - 1];
    if (n >= kFirstTopItem && n <= kLastTopItem && n - kFirstTopItem < static_cast<int>(top.size()))
        return top[n - kFirstTopItem];
    return nullptr;
}

// Works out the slots without moving anything. A hidden button takes no slot, so the visible ones
// close up: bottom buttons at x = 35, 104, 173 from the left, top ones 163, 237, 311 in from the
// right edge. Change visibility before calling this, or the slots will be stale.
std::vector<std::pair<eng::Node*, eng::Vec2>> UILayer::functionPlaces() const {
    std::vector<std::pair<eng::Node*, eng::Vec2>> places;
    int k = 0;
    for (eng::Node* item : itemsOf(m_bottomMenu.get()))
        if (item->isVisible()) places.emplace_back(item, eng::Vec2(kBottomFirst + kBottomStep * k++, kBottomY));
    k = 0;
    for (eng::Node* item : itemsOf(m_topRow.get()))
        if (item->isVisible())
            places.emplace_back(item, eng::Vec2(m_hudSize.width - (kTopFromRight + kTopStep * k++),
                                                m_hudSize.height - kRowDrop));
    return places;
}

void UILayer::initFunctionBtnPositionWithIndex(int n) {
    if (!m_topRow || !m_bottomMenu) return;
    if (eng::Node* item = functionItem(n)) item->setVisible(true);
    for (auto& [item, at] : functionPlaces()) item->setPosition(at);
}

// The animated counterpart of initFunctionBtnPositionWithIndex: button n appears in its slot at
// once and pulses while the others slide over to make room.
void UILayer::updateFunctionBtnPosition(int n) {
    if (!m_topRow || !m_bottomMenu) return;
    // Slots are centre points, so the bottom buttons need centred anchors to line up and to pulse
    // around their middle.
    for (eng::Node* item : itemsOf(m_bottomMenu.get())) item->setAnchorPoint({0.5f, 0.5f});
    eng::Node* chosen = functionItem(n);
    if (chosen) {
        chosen->setVisible(true);
        chosen->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(kPulseSeconds, 1.2f), eng::ScaleTo::create(kPulseSeconds, 1.0f)}));
        runOpenNewFuncAction(chosen);
    }
    for (auto& [item, at] : functionPlaces()) {
        // The new button is put straight into its slot, so the move below leaves it in place
        // instead of sliding it in from an old position.
        if (item == chosen) item->setPosition(at);
        item->runAction(eng::MoveTo::create(kMoveSeconds, at));
    }
    // Just these four numbers bring up a guide; others, such as 8, are only revealed and moved.
    switch (n) {
        case 4:
            skill_info_callback(Payload());
            showGuidOperateWnd(11);
            break;
        case 5: showGuidOperateWnd(12); break;
        case 7: showGuidOperateWnd(7); break;
        case 17: showGuidOperateWnd(13); break;
        default: break;
    }
}

// Moves the other buttons and leaves button n where it is. Nothing is revealed here: a visible n
// still has its slot counted, but a hidden n gets no gap.
void UILayer::beforeUpdateFunctionBtnPosition(int n) {
    if (!m_topRow || !m_bottomMenu) return;
    eng::Node* kept = functionItem(n);
    for (auto& [item, at] : functionPlaces())
        if (item != kept) item->runAction(eng::MoveTo::create(kMoveSeconds, at));
}

// --- the new-function and auto-walk marks ---

void UILayer::runOpenNewFuncAction(eng::Node* node) {
    // The tag marks a button that already carries the animation, so repeated calls don't stack
    // marks.
    if (!node || node->getChildByTag(kNewFuncActionTag)) return;
    eng::Sprite* mark = guide_frames::loop("a_xgnkqtx__%02d.png", 20, 31, kNewFuncSeconds);
    if (!mark) return;
    // The mark is a child of the button, so its position is in the button's own coordinates and it
    // follows the button as it slides.
    mark->setPosition(node->contentSize().width / 2, node->contentSize().height / 2);
    node->addChild(mark, 0, kNewFuncActionTag);
}

void UILayer::TaskTipAutoFindPath(const Payload&) {
    // The parent check matters: a mark that is remembered but no longer on this layer doesn't
    // block a new one.
    if (eng::Node* kept = m_autoWalk.get(); kept && kept->parent() == this) return;
    eng::Sprite* mark = guide_frames::loop("a_zdxl_%02d.png", 2, 12, kAutoWalkSeconds);
    if (!mark) return;
    mark->setPosition(m_hudSize.width / 2, m_hudSize.height * 3 / 4);
    addChild(mark, 0, kAutoWalkTag);
    m_autoWalk = mark;
}

void UILayer::TaskTipAutoFindPathStop(const Payload&) {
    eng::Node* kept = m_autoWalk.get();
    // Removed only while it is still on this layer; the reference is dropped either way, so
    // stopping twice does no harm.
    if (kept && kept->parent() == this) kept->removeFromParent(true);
    m_autoWalk.reset();
}

void UILayer::endTaskTipAutoFindPath(const Payload& p) { TaskTipAutoFindPathStop(p); }

// --- another node's light-body jump ---

void UILayer::runQingKungAni(eng::Node* node) {
    if (!node) return;
    char text[64] = {};
    // At most 63 characters are copied into a zeroed buffer, so the text is always terminated.
    // Missing data leaves it empty, and the three-number check below then ends the call.
    if (const char* data = static_cast<const char*>(node->userData()))
        std::memcpy(text, data, strnlen(data, sizeof text - 1));
    int x = 0, y = 0, h = 0;
    if (std::sscanf(text, "%d,%d,%d", &x, &y, &h) != 3) return;
    eng::JumpTo* jump = eng::JumpTo::create(kJumpSeconds, {static_cast<float>(x), static_cast<float>(y)},
                                            static_cast<float>(h), 1);
    eng::Node* jumper = node;
    float trail = kNodeTrail;
    if (node->parent()) {
        if (eng::Node* first = node->getChildByTag(0)) first->setVisible(false);
    } else {
        jumper = UILayer::ownPlayer();
        trail = kPlayerTrail;
        if (!jumper) return;
    }
    // The callback is last in the sequence, so the jumper leaves the trail list only after
    // landing.
    jumper->runAction(eng::Sequence::create({jump, eng::CallFuncN::create(this, &UILayer::onQingkungFinished)}));
    m_jumpers->addObject(jumper);
    schedule(&UILayer::qingkungSchedule, trail);
}

// Each tick drops one fading copy of the body behind every listed jumper. At the 0.05 second
// interval and a 0.2 second fade, about four copies show at once.
void UILayer::qingkungSchedule(float) {
    for (std::size_t i = 0; i < m_jumpers->count(); ++i) {
        auto* jumper = dynamic_cast<eng::Node*>(m_jumpers->objectAtIndex(i));
        eng::Node* holder = jumper ? jumper->getChildByTag(kBodyHolderTag) : nullptr;
        auto* body = holder ? dynamic_cast<eng::Sprite*>(holder->getChildByTag(kBodyTag)) : nullptr;
        // A jumper without the nested body sprite, or currently off the scene, leaves no copy on
        // this tick but stays listed.
        if (!body || !jumper->parent()) continue;
        // Texture and rectangle are taken together so that the copy shows the animation frame of
        // this moment.
        eng::Sprite* copy = eng::Sprite::createWithTexture(body->texture(), body->textureRect());
        if (!copy) continue;
        copy->setAnchorPoint({0.5f, 0.1f});
        // Both scales are copied separately, which also keeps a body mirrored by a negative scale
        // facing the right way.
        copy->setScaleX(body->scaleX());
        copy->setScaleY(body->scaleY());
        // The afterimage stays where the jumper was, under it.
        copy->setPosition(jumper->position() + holder->position());
        jumper->parent()->addChild(copy, jumper->zOrder() - 1);
        copy->runAction(eng::Sequence::create(
            {eng::FadeOut::create(kTrailFade), eng::CallFuncN::create(this, &UILayer::onSkillFinished)}));
    }
}

void UILayer::onQingkungFinished(eng::Node* node) {
    m_jumpers->removeObject(node);
    UIVisible(true);
}

// --- openers and helpers ---

void UILayer::ShowZqkSys(eng::Ref* sender) {
    eng::log("open ShowZqkSys!");
    removeOpenNewFuncAction(dynamic_cast<eng::Node*>(sender));
    eng::Node* window = sw::ZhuanQianKunSys.create({736, 480}, -132, 0);
    if (!window) return;
    // With the anchor respected and set to the corner, the position below is that of the window's
    // lower left corner.
    window->setIgnoreAnchorForPosition(false);
    window->setAnchorPoint({0, 0});
    window->setPosition(30, 2);
    dimOnScreen(window);
    addChild(window);
}

void UILayer::ShowRechargeLayer(eng::Ref*) { eng::log("充值接口"); }

void UILayer::ShowPKSys(eng::Ref*) { SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound); }

void UILayer::FreeCallBack(eng::Ref*) {
    // The mode is set locally before showPkMode, which is passed no mode, and doesn't wait for any
    // answer to sendMode.
    m_pPlayer->pk_mode = kKillMode;
    showPkMode();
    sendMode(kKillMode);
}

void UILayer::ClickBtnAnimation(eng::Node* item) {
    // The factors are relative and cancel out, so a button returns to whatever scale it had: 1.2
    // shrinks to 0.6 and grows back to 1.2.
    if (item) item->runAction(eng::Sequence::create({eng::ScaleBy::create(0.1f, 0.5f), eng::ScaleBy::create(0.1f, 2.0f)}));
}

void UILayer::addMsgContainer(eng::Node* node) {
    // The shift is relative, so each call lifts the node another 20.
    if (node) node->setPosition(node->position() + eng::Vec2(0, 20));
}

void UILayer::removeMsgContainer(eng::Node* node) { removeSysMsgContainer(node); }

void UILayer::hidTaskContentWnd(const Payload&) {
    if (eng::Node* dialog = getChildByTag(kNpcDialogTag)) dialog->removeFromParent();
}

void UILayer::RemoveTexture(const Payload&) {
    // Logged before and after the removal, so the two listings show what was released.
    eng::TextureCache::shared().dumpCachedTextureInfo();
    TextureManager::sharedTextureManager()->RemoveTexture();
    eng::TextureCache::shared().dumpCachedTextureInfo();
}

void UILayer::ReGetNetWork() { ReGetNetWorkLayer::sendRelogin(); }
