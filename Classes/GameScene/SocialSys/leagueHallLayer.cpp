/*
 * Builds the hall page once and then keeps its labels in step with the shared gang and player
 * records. Creation registers the observers, reads the donation table, builds the widgets and
 * fills them, in that order, because the captions print the table's amounts and the filling step
 * writes through label pointers. A click on a donation is checked against the player's balance and
 * sent. The answer is written into the records first, and the labels and bar are redrawn from
 * there. The function buttons only post events or show a tip.
 */
#include "GameScene/SocialSys/leagueHallLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/gang.h"
#include "engine/render/ClippingNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kInfoBg = "ui/LeagueSys/bg_info.png";
constexpr const char* kNoticeBg = "ui/LeagueSys/bg_notice.png";
constexpr const char* kFunctionBg = "ui/LeagueSys/bg_function.png";
constexpr const char* kDonate = "ui/LeagueSys/btn_donate.png";
constexpr const char* kExpBg = "ui/LeagueSys/bg_gang_exp_1.png";
constexpr const char* kExpFill = "ui/PetSys/attribute_progress1_bg.png";
constexpr const char* kFunctionPictures[] = {"ui/LeagueSys/btn_gang_monster.png", "ui/LeagueSys/btn_gang_wuxue.png",
                                             "ui/LeagueSys/btn_gang_shop.png"};
// The titles are indexed by the Fact enum, so both must keep the same order.
constexpr const char* kFactTitles[] = {"帮会名称:", "帮会等级:", "帮会人数:", "帮会财富:", "实力排名:", "个人帮贡:"};
constexpr eng::Color3B kTitleColour{0, 255, 228};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr int kFirstDataRow = 3;

// Code 5 has no case of its own and shares the general failure text with the codes above 6.
const char* donationTip(uint8_t result) {
    switch (result) {
        case 0: return "捐献成功！";
        case 1: return "捐献失败：玩家不存在！";
        case 2: return "捐献失败：没有入帮！";
        case 3: return "捐献失败：银币不足！";
        case 4: return "捐献失败：元宝不足！";
        case 6: return "每天只能捐献一次银币！";
        default: return "捐献失败！";
    }
}

// A donation cell: a number from 0 up to the int range, else the default.
int donationCell(const csv_s* table, int row, const char* column, int def) {
    std::optional<long long> v = cellNumber(csv_data_f(table, row, column));
    // The empty case is tested first, since an empty optional must not be dereferenced. The upper
    // bound keeps the cast exact: 2147483647 is accepted, 2147483648 gives the default.
    if (!v || *v < 0 || *v > INT32_MAX) return def;
    return static_cast<int>(*v);
}

// The returned clip is already attached to the parent. Content that must be cut at the edge goes
// into the clip, not into the parent.
eng::ClippingNode* clipOver(eng::Node* parent, eng::Vec2 at, eng::Size size) {
    eng::Node* stencil = eng::Node::create();
    stencil->setContentSize(size);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(size);
    clip->setPosition(at);
    parent->addChild(clip);
    return clip;
}

}  // namespace

// A failed init gives up the only reference. A finished page comes back autoreleased, so the
// caller has to attach or retain it.
leagueHallLayer* leagueHallLayer::create(eng::Size size, int priority, int index) {
    auto* page = new leagueHallLayer;
    if (!page->init(size, priority, index)) {
        page->release();
        return nullptr;
    }
    return eng::autoreleased(page);
}

bool leagueHallLayer::init(eng::Size size, int priority, int index) {
    if (!initPage(size, priority, index)) return false;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &leagueHallLayer::DonateToGangRes, "donate_to_gang_res");
    centre.addObserver(this, &leagueHallLayer::UpdateGangNotice, "update_gang_notice");
    readDonations();
    initLayer_hall();
    InitGangInfo();
    return true;
}

void leagueHallLayer::readDonations() {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getGangDonateTable();
    for (int k = 0; k < kChoices; ++k) {
        // Choice k reads row 3 + k, so the three choices use rows 3, 4 and 5. Each cell falls back
        // alone: a bad gain still leaves the amount from the table.
        m_amounts[k] = donationCell(table, kFirstDataRow + k, "faction_gx1", kDefaultAmount);
        m_gains[k] = donationCell(table, kFirstDataRow + k, "faction_bg1", kDefaultGain);
    }
}

void leagueHallLayer::initLayer_hall() {
    auto background = [this](const char* name, eng::Vec2 at) {
        eng::Node* bg = picture(name);
        bg->setAnchorPoint({0, 0});
        bg->setPosition(at);
        addChild(bg);
        return bg;
    };
    eng::Node* info = background(kInfoBg, {10, 210});
    eng::Node* notice = background(kNoticeBg, {10, 72});
    eng::Node* functions = background(kFunctionBg, {210, 72});

    for (int i = 0; i < kChoices; ++i) {
        // Choices 0 and 1 are silver, captioned in units of ten thousand by integer division:
        // 10000 reads as 1W. The request still carries the full amount. Choice 2 is yuanbao and
        // prints its amount unscaled.
        const std::string line1 = i < 2 ? "捐献" + std::to_string(m_amounts[i] / 10000) + "W银币"
                                        : "捐献" + std::to_string(m_amounts[i]) + "元宝";
        const std::string line2 = "(获得" + std::to_string(m_gains[i]) + "帮贡)";
        eng::MenuItemSprite* item = button(kDonate, "", 0, 0, this, eng::sel(&leagueHallLayer::DonateToGangReq));
        if (!item) continue;
        // Each button state is its own picture and needs its own pair of labels. Both pairs are
        // centred on the normal picture's width, so the text keeps its centre when pressed and
        // only shrinks by one size.
        for (auto [image, big, small] : {std::tuple{item->normalImage(), 21.0f, 15.0f},
                                         std::tuple{item->selectedImage(), 20.0f, 14.0f}}) {
            const float w = item->normalImage()->contentSize().width;
            image->addChild(label(line1, big, {0.5f, 0.5f}, {w / 2, 40}));
            image->addChild(label(line2, small, {0.5f, 0.5f}, {w / 2, 20}, kGreen));
        }
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(100.0f + 225.0f * i, 37);
        // DonateToGangReq reads this tag back as the index into m_amounts.
        item->setTag(i);
        menuOn(this, item, m_nPriority - 1);
        m_donate[i] = item;
    }

    const eng::Size infoSize = info->contentSize();
    // The clip is 10 narrower than the background, so a long gang name is cut before the right
    // edge.
    eng::Node* facts = clipOver(info, {0, 0}, {infoSize.width - 10, infoSize.height});
    for (int i = 0; i < kFacts; ++i) {
        const float y = 148.0f - 25.0f * i;
        facts->addChild(label(kFactTitles[i], 18, {0, 0.5f}, {7, y}, kTitleColour));
        m_facts[i] = label("0", 18, {0, 0.5f}, {97, y});
        facts->addChild(m_facts[i]);
    }

    eng::Node* noticeClip = clipOver(notice, {0, 0}, notice->contentSize());
    m_pNotice = eng::TextLabel::create("??????", kFont, 16, {180, 0});
    // Anchored at the top left, so a longer notice grows downwards from y 90 and is cut by the
    // clip.
    m_pNotice->setAnchorPoint({0, 1});
    m_pNotice->setPosition(10, 90);
    noticeClip->addChild(m_pNotice);

    const eng::Size fs = functions->contentSize();
    for (int j = 0; j < 3; ++j) {
        eng::MenuItemSprite* item =
            button(kFunctionPictures[j], "", 0, 0, this, eng::sel(&leagueHallLayer::GangFunctionCallBack));
        if (!item) continue;
        item->setAnchorPoint({0, 0.5f});
        item->setPosition(140.0f * j + 6, fs.height / 2);
        item->setTag(j);
        menuOn(functions, item, m_nPriority - 1);
        m_functions[j] = item;
    }

    eng::Node* bar = picture(kExpBg);
    bar->setAnchorPoint({0.5f, 0});
    bar->setPosition(fs.width / 2, 15);
    functions->addChild(bar);
    const eng::Size bs = bar->contentSize();
    m_pBar = eng::Sprite::create(kExpFill);
    if (m_pBar) {
        m_pBar->setAnchorPoint({0, 0.5f});
        m_pBar->setPosition(4, bs.height / 2);
        bar->addChild(m_pBar, 8);
        // The full size must be saved before the next step narrows the sprite to nothing, because
        // drawExperience scales from it.
        m_barSize = m_pBar->contentSize();
        m_pBar->setTextureRect({0, 0, 0, m_barSize.height});
    }
    m_pExp = label("0/100", 18, {0.5f, 0.5f}, {bs.width / 2, bs.height / 2});
    bar->addChild(m_pExp, 10);
}

// Needs the labels from initLayer_hall and an existing gang record, as neither is tested here.
void leagueHallLayer::InitGangInfo() {
    const gang_info_res_s* g = gang();
    m_facts[kName]->setString(textOf(g->name));
    m_facts[kLevel]->setString(std::to_string(g->level));
    m_facts[kMembers]->setString(std::to_string(g->member_count));
    m_facts[kWealth]->setString(std::to_string(g->wealth));
    m_facts[kContribution]->setString(std::to_string(player()->gang_contribution));
    m_pNotice->setString(textOf(g->notice));
    drawExperience();
}

// Takes its numbers from the gang record, so callers update that first. With exp 30 of 120 the
// fraction is 0.25 and a quarter of the bar shows. With exp 50 of 0 the text reads 50/0, the
// divisor becomes 1, and the fraction 50 is cut to a full bar.
void leagueHallLayer::drawExperience() {
    gang_info_res_s* g = gang();
    m_pExp->setString(std::to_string(g->exp) + "/" + std::to_string(g->exp_needed));
    // The record itself keeps 1 in place of 0, as the bar divides by it.
    if (g->exp_needed == 0) g->exp_needed = 1;
    float fraction = static_cast<float>(g->exp) / static_cast<float>(g->exp_needed);
    if (fraction > 1 || fraction < 0) fraction = 1;
    if (m_pBar) m_pBar->setTextureRect({0, 0, fraction * m_barSize.width, m_barSize.height});
}

// The payload is ignored, so the new notice must be in the gang record before the event is posted.
void leagueHallLayer::UpdateGangNotice(const eng::NotificationPayload&) { m_pNotice->setString(textOf(gang()->notice)); }

void leagueHallLayer::DonateToGangReq(eng::Ref* sender) {
    playEffect(kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int choice = item->tag();
    if (choice < 0 || choice >= kChoices) return;
    // The cast cannot wrap, because donationCell lets no negative amount through.
    const uint32_t amount = static_cast<uint32_t>(m_amounts[choice]);
    const bool yuanbao = choice == 2;
    const uint32_t balance = yuanbao ? player()->bag_yuanbao : player()->bag_silver;
    // A balance equal to the amount passes: 10000 against 10000 is sent, 9999 ends at the tip.
    // Nothing is deducted here.
    if (balance < amount) {
        createTips(yuanbao ? "元宝不足！" : "银币不足！");
        return;
    }
    sendDonation(yuanbao ? 1 : 0, amount);
}

void leagueHallLayer::DonateToGangRes(const eng::NotificationPayload& payload) {
    // The cast is unchecked, so whoever posts this event must pass a donate_to_gang_res_s. A null
    // pointer ends the call without a tip.
    const auto* res = static_cast<const donate_to_gang_res_s*>(payload.pointer());
    if (!res) return;
    if (res->result == 0) {
        playEffect(kAwardSound);
        player()->gang_contribution = res->contribution;
        gang_info_res_s* g = gang();
        g->exp = res->exp;
        g->exp_needed = res->exp_needed;
        // The level is narrowed to 16 bits for the record, and the label prints the stored value.
        g->level = static_cast<uint16_t>(res->level);
        m_facts[kContribution]->setString(std::to_string(res->contribution));
        m_facts[kLevel]->setString(std::to_string(g->level));
        drawExperience();
    }
    createTips(donationTip(res->result));
}

void leagueHallLayer::GangFunctionCallBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Closing the window may drop the last other reference to this page, so it holds itself until
    // the call returns.
    eng::RefPtr<leagueHallLayer> keep(this);
    switch (item->tag()) {
        case 0:
            post("show_shen_shou_info");
            post("close_gang_list_window");
            break;
        case 1:
            post("close_gang_list_window");
            post("show_League_skill_wnd");
            break;
        default: createTips("此功能暂未开放，敬请期待！"); break;
    }
}
