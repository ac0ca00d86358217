/*
 * Builds a window with a ring of 14 numbered cells and a row of gift boxes, and runs a highlight
 * around the ring. The pieces are built once, in initLayerInfo, where the board must exist before
 * the draw buttons, cells and highlight are hung on it. A draw button starts a chain:
 * updateFramePosition moves the highlight one point, changes the interval and reschedules itself
 * through scheduleStep until the counter runs out. Cursor, counter and interval carry the state
 * between steps and return to their starting values when a run ends. Closing stops the chain
 * before the window is removed.
 */
#include "GameScene/ItemSys/ZhuanQianKunSys.h"

#include <string>

#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr eng::Color3B kRed{255, 0, 0};
// Board coordinates, clockwise from the middle of the top row: 74 points apart across and 72 down,
// five columns by four rows with only the rim used, which makes 14 cells. The fifteenth entry
// repeats the first so that a lap from index 1 to 14 finishes back on the starting cell.
constexpr eng::Vec2 kSlotPoints[ZhuanQianKunSys::kPoints] = {
    {191.5f, 258}, {265.5f, 258}, {339.5f, 258}, {339.5f, 186}, {339.5f, 114},
    {339.5f, 42},  {265.5f, 42},  {191.5f, 42},  {117.5f, 42},  {43.5f, 42},
    {43.5f, 114},  {43.5f, 186},  {43.5f, 258},  {117.5f, 258}, {191.5f, 258},
};

// A button of one picture, pressed at 0.9.
eng::MenuItemSprite* button(const char* picture, eng::Ref* target, eng::ObjectSel action) {
    // Two sprites are needed because a node can have only one parent and the two faces are scaled
    // differently. A missing picture gives null, so callers must test the result before placing
    // it.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return nullptr;
    pressed->setScale(0.9f);
    return eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
}

// The menu sits at the parent's origin, so item positions can be given directly in the parent's
// coordinates. GiftCallback relies on this when it places a tip at a box's own position.
GxMenuEx* menuOn(eng::Node* parent, int priority, int z = 0) {
    GxMenuEx* menu = GxMenuEx::create(priority);
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

}  // namespace

ZhuanQianKunSys* ZhuanQianKunSys::create(eng::Size size, int priority, int value) {
    return eng::initAndAutorelease(new ZhuanQianKunSys, &ZhuanQianKunSys::initWithSize, size, priority, value);
}

ZhuanQianKunSys::~ZhuanQianKunSys() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    unschedule(&ZhuanQianKunSys::updateFramePosition);
}

// The index is not checked: i must be 0 to 14.
eng::Vec2 ZhuanQianKunSys::slotPoint(int i) { return kSlotPoints[i]; }

bool ZhuanQianKunSys::initWithSize(eng::Size size, int priority, int value) {
    if (!eng::Layer::init()) return false;
    // The priority has to be stored before initLayerInfo runs, since the menus built there derive
    // their own priorities from it.
    m_nPriority = priority;
    m_nValue = value;
    setContentSize(size);
    setTouchEnabled(true);
    eng::NotificationCenter::shared().addObserver(this, &ZhuanQianKunSys::closeOnTaskTalk, "show_task_talk_wnd");
    initLayerInfo();
    return true;
}

void ZhuanQianKunSys::initLayerInfo() {
    const eng::Size s = contentSize();
    eng::Sprite* bg = kit::addSprite(this, "ui/public/ui_public_window_bg2.png", {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    // Without the background picture the window itself takes its place, so m_pBackground is never
    // null once the window is built and the later code can use it unchecked.
    eng::Node* background = bg ? static_cast<eng::Node*>(bg) : this;
    m_pBackground = background;
    kit::addSprite(this, "ui/ZhuanQianKunSys/bg_zqk_title.png", {0.5f, 0.5f}, {s.width / 2, s.height - 15}, 1);
    kit::addLabel(background, "00:00:00", 18, kRed, {0, 0.5f}, {53, 360});
    kit::addLabel(background, "后重置", 18, kRed, {0, 0.5f}, {160, 360});
    kit::addSprite(background, "ui/ZhuanQianKunSys/bg_award_gift.png", {0, 0}, {53, 340});
    createGiftBtn(background);
    eng::Sprite* board = kit::addSprite(background, "ui/ZhuanQianKunSys/bg_zhuanpan.png", {0, 1}, {53, 330});
    if (!board) {
        // An empty sprite with a fixed size, anchor and position stands in for a missing board
        // picture, so the slot points and the buttons centred on the board still have something to
        // be placed on.
        board = eng::Sprite::create();
        board->setContentSize({383, 300});
        board->setAnchorPoint({0, 1});
        board->setPosition(53, 330);
        background->addChild(board);
    }
    m_pBoard = board;
    createDrawBtn();
    initAwardProp();
    kit::addSprite(background, "ui/ZhuanQianKunSys/bg_info.png", {0, 1}, {443, 330});

    const eng::Size bs = background->contentSize();
    GxMenuEx* menu = menuOn(background, m_nPriority - 10, 20);
    if ((m_pClose = button("ui/public/ui_btn_close.png", this, eng::sel(&ZhuanQianKunSys::CloseCallback)))) {
        m_pClose->setPosition(bs.width - 20, bs.height - 15);
        menu->addChild(m_pClose);
    }
    if (eng::MenuItemSprite* storage = button("ui/public/ui_btn_blue2.png", this, eng::sel(&ZhuanQianKunSys::CloseCallback))) {
        storage->setPosition(568, 65);
        kit::addCaption(storage, "宝物仓库", 21);
        menu->addChild(storage);
    }
}

void ZhuanQianKunSys::createGiftBtn(eng::Node* background) {
    for (int i = 0; i < kGifts; ++i) {
        // Boxes are 80 points apart: i = 3 lands at x = 175 + 240 = 415 and reads its caption from
        // the threshold 30.
        const eng::Vec2 at{175.0f + 80 * i, 388.5f};
        const std::string caption = std::to_string(kThresholds[static_cast<size_t>(i)]) + "次";
        // Two boxes share each position, a hidden lit one and a visible grey one, with the same
        // tag but different callbacks. Only the grey one is kept in m_grey.
        for (bool lit : {true, false}) {
            eng::MenuItemSprite* box = button(lit ? "ui/ZhuanQianKunSys/icon_light_gift.png" : "ui/ZhuanQianKunSys/icon_gray_gift.png",
                                              this, lit ? eng::sel(&ZhuanQianKunSys::LitGiftCallback)
                                                        : eng::sel(&ZhuanQianKunSys::GiftCallback));
            if (!box) continue;
            box->setPosition(at);
            box->setTag(i);
            box->setVisible(!lit);
            // The caption is added to both faces because the item shows one face at a time; with
            // it on the normal face alone, the text would vanish while the box is pressed.
            if (eng::Node* face = box->normalImage()) {
                const eng::Size fs = face->contentSize();
                kit::addLabel(face, caption, 21, kit::kWhite, {0.5f, 0.5f}, {fs.width / 2, fs.height / 2});
            }
            if (eng::Node* face = box->selectedImage())
                kit::addLabel(face, caption, 20, kit::kWhite, {0.5f, 0}, {face->contentSize().width / 2, 3});
            menuOn(background, m_nPriority - 10, 5)->addChild(box);
            if (!lit) m_grey[static_cast<size_t>(i)] = box;
        }
    }
}

void ZhuanQianKunSys::createDrawBtn() {
    const eng::Size b = m_pBoard->contentSize();
    GxMenuEx* menu = menuOn(m_pBoard, m_nPriority, 5);
    if ((m_pSilver = button("ui/ZhuanQianKunSys/btn_silver.png", this, eng::sel(&ZhuanQianKunSys::DrawReq)))) {
        m_pSilver->setPosition(b.width / 2 - 50, b.height / 2 + 15);
        m_pSilver->setTag(1);
        menu->addChild(m_pSilver);
    }
    if ((m_pGold = button("ui/ZhuanQianKunSys/btn_gold.png", this, eng::sel(&ZhuanQianKunSys::DrawReq)))) {
        m_pGold->setPosition(b.width / 2 + 50, b.height / 2 + 15);
        m_pGold->setTag(2);
        menu->addChild(m_pGold);
    }
    kit::addLabel(m_pBoard, "消耗1000银币", 14, kit::kYellow, {0.5f, 0.5f}, {b.width / 2, 115});
    kit::addLabel(m_pBoard, "或20元宝摇奖一次", 14, kit::kYellow, {0.5f, 0.5f}, {b.width / 2, 100});
}

void ZhuanQianKunSys::initAwardProp() {
    // Stops one short of kPoints, because the last point repeats the first and would put a second
    // cell, numbered 15, on top of cell 1.
    for (int i = 0; i < kPoints - 1; ++i) {
        eng::Sprite* cell = kit::addSprite(m_pBoard, "ui/public/ui_public_icon_bg.png", {0.5f, 0.5f}, kSlotPoints[i], 1);
        if (!cell) continue;
        kit::addLabel(cell, std::to_string(i + 1), 19, kit::kWhite, {0.5f, 0}, {cell->contentSize().width / 2, 3});
    }
    // Starts on cell 1 and is drawn at z 10, above the cells at 1 and the draw menu at 5.
    m_pHighlight = kit::addSprite(m_pBoard, "ui/ZhuanQianKunSys/frame_selected.png", {0.5f, 0.5f}, kSlotPoints[0], 10,
                                  kHighlightTag);
}

void ZhuanQianKunSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool ZhuanQianKunSys::touchBegan(eng::Touch* touch) {
    eng::log("window of ZhuanQianKunSys");
    // An open tip is dismissed by a touch outside its rectangle; a touch on it leaves it open.
    // Gift boxes take their touches earlier through their own menu, so GiftCallback has to remove
    // the old tip itself.
    if (eng::Node* tip = m_pBackground->getChildByTag(kTipTag)) {
        const eng::Vec2 local = tip->convertTouchToNodeSpace(touch->location());
        const eng::Size s = tip->contentSize();
        if (!eng::Rect(0, 0, s.width, s.height).containsPoint(local)) tip->removeFromParent(true);
    }
    return true;
}

void ZhuanQianKunSys::DrawReq(eng::Ref*) { scheduleStep(); }

// Replaces the running timer with one at the current interval, which is how a changed m_fInterval
// takes effect. Cursor and counter are left alone, so a draw button pressed during a run restarts
// the current wait but does not restart the run.
void ZhuanQianKunSys::scheduleStep() {
    unschedule(&ZhuanQianKunSys::updateFramePosition);
    schedule(&ZhuanQianKunSys::updateFramePosition, m_fInterval);
}

void ZhuanQianKunSys::updateFramePosition(float) {
    const eng::Vec2 to = kSlotPoints[m_nCursor];
    // The move takes a thousandth of a second, so the highlight appears to jump from cell to cell
    // instead of sliding.
    if (m_pHighlight) m_pHighlight->runAction(eng::MoveTo::create(0.001f, to));
    eng::log("pt_array[%d]=(%f,%f)", m_nCursor, to.x, to.y);
    ++m_nCursor;
    const int c = ++m_nCounter;
    // The counter starts at 1 and is raised before this test, so the 32nd step reaches 33 and ends
    // the run. Two laps of 14 steps leave four more, over indices 1 to 4, and index 4 is the cell
    // numbered 5. The values are reset here for the next run, whose first move goes to index 1
    // wherever the highlight stands.
    if (c > kExtraSteps + 27) {
        unschedule(&ZhuanQianKunSys::updateFramePosition);
        m_nCursor = 1;
        m_nCounter = 1;
        m_fInterval = kFirstInterval;
        return;
    }
    // The run speeds up and then slows down. From 0.05 s, 13 cuts bring the interval to 0.037 s at
    // count 14, 14 increases bring it to 0.065 s at count 28, and four larger ones end at 0.077 s.
    if (c <= 14)
        m_fInterval -= 0.001f;
    else if (c <= 28)
        m_fInterval += 0.002f;
    else
        m_fInterval += 0.003f;
    // A lap has just finished on index 14, the same place as index 0, so the next one starts at 1.
    // Starting at 0 would hold the highlight still for a step, and without the reset the cursor
    // would run past the table.
    if (c == 15 || c == 29) m_nCursor = 1;
    scheduleStep();
}

void ZhuanQianKunSys::GiftCallback(eng::Ref* sender) {
    auto* box = dynamic_cast<eng::Node*>(sender);
    if (!box) return;
    kit::removeTagged(m_pBackground, kTipTag);
    // Boxes 4 to 6 stand towards the right, so their tip is anchored by its right edge and extends
    // to the left; the others extend to the right.
    const bool left = box->tag() >= 4;
    kit::addSprite(m_pBackground, "ui/ZhuanQianKunSys/bg_tips_prop.png", left ? eng::Vec2{1, 1} : eng::Vec2{0, 1},
                   box->position(), 10, kTipTag);
}

void ZhuanQianKunSys::LitGiftCallback(eng::Ref*) { eng::log("You can get this gift"); }

void ZhuanQianKunSys::CloseCallback(eng::Ref*) { close(); }

void ZhuanQianKunSys::close() {
    // Removal from the parent may drop the last reference, so this one keeps the object alive
    // until the function returns.
    eng::RefPtr<ZhuanQianKunSys> keep(this);
    unschedule(&ZhuanQianKunSys::updateFramePosition);
    removeAllChildren(true);
    removeFromParent(true);
}
