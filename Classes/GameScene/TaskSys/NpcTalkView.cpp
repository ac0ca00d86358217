/*
 * Shows a speech line by line: init builds the background, picture, first line and button, and
 * each tap on the button advances m_nPage and swaps the label's text. Weak handles point to the
 * children, so each use checks that the child still exists. placeText has to follow a change of
 * text, as the position depends on the label's height.
 */
#include "GameScene/TaskSys/NpcTalkView.h"

#include "GameScene/TaskSys/TaskSysWidgets.h"

using namespace task_sys_widgets;

namespace {
constexpr eng::Color4B kColour{255, 255, 255, 128};
}

NpcTalkView* NpcTalkView::instance(eng::Size size, const std::vector<std::string>& lines, int priority,
                                   std::string_view picture, std::string_view background) {
    return eng::initAndAutorelease(new NpcTalkView, &NpcTalkView::build, size, lines, priority, picture, background);
}

bool NpcTalkView::build(eng::Size size, const std::vector<std::string>& lines, int priority, std::string_view picture,
                        std::string_view background) {
    // The colour layer must be set up first; if that fails, init is not run.
    return initWithColor(kColour, size.width, size.height) && init(size, lines, priority, picture, background);
}

bool NpcTalkView::init(eng::Size size, const std::vector<std::string>& lines, int priority, std::string_view picture,
                       std::string_view background) {
    m_lines = lines;
    setTouchPriority(priority);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    addBackground(this, background, size, true);
    if (eng::Sprite* npc = eng::Sprite::create(picture)) {
        npc->setAnchorPoint({0, 0});
        npc->setPosition(0, 0);
        addChild(npc, 1);
        m_pPicture = npc;
    }

    // An empty list gives an empty label instead of reading a first line that is not there.
    eng::TextLabel* text = label(m_lines.empty() ? std::string_view{} : m_lines.front(), kTextSize, kWhite);
    addChild(text, 1);
    m_pTextLabel = text;
    placeText();

    eng::MenuItemImage* next = button(kNextPageButton, kNextPageButton, this, &NpcTalkView::nextPageMenuCallback);
    if (GxMenuEx* menu = menuSizedTo(priority, next)) {
        menu->setPosition(kButtonInset, size.height - menu->contentSize().height - kButtonInset);
        addChild(menu, 1);
        m_nextPage = menu;
    }
    m_nPage = 0;
    return true;
}

void NpcTalkView::placeText() {
    eng::TextLabel* text = m_pTextLabel.get();
    if (!text) return;
    eng::Sprite* npc = m_pPicture.get();
    // In a view 200 high, a label 18 high goes to y 177, so its top stays 5 below the edge however
    // many rows it has. Without a picture the text starts at x 0.
    text->setPosition(npc ? npc->contentSize().width : 0, contentSize().height - text->contentSize().height - kTextFromTop);
}

void NpcTalkView::nextPageMenuCallback(eng::Ref*) {
    // The page stops one past the last line: later taps change nothing.
    if (static_cast<std::size_t>(m_nPage) >= m_lines.size()) return;
    ++m_nPage;
    if (static_cast<std::size_t>(m_nPage) >= m_lines.size()) return;
    if (eng::TextLabel* text = m_pTextLabel.get()) text->setString(m_lines[m_nPage]);
    placeText();
}
