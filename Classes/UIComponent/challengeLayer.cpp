/*
 * Builds one dialog class in several forms: a challenge, a cost question, a gang invitation and a
 * view of gift contents. The mode given at creation decides how the untyped data is read and which
 * create method draws it, and createBg must come before the methods that draw on m_pBg. Confirming
 * runs the stored handler with m_handlerValue and then dismisses the dialog, while cancelling only
 * dismisses it. m_bClosed is shared by both ways out, so a dialog ends once.
 */
#include "UIComponent/challengeLayer.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "UIComponent/PressableItem.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};

constexpr const char* kButtonFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kCountFont = "DFYuanW7-GB2312.ttf";
constexpr float kTitleY = 206;
constexpr float kItemStep = 70;
constexpr float kItemFirstX = 50;
constexpr std::size_t kCellBytes = 64;
constexpr std::size_t kGangNameBytes = 255;
constexpr std::array<const char*, 4> kRewardColumns = {"qk_ackage_reward1", "qk_ackage_reward2",
                                                       "qk_ackage_reward3", "qk_ackage_reward4"};
constexpr const char* kSilverColumn = "qk_ackage_tq";

constexpr eng::Size kInviteArea{334, 101};
constexpr eng::Size kPropTipsSize{266, 387};

// A record's name field: up to its NUL, never past its size, cut on a character boundary.
std::string nameField(const char* area, std::size_t size, std::size_t maxBytes) {
    // Two limits apply: the field's size bounds the read, and maxBytes bounds what is kept.
    return std::string(eng::utf8PrefixBytes(PopupText::field(area, size), maxBytes));
}

eng::TextLabel* label(std::string_view text, const char* font, float size, eng::Vec2 anchor, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, font, size);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

eng::TextLabel* coloured(eng::TextLabel* l, eng::Color3B colour) {
    l->setColor(colour);
    return l;
}

// A table cell as the dialog reads it: at most 63 bytes cut on a character boundary, empty when missing.
std::string boundedCell(const char* cell) {
    if (!cell) return {};
    // The read stops after 64 bytes even when no NUL is found. A longer cell of three-byte
    // characters is read as 64 bytes and kept as 63, which is 21 whole characters.
    return std::string(eng::utf8PrefixBytes({cell, strnlen(cell, kCellBytes)}, kCellBytes - 1));
}

std::string cellText(const csv_s* table, const char* id, const char* column) {
    return boundedCell(csv_data_fid(table, id, column));
}

// A picture button with a label on each image.
eng::MenuItem* button(const char* picture, const char* text, challengeLayer* target, eng::ObjectSel action) {
    eng::MenuItemSprite* item = pressable_item::create(picture, target, action);
    if (!item) return nullptr;
    // Each image carries its own label, and the one on the selected image is a size larger, so the
    // text grows a little while the button is pressed.
    for (auto [image, size] : {std::pair{item->normalImage(), 20.0f}, std::pair{item->selectedImage(), 21.0f}}) {
        eng::Size s = image->contentSize();
        image->addChild(label(text, kButtonFont, size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}));
    }
    // Positions given to a button therefore mean its lower left corner.
    item->setAnchorPoint({0, 0});
    return item;
}

}  // namespace

// The mode tells how data is read: a record of the matching type, or for kGiftTips a number
// carried in the pointer itself. The casts are unchecked, so the caller must pass the pair that
// belongs together.
challengeLayer* challengeLayer::create(eng::Size size, int priority, const void* data, int mode) {
    return eng::initAndAutorelease(new challengeLayer, &challengeLayer::initWithData, size, priority, data, mode);
}

challengeLayer* challengeLayer::createWithTag(eng::Size size, int priority, const confirm_cost_s* data, int tag) {
    return eng::initAndAutorelease(new challengeLayer, &challengeLayer::initWithTag, size, priority, data, tag);
}

// The part shared by both ways of creation; it draws nothing.
bool challengeLayer::initDialog(eng::Size size, int priority, int mode) {
    if (!Layer::init()) return false;
    m_nPriority = priority;
    setTouchPriority(priority);
    m_size = size;
    m_nMode = mode;
    setContentSize(size);
    setTouchEnabled(true);
    return true;
}

bool challengeLayer::initWithData(eng::Size size, int priority, const void* data, int mode) {
    if (!initDialog(size, priority, mode)) return false;
    switch (mode) {
        case kChallenge: {
            auto* opponent = static_cast<const heromeet_player_res_s*>(data);
            // Without a record the dialog is still built, with an empty name and the handler value
            // left as it was.
            if (opponent) {
                m_handlerValue = opponent->player_id;
                m_opponentName = nameField(opponent->name, sizeof opponent->name, sizeof opponent->name - 1);
            }
            createBg();
            createChallengeTips();
            break;
        }
        case kCost:
            // This mode and the invitation do not set m_handlerValue, so their handler gets its
            // initial value.
            keepCost(static_cast<const confirm_cost_s*>(data));
            createBg();
            createComfirTips();
            break;
        case kGangInvite: {
            createBg();
            auto* invite = static_cast<const invite_to_gang_res_s*>(data);
            if (invite) {
                m_inviterName = nameField(invite->text8, sizeof invite->text8, sizeof invite->text8 - 1);
                m_gangName = nameField(invite->text40, sizeof invite->text40, kGangNameBytes);
            }
            createInviteToGangTips();
            break;
        }
        case kGiftTips:
            // No memory is read here: the pointer's value is the gift id, which createGiftTips
            // uses as the row name in the reward table.
            m_nGiftId = static_cast<int>(reinterpret_cast<intptr_t>(data));
            m_handlerValue = m_nGiftId;
            createGiftTips();
            break;
        default:
            // Nothing to show and no buttons: any touch closes it.
            eng::log("confirm dialog: unknown mode %d", mode);
            break;
    }
    return true;
}

bool challengeLayer::initWithTag(eng::Size size, int priority, const confirm_cost_s* data, int tag) {
    if (!initDialog(size, priority, tag)) return false;
    // The tag is also stored as m_nMode, where it could equal one of the modes. This flag keeps
    // closesOnOutsideTouch from taking the tag for a mode.
    m_bTagged = true;
    m_handlerValue = tag;
    keepCost(data);
    createBg();
    createComfirTips();
    return true;
}

void challengeLayer::keepCost(const confirm_cost_s* cost) {
    // Without a record the text and the cost keep their initial values.
    if (!cost) return;
    m_costText = PopupText::shown(PopupText::field(cost->text, sizeof cost->text));
    m_nCost = cost->cost;
}

void challengeLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, touchPriority(), true);
}

// Dialogs with confirm and cancel buttons stay open until one is used. Gift tips and unknown modes
// have no buttons, so a touch must be able to close them.
bool challengeLayer::closesOnOutsideTouch() const {
    return !m_bTagged && (m_nMode < kChallenge || m_nMode >= kGiftTips);
}

bool challengeLayer::touchBegan(eng::Touch* touch) {
    if (!closesOnOutsideTouch()) return true;
    eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    // Only gift tips have an inside, which is the size given at creation and not that of the frame
    // picture. In the other closing modes every touch counts as outside.
    bool inside = m_nMode == kGiftTips && eng::Rect(0, 0, m_size.width, m_size.height).containsPoint(p);
    if (!inside) CloseTipsLayer(this);
    // The touch is claimed in every case, also when it has just closed the dialog.
    return true;
}

void challengeLayer::setComfirHandler(eng::Ref* target, eng::ObjectSel handler) {
    // Held weakly: the dialog does not keep its target alive, and confirming after the target is
    // gone skips the handler and still closes.
    m_handlerTarget = eng::WeakHandle<eng::Ref>(target);
    m_handler = handler;
}

// The handler's argument is m_handlerValue, a number such as the player id, gift id or tag, cast
// to a Ref pointer. The handler must cast it back to an integer and never use it as an object. The
// target is held for the length of the call.
void challengeLayer::excuteComfirHandler(eng::Ref* sender) {
    eng::RefPtr<eng::Ref> target(m_handlerTarget.get());
    if (!target || !m_handler) return;
    (target.get()->*m_handler)(reinterpret_cast<eng::Ref*>(m_handlerValue));
}

void challengeLayer::ComfirmChallenge(eng::Ref* sender) {
    if (m_bClosed) return;
    // Set before the handler runs, so that a second press or a close from inside the handler does
    // nothing.
    m_bClosed = true;
    // The handler may remove this dialog (or its opener) from the scene.
    eng::RefPtr<challengeLayer> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(kClickSound);
    // Runs while the dialog is still whole; its children are removed only afterwards.
    excuteComfirHandler(sender);
    dismiss();
}

void challengeLayer::CloseTipsLayer(eng::Ref* sender) {
    // A dialog closes once: a second close (a late touch, a guide step) plays no second sound.
    if (m_bClosed) return;
    m_bClosed = true;
    eng::RefPtr<challengeLayer> keep(this);
    SoundPlayer::sharedSoundPlayer()->playEffect(kCloseSound);
    dismiss();
}

// Callers hold a reference to the dialog first, since leaving the parent may drop the last one.
void challengeLayer::dismiss() {
    // Cleared before the children go, so that a later guide step does not use a removed button.
    m_pConfirmItem = nullptr;
    m_pBg = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}

void challengeLayer::doGuideByID(int step) {
    // Step 1 acts as a press on the confirm button. It does nothing in dialogs without that button
    // or once the dialog is dismissed.
    if (step == 1 && m_pConfirmItem) ComfirmChallenge(m_pConfirmItem);
}

void challengeLayer::ShowPropInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    eng::Node* host = parent();
    if (!item || !host) return;
    // The item's tag is the goods id that createPropBtn stored there.
    PropTipsLayer* tips = PropTipsLayer::create(kPropTipsSize, m_nPriority - 2, item->tag(), PropTipsLayer::kModeNone);
    if (!tips) return;
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({0.5f, 0.5f});
    eng::Size win = eng::Director::instance().winSize();
    // The point is 25 below the middle of the window, converted because the tips are added to the
    // dialog's parent and not to the dialog itself.
    tips->setPosition(host->convertToNodeSpace({win.width / 2, win.height / 2 - 25}));
    host->addChild(tips, 100);
}

void challengeLayer::createBg() {
    m_pBg = eng::Sprite::create(kBackground);
    if (!m_pBg) {
        eng::log("confirm dialog: no picture %s", kBackground);
        // An empty sprite stands in for a missing picture, so that m_pBg is never null for the
        // methods that add to it. Their positions then come from the empty sprite's size.
        m_pBg = eng::Sprite::create();
    }
    m_pBg->setAnchorPoint({0, 0});
    m_pBg->setPosition(0, 0);
    addChild(m_pBg);

    // Items whose pictures are missing are left out rather than put into the menu empty.
    m_pConfirmItem = button(kConfirmButton, "确 认", this, eng::sel(&challengeLayer::ComfirmChallenge));
    eng::MenuItem* cancel = button(kCancelButton, "取 消", this, eng::sel(&challengeLayer::CloseTipsLayer));
    if (m_pConfirmItem) m_pConfirmItem->setPosition(210, 20);
    if (cancel) cancel->setPosition(40, 20);
    std::vector<eng::MenuItem*> items;
    for (eng::MenuItem* i : {m_pConfirmItem, cancel})
        if (i) items.push_back(i);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);  // swallowing
    menu->initWithArray(items);
    menu->setPosition(0, 0);
    m_pBg->addChild(menu, 2);
}

void challengeLayer::addTitle(const char* picture) {
    eng::Sprite* title = eng::Sprite::create(picture);
    if (!title) return;
    title->setAnchorPoint({0.5f, 0});
    // Centred over the background, so createBg has to run first.
    title->setPosition(m_pBg->contentSize().width / 2, kTitleY);
    m_pBg->addChild(title);
}

void challengeLayer::createChallengeTips() {
    eng::Size bg = m_pBg->contentSize();
    addTitle(kChallengeTitle);
    // The line is built outwards from this point: the question ends here, the name starts 5 to the
    // right and the mark follows the name's width. On a background 300 wide the point is at x =
    // 160, so a name 80 wide starts at 165 and the mark at 245.
    eng::Vec2 at(bg.width / 2 + 10, bg.height / 2 + 30);
    m_pBg->addChild(label("是否挑战玩家", "Arial", 20, {1, 1}, at));
    eng::TextLabel* name = coloured(label(m_opponentName, "Arail", 20, {0, 1}, {at.x + 5, at.y}), kYellow);
    m_pBg->addChild(name);
    m_pBg->addChild(label(" ？", "Arial", 20, {0, 1}, {name->position().x + name->contentSize().width, at.y}));
}

void challengeLayer::createComfirTips() {
    eng::Size bg = m_pBg->contentSize();
    addTitle(kCostTitle);
    // The record's text is an argument of the line, never its format.
    std::vector<eng::Node*> pieces = {
        coloured(eng::TextLabel::create(m_costText + "将消耗", "Arial", 18), kGreen),
        eng::Sprite::create(kYuanbaoIcon),
        coloured(eng::TextLabel::create(std::to_string(m_nCost), "Arial", 18), kRed),
        coloured(eng::TextLabel::create("元宝,是否继续?", "Arial", 18), kGreen),
    };
    // The icon may be missing; null entries must go before the loops below measure and place each
    // piece.
    std::erase(pieces, nullptr);
    float total = 0;
    for (eng::Node* p : pieces) total += p->contentSize().width;
    // Centres the line by the summed widths, whatever the length of the text and the cost.
    float x = (bg.width - total) / 2;
    for (eng::Node* p : pieces) {
        p->setAnchorPoint({0, 0.5f});
        p->setPosition(x, bg.height / 2 + 25);
        x += p->contentSize().width + 1;
        m_pBg->addChild(p);
    }
}

void challengeLayer::createInviteToGangTips() {
    eng::Size bg = m_pBg->contentSize();
    addTitle(kCostTitle);
    // The stencil covers the same rectangle as the area, so long names are cut off at its edge
    // instead of running over the frame.
    eng::DrawNode* stencil = eng::DrawNode::create();
    const eng::Color4F white{1, 1, 1, 1};
    stencil->drawPolygon({{0, 0}, {kInviteArea.width, 0}, {kInviteArea.width, kInviteArea.height},
                          {0, kInviteArea.height}},
                         white, 2, white);
    eng::ClippingNode* area = eng::ClippingNode::create(stencil);
    eng::log("getAlphaThreshold=%f", area->alphaThreshold());
    area->setContentSize(kInviteArea);
    area->setAnchorPoint({0.5f, 0});
    area->setPosition(bg.width / 2, 89);
    m_pBg->addChild(area);

    float y = kInviteArea.height / 2;
    std::vector<eng::TextLabel*> line = {
        eng::TextLabel::create("玩家", "Arial", 19),
        coloured(eng::TextLabel::create(m_inviterName, "Arial", 19), kGreen),
        eng::TextLabel::create("邀请您加入帮会", "Arial", 19),
        coloured(eng::TextLabel::create(m_gangName, "Arial", 19), kYellow),
    };
    // The first row runs from left to right with a gap of 1: a first label 38 wide puts the second
    // at 8 + 38 + 1 = 47. The closing question sits 30 lower, back at x = 8.
    float x = 8;
    for (eng::TextLabel* l : line) {
        l->setAnchorPoint({0, 0});
        l->setPosition(x, y);
        x += l->contentSize().width + 1;
        area->addChild(l);
    }
    area->addChild(label(",是否同意？", "Arial", 19, {0, 0}, {8, y - 30}));
}

void challengeLayer::createGiftTips() {
    eng::Sprite* frame = eng::Sprite::create(kGiftFrame);
    eng::Sprite* inner = eng::Sprite::create(kGiftInner);
    if (!frame || !inner) {
        // Names one missing picture, the frame before the inner one. Without both pictures nothing
        // is drawn, but the dialog still exists and closes on an outside touch.
        eng::log("gift tips: no picture %s", frame ? kGiftInner : kGiftFrame);
        return;
    }
    frame->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(frame);
    eng::Size fs = frame->contentSize();
    inner->setPosition(fs.width / 2 + 5, fs.height / 2 + 2);
    frame->addChild(inner);

    const csv_s* rewards = GlobalDataMgr::sharedGlobalDataMgr()->getMigQianKunRewardTable();
    std::string row = std::to_string(m_nGiftId);
    int count = 0;
    for (const char* column : kRewardColumns) {
        std::string cell = cellText(rewards, row.c_str(), column);
        // A missing or empty cell, or one that starts with 0, takes no place, so the rewards close
        // up. With only the first and third columns filled, the items sit at x = 50 and 120.
        if (std::atoi(cell.c_str()) == 0) continue;
        // Counted before the item is made, so a reward that cannot be drawn leaves its place
        // empty.
        ++count;
        createPropBtn(cell.c_str(), count, inner);
    }
    std::string silver = cellText(rewards, row.c_str(), kSilverColumn);
    if (std::atoi(silver.c_str()) == 0) return;
    eng::Sprite* icon = eng::Sprite::create(kSilverIcon);
    if (!icon) {
        eng::log("gift tips: no picture %s", kSilverIcon);
        return;
    }
    // The silver takes the place after the last reward: with two rewards that is 2 × 70 + 50 =
    // 190.
    icon->setPosition(static_cast<float>(count) * kItemStep + kItemFirstX, inner->contentSize().height / 2);
    inner->addChild(icon);
    icon->addChild(coloured(label(silver, kCountFont, 15, {0.5f, 0}, {icon->contentSize().width / 2, 2}), kGreen));
}

// Splits the cell at '#', skipping empty parts: the first part is the goods id and the last one
// the amount. "1203#5" means five of goods 1203, and "1203" alone means one. The index counts from
// 1.
void challengeLayer::createPropBtn(const char* cell, int index, eng::Node* parent) {
    std::string_view text(cell ? cell : "");
    std::vector<std::string_view> tokens;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('#', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) tokens.emplace_back(text.substr(start, end - start));
        // After the last part this moves past the end of the text, which stops the loop.
        start = end + 1;
    }
    if (tokens.empty()) return;
    std::string goodsId(tokens.front());
    int amount = tokens.size() > 1 ? std::atoi(std::string(tokens.back()).c_str()) : 1;

    const char* iconCell = csv_data_fid(GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable(), goodsId.c_str(),
                                        "prop_icon");
    // Goods without an icon entry are skipped quietly, as are those whose path fails the check
    // below.
    if (!iconCell || !*iconCell) return;
    std::string icon = "icon/" + boundedCell(iconCell);
    if (!ResourcePath::check(icon)) return;
    eng::MenuItemImage* item = eng::MenuItemImage::create(icon, icon, {}, this, eng::sel(&challengeLayer::ShowPropInfo));
    if (!item) {
        eng::log("gift tips: no picture %s", icon.c_str());
        return;
    }
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(static_cast<float>(index - 1) * kItemStep + kItemFirstX, parent->contentSize().height / 2);
    // ShowPropInfo reads the goods id back from this tag when the item is pressed.
    item->setTag(std::atoi(goodsId.c_str()));
    item->addChild(coloured(label(std::to_string(amount), kCountFont, 15, {0.5f, 0},
                                  {item->contentSize().width / 2, 2}),
                            kGreen));
    // Each item gets a menu of its own, at the dialog's priority. The menu sits at the parent's
    // origin, so the item's position counts in the parent's space.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
    menu->setPosition(0, 0);
    parent->addChild(menu);
}
