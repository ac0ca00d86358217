/*
 * Shows the player's pets in a list beside a pad of attribute values, with a lock button on each
 * pad row. The pet rows are read once while the page is built and kept in m_rows. A tap on a pet
 * goes to ShowPetInfo, which finds its row by the cell's userInt and writes the values into the
 * pad's labels. That first valid tap also sets m_bClickCell, and until then LockAttr ignores the
 * lock buttons.
 */
#include "GameScene/RoleSys/cultivateLayer.h"

#include <tuple>

#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace fp = friend_pets;

namespace {

// The position is in the parent's coordinates. Returns null when the label can't be made or there
// is no parent to own it.
eng::TextLabel* addText(eng::Node* parent, const char* text, float size, eng::Vec2 anchor, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, fp::kFont, size);
    if (!l || !parent) return nullptr;
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

}  // namespace

cultivateLayer* cultivateLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new cultivateLayer, &cultivateLayer::initWithSize, size, priority);
}

bool cultivateLayer::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    // Must be read before the list is built from it. Cells refer to pets by index, so changing the
    // order of m_rows later would make a tap show another pet.
    m_rows = fp::readRows();
    m_pList = fp::addPetList(this, m_rows, m_nPriority, this, eng::sel(&cultivateLayer::ShowPetInfo));
    std::vector<eng::Node*> rows;
    // Returns the value labels and fills rows with the pad's row nodes, which the loop below needs
    // to attach the locks.
    m_values = fp::addPad(this, "ui/ui_bg_cultivateAttr.png", {1, 0}, {size.width - 30, 50}, &rows);
    for (eng::Node* row : rows) {
        eng::MenuItemImage* lock = eng::MenuItemImage::create("ui/ui_frame_callPet.png", "ui/ui_frame_callPet.png", this,
                                                              &cultivateLayer::LockAttr);
        // A lock that fails to load is not stored, so an index in m_locks need not equal the row's
        // index.
        if (!lock) continue;
        const eng::Size r = row->contentSize();
        // Sets the lock half its width in from the row's right edge: a row of 200 and a lock of 60
        // give x 170.
        lock->setPosition(r.width - lock->contentSize().width / 2, r.height / 2);
        addText(lock, "锁定此属性", 15, {0.5f, 0.5f}, {lock->contentSize().width / 2, lock->contentSize().height / 2});
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, lock);
        menu->setPosition(0, 0);
        row->addChild(menu);
        m_locks.push_back(lock);
    }
    GxMenuEx* buttons = GxMenuEx::create(m_nPriority - 10);
    // The braced list needs tuples of one identical type, so both x values must stay floats;
    // writing 15 for 15.0f would not compile.
    for (auto [caption, action, x] : {std::tuple{"培  养", &cultivateLayer::Cultivate, 15.0f},
                                      std::tuple{"保  存", &cultivateLayer::Save, 545.0f}}) {
        eng::MenuItemImage* b = eng::MenuItemImage::create("ui/public/ui_btn_n.png", "ui/public/ui_btn_t.png", this, action);
        if (!b) continue;
        b->setAnchorPoint({0, 0});
        b->setPosition(x, 5);
        addText(b, caption, 20, {0.5f, 0.5f}, {b->contentSize().width / 2, b->contentSize().height / 2});
        buttons->addChild(b);
    }
    buttons->setPosition(0, 0);
    addChild(buttons, 2);
    addText(this, "说明：每次培养消耗10元宝；                \n每次锁定消耗一个培养锁", 15, {0, 0}, {115, 10});
    // The caption is a child of the plate and is left out when the plate's picture is missing.
    if (eng::Sprite* plate = kit::addSprite(this, "ui/ui_label_pet.png", {0, 0}, {size.width / 2 + 10, 10}))
        addText(plate, "当前元宝：", 20, {0, 0.5f}, {5, plate->contentSize().height / 2});
    return true;
}

void cultivateLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void cultivateLayer::ShowPetInfo(eng::Ref* sender) {
    auto* cell = dynamic_cast<eng::Node*>(sender);
    // With three rows only 0 to 2 pass. A rejected tap returns before anything changes, so the pad
    // keeps the pet shown before.
    if (!cell || cell->userInt() < 0 || static_cast<size_t>(cell->userInt()) >= m_rows.size()) return;
    m_bClickCell = true;
    if (m_nCurrent >= 0)
        for (eng::MenuItemSprite* lock : m_locks)
            if (lock->tag() == kLockedTag) kit::removeTagged(lock, fp::kMarkTag);
    m_nCurrent = static_cast<int>(cell->userInt());
    // Values and labels are paired by position, and the loop stops at the shorter list. With six
    // labels and four values, the last two labels would keep their old text.
    const std::vector<int32_t> values = fp::padValues(m_rows[static_cast<size_t>(m_nCurrent)]);
    for (size_t i = 0; i < m_values.size() && i < values.size(); ++i)
        if (m_values[i]) m_values[i]->setString(std::to_string(values[i]));
}

// Toggles one lock. The button's tag holds the state and the mark is only its picture, so the two
// are changed together here.
void cultivateLayer::LockAttr(eng::Ref* sender) {
    auto* lock = dynamic_cast<eng::Node*>(sender);
    if (!lock || !m_bClickCell) return;
    if (lock->tag() == kLockedTag) {
        kit::removeTagged(lock, fp::kMarkTag);
        lock->setTag(0);
        return;
    }
    const eng::Size s = lock->contentSize();
    // The mark carries fp::kMarkTag because the removal above finds it by that tag.
    kit::addSprite(lock, fp::kMark, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1, fp::kMarkTag);
    lock->setTag(kLockedTag);
}

void cultivateLayer::Cultivate(eng::Ref*) { eng::log("cultivate"); }
void cultivateLayer::Save(eng::Ref*) { eng::log("save"); }
