/*
 * Builds the rules window and handles its start button. init lays out the pictures and buttons,
 * then ShenShouRuleInfo stacks the rule texts into one tall cell inside a vertical scroll view.
 * Pressing start checks the map type and the player's level, then posts the map change and closes
 * the window.
 */
#include "GameScene/ActivitySys/ShenShouInfoLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/player.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr float kRuleWidth = 295;
constexpr float kRuleGap = 5;
constexpr float kColumnStart = 50;
constexpr int kColumnZ = 5;
constexpr int kGameCopyMapType = 3;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

}  // namespace

ShenShouInfoLayer* ShenShouInfoLayer::create(int priority) {
    return eng::initAndAutorelease(new ShenShouInfoLayer, &ShenShouInfoLayer::init, priority);
}

bool ShenShouInfoLayer::init(int priority) {
    if (!initDialog(priority)) return false;
    addPicture("ui/public/ui_public_window_bg2.png", {0.5f, 0.5f}, {400, 240});
    addPicture("scene/ShenShou/s_shenshou_info.png", {0, 0}, {410, 31});
    if (eng::NineSliceSprite* panel = eng::NineSliceSprite::create("scene/ShenShou/s_shenshou_info_bg.png")) {
        panel->setContentSize({316, 387});
        panel->setAnchorPoint({0, 0});
        panel->setPosition(87, 31);
        addChild(panel);
    }
    addPicture("scene/ShenShou/s_shenshou_title2.png", {0.5f, 0.5f}, {568, 437});
    addPicture("scene/ShenShou/s_shenshou_title1.png", {0.5f, 0.5f}, {240, 437});
    addButtons({747, 456}, {568, 80}, m_nPriority - 1, eng::sel(&ShenShouInfoLayer::EnterShenShouMap));
    ShenShouRuleInfo();
    return true;
}

// Each rule is wrapped to a fixed width, so its height is known only after the label is made. y
// runs down from 280 while height adds up the cell: two rules 40 high leave y at 190 and a height
// of 50 + 45 + 45 = 140.
void ShenShouInfoLayer::ShenShouRuleInfo() {
    eng::Node* column = eng::Node::create();
    column->addChild(label(text("shen_shou_rule"), 20, {0, 0}, {6, 300}, kCaptionBlue), kColumnZ);
    const csv_s* rules = store()->getShenShouRuleTable();
    float height = kColumnStart;
    float y = 280;
    // Data is read from row 3 on. Without a table the loop does not run and only the heading is
    // shown.
    for (uint32_t row = 3; rules && row < rules->rows; ++row) {
        const char* rule = csv_data_f(rules, static_cast<int>(row), "gz_describe");
        if (!rule) break;  // no such column
        eng::TextLabel* line = eng::TextLabel::create(rule, kFont, 20, {kRuleWidth, 0}, eng::TextAlignment::Left);
        // A rule without a label takes no space.
        if (!line) continue;
        line->setAnchorPoint({0, 1});
        line->setPosition(6, y);
        column->addChild(line, kColumnZ);
        const float h = line->contentSize().height;
        y -= h + kRuleGap;
        height += kRuleGap + h;
    }
    m_pRules = GridView::create();
    ScrollView* view = ScrollView::create(kColumnView, m_nPriority);
    if (!m_pRules || !view) return;
    m_pRules->setAnchorPoint({0, 0});
    // The whole column is a single cell, so it needs the summed height for the scroll view to
    // reach the last rule.
    m_pRules->setGridCellSize({kColumnView.width, height});
    m_pRules->addGridCell(column);
    view->setLockedVertical(true);
    view->setGridView(m_pRules);
    view->setAnchorPoint({0, 0});
    view->setIgnoreAnchorForPosition(false);
    view->setPosition(93, 38);
    addChild(view);
}

void ShenShouInfoLayer::EnterShenShouMap(eng::Ref*) {
    // A window already closed, or a player on a map of type 3, makes the press do nothing.
    if (closed() || currentMapType() == kGameCopyMapType) return;
    const std::string id = std::to_string(kBeastMap);
    const csv_s* copies = store()->getGameCopyTable();
    // A missing level entry means no level check. Otherwise the level must be at least the
    // required one: with 30 required, level 30 goes in and level 29 gets the notice while the
    // window stays open.
    if (csv_data_fid(copies, id.c_str(), "instance_level")) {
        const int required = csv_int_fid(copies, id.c_str(), "instance_level", 0);
        if (required > player()->level) {
            Notice(std::string(text("level_notice1")) + std::to_string(required) + text("level_notice2"));
            return;
        }
    }
    const MapPortal portal = mapPortal(kBeastMap);
    postMapChange(portal.x, portal.y, kBeastMap);
    CloseLayer(this);
}
