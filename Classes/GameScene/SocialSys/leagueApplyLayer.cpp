/*
 * Shows the gang's join applications as rows with a refuse and an approve button, and sends the
 * decision for the row that was clicked. Each arriving application list clears the grid and
 * rebuilds it together with the kept applicants and button pairs. A click is matched against those
 * pairs to tell refusal from approval, and the button's user value names the applicant. The answer
 * to a decision leads to a tip and a further request, while the rows stay until another list
 * arrives.
 */
#include "GameScene/SocialSys/leagueApplyLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kListBg = "ui/LeagueSys/bg_apply_member_list.png";
constexpr const char* kRefuse = "ui/LeagueSys/btn_refuse_apply.png";
constexpr const char* kApprove = "ui/LeagueSys/btn_agree_apply.png";
constexpr eng::Size kRowSize{628, 40};
constexpr eng::Size kView{628, 260};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr uint32_t kPlainMember = 2;

// Codes 0 to 4 have their own texts; every other value shares the general failure text.
const char* decisionTip(uint8_t result) {
    switch (result) {
        case 0: return "您同意了玩家加入帮会！";
        case 1: return "玩家已有帮会！";
        case 2: return "玩家不存在！";
        case 3: return "帮会不存在！";
        case 4: return "帮会满员！";
        default: return "加入失败！";
    }
}

}  // namespace

leagueApplyLayer* leagueApplyLayer::create(eng::Size size, int priority, int index) {
    auto* page = new leagueApplyLayer;
    if (!page->init(size, priority, index)) {
        // A page that failed to initialise was never autoreleased, so its one reference is given
        // up here.
        page->release();
        return nullptr;
    }
    return eng::autoreleased(page);
}

bool leagueApplyLayer::init(eng::Size size, int priority, int index) {
    if (!initPage(size, priority, index)) return false;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &leagueApplyLayer::UpdateApplyMemberList, "get_gang_apply_list_res");
    centre.addObserver(this, &leagueApplyLayer::OperateApplyPlayerResult, "agree_join_gang_res");
    initLayer_apply();
    return true;
}

void leagueApplyLayer::initLayer_apply() {
    eng::Node* listBg = picture(kListBg);
    listBg->setAnchorPoint({0.5f, 0.5f});
    listBg->setPosition(m_size.width / 2, m_size.height / 2 + 32);
    addChild(listBg);
    ListView list = makeList(listBg, kRowSize, {0, 0, -18, 0, 5, 5}, kView, m_nPriority - 2);
    m_pGrid = list.grid;
    m_pScroll = list.scroll;
    addChild(label("*可公开的秘密：长老也可以拒绝或同意玩家入帮请求哦！", 16, {0.5f, 0.5f}, {m_size.width / 2, 35}, kRed), 5);
}

void leagueApplyLayer::UpdateApplyMemberList(const eng::NotificationPayload& payload) {
    // The button pairs belong to the rows about to go, so they are cleared along with them. A null
    // payload therefore leaves an empty list.
    m_applicants.clear();
    m_buttons.clear();
    clearRows(m_pGrid);
    const auto* list = static_cast<const OwnedList<join_gang_player_s>*>(payload.pointer());
    if (!list || !m_pGrid) return;
    int k = 0;
    for (const auto& record : *list) {
        // The first empty record or zero player id ends the list, so entries after such a gap are
        // not shown.
        if (!record || record->player_id == 0) break;
        addRow(*record, k++);
    }
}

void leagueApplyLayer::addRow(const join_gang_player_s& a, int k) {
    eng::ColorLayer* row = eng::ColorLayer::create({0, 0, 0, 0}, kRowSize.width, kRowSize.height);
    if (!row) return;
    row->setAnchorPoint({0.5f, 0.5f});
    // Makes the layer's position refer to the centre anchor set above instead of its corner.
    row->setIgnoreAnchorForPosition(false);
    m_pGrid->addGridCell(row);
    addGridLine(row);
    const float y = kRowSize.height / 2;
    addRowNumber(row, m_pGrid);
    row->addChild(label(textOf(a.name), 18, {0, 0.5f}, {25, y}, kYellow));
    row->addChild(label(std::to_string(a.number1), 18, {0.5f, 0.5f}, {162, y}));
    row->addChild(label(jobName(a.job), 18, {0.5f, 0.5f}, {261, y}));
    row->addChild(label(std::to_string(a.number2), 18, {0.5f, 0.5f}, {375, y}));

    // A plain member still sees both buttons, but greyed and disabled, so no decision can be sent
    // from them.
    const bool inert = gangStatus()->position == kPlainMember;
    // Builds one button at the row's middle height, 20 of 40, and gives it the applicant's id.
    // When the button cannot be made it returns null, and the row is still added without it.
    auto decision = [&](const char* picture, const char* text, float x, int tag) {
        eng::MenuItemSprite* item = button(picture, text, 18, 17, this, eng::sel(&leagueApplyLayer::OperateApplyPlayer),
                                           inert ? kGrey : kYellow);
        if (!item) return item;
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(x, y);
        item->setTag(tag);
        item->setUserInt(static_cast<intptr_t>(a.player_id));
        if (inert) item->setEnabled(false);
        menuOn(row, item, m_nPriority - 1);
        return item;
    };
    eng::MenuItemSprite* refuse = decision(kRefuse, "拒 绝", 474, kRefuseTag + k);
    eng::MenuItemSprite* approve = decision(kApprove, "同 意", 575, kApproveTag + k);
    m_applicants.push_back(a);
    // Both lists grow by one for each finished row and so stay in step with each other. A row that
    // could not be created adds to neither, though its k is used up.
    m_buttons.emplace_back(refuse, approve);
}

void leagueApplyLayer::OperateApplyPlayer(eng::Ref* sender) {
    playEffect(kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // By the button of the pair, not by its tag: the refuse tags reach 10000 from row 9,900 on.
    for (const auto& [refuse, approve] : m_buttons) {
        // A pair may hold a null for a button that could not be made; that never matches, because
        // the sender was checked above.
        if (refuse.get() != item && approve.get() != item) continue;
        // 1 stands for refusing and 0 for approving, sent with the applicant's id.
        sendDecision(refuse.get() == item ? 1 : 0, static_cast<uint32_t>(item->userInt()));
        return;
    }
}

void leagueApplyLayer::OperateApplyPlayerResult(const eng::NotificationPayload& payload) {
    const uint8_t result = resultOf(payload);
    if (result == 0) playEffect(kAwardSound);
    // Sent after failures as well as successes; only the sound depends on result 0.
    sendOwnGang(0x0313);
    createTips(decisionTip(result));
}
