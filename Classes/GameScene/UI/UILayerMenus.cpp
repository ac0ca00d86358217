// The HUD's buttons: the first menu and its sub-menus, the top-right row, the first-recharge and
// operation-tip buttons, the bottom row that slides in and out, and the joystick toggle.

#include <cstdio>

#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"
#include "GameScene/UI/SecondMenuLayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/qzCanOperateMenuTip.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"

using sw = SystemWindows;

namespace {

constexpr const char* kBadge = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
constexpr const char* kCircle = "ui/UILayer/ui_btn_circle_bk.png";
constexpr const char* kCounterFont = "font/font20.fnt";
constexpr const char* kRockerHidden = "ui/UILayer/rocker_unvisible_btn.png";
constexpr const char* kRockerShown = "ui/UILayer/rocker_visible_btn.png";
constexpr const char* kArrow = "ui/SecondMenuLayer/arrow_icon.png";
constexpr float kSlideSeconds = 0.5f;
constexpr int kSubMenuPriority = -128;

// Picture i - 1 belongs to the button with tag i, and SecondMenuLayer receives that tag as its
// kind. Reordering the pictures alone would leave them opening the wrong sub-menus.
const char* const kFirstMenuPictures[3] = {
    "ui/SecondMenuLayer/ui_btn_playing.png",
    "ui/SecondMenuLayer/ui_btn_cultivation.png",
    "ui/SecondMenuLayer/ui_btn_function.png",
};

// InitMenuBtn builds one button from each row and bottomButtonTapped finds the row again by its
// index. The position comes from `place` and not from the row's order: place 8 gives 35 + 69 × 8 =
// 587.
struct BottomButton {
    const char* picture;
    int place;  // x = 35 + 69 × place
    void (UILayer::*handler)(const eng::NotificationPayload&);
    bool shown;
    // kInvalidTag means that InitMenuBtn leaves the item's tag alone.
    int tag;
};

// The bag and task buttons share the second place; the hidden four stay hidden (their layout needs a
// top button row the HUD does not build).
const BottomButton kBottomButtons[] = {
    {"ui/UILayer/ui_btn_player.png", 0, &UILayer::player_callback, true, 0},
    {"ui/UILayer/ui_btn_bag.png", 1, &UILayer::bag_callback, true, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_task.png", 1, &UILayer::task_callback, true, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_skill.png", 2, &UILayer::skill_info_callback, false, 2},
    {"ui/UILayer/ui_btn_pet.png", 3, &UILayer::ShowPetSys, false, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_mount.png", 4, &UILayer::ShowMountSys, false, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_intensify.png", 5, &UILayer::intensify_callback, false, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_compound.png", 6, &UILayer::ShowCompoundSys, true, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_faction.png", 7, &UILayer::faction_callback, true, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_socialContact.png", 8, &UILayer::ShowSocialContactSys, true, eng::Node::kInvalidTag},
    {"ui/UILayer/ui_btn_set.png", 9, &UILayer::set_callback, true, eng::Node::kInvalidTag},
};

struct TopRightButton {
    const char* picture;
    // The button's right edge, as its anchor is {1, 0.5}. Values beyond the layer's width of 260
    // are intended to work with the shift at the end of createFirstMenu: 330 lies 70 past the
    // layer's right edge, and moving the layer 70 to the left brings that button flush with the
    // screen edge.
    float x;  // in the layer
    void (UILayer::*handler)(const eng::NotificationPayload&);
};

const TopRightButton kTopRightButtons[] = {
    {"ui/UILayer/ui_btn_trade.png", 260 + 11, &UILayer::ShopCallBack},
    {"ui/UILayer/ui_btn_pen_server_activity.png", 260 - 48, &UILayer::showServerActivityWnd},
    {"ui/UILayer/ui_btn_Pay.png", 260 + 70, &UILayer::ShowPayLayer},
};

void playClick() { SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound); }

}  // namespace

// Uses one picture for both states, so the pressed look comes from the larger scale alone. It
// returns null if a sprite or the item cannot be made, and callers then leave that button out.
eng::MenuItemSprite* UILayer::makeButton(const char* picture, float normalScale, float selectedScale,
                                         eng::Ref* target, eng::ObjectSel callback) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* selected = eng::Sprite::create(picture);
    if (!normal || !selected) return nullptr;
    normal->setScale(normalScale);
    selected->setScale(selectedScale);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, target, callback);
    if (!item) return nullptr;
    // The selected image sits on the middle of the normal one.
    eng::Size s = normal->contentSize();
    selected->setAnchorPoint({0.5f, 0.5f});
    // contentSize ignores the sprite's scale, so the scale has to be multiplied in. A picture 100
    // wide at 0.7 has its middle at x 35.
    selected->setPosition(s.width * normalScale / 2, s.height * normalScale / 2);
    return item;
}

// The number is 1 to 3, the same as the button's tag, while the array counts from 0. Numbers
// outside that range give null instead of reading past the array.
eng::Node* UILayer::firstMenuButton(int i) const { return i >= 1 && i <= 3 ? m_firstMenu[i - 1].get() : nullptr; }
eng::Node* UILayer::firstMenuBadge(int i) const { return i >= 1 && i <= 3 ? m_firstBadge[i - 1].get() : nullptr; }

// --- first menu and top-right row ---

void UILayer::createFirstMenu() {
    for (int i = 1; i <= 3; ++i) {
        eng::MenuItemSprite* item = makeButton(kFirstMenuPictures[i - 1], 0.7f, 0.85f, this,
                                               eng::sel(&UILayer::ShowSecondMenuLayer));
        // A picture that fails to load costs its own button only. The others keep their places,
        // since each position is worked out from i.
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        // The three buttons stand 60 apart: i = 1, 2 and 3 give 280, 220 and 160 left of the right
        // edge. ShowSecondMenuLayer centres its panel at 220, under the middle one, so the two
        // offsets belong together.
        item->setPosition(m_visibleSize.width - (4 - i) * 60 - 100, m_hudSize.height - 34);
        item->setTag(i);
        if (eng::Sprite* badge = eng::Sprite::create(kBadge)) {
            badge->setPosition(65, 65);
            // Badges start hidden. updateCanOperateTip later shows or hides the first and the
            // third according to the hint counts.
            badge->setVisible(false);
            item->addChild(badge, 1);
            m_firstBadge[i - 1] = badge;
        }
        eng::Menu* menu = eng::Menu::createWithItems({item});
        menu->setPosition(0, 0);
        m_function->addChild(menu);
        m_firstMenu[i - 1] = item;
    }

    // The alpha of 0 makes the layer invisible; it serves to hold the buttons and move them
    // together.
    eng::ColorLayer* row = eng::ColorLayer::create({255, 0, 0, 0}, 260, 70);
    if (!row) return;
    row->setIgnoreAnchorForPosition(false);
    row->setAnchorPoint({1, 1});
    row->setPosition(m_visibleSize.width, m_visibleSize.height - 60);
    m_function->addChild(row);
    m_topRight = row;
    std::vector<eng::MenuItem*> items;
    for (size_t k = 0; k < std::size(kTopRightButtons); ++k) {
        eng::MenuItemSprite* item =
            makeButton(kTopRightButtons[k].picture, 0.7f, 0.8f, this, eng::sel(&UILayer::topRightButtonTapped));
        if (!item) continue;
        item->setAnchorPoint({1, 0.5f});
        item->setPosition(kTopRightButtons[k].x, row->contentSize().height / 2);
        // The index into the table, not into `items`. If a button is skipped, the ones after it
        // still reach their own handlers.
        item->setUserInt(static_cast<intptr_t>(k));
        items.push_back(item);
        // The activity button is recognised by its handler and not by its index, so the table can
        // be reordered freely. Its circle and count label are remembered here for
        // updateCanOperateTip.
        if (kTopRightButtons[k].handler == &UILayer::showServerActivityWnd) {
            m_activityButton = item;
            if (eng::Sprite* circle = eng::Sprite::create(kCircle)) {
                circle->setPosition(item->contentSize().width * 0.7f, item->contentSize().height * 0.7f);
                item->addChild(circle, 1);
                m_activityCircle = circle;
                if (eng::BitmapFontLabel* label = eng::BitmapFontLabel::create("", kCounterFont)) {
                    label->setColor({255, 255, 255});
                    label->setPosition(circle->contentSize().width / 2 - 1, circle->contentSize().height / 2);
                    circle->addChild(label);
                    m_activityCount = label;
                }
            }
        }
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_priority - 10)) {
        menu->initWithArray(items);
        menu->setPosition(0, 0);
        row->addChild(menu);
    }
    // Needs m_topRight, so it comes after the row is built. This first shift brings the row to its
    // resting place, 70 left of where it was put above.
    moveOtherFunctionMenuLayer(1);
}

// The range check guards the table lookup against an item whose user int was not set by
// createFirstMenu. Unlike bottomButtonTapped, this plays no click sound itself.
void UILayer::topRightButtonTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const intptr_t k = item->userInt();
    if (k < 0 || k >= static_cast<intptr_t>(std::size(kTopRightButtons))) return;
    (this->*kTopRightButtons[k].handler)(Payload::ofObject(sender));
}

// 1 moves the row to the left and any other value to the right. The move is relative, so calls add
// up: two calls with 1 in a row leave it 140 further left, and each shift has to be undone by its
// opposite.
void UILayer::moveOtherFunctionMenuLayer(int direction) {
    if (eng::Node* row = m_topRight.get())
        row->runAction(eng::MoveBy::create(0.1f, direction == 1 ? eng::Vec2(-70, 0) : eng::Vec2(70, 0)));
}

void UILayer::InitFirstPayAwardBtn(const Payload& p) { InitFirstPayAwardBtn(static_cast<int>(p.intValue())); }

// States 0 and 1 show the button and 2 takes it away. Other values are ignored and leave the
// present button as it is.
void UILayer::InitFirstPayAwardBtn(int state) {
    eng::Node* row = m_topRight.get();
    if (!row || state < 0 || state > 2) return;
    // Removing the old button first keeps a repeated call from stacking a second one in the same
    // place.
    removeTagged(row, kFirstPayTag);
    if (state == 2) return;
    eng::MenuItemSprite* item = makeButton("ui/UILayer/ui_btn_payaward.png", 0.7f, 0.8f, this,
                                           eng::sel(&UILayer::ShowPayAwardWindow));
    if (!item) return;
    item->setAnchorPoint({1, 0.5f});
    item->setPosition(row->contentSize().width - 115, row->contentSize().height / 2);
    // Two tags are in play: the item carries the state, which ShowPayAwardWindow passes to the
    // window, while the menu around it carries kFirstPayTag, by which the next call finds and
    // removes it.
    item->setTag(state);
    if (GxMenuEx* menu = GxMenuEx::create(m_priority - 10, item)) {
        menu->setPosition(0, 0);
        row->addChild(menu, 10, kFirstPayTag);
    }
}

void UILayer::ShowPayAwardWindow(eng::Ref* button) {
    auto* item = dynamic_cast<eng::Node*>(button);
    if (!item) return;
    eng::Node* w = sw::PayAwardLayer.create(-132, item->tag());
    if (!w) return;
    w->setIgnoreAnchorForPosition(false);
    w->setAnchorPoint({0.5f, 0.5f});
    w->setPosition(visibleCentre());
    w->setScale(kWindowScale);
    addChild(w, kWindowZ);
}

void UILayer::ShowSecondMenuLayer(eng::Ref* sender) {
    playClick();
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    // The tag set in createFirstMenu, 1 to 3. Kind 3 gets the lower panel of 143, the other two
    // get 252.
    int kind = button->tag();
    eng::Size size = kind == 3 ? eng::Size(388, 143) : eng::Size(388, 252);
    SecondMenuLayer* panel = SecondMenuLayer::create(size, kSubMenuPriority, kind);
    if (!panel) return;
    panel->setIgnoreAnchorForPosition(false);
    // Anchored at the middle of its top edge, the panel keeps that edge 45 below the button's
    // position when it is scaled down at the end.
    panel->setAnchorPoint({0.5f, 1});
    panel->setPosition(m_visibleSize.width - 220, button->position().y - 45);
    m_function->addChild(panel);
    if (eng::Sprite* arrow = eng::Sprite::create(kArrow)) {
        arrow->setAnchorPoint({0.5f, 0});
        // Puts the arrow at a quarter, half or three quarters of the width: 97, 194 or 291 of 388.
        // After scaling by 0.7 this lies about 68 left of the panel's middle, on it, or 68 right
        // of it, close to the buttons, which are 60 apart.
        arrow->setPosition(kind * 0.25f * size.width, size.height - 10);
        panel->addChild(arrow);
    }
    panel->setScale(0.7f);
}

// --- the operation-tip button and the counters ---

void UILayer::showCanOperateTip(eng::Ref*) {
    constexpr const char* picture = "ui/UILayer/ui_btn_can_operate_tip.png";
    eng::MenuItemSprite* item = makeButton(picture, 0.7f, 0.75f, this, eng::sel(&UILayer::showCanOperateMenu));
    if (!item) return;
    item->setPosition(m_hudSize.width - 26, m_hudSize.height / 2 + 84);
    if (eng::Sprite* circle = eng::Sprite::create(kCircle)) {
        circle->setPosition(item->contentSize().width * 0.7f - 12, item->contentSize().height * 0.7f - 12);
        item->addChild(circle, 1);
        if (eng::BitmapFontLabel* label = eng::BitmapFontLabel::create("", kCounterFont)) {
            label->setColor({255, 255, 255});
            label->setPosition(circle->contentSize().width / 2 - 1, circle->contentSize().height / 2);
            circle->addChild(label);
            m_operateCount = label;
        }
    }
    if (GxMenuEx* menu = GxMenuEx::create(-132, item)) {
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        m_function->addChild(menu);
    }
    m_operateItem = item;
}

// Zero clears the text instead of printing "0". A null label is accepted, so callers need not
// check whether the counter was ever built.
void UILayer::setCounter(eng::BitmapFontLabel* label, int value) {
    if (!label) return;
    if (value == 0) {
        label->setString("");
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

// Reads the current counts from the hint manager and applies them to whatever widgets exist; the
// time argument is not used. Each handle is tested because a button whose picture failed to load
// leaves its field empty.
void UILayer::updateCanOperateTip(float) {
    qzCanOperateTipMgr* hints = qzCanOperateTipMgr::getInstance();
    int operations = hints->getOperateCount();
    setCounter(m_operateCount.get(), operations);
    if (eng::Node* button = m_operateItem.get()) button->setVisible(operations > 0);
    int opening = hints->getOpenServerActiveCount();
    setCounter(m_activityCount.get(), opening);
    // The count label is a child of the circle, so hiding the circle hides both.
    if (eng::Node* circle = m_activityCircle.get()) circle->setVisible(opening != 0);
    if (eng::Node* badge = m_firstBadge[0].get()) badge->setVisible(hints->getHowToPlayTotalCount() != 0);
    if (eng::Node* badge = m_firstBadge[2].get()) badge->setVisible(hints->getSysFunctionTotalCount() != 0);
}

void UILayer::showCanOperateMenu(eng::Ref*) {
    playClick();
    qzCanOperateMenuTip* menu = qzCanOperateMenuTip::create(0);
    if (!menu) return;
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    m_popup->addChild(menu);
}

void UILayer::canOperateMenuCallBack(const Payload& p) { canOperateMenuCallBack(static_cast<int>(p.intValue())); }

// Maps an operation number to the window that deals with it. Several numbers share a window, such
// as 1 to 3 for intensify_callback. An unknown number plays the click and does nothing else.
void UILayer::canOperateMenuCallBack(int operation) {
    playClick();
    // The window handlers take a payload that normally holds the tapped button. There is no such
    // button here, so they are given an empty one.
    const Payload none;
    auto post = [](int tab) { eng::NotificationCenter::shared().post("go_playerSys_m", Payload::ofInt(tab)); };
    switch (operation) {
        case 1:
        case 2:
        case 3:
            intensify_callback(none);
            break;
        case 4:
            player_callback(none);
            // The tab number is posted after player_callback, so that the window has had its
            // chance to open before it is told which tab to show.
            post(3);
            break;
        case 5:
        case 6:
            skill_info_callback(none);
            break;
        case 7:
            ShowPetSys(none);
            break;
        case 8:
            ShowPetSys(none);
            // ShowPetSys is not taken to have succeeded: the window must have the expected type
            // and really be open before its comprehension page is asked for.
            if (auto* pet = dynamic_cast<window_hooks::Pet*>(m_pet.get()); pet && isOpen(m_pet)) pet->showPetComprehension();
            break;
        case 9:
            ShowActivityAndRewardlSys(none);
            break;
        case 10:
            bag_callback(none);
            break;
        case 11:
            player_callback(none);
            post(2);
            break;
        case 12:
            intensify_callback(none);
            // As with the pet window, the page is switched only if the workshop exists and is
            // attached to this HUD; a window that is still referenced but already detached is left
            // alone.
            if (auto* workshop = dynamic_cast<window_hooks::Workshop*>(m_workshop.get());
                workshop && m_workshop->parent() == this)
                workshop->showViewLayer(3);
            break;
        case 13:
            ShowOffLinePracticeWindow(none);
            break;
        default:
            break;
    }
}

// --- the bottom row ---

void UILayer::InitMenuBtn() {
    eng::Layer* bottom = eng::Layer::create();
    bottom->setIgnoreAnchorForPosition(false);
    bottom->setAnchorPoint({0, 0});
    // The row starts in the collapsed position, and showMenuVisible slides it between this one and
    // kBottomExpanded.
    bottom->setPosition(kBottomCollapsed);
    addChild(bottom);
    m_bottom = bottom;

    eng::Layer* chat = eng::Layer::create();
    chat->setIgnoreAnchorForPosition(false);
    chat->setAnchorPoint({0, 0});
    chat->setPosition(kChatPlace);
    // The chat layer is a child of the row and moves with it. kChatPlace and the target in
    // RockerVisible are therefore positions inside the row, not on the screen.
    bottom->addChild(chat);
    m_chat = chat;

    addFightLayer();

    std::vector<eng::MenuItem*> items;
    for (size_t k = 0; k < std::size(kBottomButtons); ++k) {
        const BottomButton& b = kBottomButtons[k];
        eng::MenuItemSprite* item = makeButton(b.picture, 1.0f, 1.2f, this, eng::sel(&UILayer::bottomButtonTapped));
        if (!item) continue;
        item->setPosition(35 + 69 * b.place, 45);
        // Hidden buttons are still created and added to the menu, so changing `shown` in the table
        // is enough to bring one up.
        item->setVisible(b.shown);
        // This is the table index, which stays right even when a missing picture makes `items`
        // shorter than the table.
        item->setUserInt(static_cast<intptr_t>(k));
        if (b.tag != eng::Node::kInvalidTag) item->setTag(b.tag);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::createWithItems(items);
    menu->setPosition(0, 0);
    bottom->addChild(menu);
    m_bottomMenu = menu;
    initChatImfoDisplayFrame();
}

void UILayer::bottomButtonTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const intptr_t k = item->userInt();
    if (k < 0 || k >= static_cast<intptr_t>(std::size(kBottomButtons))) return;
    // The click is played after the checks, so an item without a valid row stays silent.
    playClick();
    (this->*kBottomButtons[k].handler)(Payload::ofObject(sender));
}

// Needs the row built by InitMenuBtn. A slide still running is stopped first, as two moves would
// pull the row to different places. The target is absolute, so a slide broken off halfway still
// ends in the right spot.
void UILayer::slideBottom(eng::Vec2 to) {
    eng::Node* bottom = m_bottom.get();
    bottom->stopAllActions();
    bottom->runAction(eng::MoveTo::create(kSlideSeconds, to));
}

// Changes visibility only. It acts on the joystick and not on the layer that slides it, so the
// slid position and m_rockerShown are kept while the parts are hidden.
void UILayer::setRockerSetVisible(bool visible) {
    if (eng::Node* n = m_joystick.get()) n->setVisible(visible);
    if (eng::Node* n = m_toggleMenu.get()) n->setVisible(visible);
    if (eng::Node* n = m_chat.get()) n->setVisible(visible);
}

// Expanding the row hides the joystick, its toggle and the chat, moves the task tracker to
// position 2 and asks for the skill buttons to be hidden. Collapsing reverses each of these, so a
// new element that must give way to the row belongs here too.
void UILayer::showMenuVisible(bool expand) {
    slideBottom(expand ? kBottomExpanded : kBottomCollapsed);
    m_bottomExpanded = expand;
    setRockerSetVisible(!expand);
    if (auto* tracker = dynamic_cast<window_hooks::TaskTracker*>(m_tracker.get()))
        tracker->updateTaskTipPosition(expand ? 2 : 1);
    eng::NotificationCenter::shared().post(expand ? "HIDE_SKILL_BTN" : "SHOW_SKILL_BTN");
}

void UILayer::ShowMenu(const Payload&) { showMenuVisible(!m_bottomExpanded); }

// --- the joystick ---

void UILayer::InitRocker() {
    eng::Layer* layer = eng::Layer::create();
    layer->setIgnoreAnchorForPosition(false);
    layer->setAnchorPoint({0, 0});
    // The layer starts at its hidden place with the joystick at its origin. RockerVisible later
    // slides the layer and leaves the joystick's own position alone.
    layer->setPosition(kJoystickHidden);
    addChild(layer);
    m_joystickLayer = layer;
    if (eng::Node* joystick = makeJoystick()) {
        joystick->setAnchorPoint({0, 0});
        joystick->setPosition(0, 0);
        layer->addChild(joystick);
        m_joystick = joystick;
    }

    eng::MenuItemSprite* item = makeButton(kRockerHidden, 0.7f, 0.7f, this, eng::sel(&UILayer::RockerVisible));
    if (!item) return;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 16);
    eng::Menu* menu = eng::Menu::createWithItems({item});
    menu->setPosition(0, 0);
    // The toggle is added to the HUD and not to the sliding layer; otherwise it would move away
    // with the joystick and could not bring it back.
    addChild(menu);
    m_toggleMenu = menu;
    m_toggleItem = item;
}

void UILayer::RockerVisible(eng::Ref*) {
    TextureManager::sharedTextureManager()->RemoveTexture();
    playClick();
    // The new state is worked out here but stored only after the post below. A listener that reads
    // m_rockerShown during the post sees the old state and should go by the payload: 0 when the
    // joystick is being shown, 1 when it is being hidden.
    const bool show = !m_rockerShown;
    if (eng::MenuItemSprite* item = m_toggleItem.get()) {
        const char* picture = show ? kRockerShown : kRockerHidden;
        eng::Sprite* normal = eng::Sprite::create(picture);
        eng::Sprite* selected = eng::Sprite::create(picture);
        // The pictures are swapped as a pair. If one fails to load, the button keeps its old look
        // and the joystick is still toggled.
        if (normal && selected) {
            normal->setScale(0.7f);
            selected->setScale(0.7f);
            item->setNormalImage(normal);
            item->setSelectedImage(selected);
            selected->setAnchorPoint({0.5f, 0.5f});
            // 0.35 is half of the 0.7 scale, the same centring as in makeButton: a picture 100
            // wide has its middle at 35. Changing the scale means changing this factor too.
            selected->setPosition(normal->contentSize().width * 0.35f, normal->contentSize().height * 0.35f);
        }
    }
    eng::NotificationCenter::shared().post("RESET_UILAYER_SKILL_POSITION", Payload::ofInt(show ? 0 : 1));
    m_rockerShown = show;
    auto move = [](eng::Node* n, eng::Vec2 to) {
        if (!n) return;
        // Stopping the earlier slide lets quick taps reverse the movement midway without two moves
        // competing for the same node.
        n->stopAllActions();
        n->runAction(eng::MoveTo::create(kSlideSeconds, to));
    };
    move(m_joystickLayer.get(), show ? eng::Vec2(0, 0) : kJoystickHidden);
    // Half the row's width, or half the window's if there is no row. With a width of 960 the chat
    // goes to x 480 - 200 = 280 while the joystick is out, and returns to kChatPlace afterwards.
    float half = m_bottom ? m_bottom->contentSize().width / 2 : m_winSize.width / 2;
    move(m_chat.get(), show ? eng::Vec2(half - 200, 80) : kChatPlace);
}

// Makes the parts visible again without sliding anything, so the joystick reappears in whichever
// position RockerVisible last left it.
void UILayer::ShowRocker(const Payload&) { setRockerSetVisible(true); }

void UILayer::HideRocker(const Payload&) { setRockerSetVisible(false); }
