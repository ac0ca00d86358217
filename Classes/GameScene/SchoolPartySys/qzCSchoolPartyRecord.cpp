/*
 * Shows one stage of a shared stage list as table cells and steps between stages with two buttons.
 * The page is both data source and delegate of its own table: setStageList stores the list and
 * reloads the table, which then asks the page for its cell count and cells. Both answers depend on
 * m_current, which prev and next change through moveTo after checking the bounds.
 */
#include "GameScene/SchoolPartySys/qzCSchoolPartyRecord.h"

#include <cstdio>

#include "GameScene/SchoolPartySys/SchoolPartyKit.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"

using namespace school_party_kit;

namespace {

constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kScoreColour{0, 75, 155};
constexpr eng::Color3B kPageColour{87, 37, 12};

eng::TextLabel* leftLabel(const std::string& text, float size, eng::Color3B colour, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size);
    l->setColor(colour);
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(at);
    return l;
}

}  // namespace

qzCSchoolPartyRecord* qzCSchoolPartyRecord::create(eng::Size size, int) {
    return eng::initAndAutorelease(new qzCSchoolPartyRecord, &qzCSchoolPartyRecord::initWithSize, size);
}

bool qzCSchoolPartyRecord::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_pPrev = captionButton("上一轮", 20, {0, 0, 0}, this, eng::sel(&qzCSchoolPartyRecord::prev));
    m_pNext = captionButton("下一轮", 20, {0, 0, 0}, this, eng::sel(&qzCSchoolPartyRecord::next));
    eng::Menu* menu = eng::Menu::create();
    menu->setContentSize(size);
    menu->setPosition(0, 0);
    // Either button may be missing and the page still works; of the parts made here only the table
    // is required, and without it the init fails.
    if (m_pPrev) {
        m_pPrev->setPosition(70, 30);
        menu->addChild(m_pPrev);
    }
    if (m_pNext) {
        m_pNext->setPosition(size.width - 70, 30);
        menu->addChild(m_pNext);
    }
    addChild(menu, 1);

    eng::TextLabel* welcome = eng::TextLabel::create("welcome to china", kFont, 25);
    welcome->setPosition(0, 0);
    addChild(welcome);
    // The page label is a child of the index picture, so it exists only when that picture does;
    // moveTo checks for this. It stays empty until the first move.
    if (eng::Sprite* index = placePicture(this, "scene/school_party_sys/index_bk.png", {size.width / 2, 28})) {
        m_pPageLabel = eng::TextLabel::create("", kFont, 20);
        m_pPageLabel->setColor(kPageColour);
        m_pPageLabel->setPosition(index->contentSize().width / 2, index->contentSize().height / 2);
        index->addChild(m_pPageLabel);
    }

    m_pTable = qzTableView::create(this, kTableSize);
    if (!m_pTable) return false;
    m_pTable->setDirection(eng::ScrollView::Direction::Vertical);
    m_pTable->setVerticalFillOrder(qzTableViewFillTopDown);
    m_pTable->m_pTableDelegate = this;
    m_pTable->setPosition(60, 74);
    addChild(m_pTable);
    return true;
}

void qzCSchoolPartyRecord::setStageList(std::shared_ptr<const SchoolPartyStages> stages) {
    // The page shares ownership of the list and cannot change it. m_current is kept, whatever the
    // length of the new list.
    m_stages = std::move(stages);
    if (m_pTable) m_pTable->reloadData();
}

unsigned qzCSchoolPartyRecord::numberOfCellsInTableView(qzTableView*) {
    if (!m_stages) return 1;
    // A new list can be shorter than the one before, leaving m_current past its end; the table is
    // then empty instead of reading out of range.
    return m_current < m_stages->size() ? static_cast<unsigned>((*m_stages)[m_current].size()) : 0;
}

qzTableViewCell* qzCSchoolPartyRecord::tableCellAtIndex(qzTableView* table, unsigned idx) {
    if (!m_stages || m_current >= m_stages->size()) return nullptr;
    const SchoolPartyStage& stage = (*m_stages)[m_current];
    // Finds the first entry whose key is not below idx. With keys 0 to 63, idx 7 gives entry 7,
    // and idx 64 finds nothing and returns null.
    const auto entry = stage.lower_bound(idx);
    if (entry == stage.end()) return nullptr;
    // A cell taken back from the table still holds the content of its earlier row, which fillCell
    // removes before it adds the new one.
    qzTableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qzTableViewCell::create();
    if (!cell) return nullptr;
    fillCell(cell, idx, entry->second);
    return cell;
}

void qzCSchoolPartyRecord::fillCell(qzTableViewCell* cell, unsigned idx, const SchoolPartyEntry& entry) const {
    cell->getContentNode()->removeAllChildren();
    // The two state nodes were children just removed, so the pointers must not outlive them;
    // setHotState does nothing while either is null.
    cell->m_pNormalNode = cell->m_pHotNode = nullptr;
    cell->setContentSize(kCellSize);
    eng::Node* content = cell->getContentNode();
    const eng::Vec2 middle{kCellSize.width / 2, kCellSize.height / 2};
    eng::Sprite* normal = placePicture(content, "scene/school_party_sys/win_item_normal.png", middle);
    eng::Sprite* hot = placePicture(content, "scene/school_party_sys/win_item_hot.png", middle);
    if (hot) hot->setVisible(false);
    // Both are set or neither, so a cell with one missing picture keeps its look when pressed.
    if (normal && hot) {
        cell->m_pNormalNode = normal;
        cell->m_pHotNode = hot;
    }
    // x runs from left to right over flag, name and score. A flag 20 wide moves the name from 35
    // to 55; without a flag the name starts at 35.
    float x = 35;
    if (eng::Sprite* flag = eng::Sprite::create("scene/school_party_sys/flag.png")) {
        flag->setAnchorPoint({0, 0.5f});
        flag->setPosition(x, 30);
        content->addChild(flag);
        x += flag->contentSize().width;
    }
    eng::TextLabel* name = leftLabel(entry.name, 25, kRed, {x, 30});
    content->addChild(name);
    x += name->contentSize().width;
    content->addChild(leftLabel(std::to_string(entry.score), 25, kScoreColour, {x, 30}));
    if (idx % 2 == 0) {
        eng::TextLabel* vs = eng::TextLabel::create("vs", kFont, 30);
        vs->setColor(kRed);
        // 582 / 2 is 291, exactly one cell width, so the mark sits on the right edge of each even
        // cell.
        vs->setPosition(kTableSize.width / 2, 30);
        content->addChild(vs);
    }
}

void qzCSchoolPartyRecord::prev(eng::Ref*) {
    // m_current is unsigned, so the test against 0 also keeps the subtraction from wrapping.
    if (m_stages && m_current > 0) moveTo(m_current - 1);
}

void qzCSchoolPartyRecord::next(eng::Ref*) {
    // Adding on the left avoids size() - 1, which would wrap to a huge number for an empty list.
    if (m_stages && m_current + 1 < m_stages->size()) moveTo(m_current + 1);
}

// The callers have made sure that m_stages is set and that stage lies inside it.
void qzCSchoolPartyRecord::moveTo(unsigned stage) {
    m_current = stage;
    if (!m_pPageLabel) return;
    // The longest text fits exactly: 10 digits, the slash, 20 digits of a 64 bit size and the
    // closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "%u/%zu", m_current + 1, m_stages->size());
    m_pPageLabel->setString(text);
}
