/*
 * Runs a quiz whose state lives on the server. The window asks for that state when it is built,
 * and each 0xF620 reply it receives copies the question id, score and rewards into members and
 * picks the page to show. An answer is judged at once against the csv row of the current question
 * id and then sent; a running-state reply after that starts a countdown, whose end draws the new
 * question. Page texts and the right or wrong mark sit on a content node that is emptied between
 * pages, while the answer buttons and the countdown sit on the background until the results page
 * clears it.
 */
#include "GameScene/ActivitySys/qzAnswerActivityWnd.h"

#include <cstdlib>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/player.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kRequest = 0x0620;
constexpr uint16_t kReply = 0xF620;
constexpr uint32_t kAskState = 1;
constexpr uint32_t kAnswer = 2;
// The states a reply can carry that change the page. For any other value responseFromServer still
// copies the fields but leaves the page as it is.
constexpr uint32_t kNotStarted = 1;
constexpr uint32_t kRunning = 2;
constexpr uint32_t kFinished = 3;
constexpr float kTextSize = 20;
constexpr float kWrapWidth = 384;
constexpr float kButtonDx = 106;
constexpr float kMarkDx = 70;
constexpr float kPressedScale = 0.85f;
constexpr int kContentZ = 5;
constexpr const char* kBackground = "scene/answer_activity/ui_answer_bk.png";
constexpr const char* kAnswerPicture = "scene/answer_activity/ui_answer_item_bk.png";
constexpr const char* kRightMark = "scene/answer_activity/ui_answer_right.png";
constexpr const char* kWrongMark = "scene/answer_activity/ui_answer_error.png";
constexpr const char* kClickSound = "music/effect/dianji.mp3";
constexpr const char* kChoiceColumns[qzAnswerActivityWnd::kAnswers] = {
    "question_choice_one", "question_choice_two", "question_choice_three", "question_choice_four"};
constexpr const char* kLetters[qzAnswerActivityWnd::kAnswers] = {"A: ", "B: ", "C: ", "D: "};
// Captions the buttons are created with. updateContent replaces each one whose choice cell is
// found, so one of these stays on show only when its cell is missing.
constexpr const char* kFirstTexts[qzAnswerActivityWnd::kAnswers] = {"A：张三丰", "B：张大丰", "C：张小丰", "D：张中丰"};
// questionWords takes its upper limit from the size of this array, so the entries must stay in
// counting order without gaps.
constexpr const char* kNumberWords[] = {
    "一",     "二",     "三",     "四",     "五",     "六",     "七",     "八",     "九",     "十",
    "十一",   "十二",   "十三",   "十四",   "十五",   "十六",   "十七",   "十八",   "十九",   "二十",
    "二十一", "二十二", "二十三", "二十四", "二十五", "二十六", "二十七", "二十八", "二十九", "三十"};
// Indexed by the digit itself. Entry 0 is empty because convertNo2ChinaNo never looks up a zero
// and writes "零" on its own.
constexpr const char* kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kUnits[] = {"", "十", "百", "千"};

// A wrapped text box, left- and top-aligned, placed by its centre.
eng::TextLabel* box(std::string_view shown, eng::Size size, eng::Vec2 at, eng::Color3B colour = kWhite) {
    eng::TextLabel* l = eng::TextLabel::create(shown, kFont, kTextSize, size, eng::TextAlignment::Left,
                                               eng::VerticalTextAlignment::Top);
    if (!l) return nullptr;
    l->setPosition(at);
    l->setColor(colour);
    return l;
}

std::string rightCount(uint32_t right) { return "答对数目：" + std::to_string(right); }

}  // namespace

qzAnswerActivityWnd* qzAnswerActivityWnd::create(int) { return eng::initAndAutorelease(new qzAnswerActivityWnd); }

qzAnswerActivityWnd::~qzAnswerActivityWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

const char* qzAnswerActivityWnd::questionWords(uint32_t number) {
    // Question numbers count from 1 and the array from 0, so 21 reads entry 20, "二十一". For 0 or a
    // number past the end the text is empty and the heading reads "第题：".
    return number >= 1 && number <= std::size(kNumberWords) ? kNumberWords[number - 1] : "";
}

// Walks the digits from the highest down, writing each non-zero digit and its unit. 305 starts at
// power 100 and gives "三百", the zero in the tens is only remembered, and the 5 then gives "零五".
std::string qzAnswerActivityWnd::convertNo2ChinaNo(int number) {
    if (number < 1) return {};
    int power = 1;
    int position = 0;
    // Dividing the number, rather than multiplying power until it passes the number, keeps power
    // from overflowing for the largest int.
    while (number / power >= 10) {
        power *= 10;
        ++position;
    }
    std::string out;
    bool zeros = false;  // zero digits waiting for a non-zero one
    for (; position >= 0; --position, power /= 10) {
        const int digit = number / power;
        number %= power;
        if (digit == 0) {
            zeros = true;
            continue;
        }
        // A run of zeros is written once, and only when a non-zero digit follows: 1005 gives
        // "一千零五", while 300 ends as "三百" because nothing comes after its zeros.
        if (zeros) out += "零";
        zeros = false;
        out += kDigits[digit];
        if (position < static_cast<int>(std::size(kUnits))) out += kUnits[position];
    }
    return out;
}

bool qzAnswerActivityWnd::init() {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    setTouchEnabled(true);
    // Without its table every lookup finds nothing: the question shows its id and no answer is right.
    m_table.load(kTable);
    eng::Sprite* bg = eng::Sprite::create(kBackground);
    if (!bg) return false;
    const eng::Size screen = contentSize();
    bg->setPosition(screen.width / 2, screen.height / 2);
    addChild(bg);
    m_pBackground = bg;
    m_size = bg->contentSize();
    m_pContent = eng::Node::create();
    // Centred on the background and of the same size, so a position means the same point on both
    // nodes. btnCallBack relies on this when it places a mark on this node from a button's
    // position.
    m_pContent->setAnchorPoint({0.5f, 0.5f});
    m_pContent->setIgnoreAnchorForPosition(false);
    m_pContent->setContentSize(m_size);
    m_pContent->setPosition(m_size.width / 2, m_size.height / 2);
    bg->addChild(m_pContent, kContentZ);
    m_nQuestionId = kFirstQuestion;
    addCloseButton(newMenu(bg));
    // Until the reply comes the window shows only its background and the close button, because no
    // page has been drawn yet.
    reqestServerData(kAskState);
    return true;
}

void qzAnswerActivityWnd::onEnter() {
    eng::ColorLayer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &qzAnswerActivityWnd::responseFromServer,
                                                  "gmm_cs_update_server_response_data");
}

void qzAnswerActivityWnd::onExit() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    eng::ColorLayer::onExit();
}

void qzAnswerActivityWnd::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, kPriority, true);
}

eng::Node* qzAnswerActivityWnd::newMenu(eng::Node* on) {
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    // A null parent or a failed menu gives null, which addButton accepts and answers with null, so
    // callers can chain the two without a check of their own.
    if (!menu || !on) return nullptr;
    menu->setContentSize(m_size);
    menu->setPosition(0, 0);
    on->addChild(menu);
    return menu;
}

eng::MenuItem* qzAnswerActivityWnd::addButton(eng::Node* menu, const char* picture, eng::Vec2 at,
                                              eng::ObjectSel action) {
    eng::MenuItemSprite* item = button(picture, kPressedScale, this, action);
    if (!item || !menu) return nullptr;
    item->setPosition(at);
    menu->addChild(item);
    return item;
}

void qzAnswerActivityWnd::addCloseButton(eng::Node* menu) {
    addButton(menu, "ui/public/ui_btn_close.png", {m_size.width - 20, m_size.height - 27},
              eng::sel(&qzAnswerActivityWnd::closeCallBack));
}

void qzAnswerActivityWnd::reqestServerData(uint32_t operation) {
    // The question id and answer go out with both operations, so the members must be set before
    // the call. Before the first answer m_nAnswer is 0.
    answer_question_req_s req{player()->role_id, m_nQuestionId, m_nAnswer, operation, {}};
    send(kRequest, &req, kAnswerQuestionReqDesc);
}

void qzAnswerActivityWnd::responseFromServer(const eng::NotificationPayload& payload) {
    // The same notification announces other server replies too; the payload carries the reply
    // number, and the data itself is read from the shared record.
    if (payload.intValue() != kReply) return;
    const answer_question_res_s& r = GlobalDataMgr::sharedGlobalDataMgr()->m_AnswerQuestionRes;
    m_nQuestionId = r.question_id;
    m_nQuestionNo = r.question_no;
    m_nRight = r.right_answers;
    m_nState = r.state;
    m_nSilver = r.silver;
    m_nExp = r.exp;
    switch (m_nState) {
        case kNotStarted: showIntroduction(); break;
        case kRunning:
            // The first running reply draws the question at once, without a countdown. Later ones
            // leave the old question up so the player can see the mark and the right answer before
            // updateCount moves on.
            if (!m_bPageBuilt) {
                buildQuestionPage();
                break;
            }
            // Dropping the timer first makes the next tick come a full second after this reply.
            // m_nQuestionId already names the new question here, but after an answer the buttons
            // stay disabled until updateContent redraws them.
            unschedule(&qzAnswerActivityWnd::updateCount);
            schedule(&qzAnswerActivityWnd::updateCount, 1.0f);
            break;
        case kFinished: endAnswerQuestion(); break;
        default: break;
    }
}

// The right-answers label and the start button are children of the content node, so their pointers
// are cleared with it. Any new pointer to a child of that node must be cleared here too.
void qzAnswerActivityWnd::emptyContent() {
    if (m_pContent) m_pContent->removeAllChildren(true);
    m_pRightLabel = nullptr;
    m_pStart = nullptr;
}

void qzAnswerActivityWnd::showIntroduction() {
    if (!m_pContent) return;
    emptyContent();
    const float x = m_size.width / 2 + 4;
    eng::TextLabel* greeting = box("敬爱的玩家：", {kWrapWidth, 0}, {x, 294});
    if (greeting) m_pContent->addChild(greeting);
    // The greeting's measured height pushes the notice down: with a greeting 24 high, the notice
    // is centred at 264 - 24 = 240.
    const float above = greeting ? greeting->contentSize().height : 0;
    if (eng::TextLabel* notice = box("    每日12:00-13:00是双倍答题奖励活动时间，活动时间内答题可以获得更多奖励喔~！",
                                     {kWrapWidth, 0}, {x, 264 - above}))
        m_pContent->addChild(notice);
    m_pStart = addButton(newMenu(m_pContent), "scene/answer_activity/ui_answer_start.png", {x, 100},
                         eng::sel(&qzAnswerActivityWnd::startAnswerQuestionCallBack));
}

// Sends nothing: the question shown is the one named by the last reply.
void qzAnswerActivityWnd::startAnswerQuestionCallBack(eng::Ref*) { buildQuestionPage(); }

void qzAnswerActivityWnd::buildQuestionPage() {
    // Both the start button and a running reply lead here, so the flag keeps a second set of
    // buttons from being put on the background.
    if (!m_pBackground || m_bPageBuilt) return;
    emptyContent();
    m_bPageBuilt = true;
    const float x = m_size.width / 2 + 5;
    const eng::Vec2 places[kAnswers] = {{x - kButtonDx, 136}, {x + kButtonDx, 136}, {x - kButtonDx, 66}, {x + kButtonDx, 66}};
    eng::Node* menu = newMenu(m_pBackground);
    for (int i = 0; i < kAnswers; ++i) {
        // These buttons go on the background, not the content node, so they outlive emptyContent
        // and are reused for each question.
        m_pButtons[i] = addButton(menu, kAnswerPicture, places[i], eng::sel(&qzAnswerActivityWnd::btnCallBack));
        if (!m_pButtons[i]) continue;
        const eng::Size s = m_pButtons[i]->contentSize();
        m_pLabels[i] = label(kFirstTexts[i], kTextSize, {0.5f, 0.5f}, {s.width / 2, s.height / 2});
        m_pButtons[i]->addChild(m_pLabels[i]);
    }
    m_pCountdown = label("", kTextSize, {0.5f, 0.5f}, {m_size.width - 90, m_size.height - 180});
    m_pBackground->addChild(m_pCountdown);
    updateContent();
}

// Finds the row by the question id written as decimal text. Callers must expect null for a missing
// row or column.
const char* qzAnswerActivityWnd::cell(const char* column) const {
    return csv_data_fid(m_table.get(), std::to_string(m_nQuestionId).c_str(), column);
}

void qzAnswerActivityWnd::updateContent() {
    if (!m_pContent) return;
    emptyContent();
    // The countdown is made ready for the next answer here, so it starts from 3 again whenever a
    // new question is drawn.
    m_nCount = kCountdownFrom;
    m_pContent->addChild(label(std::string("第") + questionWords(m_nQuestionNo) + "题：", kTextSize, {0.5f, 0.5f},
                               {124, 300}, kGreen));
    const char* question = cell("question_dialogue");
    const std::string shown = question ? std::string("    ") + question : std::to_string(m_nQuestionId);
    if (eng::TextLabel* text = box(shown, {kWrapWidth, 80}, {m_size.width / 2 + 4, 240})) m_pContent->addChild(text);
    m_pRightLabel = label(rightCount(m_nRight), kTextSize, {0.5f, 0.5f}, {130, m_size.height - 180}, kYellow);
    m_pContent->addChild(m_pRightLabel);
    for (int i = 0; i < kAnswers; ++i) {
        if (const char* choice = cell(kChoiceColumns[i]); choice && m_pLabels[i]) {
            m_pLabels[i]->setString(std::string(kLetters[i]) + choice);
            // Undoes the green that btnCallBack gave the right answer of the question before.
            m_pLabels[i]->setColor(kWhite);
        }
        if (m_pButtons[i]) m_pButtons[i]->setEnabled(true);
    }
}

void qzAnswerActivityWnd::btnCallBack(eng::Ref* sender) {
    playEffect(kClickSound);
    int chosen = 0;
    for (int i = 0; i < kAnswers; ++i) {
        if (m_pButtons[i] && sender == m_pButtons[i]) chosen = i + 1;
        // All four buttons are disabled on the first press, so a question takes one answer.
        // updateContent enables them again.
        if (m_pButtons[i]) m_pButtons[i]->setEnabled(false);
    }
    if (chosen == 0 || !m_answer.begin(kRequest)) return;
    const char* answerCell = cell("question_answer");
    // A missing or unreadable answer gives 0, which no button matches, since chosen runs from 1 to
    // 4. With "3" in the cell, pressing the second button is wrong and turns the third label
    // green.
    const int right = answerCell ? std::atoi(answerCell) : 0;
    const eng::Vec2 at = m_pButtons[chosen - 1]->position();
    const bool correct = chosen == right;
    if (correct) {
        // Counts the answer before the server confirms it, so the label changes at once; the next
        // reply overwrites m_nRight with the server's figure.
        ++m_nRight;
        if (m_pRightLabel) m_pRightLabel->setString(rightCount(m_nRight));
    }
    if (eng::Sprite* mark = eng::Sprite::create(correct ? kRightMark : kWrongMark); mark && m_pContent) {
        mark->setPosition(at.x - kMarkDx, at.y);
        // As a child of the content node the mark disappears by itself when the next question
        // empties that node.
        m_pContent->addChild(mark);
    }
    if (right >= 1 && right <= kAnswers && m_pLabels[right - 1]) m_pLabels[right - 1]->setColor(kGreen);
    m_nAnswer = static_cast<uint32_t>(chosen);
    reqestServerData(kAnswer);
}

void qzAnswerActivityWnd::updateCount(float) {
    // Steps 3, 2, 1, 0 and would wrap from 0 back to 3, the added 4 keeping the remainder from
    // going negative. From 3 the label shows "2s", then "1s", and the third tick draws the next
    // question.
    m_nCount = ((m_nCount - 1) % 4 + 4) % 4;
    if (m_nCount != 0) {
        if (m_pCountdown) m_pCountdown->setString(std::to_string(m_nCount) + "s");
        return;
    }
    if (m_pCountdown) m_pCountdown->setString("");
    unschedule(&qzAnswerActivityWnd::updateCount);
    updateContent();
}

void qzAnswerActivityWnd::endAnswerQuestion() {
    if (!m_pBackground) return;
    // The timer must stop before the page is cleared, or a later tick would still run the
    // countdown on the results page.
    unschedule(&qzAnswerActivityWnd::updateCount);
    m_pBackground->removeAllChildren(true);
    // All these nodes were children of the background and went with it. The null pointers also
    // make updateContent and emptyContent do nothing from here on.
    m_pContent = nullptr;
    m_pCountdown = nullptr;
    m_pRightLabel = nullptr;
    m_pStart = nullptr;
    for (int i = 0; i < kAnswers; ++i) m_pButtons[i] = nullptr, m_pLabels[i] = nullptr;
    eng::Node* bg = m_pBackground;
    if (eng::TextLabel* title = box("奖励累积：", {kWrapWidth, 0}, {m_size.width / 2 + 4, 300}, kGreen)) bg->addChild(title);
    bg->addChild(label("经验：", kTextSize, {0.5f, 0.5f}, {140, 270}));
    bg->addChild(label("银币：", kTextSize, {0.5f, 0.5f}, {140, 240}));
    if (eng::TextLabel* exp = box("+" + std::to_string(m_nExp), {280, 0}, {300, 270})) bg->addChild(exp);
    if (eng::TextLabel* silver = box("+" + std::to_string(m_nSilver), {280, 0}, {300, 240})) bg->addChild(silver);
    bg->addChild(label(rightCount(m_nRight), kTextSize, {0.5f, 0.5f}, {130, m_size.height - 180}, kYellow));
    eng::Node* menu = newMenu(bg);
    addButton(menu, "scene/answer_activity/ui_answer_end.png", {m_size.width / 2 + 4, 100},
              eng::sel(&qzAnswerActivityWnd::closeCallBack));
    // The first close button was removed with the other children, so the results page needs its
    // own.
    addCloseButton(menu);
}

void qzAnswerActivityWnd::closeCallBack(eng::Ref*) {
    playEffect(SoundPlayer::kCloseSound);
    // Removal may drop the last reference to the window; this one keeps it alive until the
    // callback has returned.
    eng::RefPtr<qzAnswerActivityWnd> keep(this);
    removeFromParent(true);
}
