/*
 * Builds a colour layer that asks whether to give up a named task, with its two buttons attached
 * afterwards. The factory runs build, which sizes the layer and then calls init for the
 * background, touch settings and question. Both button setters go through addButton and work out
 * their places from the layer's width and m_buttonSize, so they need init to have run.
 */
#include "GameScene/TaskSys/TaskAbandonView.h"

#include <string>

#include "GameScene/TaskSys/TaskSysWidgets.h"

using namespace task_sys_widgets;

namespace {
constexpr eng::Color4B kColour{128, 128, 255, 128};
}

TaskAbandonView* TaskAbandonView::instance(eng::Size size, int priority, std::string_view name,
                                           std::string_view background) {
    return eng::initAndAutorelease(new TaskAbandonView, &TaskAbandonView::build, size, priority, name, background);
}

bool TaskAbandonView::build(eng::Size size, int priority, std::string_view name, std::string_view background) {
    // The layer gets its colour and size before init adds children to it; if that step fails, init
    // is skipped and false is returned.
    return initWithColor(kColour, size.width, size.height) && init(size, priority, name, background);
}

bool TaskAbandonView::init(eng::Size size, int priority, std::string_view name, std::string_view background) {
    addBackground(this, background, size, false);
    m_nPriority = priority;
    m_buttonSize = kButtonSize;
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    // The name goes into the text as it stands, never into a format.
    eng::TextLabel* q = label("放弃\"" + std::string(name) + "\"", kQuestionSize, kBlack);
    q->setAnchorPoint({0.5f, 0.5f});
    q->setPosition(size.width * 0.5f, size.height * 0.5f + kQuestionRise);
    addChild(q, 1);
    m_question = q;
    return true;
}

GxMenuEx* TaskAbandonView::addButton(std::string_view normal, std::string_view selected, eng::Ref* target,
                                     eng::ObjectSel selector, float x) {
    eng::MenuItemImage* item = button(normal, selected, target, selector);
    if (!item) return nullptr;
    eng::Size own = item->contentSize();
    // Each axis is scaled on its own: a picture 160 wide gets 80 / 160 = 0.5. A side of zero stays
    // unscaled, which avoids dividing by it.
    if (own.width > 0) item->setScaleX(m_buttonSize.width / own.width);
    if (own.height > 0) item->setScaleY(m_buttonSize.height / own.height);
    GxMenuEx* menu = GxMenuEx::menuWithItem(m_nPriority - 1, item, true);
    menu->setContentSize(m_buttonSize);
    menu->setPosition(x, kButtonY);
    addChild(menu, 1);
    return menu;
}

void TaskAbandonView::setOkButton(std::string_view normal, std::string_view selected, eng::Ref* target,
                                  eng::ObjectSel selector) {
    // Half of what two buttons and the gap leave over: a layer 285 wide leaves 285 - 160 - 25 =
    // 100, so this button starts at x 50 and the cancel button at 80 + 50 + 25 = 155.
    const float inset = (contentSize().width - 2 * m_buttonSize.width - kButtonGap) * 0.5f;
    m_ok = addButton(normal, selected, target, selector, inset);
}

void TaskAbandonView::setCancelButton(std::string_view normal, std::string_view selected) {
    const float inset = (contentSize().width - 2 * m_buttonSize.width - kButtonGap) * 0.5f;
    m_cancel = addButton(normal, selected, this, eng::sel(&TaskAbandonView::cancelButtonCallback),
                         m_buttonSize.width + inset + kButtonGap);
}

void TaskAbandonView::cancelButtonCallback(eng::Ref*) { removeFromParent(true); }
