/*
 * Builds a panel with four tick boxes, their captions and a close button. The ticks come from the
 * record that AutoFightSetLayer hands out, and a tap goes back to that class through
 * ChooseThisFunc together with the range of fields the panel covers, so the panel keeps no copy of
 * the settings. CloseLayer takes the panel off its parent.
 */
#include "GameScene/Map/AutoFightSetSecondLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/XMLParser.h"
#include "GameScene/Map/AutoFightSetLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

AutoFightSetSecondLayer* AutoFightSetSecondLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new AutoFightSetSecondLayer, &AutoFightSetSecondLayer::init, size, priority);
}

bool AutoFightSetSecondLayer::init(eng::Size size, int priority) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    const eng::Size s = contentSize();
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    if (eng::Sprite* bg = eng::Sprite::create(kBackground)) {
        bg->setPosition(s.width / 2, s.height / 2);
        addChild(bg, 0);
    }
    // The panel swallows touches at its own priority, so the menu sits one step before it;
    // otherwise the boxes would get no taps.
    m_pMenu = GxMenuEx::create(priority - 1);
    if (!m_pMenu) return false;
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 1);
    const XMLParser* strings = GlobalDataMgr::sharedGlobalDataMgr()->getStrXML();
    const auto_fight_res_s* r = AutoFightSetLayer::record();
    for (int k = 1; k <= kOptionCount; ++k) {
        const float y = kOptionY[k - 1];
        eng::MenuItem* box =
            AutoFightSetLayer::createOption(k, this, eng::sel(&AutoFightSetSecondLayer::ChooseThisFunc));
        box->setAnchorPoint({0, 0});
        box->setPosition(kOptionX, y);
        m_pMenu->addChild(box);
        // Options count from 1 but fields from kFirstSubOptionField: k = 1 reads that field and k
        // = 4 the one three further on.
        AutoFightSetLayer::ShowPicWithStruct(box, r->options[AutoFightSetLayer::kFirstSubOptionField + k - 1]);
        m_pOptions[k - 1] = box;
        // The captions use the keys autofightword11 to autofightword14.
        const std::string key = "autofightword" + std::to_string(10 + k);
        eng::TextLabel* caption = eng::TextLabel::create(XMLParser::textOf(strings, key), kFont, kFontSize);
        caption->setAnchorPoint({0, 0});
        caption->setPosition(kTextX, y);
        addChild(caption, 1);
    }
    m_pClose = AutoFightSetLayer::createCloseButton(s, this, eng::sel(&AutoFightSetSecondLayer::CloseLayer));
    if (m_pClose) m_pMenu->addChild(m_pClose);
    return true;
}

void AutoFightSetSecondLayer::ChooseThisFunc(eng::Ref* sender) {
    AutoFightSetLayer::ChooseOptionOf(sender, AutoFightSetLayer::kFirstSubOptionField, kOptionCount);
}

void AutoFightSetSecondLayer::CloseLayer(eng::Ref*) {
    // The parent may hold the last reference, so this one keeps the panel alive until the method
    // returns.
    eng::RefPtr<AutoFightSetSecondLayer> keep(this);
    AutoFightSetLayer::playCloseSound();
    removeFromParent(true);
}
