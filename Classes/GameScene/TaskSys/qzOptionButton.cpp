#include "GameScene/TaskSys/qzOptionButton.h"

#include "engine/base/Log.h"

// --- qzOptionButton ---

qzOptionButton* qzOptionButton::createWithItems(eng::MenuItem* first, const std::vector<eng::MenuItem*>& rest) {
    std::vector<eng::MenuItem*> items;
    if (first) {
        items.push_back(first);
        for (eng::MenuItem* item : rest) {
            if (!item) break;
            items.push_back(item);
        }
    }
    return createWithArray(items);
}

qzOptionButton* qzOptionButton::createWithArray(const std::vector<eng::MenuItem*>& items) {
    auto* bar = new qzOptionButton;
    if (!bar->initWithArray(items)) {
        bar->release();
        return nullptr;
    }
    return eng::autoreleased(bar);
}

bool qzOptionButton::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Menu::init()) return false;
    int z = 0;
    for (eng::MenuItem* item : items) {
        if (!item) break;
        addChild(item, z++);
    }
    return true;
}

void qzOptionButton::selectItem(eng::MenuItem* item) {
    if (!item || item->parent() != this) return;
    m_pCurrent = item;
    item->selected();
}

bool qzOptionButton::touchBegan(eng::Touch* touch) {
    if (m_bTracking || !isEnabled() || !eng::isShownWithAncestors(*this)) return false;
    eng::MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    m_bTracking = true;
    if (m_pCurrent) m_pCurrent->unselected();
    m_pCurrent = item;
    item->unselected();
    item->setScale(kPressedScale);
    return true;
}

void qzOptionButton::touchMoved(eng::Touch* touch) {
    eng::logAssert(m_bTracking, "qzOptionButton touchMoved: the menu is in an invalid state");
    eng::MenuItem* item = itemAt(touch->location());
    if (item == m_pCurrent) return;
    if (m_pCurrent) {
        m_pCurrent->unselected();
        m_pCurrent->setScale(1.0f);
    }
    m_pCurrent = item;
    if (item) item->setScale(kPressedScale);
}

void qzOptionButton::touchEnded(eng::Touch*) {
    eng::logAssert(m_bTracking, "qzOptionButton touchEnded: the menu is in an invalid state");
    m_bTracking = false;
    if (!m_pCurrent) return;
    eng::RefPtr<qzOptionButton> keep(this);
    eng::RefPtr<eng::MenuItem> item(m_pCurrent);
    item->selected();
    item->setScale(1.0f);
    item->activate();
}

void qzOptionButton::stopTracking() {
    m_bTracking = false;
    if (m_pCurrent) m_pCurrent->setScale(1.0f);
}

void qzOptionButton::touchCancelled(eng::Touch*) {
    eng::logAssert(m_bTracking, "qzOptionButton touchCancelled: the menu is in an invalid state");
    stopTracking();
}

void qzOptionButton::onExit() {
    // The dispatcher drops the registration with the touch; no end will come for it.
    if (m_bTracking) stopTracking();
    eng::Menu::onExit();
}

void qzOptionButton::removeChild(eng::Node* child, bool cleanup) {
    if (child && child == m_pCurrent) m_pCurrent = nullptr;
    eng::Menu::removeChild(child, cleanup);
}

// --- COptionButton ---

COptionButton* COptionButton::create(std::string_view text, std::string_view normalImage,
                                     std::string_view pressedImage, std::string_view thirdImage) {
    auto* button = new COptionButton;
    if (!button->initWithString(text, normalImage, pressedImage, thirdImage)) {
        button->release();
        return nullptr;
    }
    return eng::autoreleased(button);
}

bool COptionButton::initWithString(std::string_view, std::string_view normalImage, std::string_view pressedImage,
                                   std::string_view thirdImage) {
    m_pNormal = eng::Sprite::create(normalImage);
    m_pPressed = eng::Sprite::create(pressedImage);
    m_pThird = eng::Sprite::create(thirdImage);
    if (!m_pNormal || !m_pPressed || !m_pThird) return false;
    addChild(m_pNormal);
    addChild(m_pPressed);
    addChild(m_pThird);
    setContentSize(m_pNormal->contentSize());
    updateVisible(BtnNormal);
    return true;
}

void COptionButton::updateVisible(BtnState state) {
    m_pNormal->setVisible(true);
    m_pPressed->setVisible(state == BtnPressed);
    m_pThird->setVisible(state == BtnThird);
}
