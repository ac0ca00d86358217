/*
 * Builds a modal window from made-up task records and keeps its two panes in step. The factory
 * runs build, which sets up the colour layer and then calls init; init fills m_tasks and hands raw
 * pointers into it to the list. A choice arrives through taskMenuCallback, which records it in
 * m_pSelected and passes it to the detail view, and the give-up button later reads that same
 * pointer. The records must therefore stay alive for as long as the views point at them.
 */
#include "GameScene/TaskSys/TaskView.h"

#include <string>

#include "GameScene/TaskSys/TaskSysWidgets.h"
#include "engine/sprites/Sprite.h"

using namespace task_sys_widgets;

namespace {

// The alpha is 1 out of 255, so the layer itself is practically invisible.
constexpr eng::Color4B kWindowColour{255, 255, 255, 1};
constexpr float kCountMadeSize = 13;
constexpr float kCountSize = 17;

struct SampleScene {
    const char* sceneName;
    const char* name;
    const char* target;
    const char* reward;
    const char* talk;
    const char* desc;
    const char* summary;
};

constexpr const char* kTalk = "测试话语";
constexpr const char* kDesc = "我正在测试，等等。。。。";
constexpr const char* kSummary = "正常显示信息就ok啦";

// Indexed by scene id minus one, so raising kSceneCount needs a new row here; a missing one would
// hold null pointers. Reward text is a list of records parted by '#', each with five fields parted
// by '&': two records in the first row, three in the second, five in the third.
constexpr SampleScene kSampleScenes[TaskView::kSceneCount] = {
    {"扬州", "力量试炼", "野猪", "images/ui/skill1.png&1&5&5&0#images/ui/skill2.png&1&4&5&0", kTalk, kDesc, kSummary},
    {"燕京", "智力试炼", "豺狼",
     "images/ui/skill1.png&1&5&5&0#images/ui/skill2.png&1&4&5&0#images/ui/skill3.png&1&2&5&1", kTalk, kDesc,
     kSummary},
    {"登州", "武学试炼", "强盗",
     "images/ui/skill1.png&1&5&5&0#images/ui/skill2.png&1&4&5&0#images/ui/skill3.png&1&2&5&1"
     "#images/ui/skill4.png&1&5&5&0#images/ui/skill1.png&1&5&5&0",
     "测试话语，显示就正确了",
     "我正在测试，等等。。。。我正在测试，等等。。。我正在测试，等等。。。我正在测试，等等。。。我正在测试，等等。。。",
     "正常显示信息就ok啦 正常显示信息就ok啦! 正常显示信息就ok啦! 正常显示信息就ok啦! 正常显示信息就ok啦! "
     "正常显示信息就ok啦! 正常显示信息就ok啦!"},
};

constexpr uint16_t kSampleRequired = 10;
constexpr uint32_t kSampleMoney = 200;

}  // namespace

task_sys_s TaskView::sampleTask(uint16_t sceneId, uint16_t taskId) {
    task_sys_s task{};
    // Scene ids count from one. An id outside the table yields the zeroed record, while taskId is
    // stored without a range check.
    if (sceneId < 1 || sceneId > kSceneCount) return task;
    const SampleScene& s = kSampleScenes[sceneId - 1];
    task.task_id = taskId;
    // In the first scene every task is daily; elsewhere the task id doubles as the category, so
    // sampleTask(2, 3) has scene 2 and category 3.
    task.category = sceneId == 1 ? task_sys::kDailyCategory : taskId;
    task.scene_id = sceneId;
    task.required = kSampleRequired;
    task.money = kSampleMoney;
    task_sys::setText(task.name, s.name);
    task_sys::setText(task.scene_name, s.sceneName);
    task_sys::setText(task.desc, s.desc);
    task_sys::setText(task.talk, s.talk);
    task_sys::setText(task.reward, s.reward);
    task_sys::setText(task.summary, s.summary);
    task_sys::setText(task.target_name, s.target);
    return task;
}

TaskView* TaskView::instance(eng::Size size, int priority) {
    return eng::initAndAutorelease(new TaskView, &TaskView::build, size, priority);
}

bool TaskView::build(eng::Size size, int priority) {
    // The order matters: init reads contentSize, which initWithColor has to set first.
    return initWithColor(kWindowColour, size.width, size.height) && init(priority);
}

bool TaskView::init(int priority) {
    // Stored before any button is made, because the menu helpers derive their own priority from
    // it.
    m_nPriority = priority;
    m_pSelected = nullptr;
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_size = contentSize();

    addBackground(this, kBackground, m_size, false);
    m_cornerClose = addPictureMenu(kCornerClose, eng::sel(&TaskView::closeButtonCallback),
                                   {m_size.width, m_size.height}, {0.5f, 0.5f});

    eng::TextLabel* count = label(std::to_string(kShownCount) + "/" + std::to_string(kCountLimit), kCountMadeSize,
                                  kTextRed);
    count->setPosition(kCountX, m_size.height - kCountFromTop);
    count->setFontSize(kCountSize);
    addChild(count, 1);
    m_count = count;
    // Takes its height from the count label, so the label must already have its position.
    m_map = addPictureMenu(kMapButton, eng::sel(&TaskView::showMapMenuCallback), {kMapButtonX, count->position().y},
                           {0, 0});

    // Each record has its own heap allocation, so the pointers gathered below survive growth of
    // the vector. Erasing an entry would leave the list, and perhaps m_pSelected, dangling.
    for (uint16_t scene = 1; scene <= kSceneCount; ++scene)
        for (uint16_t id = 1; id <= kTasksPerScene; ++id)
            m_tasks.push_back(std::make_unique<task_sys_s>(sampleTask(scene, id)));
    std::vector<task_sys_s*> shown;
    for (const std::unique_ptr<task_sys_s>& task : m_tasks) shown.push_back(task.get());

    // With a window priority of -10 the list gets -12, and the detail view and button menus get
    // -11.
    TaskListView* list = TaskListView::instance(kListSize, shown, this, priority - 2, {});
    if (!list) return false;
    list->setPosition(kListAt);
    addChild(list, 1);
    m_list = list;

    TaskDetailView* detail = TaskDetailView::instance(kListSize, priority - 1, {});
    if (!detail) return false;
    // Works out to x = 28 + 210 + 13 = 251, level with the list.
    detail->setPosition(kListAt.x + kListSize.width + kViewGap, kListAt.y);
    addChild(detail, 1);
    m_detail = detail;

    addBottomButtons();
    return true;
}

GxMenuEx* TaskView::addPictureMenu(const char* picture, eng::ObjectSel action, eng::Vec2 at, eng::Vec2 itemAnchor) {
    eng::MenuItemImage* item = button(picture, picture, this, action);
    if (!item) return nullptr;
    item->setAnchorPoint(itemAnchor);
    GxMenuEx* menu = menuSizedTo(m_nPriority - 1, item);
    menu->setPosition(at);
    addChild(menu, 1);
    return menu;
}

void TaskView::addBottomButtons() {
    // The width of both views and the gap between them, in whole points.
    const int width = static_cast<int>(kListSize.width + kListSize.width + kViewGap);
    eng::MenuItemImage* share = button(kShare, kSharePressed, this, &TaskView::sharedButtonCallback);
    eng::MenuItemImage* giveUp = button(kGiveUp, kGiveUpPressed, this, &TaskView::giveUpButtonCallback);
    if (giveUp) {
        giveUp->setAnchorPoint({0.5f, 0});
        // The width is 210 + 210 + 13 = 433, and the integer division gives 216, keeping the
        // button on a whole point.
        giveUp->setPosition(static_cast<float>(width / 2), 0);
    }
    eng::MenuItemImage* close = button(kClose, kClosePressed, this, &TaskView::closeButtonCallback);
    if (close) {
        close->setAnchorPoint({1, 0});
        close->setPosition(static_cast<float>(width), 0);
    }
    GxMenuEx* menu = menuOf(m_nPriority - 1, {share, giveUp, close});
    if (!menu) return;
    // The share button alone sets the menu's height; without it the height is 0.
    menu->setContentSize({static_cast<float>(width), share ? share->contentSize().height : 0});
    menu->setPosition(kListAt.x, kBottomY);
    addChild(menu, 2);
    m_bottom = menu;
}

void TaskView::taskMenuCallback(task_sys_s* task) {
    // A null choice leaves the earlier selection and the details as they were.
    if (!task) return;
    m_pSelected = task;
    if (TaskDetailView* detail = m_detail.get()) detail->setTaskInfo(task);
}

void TaskView::closeButtonCallback(eng::Ref*) {
    // Detaching the window may drop its last reference while this method is still running, so the
    // local reference keeps it alive until the return.
    eng::RefPtr<TaskView> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}

void TaskView::giveUpButtonCallback(eng::Ref*) {
    // The confirmation needs a task's name, so nothing opens before a choice has been made.
    if (!m_pSelected) return;
    TaskAbandonView* confirm =
        TaskAbandonView::instance(kAbandonSize, m_nPriority - 1, task_sys::text(m_pSelected->name), {});
    if (!confirm) return;
    eng::Size s = confirm->contentSize();
    confirm->setPosition((m_size.width - s.width) * 0.5f, (m_size.height - s.height) * 0.5f);
    addChild(confirm, 2);
    confirm->setOkButton(kYes, kYesPressed, this, eng::sel(&TaskView::abandonTaskMenuCallback));
    confirm->setCancelButton(kNo, kNoPressed);
    m_abandon = confirm;
}
