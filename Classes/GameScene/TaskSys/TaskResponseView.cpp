/*
 * Shows a picture, a speech, a money line, reward pictures and a pair of buttons in a panel that
 * swallows touches. The two public factories differ only in the mode they pass on, by which
 * addButtons picks the pair. init fills m_task first, because the texts and rewards are read from
 * it, and then works downwards: the picture's width gives the speech its x, and the money label is
 * placed from the speech. Rewards and buttons take their positions from m_money, so it has to be
 * set before addRewards and addButtons run.
 */
#include "GameScene/TaskSys/TaskResponseView.h"

#include "GameScene/TaskSys/TaskSysWidgets.h"
#include "GameScene/TaskSys/TaskView.h"

using namespace task_sys_widgets;

namespace {
constexpr eng::Color4B kColour{0, 255, 255, 128};
// The record the view shows: the window's first scene's second task, as a main task.
constexpr uint16_t kShownScene = 1;
constexpr uint16_t kShownTask = 2;
constexpr uint16_t kShownCategory = 1;
}  // namespace

TaskResponseView* TaskResponseView::createAccessView(eng::Size size, const task_sys_s* task, eng::Ref* target,
                                                     eng::ObjectSel selector, std::string_view picture, int priority) {
    return create(size, task, target, selector, picture, priority, kAcceptMode);
}

TaskResponseView* TaskResponseView::createSubmitView(eng::Size size, const task_sys_s* task, eng::Ref* target,
                                                     eng::ObjectSel selector, std::string_view picture, int priority) {
    return create(size, task, target, selector, picture, priority, kSubmitMode);
}

TaskResponseView* TaskResponseView::create(eng::Size size, const task_sys_s* task, eng::Ref* target,
                                           eng::ObjectSel selector, std::string_view picture, int priority, int mode) {
    return eng::initAndAutorelease(new TaskResponseView, &TaskResponseView::build, size, task, target, selector,
                                   picture, priority, mode);
}

bool TaskResponseView::build(eng::Size size, const task_sys_s* task, eng::Ref* target, eng::ObjectSel selector,
                             std::string_view picture, int priority, int mode) {
    // init adds children and sets up touches on the layer, so it runs only once the colour layer
    // has been set up.
    return initWithColor(kColour, size.width, size.height) &&
           init(size, task, target, selector, picture, priority, mode);
}

bool TaskResponseView::init(eng::Size size, const task_sys_s*, eng::Ref* target, eng::ObjectSel selector,
                            std::string_view picture, int priority, int mode) {
    m_task = TaskView::sampleTask(kShownScene, kShownTask);
    // Has to follow the assignment above, which replaces the whole record, its category included.
    m_task.category = kShownCategory;
    m_nPriority = priority;
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    addBackground(this, kBackground, size, true);
    // Stays 0 when the picture cannot be created; the texts then start at the left edge and the
    // rest of the panel is still built.
    float pictureWidth = 0;
    if (eng::Sprite* npc = eng::Sprite::create(picture)) {
        npc->setAnchorPoint({0, 0});
        npc->setPosition(0, kPictureY);
        addChild(npc, 1);
        pictureWidth = npc->contentSize().width;
    }

    eng::TextLabel* talk = label(task_sys::text(m_task.talk), kTextSize, kWhite);
    talk->setPosition(pictureWidth, size.height - talk->contentSize().height - kTalkFromTop);
    addChild(talk, 1);
    m_talk = talk;

    eng::TextLabel* money = label(task_sys::moneyText(m_task.money), kTextSize, kWhite,
                                  {size.width - pictureWidth - kMoneyInset, 0});
    // Measured from the speech label's x and y, so that label must already be in place. A taller
    // speech pushes the money line down, and the rewards with it.
    money->setPosition(talk->position().x, talk->position().y - money->contentSize().height - kGap);
    addChild(money, 1);
    m_money = money;

    addRewards();
    addButtons(target, selector, mode);
    return true;
}

void TaskResponseView::addRewards() {
    eng::TextLabel* money = m_money.get();
    // Counts the buttons made, not the entries read, so a reward that is skipped leaves no hole in
    // the row.
    int made = 0;
    for (const task_sys::Reward& reward : task_sys::rewards(m_task)) {
        if (reward.picture.empty()) continue;
        eng::MenuItemImage* item =
            button(reward.picture, reward.picture, this, eng::sel(&TaskResponseView::rewardMenuCallback));
        if (!item) continue;
        // The picture's unscaled size, kept because the corner text, the menu size and the spacing
        // are all worked out from it.
        const eng::Size own = item->contentSize();
        item->setScale(kRewardScale);
        eng::TextLabel* corner = label(reward.corner, kCornerTextSize, kWhite);
        corner->setAnchorPoint({1, 0});
        corner->setPosition(own.width * kRewardScale - kGap, 0);
        item->addChild(corner, 1);
        // The view swallows touches at m_nPriority, so each reward menu sits one step before it in
        // order to be asked first.
        GxMenuEx* menu = GxMenuEx::menuWithItem(m_nPriority - 1, item, true);
        menu->setContentSize({own.width * kRewardScale, own.height * kRewardScale});
        // Spaced by the unscaled width although drawn smaller.
        menu->setPosition(money->position().x + static_cast<float>(made) * (own.width + kGap),
                          money->position().y - menu->contentSize().height - kGap);
        addChild(menu, 1);
        m_rewards.emplace_back(menu);
        ++made;
    }
}

void TaskResponseView::addButtons(eng::Ref* target, eng::ObjectSel selector, int mode) {
    eng::MenuItemImage* first = nullptr;
    eng::MenuItemImage* second = nullptr;
    // In both modes the first button calls the caller's target, while the second is handled here
    // and only closes the view. Any other mode adds no buttons and leaves m_buttons unset.
    if (mode == kAcceptMode) {
        first = button(kAccept, kAcceptPressed, target, selector);
        second = button(kGiveUp, kGiveUpPressed, this, &TaskResponseView::taskAbandonMenuCallback);
    } else if (mode == kSubmitMode) {
        first = button(kFinish, kFinishPressed, target, selector);
        second = button(kClose, kClosePressed, this, &TaskResponseView::taskCloseMenuCallback);
    } else {
        return;
    }
    // A first button that could not be made counts as having no size, so the second one is then
    // placed at kButtonGap.
    const eng::Size firstSize = first ? first->contentSize() : eng::Size{};
    const float secondX = 2 * firstSize.width + kButtonGap;
    if (second) second->setPosition(secondX, 0);
    GxMenuEx* menu = menuOf(m_nPriority - 1, {first, second});
    if (!menu) return;
    menu->setContentSize({secondX, firstSize.height});
    // The x follows the money label, but the y is fixed, so the buttons do not move down with a
    // longer speech or more money text.
    menu->setPosition(m_money.get()->position().x, kButtonsY);
    addChild(menu, 1);
    m_buttons = menu;
}

// Detaching can release the view, so the callbacks below do nothing after calling this.
void TaskResponseView::close() { removeFromParent(true); }
void TaskResponseView::taskAbandonMenuCallback(eng::Ref*) { close(); }
void TaskResponseView::taskCloseMenuCallback(eng::Ref*) { close(); }
void TaskResponseView::taskFinishedMenuCallback(eng::Ref*) { close(); }
