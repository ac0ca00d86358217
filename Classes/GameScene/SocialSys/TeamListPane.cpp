/*
 * Builds a scrolling one-column list and leaves its contents to the derived pane. Setup creates
 * the grid, calls fillCells, which adds entries through addCell, and then hands the grid to the
 * scroll view. Each action item carries its target id as its user value, and the click handlers
 * read it back from the sender. Panes made for invitations also listen for results while they are
 * entered and show each one as a passing text.
 */
#include "GameScene/SocialSys/TeamListPane.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "Common/records/team.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr int kResultZ = 5;
constexpr float kResultRise = 100;
constexpr float kResultSeconds = 3;

}  // namespace

TeamListPane::~TeamListPane() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool TeamListPane::initPane() {
    if (!Layer::init()) return false;
    team_kit::takeTouches(this, m_nPriority, false);
    m_pGrid = GridView::create();
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCellSize);
    m_pGrid->setMargin({0, 0, -22, -15, 0, 0});
    // The grid must exist by now, since addCell adds to it. This virtual call has to stay out of
    // the constructor, where the derived pane's override would not be reached yet.
    fillCells();
    ScrollView* scroll = ScrollView::create(kListSize, m_nPriority - 1);
    scroll->setLockedVertical(true);
    scroll->setPosition(kListAt);
    scroll->setGridView(m_pGrid);
    addChild(scroll);
    return true;
}

void TeamListPane::onEnter() {
    Layer::onEnter();
    // Registered on entering and dropped in onExit, so a pane that is off the scene shows no
    // results.
    if (m_bInvites)
        eng::NotificationCenter::shared().addObserver(this, &TeamListPane::inviteResult, "group_invited");
}

void TeamListPane::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "group_invited");
    Layer::onExit();
}

eng::Node* TeamListPane::addCell(uint32_t roleId, int level, int figure, const std::string& name, bool bar,
                                 const char* actionPicture, uint32_t targetId, eng::ObjectSel action,
                                 float* nameWidth) {
    eng::Node* cell = eng::Node::create();
    cell->setContentSize(kCellSize);
    if (eng::Sprite* bg = eng::Sprite::create(team_kit::kMemberBg)) {
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        bg->setScale(0.7f);
        cell->addChild(bg);
    }
    const float width = team_kit::addMemberPieces(cell, roleId, level, figure, name, bar);
    if (nameWidth) *nameWidth = width;
    if (eng::MenuItemSprite* item = LoginWidgets::pressedButton(actionPicture, 0.9f, this, action)) {
        item->setPosition(241, 27);
        item->setUserInt(static_cast<intptr_t>(targetId));
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        cell->addChild(menu, 2);
    }
    m_pGrid->addGridCell(cell);
    // The cell is returned already in the grid, so the caller can still add its own texts to it.
    return cell;
}

std::string TeamListPane::inviteResultText(uint32_t code) {
    static const char* const kTexts[] = {"邀请成功！",           "邀请失败：玩家不在线", "邀请失败：玩家不是队长",
                                         "邀请失败：队伍已满",   "邀请失败：队伍不存在", "邀请失败：玩家已有队伍"};
    // The code is the index into the table: 5 gives the last text, 6 and above give an empty
    // string, which inviteResult takes as nothing to show.
    return code < std::size(kTexts) ? kTexts[code] : std::string();
}

void TeamListPane::inviteResult(const eng::NotificationPayload& payload) {
    const auto* res = static_cast<const group_value_res_s*>(payload.pointer());
    if (!res) return;
    const std::string text = inviteResultText(res->value);
    if (text.empty()) return;
    eng::TextLabel* label = eng::TextLabel::create(text, team_kit::kFont, 20);
    if (!label) return;
    label->setPosition(kResultAt);
    addChild(label, kResultZ);
    // Each result has its own label that rises from y 240 to 340 and then removes itself, so
    // nothing needs to keep a pointer to it.
    label->runAction(eng::Sequence::create({eng::MoveBy::create(kResultSeconds, {0, kResultRise}),
                                            eng::RemoveSelf::create()}));
}

void TeamListPane::InvitePlayer(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    // The cast back to 32 bits restores the id that addCell stored, even where the user value is
    // signed.
    team_kit::sendTriple(0x0551, social_requests::ownRoleId(), static_cast<uint32_t>(item->userInt()));
}

bool TeamListPane::touchBegan(eng::Touch*) { return eng::isShownWithAncestors(*this); }
