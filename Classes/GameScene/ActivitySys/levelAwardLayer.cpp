/*
 * Builds the row of level gift packs, shows the rewards of the chosen one and claims it from the
 * server. init works out the starting pack and the claimed flags first, because levelAwardList
 * draws the icons, the labels and the claim button from them. A tap on an icon goes through
 * ShowGift, which redraws the rewards and the button and then moves m_nChosen; GetLevelAwardReq
 * sends the level of that pack. The answer arrives as a notification, and GetLevelAwardResult
 * updates m_claimed before it redraws what depends on it.
 */
#include "GameScene/ActivitySys/levelAwardLayer.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/SoundPlayer.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr float kBallY = 299;
constexpr float kGiftY = 234;
constexpr float kPackNameY = 194;
constexpr uint16_t kClaimRequest = 0x0663;
constexpr const char* kGreyGift = "ui/ActivitySys/level_gray_gift.png";
constexpr const char* kGift = "ui/ActivitySys/icon_level_gift.png";
constexpr const char* kFrame = "ui/ActivitySys/frame_red.png";
constexpr int kMaxSlots = 3;
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);
constexpr int kOtherRow = 4;

// Packs 0 to 6 map to consecutive rows from kFirstDataRow; an index outside that range reads row
// kOtherRow.
int rowOfPack(int pack) { return pack >= 0 && pack < levelAwardLayer::kPacks ? pack + kFirstDataRow : kOtherRow; }

// Integer division picks the highest pack reached: level 35 gives 35 / 10 - 1 = 2, the level 30
// pack. Level 120 would give 11 and is capped at 6, and levels below 10 fall back to pack 0.
int packOfLevel(int level) { return level >= 10 ? std::min(level / 10 - 1, levelAwardLayer::kPacks - 1) : 0; }

void addFrame(eng::Node* item) {
    eng::Sprite* frame = eng::Sprite::create(kFrame);
    if (!frame || !item) return;
    eng::Size s = item->contentSize();
    frame->setAnchorPoint({0.5f, 0.5f});
    frame->setPosition(s.width / 2, s.height / 2);
    // ShowGift finds the frame by this tag when it takes it off the pack chosen before.
    item->addChild(frame, 15, levelAwardLayer::kFrameTag);
}

}  // namespace

levelAwardLayer* levelAwardLayer::create(eng::Size size, int priority, eng::Texture*) {
    return eng::initAndAutorelease(new levelAwardLayer, &levelAwardLayer::init, size, priority);
}

bool levelAwardLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    m_nChosen = packOfLevel(player()->level);
    eng::log("GetLevelAwardTag: %d ", m_nChosen);
    const uint16_t bits = activeRecord()->level;
    eng::log("GetLevelAwardTag: %s ", bits16(bits).c_str());
    // Bit i of the record stands for pack i, so a value of 5 (binary 101) marks packs 0 and 2 as
    // claimed. Ten flags are kept although only seven packs have icons.
    for (int i = 0; i < kFlags; ++i) {
        m_claimed[i] = (bits >> i) & 1;
        eng::log("foo.test(%d)=%d", i, m_claimed[i]);
    }
    eng::NotificationCenter::shared().addObserver(this, &levelAwardLayer::GetLevelAwardResult, "active_level_reward");
    levelAwardList();
    return true;
}

void levelAwardLayer::levelAwardList() {
    m_pRewards = eng::Sprite::create();
    m_pRewards->setAnchorPoint({0, 0.5f});
    m_pRewards->setPosition(3, 0);
    addChild(m_pRewards, 5);
    for (auto [picture, y] :
         {std::pair{"ui/ActivitySys/level_bg.png", 160.0f}, std::pair{"ui/ActivitySys/small_bg.png", 35.0f}}) {
        if (eng::Sprite* bg = eng::Sprite::create(picture)) {
            bg->setAnchorPoint({0, 0});
            bg->setPosition(56, y);
            addChild(bg);
        }
    }
    // Level 35 gives 3, so red balls 0 to 2 show on top of their grey ones and the rest stay
    // hidden; from level 70 on all seven show.
    const int reached = player()->level / 10;
    for (int i = 0; i < kPacks; ++i) {
        m_columnX[i] = columnX(i);
        addBall(this, "ui/ActivitySys/grayball.png", {m_columnX[i], kBallY});
        m_balls[i] = addBall(this, "ui/ActivitySys/redball.png", {m_columnX[i], kBallY});
        if (m_balls[i]) m_balls[i]->setVisible(i < reached);
        addChild(label(std::to_string(levelArray[i]) + "级礼包", 16, {0.5f, 1}, {m_columnX[i], kPackNameY}));
        initGiftBtn(i);
    }
    addChild(label("级礼包", 15, {0, 0.5f}, {97, 130}));
    m_pLine = eng::Sprite::create("ui/ActivitySys/red_line.png");
    if (m_pLine) {
        m_pLine->setAnchorPoint({0, 0.5f});
        m_pLine->setPosition(107, kBallY);
        // Seven packs leave six gaps, so the line is scaled by the pack's share of them: pack 3
        // gives 3 / 6, half the length, and pack 0 gives no visible line. Later taps change
        // m_nChosen but leave the line alone, so it keeps showing the player's progress.
        m_pLine->setScaleX(static_cast<float>(m_nChosen) / 6);
        addChild(m_pLine);
    }
    createLevelLabel(10 * (m_nChosen + 1));
    initGetAwardBtn(m_nChosen);
    getAwardPropFromCSV(m_nChosen);
}

// Finds an icon in two steps, since its menu carries kPackMenuTagBase + pack and the item inside
// carries the bare pack index. An index without a menu gives null.
eng::MenuItemSprite* levelAwardLayer::packItem(int pack) const {
    eng::Node* menu = getChildByTag(kPackMenuTagBase + pack);
    return menu ? dynamic_cast<eng::MenuItemSprite*>(menu->getChildByTag(pack)) : nullptr;
}

void levelAwardLayer::initGiftBtn(int pack, int) {
    // Flags 7 to 9 have no icon, so the calls GetLevelAwardResult makes for them end here.
    if (pack < 0 || pack >= kPacks) return;
    // Dropping the old menu first lets the same method build an icon and later replace it once its
    // pack is claimed.
    removeChildByTag(kPackMenuTagBase + pack);
    eng::MenuItemSprite* item =
        button(m_claimed[pack] ? kGreyGift : kGift, 0.9f, this, eng::sel(&levelAwardLayer::ShowGift));
    if (!item) return;
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(giftX(pack), kGiftY);
    item->setTag(pack);
    // The frame is a child of the icon and goes away with it, so a rebuilt icon of the chosen pack
    // needs a new one.
    if (pack == m_nChosen) addFrame(item);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, item, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu, 2, kPackMenuTagBase + pack);
    }
}

void levelAwardLayer::createLevelLabel(int level) {
    if (m_pLevelLabel) m_pLevelLabel->removeFromParent(true);
    m_pLevelLabel = label(std::to_string(level), 18, {1, 0.5f}, {95, 130}, kGreen);
    addChild(m_pLevelLabel, 3);
}

// Adds the rewards to m_pRewards without clearing it, so a caller that changes packs must empty
// that node first, as ShowGift does.
void levelAwardLayer::getAwardPropFromCSV(int pack) {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getActivitySysLevelAwardTable();
    const int row = rowOfPack(pack);
    const std::vector<Reward> rewards = {
        {cellInt(table, row, "level_prop1"), cellInt(table, row, "level_number1")},
        {cellInt(table, row, "level_prop2"), cellInt(table, row, "level_number2")},
        {cellInt(table, row, "level_prop3"), cellInt(table, row, "level_number3")},
        {kSilverId, cellInt(table, row, "level_money")},
        {kYuanbaoId, cellInt(table, row, "level_yuanbao")},
    };
    drawGiftRewards(m_pRewards, rewards, kMaxSlots, m_nPriority - 10, this,
                    eng::sel(&levelAwardLayer::ShowPropDetailInfo));
}

// Decides m_nState for the given pack and draws the button to match. The pack comes as a parameter
// because ShowGift calls this before it updates m_nChosen. At level 35, pack 2 is claimable unless
// its flag is set, while pack 3 is not, since 35 / 10 - 1 = 2 is below 3.
void levelAwardLayer::initGetAwardBtn(int pack) {
    const int level = player()->level;
    const char* text = "领取礼包";
    m_nState = kClaimable;
    // Tested before the flags, so a player below level 10 sees the not-claimable text whatever the
    // flags say.
    if (level <= 9) {
        m_nState = kNotClaimable;
    } else if (pack >= 0 && pack < kFlags && m_claimed[pack]) {
        m_nState = kClaimed;
    } else if ((level > 100 && pack > 9) || (level <= 100 && level / 10 - 1 < pack)) {
        m_nState = kNotClaimable;
    }
    if (m_nState == kNotClaimable) text = "不可领取";
    if (m_nState == kClaimed) text = "已领取";
    const bool claimable = m_nState == kClaimable;
    claimButton(this, claimable ? "ui/public/ui_btn_blue2.png" : "ui/public/ui_btn_gray2.png", text,
                m_nPriority - 3, this, eng::sel(&levelAwardLayer::GetLevelAwardReq));
    if (claimable) addClaimGlow(this, kClaimAt, 0, 11);
}

void levelAwardLayer::ShowGift(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || item->tag() < 0 || item->tag() >= kPacks) return;
    const int pack = item->tag();
    playEffect(SoundPlayer::kClickSound);
    m_pRewards->removeAllChildren(true);
    getAwardPropFromCSV(pack);
    if (m_pLevelLabel) m_pLevelLabel->setString(std::to_string(levelArray[pack]));
    // m_nChosen must still name the previous pack here, which is why it is assigned at the end of
    // the method.
    if (eng::MenuItemSprite* former = packItem(m_nChosen)) former->removeChildByTag(kFrameTag);
    addFrame(item);
    initGetAwardBtn(pack);
    m_nChosen = pack;
}

void levelAwardLayer::GetLevelAwardReq(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    // The button reacts to taps in all three states; the two that cannot claim answer with a tip
    // and send nothing.
    if (m_nState == kClaimed) {
        CreateTips("您已经领取该礼包！", 3);
        return;
    }
    if (m_nState == kNotClaimable) {
        CreateTips("等级不够，领取失败！", 1);
        return;
    }
    if (!m_claim.begin(kClaimRequest)) return;
    // The pack is named by its level and not by its index: pack 2 is sent as 30.
    level_reward_req_s req{player()->role_id, static_cast<uint16_t>(levelArray[m_nChosen])};
    send(kClaimRequest, &req, kLevelRewardReqDesc);
}

// A failed claim shows a tip and leaves flags, icons and button as they were.
void levelAwardLayer::GetLevelAwardResult(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const level_reward_res_s*>(payload.pointer());
    if (!reply) return;
    if (reply->result != 0) {
        CreateTips("领取失败！", 3);
        return;
    }
    playEffect(kAwardSound);
    // The reply's bits say which packs are taken, whoever claimed them.
    for (int i = 0; i < kFlags; ++i) {
        const int taken = (reply->level >> i) & 1;
        if (taken == m_claimed[i]) continue;
        // The flag must be set before initGiftBtn runs, because that picks the grey or the
        // coloured picture from it.
        m_claimed[i] = taken;
        initGiftBtn(i);
    }
    // Runs after the loop so that it sees the new flags; the button turns to claimed only if the
    // chosen pack is among those taken.
    initGetAwardBtn(m_nChosen);
    post("update_newicon_state", 0);
}
