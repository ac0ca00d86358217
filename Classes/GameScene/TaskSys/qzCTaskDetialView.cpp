/*
 * Fills one scrolling column with a task's goal, description and reward icons. initLayout creates
 * the nodes once and must run before updateContents, clearContents or updateContentPosition, which
 * do nothing until m_pGoalTitle is set. updateContents replaces the texts and icons and then has
 * updateContentPosition measure and stack them again. That method works upward from the rewards,
 * because the heights of the texts are known only after their strings are set.
 */
#include "GameScene/TaskSys/qzCTaskDetialView.h"

#include <string>

#include "Common/records/task.h"
#include "GameScene/TaskSys/TaskRewards.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr eng::Color3B kCaptionColour{0, 240, 255};
constexpr const char* kCaptionFont = "黑体";
constexpr const char* kTextFont = "宋体";
constexpr eng::Vec2 kTextMargin{20, 10};

// Starts hidden; updateContents shows a caption when its section has something to show.
eng::TextLabel* caption(const char* text) {
    eng::TextLabel* l = eng::TextLabel::create(text, kCaptionFont, 20);
    l->setColor(kCaptionColour);
    l->setAnchorPoint({0, 0});
    l->setVisible(false);
    return l;
}

// An icon of the pane with its amount under a right-aligned label at the bottom centre.
eng::Sprite* icon(const std::string& picture, int amount, bool labelled) {
    // No picture name, or a picture that fails to load, gives null, which the caller's add lambda
    // skips.
    eng::Sprite* s = picture.empty() ? nullptr : eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setAnchorPoint({0, 0});
    if (!labelled) return s;
    eng::TextLabel* l = eng::TextLabel::create(std::to_string(amount), task_rewards::kFont, 15, {56, 20},
                                               eng::TextAlignment::Right, eng::VerticalTextAlignment::Top);
    l->setAnchorPoint({0.5f, 0});
    l->setPosition(s->contentSize().width / 2, 0);
    s->addChild(l);
    return s;
}

// A box holding its text with a margin: the text's size and 40 by 20 more.
void fitBox(eng::Node* box, eng::TextLabel* text) {
    text->setAnchorPoint({0, 0});
    text->setPosition(kTextMargin);
    const eng::Size s = text->contentSize();
    box->setContentSize({s.width + 2 * kTextMargin.x, s.height + 2 * kTextMargin.y});
}

}  // namespace

qzCTaskDetialView* qzCTaskDetialView::create(eng::Size viewSize, eng::Node* container) {
    auto* pane = new qzCTaskDetialView;
    pane->initWithViewSize(viewSize, container);
    // Autoreleased: the caller must add the pane to a parent or retain it to keep it.
    pane->autorelease();
    return pane;
}

bool qzCTaskDetialView::initWithViewSize(eng::Size viewSize, eng::Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(Direction::Vertical);
    setTouchEnabled(true);
    return true;
}

void qzCTaskDetialView::initLayout() {
    eng::Node* content = container();
    // The goal title doubles as the mark that the layout exists, so a second call adds no second
    // set of nodes.
    if (!content || m_pGoalTitle) return;
    m_pGoalTitle = caption("任务目标：");
    m_pDescTitle = caption("任务描述：");
    m_pAwardTitle = caption("任务奖励：");
    auto text = [] {
        return eng::TextLabel::create("", kTextFont, 18, {kWidth, 0}, eng::TextAlignment::Left,
                                      eng::VerticalTextAlignment::Top);
    };
    m_pGoalBox = eng::Node::create();
    m_pGoalText = text();
    m_pGoalBox->addChild(m_pGoalText);
    m_pDescBox = eng::Node::create();
    m_pDescText = text();
    m_pDescBox->addChild(m_pDescText);
    m_pAwardBox = eng::Node::create();
    // The corner anchor makes a node's y its lower edge, which the stacking in
    // updateContentPosition relies on.
    for (eng::Node* n : {static_cast<eng::Node*>(m_pGoalTitle), m_pGoalBox, static_cast<eng::Node*>(m_pDescTitle),
                         m_pDescBox, static_cast<eng::Node*>(m_pAwardTitle), m_pAwardBox}) {
        n->setAnchorPoint({0, 0});
        content->addChild(n);
    }
    updateContentPosition();
}

void qzCTaskDetialView::updateContents(const tagTASKITEMDATA* item) {
    if (!item || !m_pGoalTitle) return;
    m_pDescText->setString(item->strDesc);
    m_pDescTitle->setVisible(!item->strDesc.empty());
    m_pGoalText->setString(item->strCondition);
    m_pGoalTitle->setVisible(!item->strCondition.empty());
    // The icons of the task shown before go first, otherwise they would pile up with the new ones.
    m_pAwardBox->removeAllChildren(true);
    auto add = [this](eng::Sprite* s) {
        if (s) m_pAwardBox->addChild(s);
    };
    if (item->nSilver != 0) add(icon(task_rewards::kSilverPicture, item->nSilver, true));
    if (item->nExp != 0) add(icon(task_rewards::kExpPicture, item->nExp, true));
    // Goods with a count of 0 still get their icon, but without a number.
    if (auto goods = task_rewards::goodsOf(item->strReward); goods && goods->id > 0)
        add(icon(task_rewards::goodsPicture(goods->id), goods->count, goods->count > 0));
    // Counts the icons really made, so a reward whose picture failed to load does not bring up the
    // caption.
    m_pAwardTitle->setVisible(m_pAwardBox->childrenCount() > 0);
    updateContentPosition();
}

void qzCTaskDetialView::clearContents() {
    if (!m_pGoalTitle) return;
    for (eng::TextLabel* title : {m_pGoalTitle, m_pDescTitle, m_pAwardTitle}) title->setVisible(false);
    m_pGoalText->setString("");
    m_pDescText->setString("");
    m_pAwardBox->removeAllChildren(true);
}

void qzCTaskDetialView::updateContentPosition() {
    if (!m_pGoalTitle) return;
    const auto& icons = m_pAwardBox->children();
    const int n = static_cast<int>(icons.size());
    // Rows are rounded up: 3 icons give 1 row and a height of 90, 4 give 2 rows and 160. With
    // none, -1 / 3 truncates to 0, which still leaves one row.
    const float h = kIconStep * static_cast<float>((n - 1) / 3 + 1) + 20;
    m_pAwardBox->setPosition(0, 0);
    // Fills from the top left. With 4 icons (h = 160), the first lands at (20, 90) and the fourth
    // at (20, 20).
    for (int i = 0; i < n; ++i)
        icons[static_cast<size_t>(i)]->setPosition(20 + kIconStep * static_cast<float>(i % 3),
                                                   h - kIconStep * static_cast<float>(i / 3 + 1));
    m_pAwardBox->setContentSize({kWidth, h});
    float y = h;
    auto stack = [&y](eng::Node* node) {
        node->setPosition(0, y);
        // The running height is cut to whole pixels: 90 plus a caption of 23.5 puts the next node
        // at 113.
        y = static_cast<float>(static_cast<int>(y + node->contentSize().height));
    };
    stack(m_pAwardTitle);
    // The box must be fitted before it is stacked, since stack reads its height to place the next
    // node.
    fitBox(m_pDescBox, m_pDescText);
    stack(m_pDescBox);
    stack(m_pDescTitle);
    fitBox(m_pGoalBox, m_pGoalText);
    stack(m_pGoalBox);
    stack(m_pGoalTitle);
    setContentSize({kWidth, y});
    // Aligns the top of the content with the top of the view: a view of 300 and content of 420
    // give an offset of -120.
    setContentOffset({0, viewSize().height - y});
}

void qzCTaskDetialView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, touchPriority(), true);
}

// The base class's answer is dropped: a touch inside the view is claimed whatever it returns, and
// one outside is declined before the base class sees it.
bool qzCTaskDetialView::touchBegan(eng::Touch* touch) {
    const eng::Size view = viewSize();
    if (!eng::Rect(0, 0, view.width, view.height).containsPoint(convertTouchToNodeSpace(touch->location()))) return false;
    ScrollView::touchBegan(touch);
    return true;
}
