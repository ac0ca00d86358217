/*
 * Draws a player's two talent trees, shows the details of a selected talent, and sends requests to
 * learn one or to reset them all. Texts, icons, limits and conditions come from a table chosen by
 * the player's school, while levels and free points live in the shared GlobalDataMgr store. A tap
 * on an icon selects a talent, the learn button checks the rules and sends the request, and the
 * server's reply, delivered as a notification, updates the store first and the picture after it.
 * Cells are looked up by talent id, and their parts by tag, so that single pieces can be replaced.
 */
#include "GameScene/RoleSys/TalentSys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/bag_talent_requests.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "UIComponent/DialogWarning.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kListBackground = "scene/talentSys/s_talentSys_talentlistBg.png";
constexpr const char* kButton = "ui/public/ui_btn_shortBlue.png";
constexpr const char* kSelectedFrame = "scene/talentSys/s_talentSys_selected.png";
constexpr const char* kDetailBackground = "scene/talentSys/s_talentSys_msgBg.png";
constexpr const char* kDetailDivider = "scene/talentSys/s_talentSys_detailBgDivider.png";
constexpr const char* kUpArrow = "scene/equipsys/s_equip_bg_upArrow.png";
constexpr const char* kWarningPicture = "ui/public/ui_bg_warningBg.png";
constexpr eng::Color3B kCostColour{250, 205, 52};
constexpr int kWarningZ = 100;
constexpr size_t kTextBytes = 255;  // a description and its column list are cut to this

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
const char* text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }
// Ids start at 1; 0 is used for "nothing selected" and for "no condition".
bool validId(int id) { return id >= 1 && id <= TalentSys::kTalentCount; }

}  // namespace

TalentSys* TalentSys::create(int priority, eng::Node* owner) {
    return eng::initAndAutorelease(new TalentSys, &TalentSys::initWithOwner, priority, owner);
}

TalentSys::~TalentSys() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    // The sheet's frames are dropped before the purge, so that they no longer hold on to its
    // texture.
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool TalentSys::initWithOwner(int priority, eng::Node* owner) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    m_owner = owner;
    // Loaded before the pictures below are made; the destructor removes the same sheet.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &TalentSys::handlerLearnRes, "talentLearnResPacketRcv");
    centre.addObserver(this, &TalentSys::handlerResetRes, "talentResetResPacketRcv");
    setTouchEnabled(true);

    kit::addSprite(this, kListBackground, {0, 0}, {40, 10}, -2);
    kit::addSprite(this, kListBackground, {0, 0}, {250, 10}, -2);
    const int school = store()->getPlayer()->job;
    // A school other than 1 or 2 leaves the table null. buildCells then makes no cells, and no
    // talent is selected at the end.
    m_pTable = school == 1 ? store()->getTalentHuaShanTable() : school == 2 ? store()->getTalentRiYueTable() : nullptr;

    struct ButtonSpec {
        eng::Vec2 position;
        const char* key;
        void (TalentSys::*action)(eng::Ref*);
    };
    for (const ButtonSpec& b : {ButtonSpec{{502, 31}, "resetTalent", &TalentSys::resetTalent},
                                ButtonSpec{{624, 31}, "learnTalent", &TalentSys::learnTalent}}) {
        eng::Sprite* normal = eng::Sprite::create(kButton);
        eng::Sprite* pressed = eng::Sprite::create(kButton);
        if (!normal || !pressed) continue;
        pressed->setScale(0.8f);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, b.action);
        const eng::Size s = normal->contentSize();
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        // The label is a child of the item, not of either picture, so one label serves both states
        // and keeps its size when the pressed picture shrinks.
        kit::addLabel(item, text(b.key), 20, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 5);
        item->setAnchorPoint({0.5f, 0.5f});
        // The item sits at its menu's origin, so the menu's position is the centre of the button.
        item->setPosition(0, 0);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(b.position);
        addChild(menu, 3);
    }
    // School 2 has its own pair of headings; other values get the second pair.
    const char* first = school == 2 ? "scene/talentSys/s_talentSys_fire.png" : "scene/talentSys/s_talentSys_solitary.png";
    const char* second = school == 2 ? "scene/talentSys/s_talentSys_body.png" : "scene/talentSys/s_talentSys_daisy.png";
    kit::addSprite(this, first, {0.5f, 0.5f}, {141, 358});
    kit::addSprite(this, second, {0.5f, 0.5f}, {351, 358});

    buildCells();

    if (eng::Sprite* board = kit::addSprite(this, kDetailBackground, {0, 0}, {458, 59})) {
        const float middle = board->contentSize().width / 2;
        for (float y : {238.0f, 180.0f, 50.0f}) kit::addSprite(board, kDetailDivider, {0.5f, 0.5f}, {middle, y});
    }
    // Created empty and found again by its tag: updatePoints writes the text both here and after
    // replies.
    kit::addLabel(this, "", 18, kit::kWhite, {0, 0}, {490, 78}, 5, kPointsTag);
    updatePoints();
    for (int tree = 0; tree < 2; ++tree) {
        const float c = tree == 0 ? 141 : 346;
        // The second tree repeats the small arrows 205 further right, so the one at x 203 appears
        // again at x 408.
        const float o = tree == 0 ? 0 : 205;
        for (float y : {313.0f, 228.0f, 137.0f, 47.0f})
            kit::addSprite(this, "scene/talentSys/s_talentSys_6arrow.png", {0.5f, 0.5f}, {c, y}, -1);
        for (float y : {275.0f, 185.0f, 95.0f})
            kit::addSprite(this, "scene/talentSys/s_talentSys_1arrow.png", {0.5f, 0.5f}, {146 + o, y}, -1);
        for (eng::Vec2 p : {eng::Vec2{203, 275}, eng::Vec2{80, 188}, eng::Vec2{203, 95}})
            kit::addSprite(this, "scene/talentSys/s_talentSys_2arrow.png", {0.5f, 0.5f}, {p.x + o, p.y}, -1);
    }
    // Holds what drawDetail adds, so that showDetail can clear it in one call. It must exist
    // before showDetail(1) below.
    m_pDetail = eng::Node::create();
    addChild(m_pDetail, 6);
    // Talent 1 is preselected if it has a cell; otherwise m_nSelected is left alone.
    if (cellOf(1)) showDetail(1);
    return true;
}

void TalentSys::onExit() {
    // Observers are added in initWithOwner and not on entering, so once the layer has left the
    // scene it gets no more replies.
    eng::NotificationCenter::shared().removeAllObservers(this);
    setTouchEnabled(false);
    eng::Layer::onExit();
}

void TalentSys::registerWithTouchDispatcher() {
    // The false argument means that touches taken by this layer are not swallowed.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

// --- the table and the list ---

const char* TalentSys::cell(int id, const char* column) const {
    const std::string key = std::to_string(id);
    return csv_data_fid(m_pTable, key.c_str(), column);
}

TalentSys::Condition TalentSys::condition(int id, const char* column) const {
    Condition c;
    // The value has the form "id#level": "3#5" gives id 3 and level 5, as atoi stops at the '#'. A
    // plain "0" gives id 0, which means no condition. A missing value or a missing '#' leaves the
    // defaults.
    const char* value = cell(id, column);
    if (!value) return c;
    c.id = std::atoi(value);
    if (const char* hash = std::strchr(value, '#')) c.level = std::atoi(hash + 1);
    return c;
}

talent_base_res* TalentSys::entryOf(int id) const {
    // Null entries are skipped, and with duplicate ids the last one wins. The pointer belongs to
    // the store's list and must not be deleted.
    talent_base_res* found = nullptr;
    for (const auto& entry : *store()->getPlayerTalentList())
        if (entry && entry->talent_id == static_cast<uint32_t>(id)) found = entry.get();
    return found;
}

int TalentSys::levelOf(int id) const {
    const talent_base_res* entry = entryOf(id);
    return entry ? entry->level : 0;
}

bool TalentSys::isTalentReachTopLevel(int id) {
    const char* top = cell(id, "tianf_maxlv");
    if (!top) return false;
    const talent_base_res* entry = entryOf(id);
    const int value = std::atoi(top);
    // The level must equal the maximum exactly. A talent without an entry counts as level 0, so it
    // is at the top just when the maximum is 0. A missing maximum gives false.
    return entry ? entry->level == value : value == 0;
}

bool TalentSys::isTalentPreConditionsAreMet(int id) {
    // Both members are overwritten on each call, so they describe the talent checked last, not
    // necessarily the selected one.
    m_condA = condition(id, "tianf_tiaoja");
    m_condB = condition(id, "tianf_tiaojb");
    // Talents 1 and 9 are the roots of the two trees and lock each other. Talent 1 is open while 9
    // has no level, or once 16, at the end of the other tree, is at its maximum. With 9 at level 2
    // and 16 unfinished, 1 is closed. The next line mirrors this with 8.
    if (m_condA.id == 0 && id == 1) return levelOf(9) == 0 || isTalentReachTopLevel(16);
    if (m_condA.id == 0 && id == 9) return levelOf(1) == 0 || isTalentReachTopLevel(8);
    // Other talents need condition A, and B as well if it has an id. For "3#5", talent 3 at level
    // 4 fails and at level 5 passes. An A of id 0 finds no entry in an ordinary list, so the
    // answer is false.
    const talent_base_res* a = entryOf(m_condA.id);
    if (!a || a->level < m_condA.level) return false;
    if (m_condB.id == 0) return true;
    const talent_base_res* b = entryOf(m_condB.id);
    return b && b->level >= m_condB.level;
}

bool TalentSys::isTalentPointEnough() { return store()->getPlayerTalentPointStruct()->free_points > 0; }

bool TalentSys::isReadyToLearn() {
    // The same rules as in learnTalent, but without dialogs and without looking at a pending
    // request.
    return m_nSelected != 0 && isTalentPointEnough() && !isTalentReachTopLevel(m_nSelected) &&
           isTalentPreConditionsAreMet(m_nSelected);
}

// --- cells ---

void TalentSys::buildCells() {
    GridCellMargin margin;
    margin.left = 7;
    margin.columnGap = 55;
    margin.rowGap = 20;
    for (int tree = 0; tree < 2; ++tree) {
        GridView* grid = GridView::create();
        grid->setColumnNum(2);
        grid->setGridCellSize({69, 68});
        grid->setMargin(margin);
        grid->setPosition(tree == 0 ? 44 : 249, 352);
        addChild(grid, 1);
        (tree == 0 ? m_pFirstGrid : m_pSecondGrid) = grid;
    }
    // The grids are created even without a table, so both grid pointers are set; they just stay
    // empty.
    if (!m_pTable) return;
    for (int id = 1; id <= kTalentCount; ++id) {
        // Cells are made for talents in the player's list, including those at level 0. A talent
        // not in the list at this point gets no cell.
        if (!entryOf(id)) continue;
        if (eng::Node* c = buildCell(id)) {
            (id <= kTreeSize ? m_pFirstGrid : m_pSecondGrid)->addGridCell(c);
            m_cells[id] = c;
        }
    }
}

eng::Node* TalentSys::buildCell(int id) {
    const char* icon = cell(id, "tianf_icon");
    if (!icon || !*icon) {
        eng::log("talent icon file path empty !");
        return nullptr;
    }
    // A sprite without a picture serves as container; its size matches the grid cell size set in
    // buildCells.
    eng::Sprite* c = eng::Sprite::create();
    c->setAnchorPoint({0, 0});
    c->setTag(id);
    c->setContentSize({69, 68});
    setIcon(c, id, isTalentPreConditionsAreMet(id));
    setLevelLabel(c, id);
    // The frame is built hidden, and showDetail turns it on and off through its tag.
    if (eng::Sprite* frame = kit::addSprite(c, kSelectedFrame, {0, 0}, {2, 2}, 100, kFrameTag)) frame->setVisible(false);
    return c;
}

void TalentSys::setIcon(eng::Node* c, int id, bool normal) {
    if (!c) return;
    const char* icon = cell(id, "tianf_icon");
    // Records the requested state before the pictures load, so isIconNormal can say true even when
    // no icon could be drawn.
    m_normalIcons[id] = normal;
    // Replaces the icon's menu alone; the level label and the selection frame have other tags and
    // stay.
    kit::removeTagged(c, kMenuTag);
    if (!icon) return;
    // An icon value of "12" gives "icon/12.png" when normal and "icon/hui_12.png" otherwise. Both
    // kinds keep the tap action, so the details of a closed talent can still be read.
    const std::string file = std::string(normal ? "icon/" : "icon/hui_") + icon + ".png";
    eng::Sprite* image = kit::tableSprite(file);
    eng::Sprite* selected = kit::tableSprite(file);
    if (!image || !selected) return;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(image, selected, nullptr, this, &TalentSys::showTalentDetail);
    item->setTag(kItemTag);
    item->setUserInt(id);
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    // One step ahead of the learn and reset menus, which use m_nPriority itself.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, item);
    menu->setPosition(0, 0);
    c->addChild(menu, 1, kMenuTag);
}

void TalentSys::setLevelLabel(eng::Node* c, int id) {
    if (!c) return;
    kit::removeTagged(c, kLevelTag);
    const char* top = cell(id, "tianf_maxlv");
    // Level 2 of 5 is shown as "2/5"; a missing maximum is shown as 0.
    const std::string shown = std::to_string(levelOf(id)) + "/" + std::to_string(top ? std::atoi(top) : 0);
    kit::addLabel(c, shown, 18, kit::kWhite, {0.5f, 0}, {25, 0}, 5, kLevelTag);
}

void TalentSys::updateTalentIcon(eng::Node* c, int id, int mode) {
    // Mode 0 makes all but the roots normal, other modes make the roots alone normal. The reset
    // uses mode 1, since with all levels at 0 the two roots are the places to start from.
    const bool root = id == 1 || id == 9;
    setIcon(c, id, mode == 0 ? !root : root);
}

eng::Node* TalentSys::cellOf(int id) const {
    auto it = m_cells.find(id);
    return it == m_cells.end() ? nullptr : it->second;
}

bool TalentSys::isIconNormal(int id) const {
    auto it = m_normalIcons.find(id);
    return it != m_normalIcons.end() && it->second;
}

eng::TextLabel* TalentSys::pointsLabel() const { return dynamic_cast<eng::TextLabel*>(getChildByTag(kPointsTag)); }

eng::Node* TalentSys::detail(int tag) const { return m_pDetail ? m_pDetail->getChildByTag(tag) : nullptr; }

// --- the detail view ---

void TalentSys::showTalentDetail(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const intptr_t id = item->userInt();
    if (id > 100000) eng::log("talentId error !!!!! %d", static_cast<int>(id));
    // Stops a bad id before it can become the selection, which learnTalent would later send.
    if (!validId(static_cast<int>(id))) return;
    showDetail(static_cast<int>(id));
}

void TalentSys::showDetail(int id) {
    if (m_pDetail) m_pDetail->removeAllChildren(true);
    // The old frame must be hidden before m_nSelected changes, as that is how the old cell is
    // found. On the first call the selection is still 0 and no cell matches.
    if (eng::Node* old = cellOf(m_nSelected))
        if (eng::Node* frame = old->getChildByTag(kFrameTag)) frame->setVisible(false);
    m_nSelected = id;
    m_nSelectedLevel = levelOf(id);
    eng::log("gCrtTalentId %d", id);
    // If a required table cell is missing, the talent stays selected, but neither the warning nor
    // the frame appears.
    if (!drawDetail(id)) return;
    if (!isTalentPreConditionsAreMet(id)) setWarningDialog(text("talentPreconditionsAreNotMet"), 1);
    if (eng::Node* c = cellOf(id))
        if (eng::Node* frame = c->getChildByTag(kFrameTag)) frame->setVisible(true);
}

std::string TalentSys::description(int id) const {
    const char* describe = cell(id, "tianf_describe");
    const char* columns = cell(id, "tianf_ziduan");
    if (!describe || !columns) return {};
    std::string shown(describe, std::min(std::strlen(describe), kTextBytes));
    // A list of column names separated by '*'. They are used in order, and each one fills the
    // first placeholder still left in the text.
    std::string list(columns, std::min(std::strlen(columns), kTextBytes));
    const std::string placeholder = text("#");
    size_t start = 0;
    // Using <= lets the loop look at the piece after a trailing '*'; that piece is empty and is
    // skipped. At the end of the list, start becomes size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find('*', start);
        if (end == std::string::npos) end = list.size();
        const std::string column = list.substr(start, end - start);
        start = end + 1;
        if (column.empty()) continue;
        const char* value = cell(id, column.c_str());
        if (!value) {
            eng::log("talent gain error !!!!");
            break;
        }
        int number = std::atoi(value);
        // Values of 100 and more are shown in hundredths, rounded down: 250 becomes 2, while 99
        // stays 99.
        if (number > 99) number /= 100;
        // Searching for an empty string would succeed at position 0 and put the number in front of
        // the text, so an empty placeholder counts as not found.
        const size_t at = placeholder.empty() ? std::string::npos : shown.find(placeholder);
        if (at == std::string::npos) {
            eng::log("replace str error ~~~~~~");
            // Stops at the first failure; numbers already filled in are kept.
            break;
        }
        shown.replace(at, placeholder.size(), std::to_string(number));
    }
    return shown;
}

bool TalentSys::drawDetail(int id) {
    eng::Node* d = m_pDetail;
    // Draws from the picture downwards, giving children the tags 0 to 8 that detail() looks up. A
    // missing picture, name, maximum or cost returns false and leaves what was drawn so far. The
    // big picture is read by column index, the other cells by column name.
    const char* picture = csv_data_id(m_pTable, std::to_string(id).c_str(), 10);
    if (!picture) {
        eng::log("csv icon path error !");
        return false;
    }
    if (eng::Sprite* big = kit::tableSprite(std::string("icon/") + picture + ".png")) {
        big->setPosition(470, 300);
        big->setAnchorPoint({0, 0});
        d->addChild(big, 0, 0);
    }
    const char* name = cell(id, "tianf_name");
    if (!name) {
        eng::log("csv talent name error !");
        return false;
    }
    kit::addLabel(d, name, 18, kit::kWhite, {0, 0}, {552, 342}, 0, 1);
    const char* top = cell(id, "tianf_maxlv");
    if (!top) {
        eng::log("csv talent max level ptr ERROR !!!!!!!");
        return false;
    }
    kit::addLabel(d, std::string(text("talentLevel")) + " : " + std::to_string(levelOf(id)) + "/" + top, 18,
                  kit::kWhite, {0, 0}, {550, 308}, 0, 2);
    kit::addSprite(d, kUpArrow, {0, 0}, {472, 269}, 0, 3);
    if (eng::TextLabel* describe = kit::label(description(id), 18, kit::kWhite, {0, 1}, {168, 52}))
        d->addChild(describe, 0, 4), describe->setPosition(487, 290);
    const char* cost = cell(id, "tianf_dianshu");
    if (!cost) {
        eng::log("upgradeCost NULL");
        return false;
    }
    kit::addLabel(d, std::string(text("talentUpgradeCost")) + cost, 18, kCostColour, {0, 0}, {493, 115}, 0, 8);
    const char* a = cell(id, "tianf_tiaoja");
    const char* b = cell(id, "tianf_tiaojb");
    if (!a) eng::log("talentUpgradeRequirementA error ~~~~");
    if (!b) eng::log("talentUpgradeRequirementB error ~~~~");
    // Absent conditions are not an error, so the result is true from here on. B is drawn only when
    // A exists and its talent has a name.
    if (!a || std::strcmp(a, "0") == 0) return true;
    const Condition condA = condition(id, "tianf_tiaoja");
    const Condition condB = condition(id, "tianf_tiaojb");
    kit::addLabel(d, text("talentUpgradeConditions"), 18, kit::kWhite, {0, 0}, {476, 201}, 0, 5);
    const char* nameA = cell(condA.id, "tianf_name");
    if (!nameA) return true;
    kit::addLabel(d, std::string(nameA) + text("talentLevel") + std::to_string(condA.level), 18, kit::kWhite, {0, 0},
                  {476, 171}, 0, 6);
    if (!b || std::strcmp(b, "0") == 0) return true;
    const char* nameB = cell(condB.id, "tianf_name");
    if (!nameB) return true;
    kit::addLabel(d, std::string(nameB) + text("talentLevel") + std::to_string(condB.level), 18, kit::kWhite, {0, 0},
                  {476, 141}, 0, 7);
    return true;
}

// --- learning and resetting ---

void TalentSys::learnTalent(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const int id = m_nSelected;
    // While a learn request is pending, further taps make the click sound and nothing else.
    if (id == 0 || m_learn.pending()) return;
    // The lock between the trees is tested first, so a player with no points left is still told
    // about the conditions rather than the points. The remaining order decides which one of
    // several reasons is shown.
    if ((id == 1 && levelOf(9) > 0 && !isTalentReachTopLevel(16)) ||
        (id == 9 && levelOf(1) > 0 && !isTalentReachTopLevel(8)))
        return setWarningDialog(text("talentPreconditionsAreNotMet"), 1);
    if (!isTalentPointEnough()) return setWarningDialog(text("talentPointNotEnough"), 1);
    if (isTalentReachTopLevel(id)) return setWarningDialog(text("talentReachTop"), 1);
    if (!isTalentPreConditionsAreMet(id)) return setWarningDialog(text("talentPreconditionsAreNotMet"), 1);
    sendLearnReq();
}

void TalentSys::resetTalent(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    sendTalentResetReq();
}

void TalentSys::sendLearnReq() {
    // If begin refuses, nothing is sent; the reset request is guarded in the same way.
    if (!m_learn.begin(kLearnRequest)) return;
    talent_learn_req_s req{store()->getPlayer()->role_id, static_cast<uint16_t>(m_nSelected)};
    kit::sendRequest(kLearnRequest, &req, kTalentLearnReqDesc);
}

void TalentSys::sendTalentResetReq() {
    if (!m_reset.begin(kResetRequest)) return;
    talent_reset_req_s req{store()->getPlayer()->role_id};
    kit::sendRequest(kResetRequest, &req, kTalentResetReqDesc);
}

void TalentSys::handlerLearnRes(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const talent_learn_res_s*>(payload.pointer());
    if (!reply) return;
    const int id = reply->talent_id;
    if (!validId(id)) return;
    const int level = reply->level;
    talent_base_res* entry = entryOf(id);
    // The server refuses by answering the level the talent already has.
    if (level <= (entry ? entry->level : 0)) {
        updatePoints();
        // The points are refreshed first, because this return skips the rest of the update. A
        // talent at level 3 answered with 3 or less ends up here.
        return UniformTipsLayer::postToHud(UniformTipsLayer::kRefused);
    }
    if (!entry) {
        // A first level needs a new entry. The list holds unique_ptrs, so growing it does not move
        // entries that others point to.
        store()->getPlayerTalentList()->push_back(std::make_unique<talent_base_res>(talent_base_res{
            static_cast<uint32_t>(id), 0}));
        entry = store()->getPlayerTalentList()->back().get();
    }
    // The store must be changed before the drawing below, since labels and condition checks read
    // their levels from it.
    entry->level = static_cast<uint8_t>(level);
    store()->getPlayerTalentPointStruct()->free_points = reply->free_points;

    if (eng::Node* c = cellOf(id)) {
        setLevelLabel(c, id);
        showDetail(id);
        // Keeps the look ahead inside the tree of the learnt talent.
        const int last = id <= kTreeSize ? kTreeSize : kTalentCount;
        // Up to two following talents may have opened: after talent 3, talents 4 and 5 are
        // checked. Icons are turned normal here, not back to grey, and setIcon ignores one without
        // a cell.
        for (int next = id + 1; next <= id + 2 && next <= last; ++next)
            if (isTalentPreConditionsAreMet(next)) setIcon(cellOf(next), next, true);
    }
    // Redraws the lock between the trees: learning 1 greys 9 unless 16 is at its maximum, and
    // bringing 8 to its maximum opens 9. The lines for 9 and 16 do the same to talent 1.
    if (id == 1 && !isTalentReachTopLevel(16)) setIcon(cellOf(9), 9, false);
    if (id == 8 && isTalentReachTopLevel(8)) setIcon(cellOf(9), 9, true);
    if (id == 9 && !isTalentReachTopLevel(8)) setIcon(cellOf(1), 1, false);
    if (id == 16 && isTalentReachTopLevel(16)) setIcon(cellOf(1), 1, true);
    updatePoints();
    refreshOwner();
    if (const char* name = cell(id, "tianf_name")) {
        setWarningDialog((std::string(name) + text("talentUpgradeTo") + std::to_string(level)).c_str(), 1);
        SoundPlayer::sharedSoundPlayer()->playEffect(kLearnSound);
    }
}

void TalentSys::handlerResetRes(const eng::NotificationPayload&) {
    // The reply is read from the store, not from the payload, so it has to be there before the
    // notification is posted.
    const talent_reset_res_s* reply = store()->getTalentResetResStruct();
    // Refused: the server keeps every level, and so does the tree.
    if (reply->result != 0) return UniformTipsLayer::postToHud(UniformTipsLayer::kRefused);
    // Entries are set to 0 rather than removed, so the existing cells keep matching the list.
    for (const auto& entry : *store()->getPlayerTalentList())
        if (entry) entry->level = 0;
    store()->getPlayerTalentPointStruct()->free_points = reply->free_points;
    for (const auto& [id, c] : m_cells) {
        setLevelLabel(c, id);
        updateTalentIcon(c, id, 1);
    }
    updatePoints();
    refreshOwner();
}

void TalentSys::updatePoints() {
    // Does nothing while the label does not exist.
    if (eng::TextLabel* label = pointsLabel())
        label->setString(std::string(text("currentTalentPoint")) + " " +
                         std::to_string(store()->getPlayerTalentPointStruct()->free_points));
}

void TalentSys::refreshOwner() {
    // The owner can be another kind of node or null; the cast then gives null and the refresh is
    // skipped.
    if (auto* figure = dynamic_cast<FigureSys*>(m_owner.get())) figure->updateCanOperateTip();
}

void TalentSys::setWarningDialog(const char* message, int seconds) {
    // One warning at a time: a message that comes while the flag is set is dropped, not queued.
    if (m_bWarningShown || !message) return;
    DialogWarning* dialog = DialogWarning::instance(kWarningPicture, -1);
    if (!dialog) return;
    dialog->setCountDownTime(seconds);
    dialog->setInformation(message, kit::kFont, 20, kit::kWhite);
    const eng::Vec2 own = dialog->position();
    dialog->setPosition(own.x / 2, own.y / 2);
    addChild(dialog, kWarningZ);
    m_bWarningShown = true;
    // The flag clears after one second whatever the seconds argument is; the calls in this class
    // all pass 1, so the two agree.
    scheduleOnce(&TalentSys::clearWarning, 1.0f);
}

void TalentSys::clearWarning(float) { m_bWarningShown = false; }
