/*
 * Stacks one task's texts and reward pictures from the top edge downwards in a scrolling view.
 * setTaskInfo drops the old items and lets initialContent build new ones through addItem, which
 * both adds a child and records it in m_items. The scrolling hooks work from that list: its ends
 * bound the content and resetPos moves its entries. A child that is not listed, such as the
 * background, is not moved with them.
 */
#include "GameScene/TaskSys/TaskDetailView.h"

#include <string>

#include "GameScene/TaskSys/TaskSysWidgets.h"

using namespace task_sys_widgets;

namespace {
constexpr eng::Color4B kViewColour{255, 255, 255, 1};
constexpr eng::Color4B kBlockColour{255, 255, 255, 1};
constexpr int kRewardInset = 3;  // margins from the left edge to the reward block
}  // namespace

TaskDetailView* TaskDetailView::instance(eng::Size size, int priority, std::string_view background) {
    return eng::initAndAutorelease(new TaskDetailView, &TaskDetailView::init, size, priority, background);
}

bool TaskDetailView::init(eng::Size size, int priority, std::string_view background) {
    if (!initScrolling(kViewColour, size, priority)) return false;
    addBackground(this, background, size, true);
    return true;
}

void TaskDetailView::setTaskInfo(task_sys_s* task) {
    // The items are detached before the list is cleared, because the list is what tells them apart
    // from the background.
    for (const eng::RefPtr<eng::Node>& item : m_items) item->removeFromParent(true);
    m_items.clear();
    if (task) initialContent(task);
}

void TaskDetailView::addItem(eng::Node* item, float x, float& bottom) {
    // bottom carries the running y from one item to the next. Starting at 300, an item 20 high
    // gives 300 - 15 - 20 = 265, which is its own y and the starting point for the item after it.
    bottom -= kLineGap + item->contentSize().height;
    item->setPosition(x, bottom);
    addChild(item, 1);
    m_items.emplace_back(item);
}

void TaskDetailView::initialContent(task_sys_s* task) {
    const eng::Size size = contentSize();
    const std::string goal = std::string(task_sys::text(task->target_name)) + "：" + std::to_string(task->progress) +
                             "/" + std::to_string(task->required);
    const std::string money = task_sys::moneyText(task->money);
    const std::string texts[] = {std::string(task_sys::text(task->summary)), goal,
                                 std::string(task_sys::text(task->desc)), money};
    float bottom = size.height;
    for (const std::string& text : texts)
        addItem(label(text, kTextSize, kTextRed, {size.width - 2.0f * m_nMargin, 0}), static_cast<float>(m_nMargin),
                bottom);
    addItem(createRewardLayer(task), static_cast<float>(kRewardInset * m_nMargin), bottom);
}

eng::ColorLayer* TaskDetailView::createRewardLayer(task_sys_s* task) {
    const float width = contentSize().width;
    // This height remains only when no reward makes a button; otherwise it is replaced once the
    // rows are counted.
    eng::ColorLayer* rewards = eng::ColorLayer::create(kBlockColour, width, kFirstRewardHeight);
    // An entry without a picture, or with one that is missing, makes no button and takes no place.
    std::vector<eng::MenuItemImage*> buttons;
    for (const task_sys::Reward& reward : task_sys::rewards(*task)) {
        if (reward.picture.empty()) continue;
        eng::MenuItemImage* item =
            button(reward.picture, reward.picture, this, eng::sel(&TaskDetailView::rewardMenuCallback));
        if (!item) continue;
        eng::TextLabel* corner = label(reward.corner, kCornerTextSize, kWhite);
        corner->setAnchorPoint({1, 0});
        corner->setPosition(item->contentSize().width - kCornerInset, 0);
        item->addChild(corner, 1);
        buttons.push_back(item);
    }
    if (buttons.empty()) return rewards;

    const eng::Size cell = buttons.front()->contentSize();
    // Rounds up so that an odd last reward gets a row: 5 buttons give (5 + 1) / 2 = 3 rows and 2
    // gaps. The return above for an empty list keeps rows at 1 or more, so rows - 1 cannot wrap
    // round.
    const std::size_t rows = (buttons.size() + 1) / 2;
    const float gaps = static_cast<float>(rows - 1) * kRowGap;
    rewards->setContentSize({width, static_cast<float>(rows) * cell.height + gaps});
    const float height = rewards->contentSize().height;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GxMenuEx* menu = menuSizedTo(m_nPriority, buttons[i]);
        const auto k = static_cast<float>(i / 2);
        const float x = i % 2 == 1 ? cell.width + kColumnGap : 0;
        // Rows count down from the top while y grows upwards. With two rows of cells 40 high the
        // block is 90 high, so row 0 sits at 90 - 40 = 50 and row 1 at 90 - 10 - 80 = 0.
        menu->setPosition(x, height - k * kRowGap - (k + 1) * cell.height);
        rewards->addChild(menu, 1);
    }
    return rewards;
}

float TaskDetailView::contentHeight() const {
    float height = 0;
    for (const eng::RefPtr<eng::Node>& item : m_items) height += item->contentSize().height;
    return height;
}

void TaskDetailView::resetPos(eng::Vec2 offset) {
    for (const eng::RefPtr<eng::Node>& item : m_items) item->setPosition(item->position() + offset);
}

bool TaskDetailView::touchBegan(eng::Touch* touch) {
    noteTouchDown(touch->location());
    noteTouchDownTime();
    // A touch that checkTouchIsValid turns down leaves a running flick alone, although its place
    // and time have already been noted.
    if (hasContent() && checkTouchIsValid(touch->location())) stopFlick();
    enableScrollingFor(touch->location());
    return true;
}
