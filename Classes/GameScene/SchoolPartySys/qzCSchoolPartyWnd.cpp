/*
 * Builds the window around a shared stage list and switches between its pages. The pages are made
 * once in init and held by reference, so a tab callback only attaches or detaches them through
 * show and moves the highlight through markTab. init ends by calling the first tab's callback,
 * which puts the opening page in place. The stage list is filled before the pairing page receives
 * it.
 */
#include "GameScene/SchoolPartySys/qzCSchoolPartyWnd.h"

#include <string>

#include "Common/ResourcePath.h"
#include "Common/ResourcesManager.h"
#include "GameScene/SchoolPartySys/SchoolPartyKit.h"
#include "GameScene/SchoolPartySys/qzCSchoolPartyJoin.h"
#include "UIComponent/TitleFrame.h"
#include "engine/platform/PropertyList.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace school_party_kit;

namespace {

// A tab's title picture and its x in the window; the y is derived from the frame height.
struct TabEntry {
    const char* title;
    float x;
};
// In the order of the Tab values, since the same index also picks the callback and the slot in
// m_tabs.
constexpr TabEntry kTabs[] = {{"scene/school_party_sys/my_race.png", 62}, {"scene/school_party_sys/race_rule.png", 172}};

// The rule text of the dictionary file, or "" when the file or its key is missing.
std::string ruleText() {
    const std::string file = ResourcePath::checked(qzCSchoolPartyWnd::kRuleFile);
    if (file.empty()) return {};
    const auto root = eng::PropertyList::readFile(ResourcesManager::sharedResoucesManager()->getAbsulotePath(file));
    const eng::PlistValue* text = root ? root->find("RaceRuleText") : nullptr;
    return text ? text->asString() : std::string();
}

}  // namespace

qzCSchoolPartyWnd* qzCSchoolPartyWnd::create(int) { return eng::initAndAutorelease(new qzCSchoolPartyWnd); }

bool qzCSchoolPartyWnd::init() {
    if (!initWithColor({0, 0, 0, 200}, 0, 0)) return false;
    // Has to come before setStageList, whose reload reads the entries.
    fillStages();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const eng::Size size = title_frame::addFrame(this);

    const eng::ObjectSel actions[] = {eng::sel(&qzCSchoolPartyWnd::myRaceCallBack),
                                      eng::sel(&qzCSchoolPartyWnd::raceRuleCallBack)};
    eng::Menu* menu = eng::Menu::create();
    menu->setContentSize(size);
    menu->setPosition(0, 0);
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        eng::MenuItemImage* tab = title_frame::titleTab(kTabs[i].title, {kTabs[i].x, size.height - 30}, this, actions[i]);
        // The slot stays null for a tab that could not be made; markTab passes over it.
        if (!tab) continue;
        m_tabs[i] = tab;
        menu->addChild(tab);
    }
    m_pClose = eng::MenuItemImage::create("common/btn_close.png", "common/btn_close_pressed.png", {}, this,
                                          eng::sel(&qzCSchoolPartyWnd::closeCallBack));
    if (m_pClose) {
        m_pClose->setPosition(size.width - 31, size.height - 26);
        menu->addChild(m_pClose);
    }
    addChild(menu, 1);

    // The pages are not attached here. The RefPtr members keep them alive while they have no
    // parent.
    m_pJoin = qzCSchoolPartyJoin::create(size, 0);
    m_pRecord = qzCSchoolPartyRecord::create(size, 0);
    if (m_pRecord) m_pRecord->setStageList(m_stages);
    m_pRule = eng::TextLabel::create(ruleText(), kFont, 15, {}, eng::TextAlignment::Left,
                                     eng::VerticalTextAlignment::Center);
    m_pRule->setColor({74, 24, 1});
    m_pRule->setPosition(size.width / 2, size.height / 2);
    myRaceCallBack();
    return true;
}

void qzCSchoolPartyWnd::fillStages() {
    // Refills the existing vector, so a page that shares the pointer keeps looking at the same
    // list.
    m_stages->assign(kStages, {});
    // For example, entry 7 of stage 2 has the name "7", score 100, flag 1, stage 2 and index 7.
    for (uint32_t i = 0; i < kStages; ++i)
        for (uint32_t j = 0; j < kEntriesPerStage; ++j)
            (*m_stages)[i][j] = SchoolPartyEntry{std::to_string(j), 100, j % 2, i, j};
}

// Shows the highlight of the tab with this index and hides the others; a tab without a highlight
// child is skipped.
void qzCSchoolPartyWnd::markTab(int shown) {
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (eng::Node* highlight = m_tabs[i] ? m_tabs[i]->getChildByTag(kHighlightTag) : nullptr)
            highlight->setVisible(static_cast<int>(i) == shown);
}

// Safe to repeat: the parent is checked first, so a page already attached is not added twice and a
// detached one is not removed. Removing without cleanup lets the page be attached again later.
void qzCSchoolPartyWnd::show(eng::Node* node, bool shown) {
    if (!node) return;
    if (shown && node->parent() != this) addChild(node);
    if (!shown && node->parent() == this) removeChild(node, false);
}

void qzCSchoolPartyWnd::myRaceCallBack(eng::Ref*) {
    markTab(kMyRace);
    show(m_pRecord.get(), true);
    show(m_pRule.get(), false);
}

void qzCSchoolPartyWnd::raceRuleCallBack(eng::Ref*) {
    markTab(kRaceRule);
    show(m_pRule.get(), true);
    show(m_pJoin.get(), false);
    show(m_pRecord.get(), false);
}

void qzCSchoolPartyWnd::closeCallBack(eng::Ref*) {
    // Leaving the parent can drop the last reference, so the window holds itself until the method
    // returns.
    eng::RefPtr<qzCSchoolPartyWnd> keep(this);
    removeFromParent(true);
}

bool qzCSchoolPartyWnd::touchBegan(eng::Touch* touch) {
    // A touch outside the rectangle, or one that comes while the window or an ancestor is hidden,
    // is left to others.
    return eng::isShownWithAncestors(*this) && eng::containsWorldPoint(*this, touch->location());
}
