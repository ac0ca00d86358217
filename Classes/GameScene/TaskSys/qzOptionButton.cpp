/*
 * Drives a tab bar through one touch at a time, and builds a separate three-image button. For the
 * bar, a touch on an item moves the menu from Waiting to Tracking, moves carry the current item
 * and its shrunken scale along with the finger, and the end returns to Waiting before it activates
 * the item. The menu's selected item is the state these handlers share. The button creates its
 * pictures once and afterwards only switches their visibility.
 */
#include "GameScene/TaskSys/qzOptionButton.h"

#include "engine/base/Log.h"

// --- qzOptionButton ---

qzOptionButton* qzOptionButton::createWithItems(eng::MenuItem* first, const std::vector<eng::MenuItem*>& rest) {
    std::vector<eng::MenuItem*> items{first};  // the menu's set-up stops at the first empty entry
    items.insert(items.end(), rest.begin(), rest.end());
    return createWithArray(items);
}

qzOptionButton* qzOptionButton::createWithArray(const std::vector<eng::MenuItem*>& items) {
    auto* bar = new qzOptionButton;
    // The new object holds one reference of its own; a failed set-up gives it back here, and a
    // successful one hands it to the autorelease pool.
    if (!bar->initWithItems(items)) {
        bar->release();
        return nullptr;
    }
    return eng::autoreleased(bar);
}

void qzOptionButton::selectItem(eng::MenuItem* item) {
    if (!item || item->parent() != this) return;
    setSelectedItem(item);
    item->selected();
}

bool qzOptionButton::touchBegan(eng::Touch* touch) {
    // While one touch is tracked a second is refused, so two fingers cannot both move the current
    // item.
    if (tracking() || !isEnabled() || !eng::isShownWithAncestors(*this)) return false;
    eng::MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    setState(State::Tracking);
    if (eng::MenuItem* current = selectedItem()) current->unselected();
    setSelectedItem(item);
    item->unselected();
    item->setScale(kPressedScale);
    return true;
}

void qzOptionButton::touchMoved(eng::Touch* touch) {
    eng::logAssert(tracking(), "qzOptionButton touchMoved: the menu is in an invalid state");
    eng::MenuItem* item = itemAt(touch->location());
    eng::MenuItem* current = selectedItem();
    // Also covers a finger that stays outside the items, where both pointers are null.
    if (item == current) return;
    if (current) {
        current->unselected();
        current->setScale(1.0f);
    }
    // Becomes null when the finger leaves the items; a release there then activates nothing.
    setSelectedItem(item);
    if (item) item->setScale(kPressedScale);
}

void qzOptionButton::touchEnded(eng::Touch*) {
    eng::logAssert(tracking(), "qzOptionButton touchEnded: the menu is in an invalid state");
    setState(State::Waiting);
    eng::RefPtr<eng::MenuItem> item(selectedItem());
    if (!item) return;
    // The callback run by activate may remove the bar or the item, so both are held until this
    // method returns.
    eng::RefPtr<qzOptionButton> keep(this);
    item->selected();
    item->setScale(1.0f);
    item->activate();
}

void qzOptionButton::restoreSize() {
    if (eng::MenuItem* current = selectedItem()) current->setScale(1.0f);
}

void qzOptionButton::touchCancelled(eng::Touch*) {
    eng::logAssert(tracking(), "qzOptionButton touchCancelled: the menu is in an invalid state");
    restoreSize();
    setState(State::Waiting);
}

void qzOptionButton::onExit() {
    // The dispatcher drops the touch with the registration; no end will come for it.
    if (tracking()) restoreSize();
    eng::Menu::onExit();
}

// --- COptionButton ---

COptionButton* COptionButton::create(const char* text, std::string_view normalImage,
                                     std::string_view pressedImage, std::string_view thirdImage) {
    auto* button = new COptionButton;
    if (!button->initWithString(text, normalImage, pressedImage, thirdImage)) {
        button->release();
        return nullptr;
    }
    return eng::autoreleased(button);
}

bool COptionButton::initWithString(const char* text, std::string_view normalImage, std::string_view pressedImage,
                                   std::string_view thirdImage) {
    m_pNormal = eng::Sprite::create(normalImage);
    m_pPressed = eng::Sprite::create(pressedImage);
    m_pThird = eng::Sprite::create(thirdImage);
    // Pictures not yet added as children need no clean-up here: create releases the half-built
    // button and returns null.
    if (!m_pNormal || !m_pPressed || !m_pThird) return false;
    addChild(m_pNormal);
    addChild(m_pPressed);
    addChild(m_pThird);
    setContentSize(m_pNormal->contentSize());
    if (text) {
        m_pLabel = eng::TextLabel::create(text, kFont, kFontSize);
        if (!m_pLabel) return false;
        m_pLabel->setColor({0, 0, 0});
        addChild(m_pLabel, 1);
    }
    updateVisible(BtnNormal);
    return true;
}

void COptionButton::setText(std::string_view text, std::string_view font, float size) {
    if (!m_pLabel) return;
    m_pLabel->setString(text);
    m_pLabel->setFontName(font);
    m_pLabel->setFontSize(size);
}

// Dereferences all three pictures, so it may be called only after initWithString has succeeded.
void COptionButton::updateVisible(BtnState state) {
    m_pNormal->setVisible(true);
    m_pPressed->setVisible(state == BtnPressed);
    m_pThird->setVisible(state == BtnThird);
}
