/*
 * Groups tasks by scene and lays out each group as a header menu above a layer of rows, carrying a
 * running y down the view. A header's fold state sits in m_headerData at the same index as its
 * menu in m_headers, and it holds the scene id that leads to the row layer in m_sceneBlocks;
 * folding, scrolling and measuring all follow that path. Tapping a row repaints it, moves the
 * selection bar and calls the owner. Tapping a header folds its layer, places the later scenes
 * again and starts the bounce timer.
 */
#include "GameScene/TaskSys/TaskListView.h"

#include <string>

#include "GameScene/TaskSys/TaskView.h"

using namespace task_sys_widgets;

namespace {
constexpr eng::Color4B kBlockColour{255, 255, 255, 1};
constexpr eng::Color4B kViewColour{0, 255, 255, 1};
constexpr float kBlockInset = 10;  // a block is this much narrower than the view
constexpr float kFirstBlockHeight = 200;
constexpr int kMarkDistance = 8;  // margins between a row and its daily mark
}  // namespace

TaskListView* TaskListView::instance(eng::Size size, const std::vector<task_sys_s*>& tasks, TaskView* owner,
                                     int priority, std::string_view background) {
    return eng::initAndAutorelease(new TaskListView, &TaskListView::init, size, tasks, owner, priority, background);
}

bool TaskListView::init(eng::Size size, const std::vector<task_sys_s*>& tasks, TaskView* owner, int priority,
                        std::string_view background) {
    if (!initScrolling(kViewColour, size, priority)) return false;
    // Null tasks are dropped here, so a scene gets an entry only together with a task. addScene
    // relies on that when it takes the front of its list.
    for (task_sys_s* task : tasks)
        if (task) m_sceneTasks[task->scene_id].push_back(task);
    addBackground(this, background, size, false);
    m_owner = owner;
    float y = size.height;
    for (const auto& scene : m_sceneTasks) y = addScene(scene.second, y);
    return true;
}

float TaskListView::addScene(const std::vector<task_sys_s*>& tasks, float y) {
    const task_sys_s& first = *tasks.front();
    eng::MenuItemFont* item = fontButton(task_sys::text(first.scene_name), kHeaderFontSize, kHeaderColour, this,
                                         eng::sel(&TaskListView::sceneMenuCallback));
    eng::Size itemSize = item->contentSize();
    float openIconWidth = 0;
    // Both icons are anchored by their right edge at x 0, so they hang to the left of the header
    // text, and the menu is later moved right by the open icon's width to make room. Only the open
    // icon starts visible, to match a collapsed flag of false.
    for (int tag : {kFoldedIconTag, kOpenIconTag}) {
        eng::Sprite* icon = eng::Sprite::create(tag == kOpenIconTag ? kOpenIcon : kFoldedIcon);
        if (!icon) continue;
        icon->setAnchorPoint({1, 0.5f});
        icon->setPosition(0, itemSize.height * 0.5f);
        icon->setVisible(tag == kOpenIconTag);
        if (tag == kOpenIconTag) openIconWidth = icon->contentSize().width;
        item->addChild(icon, tag + 1, tag);
    }
    GxMenuEx* menu = menuSizedTo(m_nPriority - 1, item);
    menu->setPosition(openIconWidth + m_nMargin, y - m_nMargin - itemSize.height);
    addChild(menu, 1);
    // The index is read before the menu is appended, so it equals the menu's coming position in
    // m_headers. sceneMenuCallback uses index + 1 to find the first scene that has to move.
    m_headerData.attach(menu, {first.scene_id, static_cast<int>(m_headers.size()), false});
    m_headers.emplace_back(menu);

    eng::ColorLayer* rows = createTypeTaskLayer(tasks);
    rows->setPosition(m_nMargin, menu->position().y - m_nMargin - rows->contentSize().height);
    addChild(rows, 1);
    m_sceneBlocks[first.scene_id] = rows;
    return rows->position().y;
}

eng::ColorLayer* TaskListView::createTypeTaskLayer(const std::vector<task_sys_s*>& tasks) {
    const float width = contentSize().width - kBlockInset;
    const float gap = 2.0f * m_nMargin;
    eng::ColorLayer* rows = eng::ColorLayer::create(kBlockColour, width, kFirstBlockHeight);
    const auto n = static_cast<float>(tasks.size());
    float rowHeight = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        task_sys_s* task = tasks[i];
        std::string shown(task_sys::text(task->name));
        if (task->completed == 1) shown += kCompletedSuffix;
        eng::MenuItemFont* item =
            fontButton(shown, kRowFontSize, kTextRed, this, eng::sel(&TaskListView::taskMenuCallback));
        m_rowData.attach(item, {task});
        GxMenuEx* menu = menuSizedTo(m_nPriority + 1, item);
        // The first row sizes the block, and the later rows reuse its height. Three rows 20 high
        // with a margin of 5 have gaps of 10, so the block is 3 * 20 + 2 * 10 = 80 high and the
        // rows sit at 60, 30 and 0.
        if (i == 0) {
            rowHeight = item->contentSize().height;
            rows->setContentSize({width, n * rowHeight + (n - 1) * gap});
        }
        const auto k = static_cast<float>(i);
        menu->setPosition(kRowX, rows->contentSize().height - (k + 1) * rowHeight - k * gap);
        rows->addChild(menu, 1);
        if (task->category != task_sys::kDailyCategory) continue;
        eng::TextLabel* mark = label(kDailyMark, kRowFontSize, kTextRed);
        mark->setPosition(menu->position().x + menu->contentSize().width + kMarkDistance * m_nMargin,
                          menu->position().y);
        // The task id serves as the tag by which paintRow finds this mark again.
        rows->addChild(mark, 1, task->task_id);
    }
    return rows;
}

eng::ColorLayer* TaskListView::block(int sceneId) const {
    auto it = m_sceneBlocks.find(sceneId);
    return it == m_sceneBlocks.end() ? nullptr : it->second.get();
}

bool TaskListView::isBounceTimerRunning() const { return isScheduled(&TaskListView::resetRollTimer); }

// --- choosing and folding ---

void TaskListView::paintRow(eng::MenuItemFont* item, const task_sys_s& task, eng::Color3B colour) const {
    setTextColour(item, colour);
    if (task.category != task_sys::kDailyCategory) return;
    // Ids repeat across scenes: the mark is looked up inside the task's own block only.
    if (eng::ColorLayer* rows = block(task.scene_id))
        if (eng::Node* mark = rows->getChildByTag(task.task_id)) mark->setColor(colour);
}

void TaskListView::taskMenuCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemFont*>(sender);
    const Row* row = m_rowData.of(item);
    if (!row) return;
    // The previous row goes back to red before the new one turns white, so choosing the same row
    // twice leaves it white.
    if (eng::MenuItemFont* before = m_chosenRow.get())
        if (const Row* old = m_rowData.of(before)) paintRow(before, *old->task, kTextRed);
    paintRow(item, *row->task, kWhite);
    m_chosenRow = item;

    // The old bar may belong to another scene's block, so it is removed and a new one is made in
    // the block of the chosen row.
    if (eng::Sprite* old = m_bar.get()) old->removeFromParent(true);
    m_bar = {};
    eng::ColorLayer* rows = block(row->task->scene_id);
    eng::Sprite* bar = eng::Sprite::create(kSelectionBar);
    if (rows && bar && item->parent()) {
        if (bar->contentSize().width > 0) bar->setScaleX(rows->contentSize().width / bar->contentSize().width);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(0, item->parent()->position().y);
        // Order 0 puts the bar behind the row menus and marks, which are added at 1.
        rows->addChild(bar, 0);
        m_bar = bar;
    }
    if (TaskView* owner = m_owner.get()) {
        // Holds a reference during the call, so the window outlives its own callback even if that
        // drops the last other reference.
        eng::RefPtr<TaskView> keep(owner);
        owner->taskMenuCallback(row->task);
    }
}

void TaskListView::sceneMenuCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    auto* menu = item ? dynamic_cast<GxMenuEx*>(item->parent()) : nullptr;
    SceneHeader* header = m_headerData.of(menu);
    if (!header) return;
    eng::ColorLayer* rows = block(header->sceneId);
    if (!rows) return;
    header->collapsed = !header->collapsed;
    rows->setVisible(!header->collapsed);
    if (eng::Node* icon = item->getChildByTag(kFoldedIconTag)) icon->setVisible(header->collapsed);
    if (eng::Node* icon = item->getChildByTag(kOpenIconTag)) icon->setVisible(!header->collapsed);
    // The header stays where it is. Its block is placed after the flag has changed, since
    // placeBlock reads it, and the block's new y is then the line below which the later scenes are
    // laid out.
    placeBlock(*header, *menu);
    adjustBranchPos(header->index + 1, rows->position().y);
}

// A collapsed scene's block sits at its header's y, an open one below it.
void TaskListView::placeBlock(const SceneHeader& header, const GxMenuEx& menu) const {
    eng::ColorLayer* rows = block(header.sceneId);
    if (!rows) return;
    // With a header at y 200, a margin of 5 and a block 80 high, an open block goes to 200 - 5 -
    // 80 = 115 and a collapsed one to 200, so the next header follows directly below this one.
    float y = menu.position().y;
    if (!header.collapsed) y -= m_nMargin + rows->contentSize().height;
    rows->setPosition(rows->position().x, y);
}

void TaskListView::adjustBranchPos(int first, float y) {
    // A negative index starts from the first header. An index past the end moves nothing, but the
    // timer below still starts, so folding the last scene can bounce too.
    for (std::size_t i = first < 0 ? 0 : static_cast<std::size_t>(first); i < m_headers.size(); ++i) {
        GxMenuEx& menu = *m_headers[i];
        menu.setPosition(menu.position().x, y - m_nMargin - menu.contentSize().height);
        placeBlock(m_headerData[i], menu);
        if (eng::ColorLayer* rows = block(m_headerData[i].sceneId)) y = rows->position().y;
    }
    schedule(&TaskListView::resetRollTimer, kTickSeconds);
}

// --- geometry ---

float TaskListView::getListHeight() const {
    float height = 0;
    for (std::size_t i = 0; i < m_headers.size(); ++i) {
        float headerHeight = m_headers[i]->contentSize().height;
        // Must agree with the layout: with a header 20 high, a block 80 high and a margin of 5, an
        // open scene counts 20 + 80 + 10 = 110 and a collapsed one 25.
        if (m_headerData[i].collapsed) {
            height += m_nMargin + headerHeight;
            continue;
        }
        eng::ColorLayer* rows = block(m_headerData[i].sceneId);
        height += headerHeight + (rows ? rows->contentSize().height : 0) + 2.0f * m_nMargin;
    }
    return height;
}

eng::Node* TaskListView::topElement() const { return m_headers.empty() ? nullptr : m_headers.front().get(); }

eng::Node* TaskListView::bottomElement() const {
    if (m_headers.empty()) return nullptr;
    const SceneHeader& last = m_headerData[m_headers.size() - 1];
    // The block of a collapsed scene is hidden, so the header is then the lowest thing on show.
    if (last.collapsed) return m_headers.back().get();
    return block(last.sceneId);
}

void TaskListView::resetPosition(eng::Vec2 offset) {
    for (std::size_t i = 0; i < m_headers.size(); ++i) {
        m_headers[i]->setPosition(m_headers[i]->position() + offset);
        // Hidden blocks move as well, which keeps them level with their headers.
        if (eng::ColorLayer* rows = block(m_headerData[i].sceneId)) rows->setPosition(rows->position() + offset);
    }
}

// --- bounce-back and touches ---

void TaskListView::resetRollTimer(float) {
    const float listHeight = getListHeight();
    const float viewHeight = contentSize().height;
    bool pull = false;
    // y grows upwards, so a bottom element above the margin means empty space below it. Equal
    // heights never pull. The test comes before the move, so the last step may pass the resting
    // line by less than one step: with a margin of 5 and a step of 10, y 12 goes to 2 and the next
    // tick stops.
    if (listHeight > viewHeight) {
        eng::Node* bottom = bottomElement();
        pull = bottom && bottom->position().y > m_nMargin;
    } else if (listHeight < viewHeight) {
        eng::Node* top = topElement();
        pull = top && top->position().y > viewHeight - top->contentSize().height - m_nMargin;
    }
    if (!pull) {
        stopBounce();
        return;
    }
    // Set by the first step that really pulls, so a fold that needs no bounce never holds up
    // scrolling through rollsNow.
    m_bBouncing = true;
    resetPosition({0, -static_cast<float>(m_nRollStep)});
}

void TaskListView::stopBounce() {
    m_bBouncing = false;
    unschedule(&TaskListView::resetRollTimer);
}

bool TaskListView::touchBegan(eng::Touch* touch) {
    noteTouchDown(touch->location());
    if (hasContent()) {
        noteTouchDownTime();
        stopFlick();
    }
    enableScrollingFor(touch->location());
    return true;
}

void TaskListView::onExit() {
    // Clears m_bBouncing along with the timer; left set, it would keep rollsNow false with no tick
    // to reset it.
    stopBounce();
    TaskScrollLayer::onExit();
}
