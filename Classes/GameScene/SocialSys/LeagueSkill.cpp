/*
 * Shows the player's progress through a table of guild skill stages, eight to a page, and asks the
 * server for the next one. init loads the table first, then builds the labels and buttons, and
 * fills them last through initData, which needs both. The current stage and the highest reachable
 * one drive everything shown: the bonus texts come from the current stage's row, and the badge
 * markers compare each stage with both numbers. An upgrade changes nothing locally; the server's
 * answer arrives as a notification and responseFromServer redraws from the stored result.
 */
#include "GameScene/SocialSys/LeagueSkill.h"

#include <array>
#include <cstdlib>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/ResourcesManager.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/records/gang.h"
#include "GameScene/SocialSys/GangKit.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kFrame = "ui/public/ui_public_window_bg2.png";
constexpr const char* kDone = "ui/LeagueSys/bpwx_wangcheng.png";
constexpr const char* kReachable = "ui/LeagueSys/bpwx_jingxingzhong.png";
constexpr const char* kOutOfReach = "ui/LeagueSys/bpwx_bukejinxing.png";
// Indexed from 0 in two ways: by a stage's place within its group of eight in trigramOfStage, and
// by the group itself in calculateReachLvl.
constexpr std::array<const char*, 8> kTrigrams = {"乾", "坤", "巽", "震", "坎", "离", "艮", "兑"};
constexpr std::array<const char*, 8> kBadges = {
    "ui/LeagueSys/bpwx_huanglong.png", "ui/LeagueSys/bpwx_huangniu.png", "ui/LeagueSys/bpwx_baihu.png",
    "ui/LeagueSys/bpwx_qiling.png",    "ui/LeagueSys/bpwx_qinglong.png", "ui/LeagueSys/bpwx_zhuque.png",
    "ui/LeagueSys/bpwx_xuanwu.png",    "ui/LeagueSys/bpwx_baize.png"};
// Marker centres inside the badge picture, clockwise from the upper left, in the order of the
// stages on a page.
constexpr std::array<eng::Vec2, 8> kMarkerPlaces = {
    eng::Vec2{100, 285}, eng::Vec2{186, 285}, eng::Vec2{233, 230}, eng::Vec2{233, 160},
    eng::Vec2{176, 107}, eng::Vec2{110, 107}, eng::Vec2{53, 160},  eng::Vec2{53, 230}};
constexpr std::array<const char*, 10> kBonusCaptions = {"生命：", "内力：", "攻击：", "防御：", "暴击：",
                                                        "免爆：", "破击：", "格挡：", "命中：", "闪避："};
// Paired by index with kBonusCaptions: column k fills the label beside caption k, so both lists
// must change together.
constexpr std::array<const char*, 10> kBonusColumns = {
    "workmanship_xueliang", "workmanship_nl", "workmanship_gj", "workmanship_fy", "workmanship_bj",
    "workmanship_mb",       "workmanship_pj", "workmanship_gd", "workmanship_mz", "workmanship_sb"};
constexpr const char* kCostColumn = "workmanship_contribution_consume";
constexpr const char* kNeedColumn = "workmanship_society_lv";
constexpr const char* kNameColumn = "workmanship_name";
constexpr const char* kStageColumn = "workmanship_lv";
constexpr eng::Color3B kOrange{249, 143, 56};
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kMarkerText{66, 112, 15};

// Gives null for a code it does not know, and the caller then shows no tip.
const char* skillTip(uint8_t result) {
    switch (result) {
        case 0: return "成功！";
        case 1: return "玩家不存在！";
        case 2: return "帮会不存在！";
        case 3: return "武学id有误！";
        case 4: return "帮会等级不足，请升级帮会等级！";
        case 5: return "帮会贡献不足！";
        default: return nullptr;
    }
}

eng::TextLabel* panelText(eng::Node* parent, const char* text, eng::Vec2 at, eng::Color3B colour, float size = 15) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size, {150, 0});
    l->setAnchorPoint({0, 0});
    l->setPosition(at);
    l->setColor(colour);
    parent->addChild(l);
    return l;
}

eng::Node* placed(eng::Node* parent, const char* name, eng::Vec2 at) {
    eng::Node* n = picture(name);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(at);
    parent->addChild(n);
    return n;
}

}  // namespace

// The table and its text come from different allocators, so each has its own deleter: free_csv for
// the parsed table, std::free for the file's text.
void LeagueSkill::TableFree::operator()(csv_s* csv) const { free_csv(csv); }
void LeagueSkill::TextFree::operator()(char* text) const { std::free(text); }

LeagueSkill* LeagueSkill::create() {
    auto* w = new LeagueSkill;
    if (!w->init()) {
        // Gives up the reference that new created; on success the autorelease pool takes it over
        // instead.
        w->release();
        return nullptr;
    }
    return eng::autoreleased(w);
}

LeagueSkill::~LeagueSkill() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool LeagueSkill::init() {
    if (!Layer::init()) return false;
    const eng::Size window = contentSize();
    setTouchEnabled(true);
    setIgnoreAnchorForPosition(false);
    m_pFrame = picture(kFrame);
    m_pFrame->setAnchorPoint({0.5f, 0.5f});
    m_pFrame->setPosition(window.width / 2, window.height / 2);
    addChild(m_pFrame);
    // The frame's size, not the window's, is the base for the positions in buildPanels,
    // buildButtons and updateSkill.
    m_size = m_pFrame->contentSize();
    loadTable();
    buildPanels();
    buildButtons();
    eng::NotificationCenter::shared().addObserver(this, &LeagueSkill::responseFromServer,
                                                  "gmm_cs_update_server_response_data");
    initData();
    return true;
}

void LeagueSkill::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kTouchPriority, true);
}

void LeagueSkill::onExit() {
    Layer::onExit();
    // Once off the scene the panel no longer reacts to answers, even if something still holds a
    // reference to it.
    eng::NotificationCenter::shared().removeObserver(this, "gmm_cs_update_server_response_data");
}

// If the name is rejected or the file cannot be read, m_table stays empty and the panel is still
// built. The text is kept in a member beside the table rather than freed after parsing.
void LeagueSkill::loadTable() {
    const std::string name = ResourcePath::checked(kTable);
    if (name.empty()) return;
    const std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath(name);
    int32_t length = 0;
    m_text.reset(filedata(path.c_str(), &length));
    if (m_text) m_table.reset(parse_csv(m_text.get(), static_cast<uint32_t>(length)));
}

void LeagueSkill::buildPanels() {
    const float W = m_size.width, H = m_size.height;
    eng::Node* left = placed(m_pFrame, "ui/LeagueSys/bpwx_l_bg.png", {134, 286});
    m_pRightPanel = placed(m_pFrame, "ui/LeagueSys/bpwx_r_bg.png", {W - 134, 286});
    eng::Node* bottom = placed(m_pFrame, "ui/LeagueSys/bpwx_b_bg.png", {W / 2, 74});
    placed(m_pFrame, "ui/LeagueSys/bpwx_title.png", {W / 2, H - 20});
    placed(m_pFrame, "ui/LeagueSys/bpwx_title2.png", {130, H - 42});
    placed(m_pFrame, "ui/LeagueSys/bpwx_title3.png", {W - 135, H - 42});

    const eng::Color3B white{255, 255, 255};
    panelText(left, "主卦：", {5, 280}, white);
    m_pMain = panelText(left, "无", {55, 280}, kOrange);
    panelText(left, "子卦：", {5, 250}, white);
    m_pName = panelText(left, "无", {55, 250}, kYellow);
    panelText(left, "升级消耗帮贡：", {5, 220}, white);
    // A starting text only. setCost replaces it when the table has a cost for the stage, otherwise
    // it stays.
    m_pCost = panelText(left, "500", {5, 190}, kOrange);
    panelText(left, "帮派贡献：", {5, 40}, white);
    m_pContribution = panelText(left, "10000", {5, 10}, kOrange);

    for (int k = 0; k < 10; ++k) {
        // Ten rows, 30 apart: k = 0 lies at 280 and k = 9 at 280 - 270 = 10.
        const float y = 280.0f - 30.0f * k;
        panelText(m_pRightPanel, kBonusCaptions[k], {5, y}, white);
        // The tag is how bonusLabel finds this value again, as no pointer to it is kept.
        panelText(m_pRightPanel, "+0", {55, y}, kGreen)->setTag(kBonusTag + k);
    }

    bottom->addChild(label("当前可到达最高武学", 17, {0.5f, 0.5f}, {136, 42}));
    m_pReach = label("无-无", 17, {0.5f, 0.5f}, {266, 42}, kOrange);
    bottom->addChild(m_pReach);
    bottom->addChild(label("退出帮会，帮贡及武学等级保留", 15, {0.5f, 0.5f}, {bottom->contentSize().width / 2, 15}, kRed));
}

void LeagueSkill::buildButtons() {
    const float W = m_size.width, H = m_size.height;
    m_pLeft = button("ui/public/ui_public_arrow_left.png", "", 0, 0, this, eng::sel(&LeagueSkill::LeftCallBack));
    m_pRightArrow = button("ui/public/ui_public_arrow_right.png", "", 0, 0, this, eng::sel(&LeagueSkill::rightCallBack));
    m_pGo = button("ui/public/ui_btn_shortBlue2.png", "去捐款", 20, 20, this, eng::sel(&LeagueSkill::goCallBack));
    m_pUpgrade = button("ui/public/ui_btn_shortRed2.png", "升级", 20, 20, this, eng::sel(&LeagueSkill::updateCallBack));
    m_pClose = button("ui/public/ui_btn_close.png", "", 0, 0, this, eng::sel(&LeagueSkill::closeCallBack));
    if (m_pClose && m_pClose->selectedImage()) m_pClose->selectedImage()->setScale(0.85f);
    GxMenuEx* menu = GxMenuEx::create(kTouchPriority);
    // Leaving here also skips the badge node, so m_pBadges stays null; updateSkill tests for that.
    if (!menu) return;
    const std::pair<eng::MenuItemSprite*, eng::Vec2> places[] = {
        {m_pLeft, {W / 2 - 130, 156}}, {m_pRightArrow, {W / 2 + 117, 156}}, {m_pGo, {104, 70}},
        {m_pUpgrade, {W - 104, 70}},   {m_pClose, {W - 25, H - 25}}};
    for (auto [item, at] : places) {
        // A button whose picture failed to load is left out and the others keep their places.
        if (!item) continue;
        item->setPosition(at);
        menu->addChild(item);
    }
    menu->setContentSize(m_size);
    menu->setPosition(0, 0);
    m_pFrame->addChild(menu);

    // The badge and its markers get a node of their own, so updateSkill can clear all its children
    // without touching the panels or the menu.
    m_pBadges = eng::Node::create();
    m_pBadges->setContentSize(m_size);
    m_pBadges->setAnchorPoint({0.5f, 0.5f});
    m_pBadges->setPosition(W / 2, H / 2);
    m_pFrame->addChild(m_pBadges);
}

// Counts from 1 and repeats after eight: stage 1 gives index 0, stage 8 index 7, and stage 9 index
// 0 again. Anything below 1 gives null, which also keeps the remainder from going negative.
const char* LeagueSkill::trigramOfStage(long long stage) {
    if (stage < 1) return nullptr;
    return kTrigrams[static_cast<size_t>((stage - 1) % 8)];
}

// Rows are keyed by the stage number written as text, so stage 12 reads the row "12".
const char* LeagueSkill::cell(int stage, const char* column) const {
    return csv_data_fid(m_table.get(), std::to_string(stage).c_str(), column);
}

std::optional<long long> LeagueSkill::number(int stage, const char* column) const {
    return cellNumber(cell(stage, column));
}

eng::TextLabel* LeagueSkill::bonusLabel(int k) const {
    return m_pRightPanel ? dynamic_cast<eng::TextLabel*>(m_pRightPanel->getChildByTag(kBonusTag + k)) : nullptr;
}

// Without a cost cell the label keeps its previous text.
void LeagueSkill::setCost(int stage) {
    if (const char* cost = cell(stage, kCostColumn)) m_pCost->setString(cost);
}

void LeagueSkill::takeRecords() {
    m_nGangLevel = gang()->level;
    // Made signed so that it can be compared with kNoStage and used in subtractions.
    m_nCurrent = static_cast<int>(GlobalDataMgr::sharedGlobalDataMgr()->m_LeagueSkillRes.skill_id);
}

// First fill, from the records already held; no request is sent. The contribution comes from the
// player's record here, while responseFromServer takes it from the answer.
void LeagueSkill::initData() {
    takeRecords();
    m_uContribution = player()->gang_contribution;
    if (m_nCurrent <= kNoStage) {
        m_nCurrent = kNoStage;
        // With no stage learned, the price of the first one is shown. The setCost further down
        // replaces it only if the row of kNoStage has a cost of its own.
        setCost(kFirstStage);
        m_pContribution->setString(std::to_string(m_uContribution));
    }
    // Eight stages make a page: kFirstStage + 10 gives 10 / 8 = page 1. The lower bound covers
    // kNoStage, should it lie below the first stage.
    m_nPage = std::max(0, (m_nCurrent - kFirstStage) / 8);
    // Must run before the lines below, since it also writes m_reachText, and updateSkill reads
    // m_nReach.
    m_nReach = calculateReachLvl();
    m_pContribution->setString(std::to_string(m_uContribution));
    if (!m_reachText.empty()) m_pReach->setString(m_reachText);
    if (m_nCurrent > kLastStage - 1)
        m_pCost->setString("0");
    else
        setCost(m_nCurrent);
    showCurrentRow();
    updateSkill(nullptr);
}

// Each label changes only if its cell exists, so a gap in the table leaves the earlier text
// standing. A bonus cell of "120" is shown as "+120".
void LeagueSkill::showCurrentRow() {
    for (int k = 0; k < 10; ++k)
        if (const char* v = cell(m_nCurrent, kBonusColumns[k]))
            if (eng::TextLabel* l = bonusLabel(k)) l->setString(std::string("+") + v);
    if (const char* name = cell(m_nCurrent, kNameColumn)) m_pName->setString(name);
    // The trigram follows the number in the stage column, not the row's own key.
    if (std::optional<long long> stage = number(m_nCurrent, kStageColumn))
        if (const char* trigram = trigramOfStage(*stage)) m_pMain->setString(trigram);
}

// Walks up from the stage after the current one while the guild level meets each stage's need, and
// stops at the first that fails, even if a later one would pass. With needs of 1, 2, 2 and 4 ahead
// and a guild level of 3, it ends on the third. It gives 0 and leaves m_reachText as it was when
// even the next stage is out of reach. Besides the result it sets m_reachText and may reset
// m_nCurrent to kNoStage.
int LeagueSkill::calculateReachLvl() {
    if (m_nCurrent > kLastStage) return 0;
    if (m_nCurrent <= kNoStage) m_nCurrent = kNoStage;
    int c = m_nCurrent + 1;
    auto reachable = [this](int stage) {
        std::optional<long long> need = number(stage, kNeedColumn);
        // A need that cannot be read counts as not met, so a missing row ends the walk.
        return need && *need <= m_nGangLevel;
    };
    if (!reachable(c)) return 0;
    while (c <= kLastStage - 2 && reachable(c + 1)) ++c;
    // Groups of eight again: for c = kFirstStage + 10 the index is 1, so the text starts with the
    // second trigram, then a dash and the stage's name.
    const int index = (c - kFirstStage) / 8;
    std::string text = index >= 0 && index < 8 ? kTrigrams[static_cast<size_t>(index)] : "";
    text += "-";
    if (const char* name = cell(c, kNameColumn)) text += name;
    m_reachText = text;
    return c;
}

// Redraws the page in m_nPage. The arrows step past the ends without a check, so an out-of-range
// page is put back here and the method returns: the end page is already on screen and needs no
// redraw. The test also has to come before the kBadges lookup.
void LeagueSkill::updateSkill(eng::Ref*) {
    if (m_nPage >= kPages) {
        m_nPage = kPages - 1;
        return;
    }
    if (m_nPage < 0) {
        m_nPage = 0;
        return;
    }
    if (!m_pBadges) return;
    m_pBadges->removeAllChildren(true);
    eng::Node* badge = placed(m_pBadges, kBadges[static_cast<size_t>(m_nPage)], {m_size.width / 2, m_size.height / 2});
    for (int i = 0; i < 8; ++i) {
        const int r = kFirstStage + 8 * m_nPage + i;
        // The order of the tests matters, as a finished stage may also be within reach. With
        // m_nCurrent 10 and m_nReach 12, stages up to 10 are done, 11 and 12 reachable, and 13
        // onward out of reach.
        const char* state = r <= m_nCurrent ? kDone : r <= m_nReach ? kReachable : kOutOfReach;
        eng::Node* marker = placed(badge, state, kMarkerPlaces[static_cast<size_t>(i)]);
        const eng::Size s = marker->contentSize();
        marker->addChild(label(std::to_string(i + 1), 15, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, kMarkerText));
    }
}

void LeagueSkill::LeftCallBack(eng::Ref*) {
    --m_nPage;
    updateSkill(nullptr);
}

void LeagueSkill::rightCallBack(eng::Ref*) {
    ++m_nPage;
    updateSkill(nullptr);
}

void LeagueSkill::updateCallBack(eng::Ref*) { requestServerData(); }

// Asks for the stage right after the current one, with no local test of level or contribution; a
// refusal comes back as a result code, such as 4 or 5.
void LeagueSkill::requestServerData() { sendSkillUpgrade(static_cast<uint32_t>(m_nCurrent + 1)); }

void LeagueSkill::goCallBack(eng::Ref*) {
    // closeCallBack holds its own reference only until it returns, so this one carries the panel
    // through the post. Closing comes first, so the panel is already detached when the notice goes
    // out.
    eng::RefPtr<LeagueSkill> keep(this);
    closeCallBack(nullptr);
    post("go_leagueSys_m");
}

void LeagueSkill::closeCallBack(eng::Ref*) {
    // Removal may drop the parent's reference, the last one; this keeps the object alive until the
    // method ends.
    eng::RefPtr<LeagueSkill> keep(this);
    removeFromParent(true);
}

void LeagueSkill::responseFromServer(const eng::NotificationPayload& payload) {
    // Other server answers share this notification name; the number tells them apart.
    if (payload.intValue() != 0xF324) return;
    const league_skill_res_s& res = GlobalDataMgr::sharedGlobalDataMgr()->m_LeagueSkillRes;
    // Read before the result is judged, so the stage and guild level held here are updated even
    // when the upgrade was refused.
    takeRecords();
    m_uContribution = res.contribution;
    // The player's own record takes the new contribution only on success.
    if (res.result == 0) player()->gang_contribution = res.contribution;
    if (const char* tip = skillTip(res.result)) social_requests::postTip(tip);
    // The refusals with a tip, 1 to 5, leave the labels alone. Success and codes without a tip go
    // on to the redraw.
    if (res.result >= 1 && res.result <= 5) return;
    if (m_nCurrent <= kNoStage) {
        m_nCurrent = kNoStage;
        setCost(kFirstStage);
        m_pContribution->setString(std::to_string(m_uContribution));
        return;
    }
    // Turns to the page of the new stage: on reaching kFirstStage + 8 the panel moves from page 0
    // to page 1, whatever page was open.
    m_nPage = (m_nCurrent - kFirstStage) / 8;
    m_nReach = calculateReachLvl();
    m_pContribution->setString(std::to_string(m_uContribution));
    m_pReach->setString(m_reachText);
    setCost(m_nCurrent);
    showCurrentRow();
    updateSkill(nullptr);
}
