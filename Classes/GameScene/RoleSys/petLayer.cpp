/*
 * Shows a list of pet rows and keeps track of which one is picked and which one is summoned.
 * initWithSize reads the rows once into m_rows; from then on a cell is tied to its row by the
 * index in its userInt, and the summoned flag changes only in this local copy. A tap runs
 * ShowPetInfo, which sets m_bClick and m_nCurrent; CallPet and RecyclePet do nothing until that
 * has happened. cellOf leads back from a row index to its cell, so marks and colours can be
 * changed without the tapped node at hand.
 */
#include "GameScene/RoleSys/petLayer.h"

#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Action.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;
namespace fp = friend_pets;

namespace {

constexpr const char* kRunSheet = "zhuzhu_84_1_run_l";

// The button is anchored at its lower left corner, so the position given is that corner and not
// the centre. A null caption gives a bare picture, as for the summon frame. The result is null
// when the item cannot be made, so callers have to check it.
eng::MenuItemSprite* pictureButton(const char* normal, const char* selected, const char* caption, eng::Ref* target,
                                   eng::ObjectSel action, eng::Vec2 at) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, selected, {}, target, action);
    if (!item) return nullptr;
    item->setAnchorPoint({0, 0});
    item->setPosition(at);
    if (caption) {
        const eng::Size s = item->contentSize();
        if (eng::TextLabel* l = eng::TextLabel::create(caption, fp::kFont, 20)) {
            l->setPosition(s.width / 2, s.height / 2);
            item->addChild(l);
        }
    }
    return item;
}

}  // namespace

petLayer* petLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new petLayer, &petLayer::initWithSize, size, priority);
}

bool petLayer::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    kit::addSprite(this, "ui/ui_bg_fTuteng.png", {0.5f, 0.5f}, {size.width / 2 - 10, size.height / 2});
    m_rows = fp::readRows();
    m_pList = fp::addPetList(this, m_rows, m_nPriority, this, eng::sel(&petLayer::ShowPetInfo));
    m_values = fp::addPad(this, "ui/ui_bg_friend.png", {1, 0}, {size.width - 30, 50});
    eng::MenuItemSprite* frame = pictureButton("ui/ui_frame_callPet.png", "ui/ui_frame_callPet.png", nullptr, this,
                                               eng::sel(&petLayer::CallPet), {215, 10});
    m_pFrame = frame;
    // The layer's own touchBegan accepts every touch, so the buttons register at a separate
    // priority, ten below the layer's.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10);
    for (eng::MenuItem* item :
         {pictureButton("ui/public/ui_btn_n.png", "ui/public/ui_btn_t.png", "回收宠物", this, eng::sel(&petLayer::RecyclePet),
                        {55, 5}),
          pictureButton("ui/public/ui_btn_n.png", "ui/public/ui_btn_t.png", "出   战", this, eng::sel(&petLayer::GoToFight),
                        {515, 5}),
          static_cast<eng::MenuItemSprite*>(frame)})
        if (item) menu->addChild(item);
    menu->setPosition(0, 0);
    addChild(menu, 2);
    if (eng::TextLabel* hint = eng::TextLabel::create("战斗时召唤此宠物", fp::kFont, 20)) {
        hint->setAnchorPoint({0.5f, 0});
        hint->setPosition(size.width / 2, 15);
        addChild(hint, 2);
    }
    return true;
}

void petLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Matches the row index stored in the item, not the cell's place in the grid, so the lookup still
// holds after RecyclePet has taken a cell out. Returns null when the list was not built or the row
// has no cell left.
eng::Node* petLayer::cellOf(int row) const {
    for (int i = 0; m_pList && i < m_pList->getGridCellAmout(); ++i)
        for (eng::Node* menu : m_pList->getGridCellAtIndex(i)->children())
            for (eng::Node* item : menu->children())
                if (item->userInt() == row) return item;
    return nullptr;
}

void petLayer::ShowPetInfo(eng::Ref* sender) {
    auto* cell = dynamic_cast<eng::Node*>(sender);
    if (!cell || cell->userInt() < 0 || static_cast<size_t>(cell->userInt()) >= m_rows.size()) return;
    m_bClick = true;
    // The tick on the frame belongs to the pet picked before. Only that tick goes here; the one on
    // the pet's cell and its summoned flag stay.
    if (m_nCurrent >= 0 && m_pFrame) kit::removeTagged(m_pFrame, fp::kMarkTag);
    m_nCurrent = static_cast<int>(cell->userInt());
    const friendSys_pet_s& row = m_rows[static_cast<size_t>(m_nCurrent)];

    kit::removeTagged(this, kRunTag);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
    const std::string sheet = kRunSheet;
    // The sheet is loaded just long enough to collect the frames by name, so the running sprite
    // has to be built before the frames are removed again.
    frames.addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
    eng::Sprite* run = gk::loopSprite(
        gk::framesUntilMissing([&](int i) { return gk::frameName(sheet + "_0", i, 1); }, 1, 7), 0.2f);
    frames.removeSpriteFramesFromFile(sheet + ".plist");
    if (run) {
        const eng::Size screen = eng::Director::instance().visibleSize();
        run->setPosition(screen.width / 2 - 60, screen.height / 2);
        addChild(run, 1, kRunTag);
    }
    // Two plates are placed, at heights 320 and 50; only the upper one passes the test y > 100 and
    // carries the name.
    for (float y : {320.0f, 50.0f}) {
        eng::Sprite* plate = kit::addSprite(this, "ui/ui_label_pet.png", {0.5f, 0}, {contentSize().width / 2 - 10, y});
        if (plate && y > 100) {
            const eng::Size s = plate->contentSize();
            if (m_pName) m_pName->removeFromParent(true);
            m_pName = eng::TextLabel::create(row.name, fp::kFont, 20);
            if (m_pName) {
                m_pName->setPosition(s.width / 2, s.height / 2);
                plate->addChild(m_pName);
            }
        }
    }
    const std::vector<int32_t> values = fp::padValues(row);
    // The pad and the value list may differ in length; the shorter one ends the loop.
    for (size_t i = 0; i < m_values.size() && i < values.size(); ++i)
        if (m_values[i]) m_values[i]->setString(std::to_string(values[i]));
}

void petLayer::unsummon(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    if (m_pFrame) kit::removeTagged(m_pFrame, fp::kMarkTag);
    if (eng::Node* cell = cellOf(row)) {
        kit::removeTagged(cell, fp::kMarkTag);
        // Stopping the endless tint leaves the cell in whatever shade it had reached, so the
        // colour is put back to white by hand.
        cell->stopAllActions();
        cell->setColor({255, 255, 255});
    }
    m_rows[static_cast<size_t>(row)].summoned = 0;
}

void petLayer::CallPet(eng::Ref*) {
    if (!m_bClick || m_nCurrent < 0) return;
    if (m_rows[static_cast<size_t>(m_nCurrent)].summoned) {
        unsummon(m_nCurrent);
    } else {
        // After this loop no row is summoned, which keeps the mark to a single pet. It has to run
        // before the new tick is added, because unsummon also clears the tick on the frame.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].summoned) unsummon(static_cast<int>(i));
        if (m_pFrame) {
            const eng::Size s = m_pFrame->contentSize();
            kit::addSprite(m_pFrame, fp::kMark, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1, fp::kMarkTag);
        }
        if (eng::Node* cell = cellOf(m_nCurrent)) {
            kit::addSprite(cell, fp::kMark, {0, 0}, {5, 5}, 1, fp::kMarkTag);
            cell->runAction(eng::RepeatForever::create(eng::TintBy::create(0.1f, 0, 200, 0)));
        }
        m_rows[static_cast<size_t>(m_nCurrent)].summoned = 1;
    }
    m_nPrevious = m_nCurrent;
}

void petLayer::RecyclePet(eng::Ref*) {
    if (!m_bClick || m_nCurrent < 0) return;
    m_rows[static_cast<size_t>(m_nCurrent)].summoned = 1;
    eng::Node* cell = cellOf(m_nCurrent);
    // The item sits in a menu and the menu in the grid cell, so the node to take out is two
    // parents up. The row itself stays in m_rows, which keeps the indices held by the remaining
    // cells right.
    if (cell && cell->parent() && cell->parent()->parent() && m_pList)
        m_pList->removeGridCell(cell->parent()->parent());
}

void petLayer::GoToFight(eng::Ref*) { eng::log("go to fight"); }
