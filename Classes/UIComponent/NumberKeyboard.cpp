/*
 * Builds a number pad and turns its key presses into a whole number. The display label is the only
 * store of the typed text: digit and delete presses rewrite it through setDisplay, and
 * getInputNumber parses it anew when confirm is pressed. The label is made in initKeyboard, so the
 * methods that read or write the display rely on create having run it. Confirm passes the number
 * to a weakly held listener and does not itself close the pad.
 */
#include "UIComponent/NumberKeyboard.h"

#include <array>
#include <climits>
#include <string_view>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr float kEdge = 4;
constexpr eng::Size kKeyMenu{280, 200};
constexpr float kGap = 10;

// Makes one key, or logs and returns null so that callers can leave it out. The tag is what
// numberButtonCallback later reads as the digit, and the top-left anchor lets the grid count down
// from the upper edge.
eng::MenuItem* key(const std::string& picture, const std::string& pressed, int tag, NumberKeyboard* target,
                   void (NumberKeyboard::*action)(eng::Ref*)) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture, pressed, target, action);
    if (!item) {
        eng::log("keypad: no picture %s", picture.c_str());
        return nullptr;
    }
    item->setTag(tag);
    item->setAnchorPoint({0, 1});
    return item;
}

}  // namespace

NumberKeyboard* NumberKeyboard::create(int priority) {
    auto* keypad = new NumberKeyboard;
    if (!keypad->initWithColor(eng::Color4B{0, 0, 0, 1}, kSize.width, kSize.height)) {
        keypad->release();
        return nullptr;
    }
    keypad->initKeyboard(priority);
    return eng::autoreleased(keypad);
}

bool NumberKeyboard::initKeyboard(int priority) {
    // Stored before touch is enabled, because registerWithTouchDispatcher reads it.
    m_nPriority = priority;
    setTouchEnabled(true);

    if (eng::Sprite* bg = eng::Sprite::create("ui/ui_bg_keyboard.png")) {
        eng::Size s = bg->contentSize();
        if (s.width > 0 && s.height > 0) {
            bg->setScaleX(kSize.width / s.width);
            bg->setScaleY(kSize.height / s.height);
        }
        bg->setPosition(kSize.width / 2, kSize.height / 2);
        addChild(bg);
    }

    float closeY = kSize.height - kEdge;
    if (eng::MenuItem* close = key("ui/public/ui_btn_close_n.png", "ui/public/ui_btn_close_t.png", 0, this,
                                   &NumberKeyboard::closeButtonCallback)) {
        // With a close picture 40 high this gives 323 - 40 - 4 = 279, which puts the title's lower
        // edge at 284 and the input frame's top at 274. Without the picture closeY stays at 319.
        closeY = kSize.height - close->contentSize().height - kEdge;
        close->setAnchorPoint({1, 0});
        close->setPosition(kSize.width - kEdge, closeY);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, close);
        menu->setContentSize(close->contentSize());
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }

    eng::Vec2 titleAt(kSize.width / 2, closeY + 5);
    if (eng::Sprite* title = eng::Sprite::create("ui/ui_bg_buynum.png")) {
        title->setAnchorPoint({0.5f, 0});
        title->setPosition(titleAt);
        addChild(title, 1);
    }
    eng::Node* frame = eng::Sprite::create("ui/ui_bg_input.png");
    if (!frame) {
        eng::log("keypad: no picture ui/ui_bg_input.png");
        // An empty sprite stands in so that the display label still has a parent.
        frame = eng::Sprite::create();
    }
    frame->setAnchorPoint({0.5f, 1});
    frame->setPosition(titleAt.x, titleAt.y - 10);
    addChild(frame, 1);
    m_pDisplay = eng::TextLabel::create("", "Arial", 18, frame->contentSize(), eng::TextAlignment::Center,
                                        eng::VerticalTextAlignment::Center);
    m_pDisplay->setColor(eng::Color3B{0, 0, 0});
    m_pDisplay->setAnchorPoint({0, 0});
    m_pDisplay->setPosition(5, 0);
    frame->addChild(m_pDisplay);

    // Delete, zero and confirm first, then the digits 1 to 9; missing pictures leave their key out.
    std::vector<eng::MenuItem*> keys;
    std::array<eng::MenuItem*, 12> grid{};  // reading order: 1 2 3 del / 4 5 6 0 / 7 8 9 confirm
    grid[3] = key("ui/ui_btn_del_n.png", "ui/ui_btn_del_n.png", kDeleteTag, this,
                  &NumberKeyboard::deleteButtonCallback);
    grid[7] = key("ui/ui_btn_num_0_n.png", "ui/ui_btn_num_0_n.png", 0, this, &NumberKeyboard::numberButtonCallback);
    grid[11] = key("ui/ui_btn_confirm_n.png", "ui/ui_btn_confirm_n.png", kConfirmTag, this,
                   &NumberKeyboard::confirmButtonCallback);
    for (int digit = 1; digit <= 9; ++digit) {
        std::string picture = "ui/ui_btn_num_" + std::to_string(digit) + "_n.png";
        // Leaves column 3 of each row to the other keys: digit 5 gives 4 / 3 * 4 + 4 % 3 = 5,
        // second row and second column.
        grid[(digit - 1) / 3 * 4 + (digit - 1) % 3] =
            key(picture, picture, digit, this, &NumberKeyboard::numberButtonCallback);
    }
    // The key for 1 sets the spacing of the whole grid. For 60 x 50 keys, index 5 lands at x = 10
    // + 70 = 80 and y = 200 - 10 - 60 = 130.
    eng::Size k = grid[0] ? grid[0]->contentSize() : eng::Size();
    for (int i = 0; i < 12; ++i) {
        if (!grid[i]) continue;
        int column = i % 4, row = i / 4;
        grid[i]->setPosition(kGap + static_cast<float>(column) * (k.width + kGap),
                             kKeyMenu.height - kGap - static_cast<float>(row) * (k.height + kGap));
    }
    for (int i : {3, 7, 11, 0, 1, 2, 4, 5, 6, 8, 9, 10})
        if (grid[i]) keys.push_back(grid[i]);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1);
    menu->initWithArray(keys);
    menu->setContentSize(kKeyMenu);
    menu->setPosition((kSize.width - kKeyMenu.width) / 2, 20);
    addChild(menu, 1);
    return true;
}

void NumberKeyboard::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void NumberKeyboard::setConfirmButtonListener(eng::Ref* target, eng::ObjectSel callback) {
    m_confirmTarget = eng::WeakHandle<eng::Ref>(target);
    m_confirmCallback = callback;
}

const std::string& NumberKeyboard::displayText() const { return m_pDisplay->getString(); }

void NumberKeyboard::setDisplay(std::string text) { m_pDisplay->setString(text); }

int NumberKeyboard::getInputNumber() const {
    long long n = 0;
    for (char c : displayText()) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Tested after each digit, so n is at most INT_MAX before the next multiplication and long
        // long cannot overflow. Typing 2147483648 returns INT_MAX.
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

void NumberKeyboard::numberButtonCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    std::string digit = std::to_string(item->tag());
    const std::string& shown = displayText();
    // A lone 0 is replaced rather than extended, so 0 then 7 reads 7 and no leading zeros build
    // up.
    if (shown.empty() || shown == "0") {
        setDisplay(digit);
    } else if (m_nMaxLength <= 0 || static_cast<int>(shown.size()) < m_nMaxLength) {
        setDisplay(shown + digit);
    }
}

void NumberKeyboard::deleteButtonCallback(eng::Ref* sender) {
    std::string shown = displayText();
    if (!shown.empty()) shown.pop_back();
    // Deleting the last digit leaves 0, not an empty display.
    setDisplay(shown.empty() ? "0" : shown);
}

void NumberKeyboard::confirmButtonCallback(eng::Ref* sender) {
    // Holds the listener for the length of the call, in case the callback drops its last other
    // reference.
    eng::RefPtr<eng::Ref> target(m_confirmTarget.get());
    if (!target || !m_confirmCallback) return;
    (target.get()->*m_confirmCallback)(reinterpret_cast<eng::Ref*>(static_cast<intptr_t>(getInputNumber())));
}

void NumberKeyboard::closeButtonCallback(eng::Ref* sender) {
    // Removal may release the last other reference, so this one keeps the object alive until the
    // method returns.
    eng::RefPtr<NumberKeyboard> keep(this);
    removeFromParent(true);
}
