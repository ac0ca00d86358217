/*
 * Shows the player's pet in its current appearance and lets the player preview the listed ones and
 * ask for one. Two pushes feed it: the pet attributes redraw the preview through refreshPet, and
 * the appearance list rebuilds the grid through CreatePetFaceList. A tapped icon reaches
 * ShowPetFace, which records its id and previews it; the button reaches ReplacePetFace, which
 * looks that id up in the store again before sending. The rows belong to the store, and building
 * the grid writes ids and needed counts into them, which the later fragment check reads.
 */
#include "GameScene/RoleSys/petAppearanceLayer.h"

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/pet.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetPages.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace gk = growth_kit;

namespace {

constexpr uint16_t kReplaceRequest = 0x0277;
constexpr const char* kFrame = "ui/public/ui_frame_yellow.png";
constexpr eng::Color3B kGrey{166, 166, 166};

struct Idle {
    uint32_t face;
    const char* prefix;
};
// Matched by exact id, so the order of the entries does not matter. An id without an entry gets no
// idle loop in showFace, though its name is still set.
constexpr Idle kIdles[] = {
    {96301, "huxian_9_1_await_r_0"},    {96302, "hudie_43_2_await_r_0"},  {96303, "dafeiji_2_1_await_r_0"},
    {96304, "dafeie_3_1_await_r_0"},    {96305, "zhuzhu_84_1_await_r_0"}, {80006, "houzi_60_1_await_r_0"},
    {96307, "wugui_10_1_await_r_0"},    {96308, "xiaolu_8_1_await_r_0"},  {96309, "jinqianbao_5_1_await_r_0"},
    {96310, "tiangou_7_1_await_r_0"},
};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Appearances outside the listed range are named as the first.
uint32_t namedFace(uint32_t faceId) {
    return faceId >= petAppearanceLayer::kFirstFace && faceId <= petAppearanceLayer::kLastFace
               ? faceId
               : petAppearanceLayer::kFirstFace;
}

// Goes through namedFace first, so an id such as 96400 yields the name of 96301.
std::string faceName(uint32_t faceId) {
    std::string name;
    gk::petFaceName(namedFace(faceId), &name);
    return name;
}

// The pointer is borrowed from the store's list and lasts only as long as that row, so look it up
// for each use and do not keep it. Null means the id is not listed.
pet_facade_s* faceRow(uint32_t faceId) {
    for (auto& row : *store()->getPetFaceResVec())
        if (row && row->face_id == faceId) return row.get();
    return nullptr;
}

}  // namespace

const char* petAppearanceLayer::idlePrefix(uint32_t faceId, int* frames) {
    for (const Idle& idle : kIdles) {
        if (idle.face != faceId) continue;
        *frames = faceId == 96301 || faceId == 96304 || faceId == 96308 ? 3 : 4;
        return idle.prefix;
    }
    return nullptr;
}

petAppearanceLayer* petAppearanceLayer::create(eng::Size size, int priority, const std::string& texture) {
    return eng::initAndAutorelease(new petAppearanceLayer, &petAppearanceLayer::initWithTexture, size, priority,
                                   texture);
}

// The notification centre is shared and was given this page as an observer three times; without
// this it would go on calling a page that no longer exists.
petAppearanceLayer::~petAppearanceLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool petAppearanceLayer::initWithTexture(eng::Size size, int priority, const std::string& texture) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    // The sheet is made ready before the first frame is taken from it below.
    gk::ensurePetSheet();
    eng::Node* batch = pet_pages::addBatch(this, texture);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &petAppearanceLayer::refreshPet, "pet_attr_data");
    centre.addObserver(this, &petAppearanceLayer::CreatePetFaceList, "all_pet_face");
    centre.addObserver(this, &petAppearanceLayer::ignore, "replace_pet_face");

    gk::addFrame(batch, "attribute_showPet_bg.png", {0.5f, 0}, {260, 30});
    m_pName = kit::addLabel(this, "", 19, kit::kYellow, {1, 0.5f}, {270, 375}, 3);
    m_pLevel = kit::addLabel(this, "", 15, kit::kWhite, {0, 0.5f}, {270, 375}, 3);
    kit::addSprite(this, pet_pages::kDivider, {0, 0}, {463, 22});
    gk::addFrame(batch, "appearance_title.png", {0.5f, 0}, {590, 373});
    gk::addFrame(batch, "pet_skill_bg.png", {0.5f, 0}, {590, 30});
    eng::Sprite* normal = eng::Sprite::create("ui/public/ui_btn_blue2.png");
    eng::Sprite* pressed = eng::Sprite::create("ui/public/ui_btn_blue2.png");
    if (normal && pressed) {
        const eng::Size s = normal->contentSize();
        pressed->setScale(1.1f);
        m_pReplace = eng::MenuItemSprite::create(normal, pressed, nullptr, this, &petAppearanceLayer::ReplacePetFace);
        // The pressed picture is centred on the normal one so that it grows evenly on both sides:
        // for a button 100 wide it is 110 wide and stands out 5 left and right.
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        kit::addLabel(normal, "替 换", 20, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        kit::addLabel(pressed, "替 换", 21, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        m_pReplace->setAnchorPoint({0.5f, 0});
        m_pReplace->setPosition(260, 55);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, m_pReplace);
        menu->setPosition(0, 0);
        addChild(menu, 2);
    }
    // Runs after the labels exist, because it fills them from the store without waiting for a
    // push.
    refreshPet();
    const size_t listed = store()->getPetFaceResVec()->size();
    // A list already in the store is drawn at once. An empty one, or one of more than ten rows,
    // leaves the grid to the all_pet_face push.
    if (listed >= 1 && listed <= 10) CreatePetFaceList();
    return true;
}

void petAppearanceLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

void petAppearanceLayer::showFace(uint32_t faceId) {
    // The old idle goes first, so an appearance without frames leaves the place empty instead of
    // showing the previous pet under a new name.
    kit::removeTagged(this, kIdleTag);
    if (m_pName) m_pName->setString(faceName(faceId));
    int frames = 0;
    const char* prefix = idlePrefix(faceId, &frames);
    if (!prefix) return;
    eng::Sprite* idle = gk::loopSprite(gk::framesUntilMissing([&](int i) { return gk::frameName(prefix, i, 1); }, 1,
                                                              frames),
                                       0.2f);
    if (!idle) return;
    idle->setPosition(260, eng::Director::instance().visibleSize().height / 2 - 45);
    addChild(idle, 5, kIdleTag);
}

// Returns the preview to the pet's current appearance but leaves m_bChosen and m_uChosen alone, so
// a push that arrives between the tap and the replace button does not lose the choice.
void petAppearanceLayer::refreshPet(const eng::NotificationPayload&) {
    const player_pet_res_s* pet = store()->getPetAttrRes();
    showFace(pet->face_id);
    if (m_pLevel) m_pLevel->setString("Lv." + std::to_string(pet->level));
}

void petAppearanceLayer::CreatePetFaceList(const eng::NotificationPayload&) {
    // Removing the scroll takes the old icons with it, and with them the selection frame, so both
    // pointers are cleared before anything can use them. The chosen id survives the rebuild, but
    // its frame is not drawn again until the next tap.
    if (m_pScroll) m_pScroll->removeFromParent(true);
    m_pScroll = nullptr;
    m_pSelection = nullptr;
    m_pGrid = gk::grid(2, {62, 62}, GridCellMargin{0, 0, -3, 0, 25, 25});
    if (!m_pGrid) return;
    auto& list = *store()->getPetFaceResVec();
    for (size_t i = 0; i < list.size(); ++i) {
        pet_facade_s* row = list[i].get();
        if (!row) continue;
        eng::Node* cell = eng::Sprite::create();
        cell->setContentSize({62, 62});
        // The first cell starts with a hidden frame, which the first tap removes and replaces with
        // a visible one on the tapped icon.
        if (i == 0) {
            m_pSelection = kit::addSprite(cell, kFrame, {0, 0}, {0, 0});
            if (m_pSelection) m_pSelection->setVisible(false);
        }
        // A row without an id takes one from its position: index 2 becomes 96303. It is written
        // into the store's row, so faceRow finds it under the same id as the icon's tag.
        if (row->face_id == 0) row->face_id = kFirstFace + static_cast<uint32_t>(i);
        row->fragments_needed = kFragmentsNeeded;
        const char* icon = csv_data_fid(store()->getPetFaceTable(), std::to_string(row->face_id).c_str(), "waiguan_icon");
        const std::string file = std::string("icon/petSys/") + (icon ? icon : "");
        // Without a table entry or a picture the cell stays empty and cannot be tapped, but it is
        // still added, so the icons after it keep their places.
        eng::Sprite* normal = icon ? kit::tableSprite(file) : nullptr;
        eng::Sprite* selected = icon ? kit::tableSprite(file) : nullptr;
        if (normal && selected) {
            eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, this, &petAppearanceLayer::ShowPetFace);
            // The tag carries the appearance id; ShowPetFace reads it back and icon() searches by
            // it.
            item->setTag(static_cast<int>(row->face_id));
            item->setPosition(31, 31);
            // The count is left out at exactly ten; a row with 4 fragments shows 4/10.
            if (row->fragments_owned != kFragmentsNeeded)
                kit::addLabel(item, std::to_string(row->fragments_owned) + "/" + std::to_string(row->fragments_needed), 15,
                              kGrey, {0.5f, 0}, {item->contentSize().width / 2, 1});
            GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
            menu->setPosition(0, 0);
            cell->addChild(menu);
        }
        m_pGrid->addGridCell(cell);
    }
    m_pScroll = gk::addVerticalScroll(this, m_pGrid, {180, 325}, m_nPriority - 1, {515, 40}, 100);
}

eng::MenuItemSprite* petAppearanceLayer::icon(uint32_t faceId) const {
    // Goes down from cell to menu to item, since the id tag sits on the item. The grid is tested
    // in the loop condition, so a page without one returns null.
    for (int i = 0; m_pGrid && i < m_pGrid->getGridCellAmout(); ++i)
        for (eng::Node* menu : m_pGrid->getGridCellAtIndex(i)->children())
            if (auto* item = dynamic_cast<eng::MenuItemSprite*>(menu->getChildByTag(static_cast<int>(faceId))))
                return item;
    return nullptr;
}

void petAppearanceLayer::ShowPetFace(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    m_bChosen = true;
    m_uChosen = static_cast<uint32_t>(item->tag());
    // The frame is a child of the icon tapped before, so it is taken off there and a new one is
    // made on this icon. Tapping the same icon twice therefore still leaves one frame.
    if (m_pSelection) m_pSelection->removeFromParent(true);
    const eng::Size s = item->contentSize();
    m_pSelection = kit::addSprite(item, kFrame, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    showFace(m_uChosen);
}

void petAppearanceLayer::ReplacePetFace(eng::Ref*) {
    if (!m_bChosen) return showTip("请选择宠物外观！", 1);
    const pet_facade_s* row = faceRow(m_uChosen);
    // The test for zero matters while fragments_needed is still 0, as 0 >= 0 would otherwise pass.
    // With ten needed, 9 fragments are refused and 10 or more are sent. A row that has left the
    // list gets the same refusal.
    if (row && row->fragments_owned != 0 && row->fragments_owned >= row->fragments_needed) {
        // Only the request goes out here; neither the row nor the preview is changed.
        const pet_face_replace_req_s req{2, m_uChosen, store()->getPlayer()->role_id};
        return kit::sendRequest(kReplaceRequest, &req, kPetFaceReplaceReqDesc);
    }
    showTip("替换失败：碎片数量不足！", 3);
}

void petAppearanceLayer::showTip(const char* text, int kind) {
    // The tip is hung on the parent, above this page, and its position is converted to the
    // parent's space. A page not yet added to a parent shows no tip.
    eng::Node* p = parent();
    if (!p) return;
    UniformTipsLayer* tip = UniformTipsLayer::create(kit::kTipSize, m_nPriority, text, kind);
    if (!tip) return;
    tip->setIgnoreAnchorForPosition(false);
    tip->setAnchorPoint({0.5f, 0.5f});
    tip->setPosition(p->convertToNodeSpace({295, eng::Director::instance().visibleSize().height / 2}));
    p->addChild(tip, 100);
}
