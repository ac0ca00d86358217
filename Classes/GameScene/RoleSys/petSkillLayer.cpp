/*
 * Draws the pet's skill slots from the shared skill list and the skill books from the bag, and
 * turns button presses into requests. The slot sprites are made once by buildSlots; fillSlots then
 * redraws their contents on each pet_skill notification, slot i showing row i. A press goes
 * through OperatePetSkill, which remembers the slot in m_nSelected and sends the request;
 * WashPetSkillResult later applies the answer to that same slot. The book list is thrown away and
 * rebuilt as a whole, so pointers into it must be reset with it.
 */
#include "GameScene/RoleSys/petSkillLayer.h"

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/ScrollView.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr uint16_t kSkillRequest = 0x0276;
// Operation codes put into the request; the answer carries an operation too, and its cases 1 and 3
// in WashPetSkillResult are these two.
constexpr uint32_t kForget = 1, kUnlock = 3;
constexpr const char* kFrame = "ui/public/ui_frame_yellow.png";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
OwnedList<pet_skill_res_s>* rows() { return store()->getPetSkillResVec(); }

// The pointer is borrowed from the shared list, so use it at once and do not keep it. An index
// outside the list, including the initial -1 of m_nSelected, gives null.
pet_skill_res_s* row(int index) {
    if (index < 0 || static_cast<size_t>(index) >= rows()->size()) return nullptr;
    return (*rows())[static_cast<size_t>(index)].get();
}

std::string goodsCell(uint32_t goodsId, const char* column) {
    const char* cell = csv_data_fid(store()->getGoodTable(), std::to_string(goodsId).c_str(), column);
    return cell ? cell : "";
}

// Both ends of the range count as books: types 40 and 49 pass, 39 and 50 do not.
bool isBook(uint32_t goodsId) {
    const int type = csv_int_fid(store()->getGoodTable(), std::to_string(goodsId).c_str(), "prop_type", 0);
    return type >= 40 && type <= 49;
}

// "0%宠物攻击转化为角色攻击": the row's percentage field ÷ 100, 55 above 100.
std::string describe(const pet_skill_res_s& skill) {
    // Integer division drops the rest: 1250 gives 12 and 10099 gives 100, which still passes,
    // while 10100 gives 101 and is therefore shown as 55.
    uint32_t percent = skill.percent / 100;
    if (percent > 100) percent = 55;
    // The remainder keeps the index below the attribute count whatever number the row holds.
    const char* attribute = gk::attributeName(static_cast<int>(skill.attribute % gk::kPetAttributeCount));
    char text[128];
    std::snprintf(text, sizeof text, "%u%%%s%s%s%s", percent, "宠物", attribute, "转化为角色", attribute);
    return text;
}

}  // namespace

petSkillLayer* petSkillLayer::create(eng::Size size, int priority, const std::string& texture) {
    return eng::initAndAutorelease(new petSkillLayer, &petSkillLayer::initWithTexture, size, priority, texture);
}

// The notification centre was given this object's address, so it has to forget it before the
// object is gone; a later post would otherwise call into freed memory.
petSkillLayer::~petSkillLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool petSkillLayer::initWithTexture(eng::Size size, int priority, const std::string& texture) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    // The frames below are looked up by name, so the sheet has to be there first.
    gk::ensurePetSheet();
    eng::Node* batch = pet_pages::addBatch(this, texture);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &petSkillLayer::fillSlots, "pet_skill");
    centre.addObserver(this, &petSkillLayer::WashPetSkillResult, "wash_pet_result");
    gk::addFrame(batch, "skill_title_1.png", {0.5f, 0}, {265, 370});
    gk::addFrame(batch, "growth_attr_bg.png", {0.5f, 0}, {265, 25});
    kit::addSprite(this, pet_pages::kDivider, {0, 0}, {467, 17});
    gk::addFrame(batch, "skill_title_2.png", {0.5f, 0}, {595, 370});
    gk::addFrame(batch, "pet_skill_bg.png", {0.5f, 0}, {595, 25});
    buildSlots();
    // The slots must exist before they are filled. With no rows yet, or more than ten, they stay
    // bare until a pet_skill notification calls fillSlots, which itself reads only the first ten
    // rows.
    if (!rows()->empty() && rows()->size() <= kSlotCount) fillSlots();
    buildBooks();
    return true;
}

void petSkillLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

eng::Sprite* petSkillLayer::slot(int index) const {
    return index >= 0 && index < kSlotCount ? m_slots[index] : nullptr;
}

void petSkillLayer::buildSlots() {
    GridView* grid = gk::grid(1, {415, 80}, GridCellMargin{0, 0, -15, 0, 7, 7});
    if (!grid) return;
    for (eng::Sprite*& cell : m_slots) {
        cell = eng::Sprite::createWithSpriteFrameName("skill_list_bg.png");
        // If the frame is missing, an empty sprite takes its place so that the slot can still hold
        // its contents. Such a sprite has no width, and the next line then gives it the grid's
        // cell size of 415 by 80.
        if (!cell) cell = eng::Sprite::create();
        cell->setContentSize(cell->contentSize().width > 0 ? cell->contentSize() : eng::Size{415, 80});
        grid->addGridCell(cell);
    }
    gk::addVerticalScroll(this, grid, {410, 325}, m_nPriority - 1, {55, 35}, 100);
}

void petSkillLayer::fillSlots(const eng::NotificationPayload&) {
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[i]) fillSlot(m_slots[i], i);
}

// Starts from an empty cell, so it can be repeated on the same slot without piling up children. A
// missing row or state 1 leaves the slot bare, state 0 gives only the unlock button, and other
// states show the learnt book with a forget button.
void petSkillLayer::fillSlot(eng::Sprite* cell, int index) {
    cell->removeAllChildren(true);
    const pet_skill_res_s* skill = row(index);
    if (!skill || skill->state == 1) return;
    if (skill->state == 0) return addSlotButton(cell, index, "ui/public/ui_btn_shortGray2.png", "解锁");
    // Goods ids from 90000 to 100000, both included, are drawn; with an id outside that range the
    // slot stays bare and gets no button.
    if (skill->book_goods_id < 90000 || skill->book_goods_id > 100000) return;
    const float middle = cell->contentSize().height / 2;
    const std::string icon = goodsCell(skill->book_goods_id, "prop_icon");
    if (eng::Sprite* picture = kit::tableSprite("icon/" + icon)) {
        picture->setAnchorPoint({0, 0.5f});
        picture->setPosition(10, middle);
        cell->addChild(picture);
    }
    kit::addLabel(cell, goodsCell(skill->book_goods_id, "prop_name"), 16, kit::kYellow, {0, 0.5f}, {77, 55});
    kit::addLabel(cell, describe(*skill), 15, kit::kWhite, {0, 0.5f}, {77, 25});
    addSlotButton(cell, index, "ui/public/ui_btn_shortBlue2.png", "遗忘");
}

void petSkillLayer::addSlotButton(eng::Sprite* cell, int index, const char* picture, const char* caption) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return;
    const eng::Size s = normal->contentSize();
    // The pressed picture shrinks to nine tenths and is anchored at its middle, so it contracts
    // around the centre of the button and not towards a corner.
    pressed->setScale(0.9f);
    eng::MenuItemSprite* button = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &petSkillLayer::OperatePetSkill);
    pressed->setAnchorPoint({0.5f, 0.5f});
    pressed->setPosition(s.width / 2, s.height / 2);
    kit::addLabel(normal, caption, 20, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    kit::addLabel(pressed, caption, 21, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    button->setAnchorPoint({0, 0.5f});
    button->setPosition(325, cell->contentSize().height / 2);
    // Two tags are in play: the button carries the slot index, which OperatePetSkill reads back,
    // while the menu around it carries kButtonTag, by which the whole button can be removed from
    // the cell.
    button->setTag(index);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority, button);
    menu->setPosition(0, 0);
    cell->addChild(menu, 0, kButtonTag);
}

void petSkillLayer::OperatePetSkill(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    const pet_skill_res_s* skill = button ? row(button->tag()) : nullptr;
    if (!skill) return;
    // The slot is noted before sending because the answer is applied to m_nSelected.
    m_nSelected = button->tag();
    const pet_skill_op_req_s req{skill->state != 0 ? kForget : kUnlock, 0, store()->getPlayer()->role_id};
    kit::sendRequest(kSkillRequest, &req, kPetSkillOpReqDesc);
}

void petSkillLayer::buildBooks() {
    kit::removeTagged(this, kBookListTag);
    // The selection frame is a child of a book icon and went away with the old list. Without this
    // reset ShowPropInfo would call removeFromParent on a dead sprite at the next tap.
    m_pSelection = nullptr;
    m_pBooks = gk::grid(2, {62, 62}, GridCellMargin{0, 0, -3, 0, 25, 25});
    if (!m_pBooks) return;
    int listed = 0;
    for (const auto& goods : *store()->getBagGoodsVec()) {
        // Only books that got an icon are counted, so one whose icon could not be made does not
        // use up one of the ten places.
        if (listed >= kBookCount) break;
        if (!goods || !isBook(goods->goods_id)) continue;
        eng::MenuItemSprite* icon = gk::goodsIcon(goods->goods_id, this, eng::sel(&petSkillLayer::ShowPropInfo));
        if (!icon) continue;
        ++listed;
        eng::Node* cell = eng::Node::create();
        cell->setContentSize({62, 62});
        icon->setPosition(31, 31);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, icon);
        menu->setPosition(0, 0);
        cell->addChild(menu);
        m_pBooks->addGridCell(cell);
    }
    gk::addVerticalScroll(this, m_pBooks, {180, 325}, m_nPriority - 1, {520, 35}, 100, kBookListTag);
}

std::vector<uint32_t> petSkillLayer::books() const {
    std::vector<uint32_t> out;
    for (int i = 0; m_pBooks && i < m_pBooks->getGridCellAmout(); ++i)
        for (eng::Node* menu : m_pBooks->getGridCellAtIndex(i)->children())
            for (eng::Node* item : menu->children()) out.push_back(static_cast<uint32_t>(item->userInt()));
    return out;
}

void petSkillLayer::ShowPropInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // The frame of the icon tapped before is taken off first, so a single icon is framed at a
    // time.
    if (m_pSelection) m_pSelection->removeFromParent(true);
    const eng::Size s = item->contentSize();
    m_pSelection = kit::addSprite(item, kFrame, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 200);
    eng::Node* p = parent();
    if (!p) return;
    PropTipsLayer* tips = PropTipsLayer::create(pet_pages::kPropTipsSize, m_nPriority, static_cast<int>(item->userInt()),
                                                PropTipsLayer::kModePetSkill);
    if (!tips) return;
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({0.5f, 0.5f});
    const eng::Vec2 centre = kit::screenCentreIn(nullptr);
    // The tips are added to the parent and not to this page, so the screen point, 25 below the
    // centre, is converted into the parent's coordinates.
    tips->setPosition(p->convertToNodeSpace({centre.x, centre.y - 25}));
    p->addChild(tips, 200);
}

void petSkillLayer::WashPetSkillResult(const eng::NotificationPayload& payload) {
    const auto* posted = static_cast<const wash_skill_res_s*>(payload.pointer());
    if (!posted) return;
    const wash_skill_res_s res = *posted;  // the answer lives only while the post runs
    if (res.result != 0) return social_requests::postTip("失败！");
    // Looked up afresh and possibly null if the list has become shorter, hence the checks in the
    // cases below.
    pet_skill_res_s* selected = row(m_nSelected);
    switch (res.operation) {
        case 1:
            if (selected) selected->state = 1;
            break;
        case 2:
            // Lists the books again from the bag as it now stands, so one that has left the bag is
            // no longer shown.
            buildBooks();
            social_requests::postTip("技能装备成功!");
            break;
        case 3:
            if (selected) selected->state = 1;
            // A locked slot holds nothing but its button, so removing that one child already makes
            // it look like an empty slot.
            if (eng::Sprite* cell = slot(m_nSelected)) kit::removeTagged(cell, kButtonTag);
            social_requests::postTip("技能栏开启成功！");
            break;
        default: break;
    }
}
