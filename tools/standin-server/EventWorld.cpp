// The quiz, membership, first-recharge and announcement answers of the world model (listed in
// EventWorld.h).

#include "EventWorld.h"

#include <algorithm>
#include <cstring>

#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/bag.h"
#include "Common/records/player.h"
#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// The requests as the client frames them, written from the wire form.
struct quiz_wire_s {
    uint32_t role_id;
    uint32_t question_id;
    uint32_t answer;
    uint32_t operation;
    // Four more words after the operation. The code here does not use them, but the table below
    // lists each one so that they are part of the decoded body.
    uint32_t rest[4];
};
inline constexpr field_desc_s kQuizWireDesc[] = {
    FD(quiz_wire_s, role_id),   FD(quiz_wire_s, question_id), FD(quiz_wire_s, answer), FD(quiz_wire_s, operation),
    FDA(quiz_wire_s, rest, 0),  FDA(quiz_wire_s, rest, 1),    FDA(quiz_wire_s, rest, 2), FDA(quiz_wire_s, rest, 3)};
struct vip_wire_s {
    uint32_t role_id;
    uint32_t level;
};
inline constexpr field_desc_s kVipWireDesc[] = {FD(vip_wire_s, role_id), FD(vip_wire_s, level)};
struct first_pay_wire_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kFirstPayWireDesc[] = {FD(first_pay_wire_s, role_id)};

// The first two are operations of a quiz request, the next three are states of the quiz record,
// and the last is a first-recharge state. The values overlap, so a 2 means something different in
// each group.
constexpr uint32_t kAskState = 1;
constexpr uint32_t kAnswer = 2;
constexpr uint32_t kNotStarted = 1;
constexpr uint32_t kRunning = 2;
constexpr uint32_t kFinished = 3;
constexpr uint32_t kClaimed = 2;

std::string num(uint64_t v) { return std::to_string(v); }

// The notice is built in a local record and added only when title, heading and text are all there,
// so a bad line leaves the list as it was.
bool parseNotice(std::istringstream& in, std::vector<notice_t>* notices) {
    std::string title, heading;
    if (!(in >> title >> heading)) return false;
    const std::string text = scenarioRest(in);
    if (text.empty()) return false;
    notice_t n{};
    utf8_copy(n.title, sizeof n.title, title.data(), title.size());
    utf8_copy(n.heading, sizeof n.heading, heading.data(), heading.size());
    utf8_copy(n.content, sizeof n.content, text.data(), text.size());
    notices->push_back(n);
    return true;
}

// "<field> <value>" of a line keyed by a record name.
bool parseNamed(std::istringstream& in, const char* field, uint32_t* out) {
    std::string name;
    // The name must match and nothing may follow the number: "vip seconds_left 60 x" is an error.
    return (in >> name) && name == field && scenarioWord(in, out) && scenarioRest(in).empty();
}

std::string describeQuiz(const answer_question_res_s& q) {
    return "question=" + num(q.question_id) + " no=" + num(q.question_no) + " right=" + num(q.right_answers) +
           " state=" + num(q.state);
}

// The result codes come from buyVip: 0 bought, 2 refused for the price or by a fail line, 3 no
// such level, 4 a plain query. Level and time go out with every code, so a refusal also tells the
// client what still holds.
Answer vipAnswer(uint8_t result, uint16_t level, uint32_t seconds) {
    return answerOf(0xF430, vip_open_res_s{result, level, seconds}, kVipOpenResDesc,
                    "result=" + num(result) + " level=" + num(level) + " seconds_left=" + num(seconds));
}

}  // namespace

bool parseEventLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    EventWorld& e = s->eventWorld;
    if (key == "quiz_question") {
        uint32_t id = 0;
        *ok = scenarioWord(in, &id) && scenarioRest(in).empty();
        // answerQuiz walks this list, so the order of the lines is the order of the questions.
        if (*ok) e.questions.push_back(id);
    } else if (key == "vip") {
        *ok = parseNamed(in, "seconds_left", &e.vipSecondsLeft);
    } else if (key == "first_pay") {
        *ok = parseNamed(in, "state", &e.firstPayState);
        // The flag tells "first_pay state 0" from no line at all: the first still sends 0xF433 on
        // entry, the second sends nothing.
        e.hasFirstPay = *ok;
    } else if (key == "notice") {
        *ok = parseNotice(in, &e.notices);
    } else {
        return false;
    }
    return true;
}

std::string describeEventRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    switch (cmd) {
        case 0x0620: {
            quiz_wire_s q{};
            if (!decode(packet, length, kQuizWireDesc, &q)) break;
            return "role_id=" + num(q.role_id) + " question=" + num(q.question_id) + " answer=" + num(q.answer) +
                   " operation=" + num(q.operation);
        }
        case 0x0430: {
            vip_wire_s v{};
            if (!decode(packet, length, kVipWireDesc, &v)) break;
            return "role_id=" + num(v.role_id) + " level=" + num(v.level);
        }
        case 0x0433: {
            first_pay_wire_s f{};
            if (!decode(packet, length, kFirstPayWireDesc, &f)) break;
            return "role_id=" + num(f.role_id);
        }
        default: break;
    }
    return {};
}

bool WorldModel::servesEvents(uint16_t cmd) { return cmd == 0x0620 || cmd == 0x0430 || cmd == 0x0433; }

// Of the three requests only the purchase touches the player; the quiz and the first recharge live
// in the world model's own members.
std::vector<Answer> WorldModel::events(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    switch (cmd) {
        case 0x0620: {
            quiz_wire_s req{};
            if (!decode(packet, length, kQuizWireDesc, &req)) return {};
            // Just the answer is passed on. It is judged against the question the record stands
            // on, not against the question id in the request, which serves the log.
            if (req.operation == kAnswer) answerQuiz(req.answer);
            else if (req.operation != kAskState) return {};
            return {answerOf(0xF620, quiz_, kAnswerQuestionResDesc, describeQuiz(quiz_))};
        }
        case 0x0430: {
            vip_wire_s req{};
            if (!decode(packet, length, kVipWireDesc, &req)) return {};
            return buyVip(req.level, player);
        }
        case 0x0433: {
            first_pay_wire_s req{};
            if (!decode(packet, length, kFirstPayWireDesc, &req)) return {};
            if (failing(cmd))
                return {answerOf(0xF433, first_pay_award_res_s{1, firstPay_}, kFirstPayAwardResDesc,
                                 "result=1 state=" + num(firstPay_))};
            // Set before the answer is built, so that the reply already carries state 2.
            firstPay_ = kClaimed;
            return {answerOf(0xF433, first_pay_award_res_s{0, firstPay_}, kFirstPayAwardResDesc,
                             "result=0 state=" + num(firstPay_))};
        }
        default: return {};
    }
}

// Takes one answer and moves on, right or wrong. With questions 5, 9 and 12 and the record on 5 as
// number 1, a right answer gives one more right answer, question 9, number 2, state 2. The answer
// to 12 finds no next question and sets state 3.
void WorldModel::answerQuiz(uint32_t answer) {
    // The start is the client's own: an answer before it starts the quiz; without a quiz (state 0)
    // and after its end the record stays.
    if (quiz_.state != kNotStarted && quiz_.state != kRunning) return;
    // A table value of 0 counts as no known answer, so a request with answer 0 cannot score by
    // matching it.
    const int right = cellInt(quizTable_, quiz_.question_id, "question_answer");
    if (right != 0 && answer == static_cast<uint32_t>(right)) ++quiz_.right_answers;
    const std::vector<uint32_t>& list = events_.questions;
    auto at = std::find(list.begin(), list.end(), quiz_.question_id);
    // A current question that is not listed leads to the first one. With an empty list that is
    // also the end, so the quiz finishes at once.
    auto next = at == list.end() ? list.begin() : at + 1;
    if (next == list.end()) {
        // The early return leaves question id and number on the last question.
        quiz_.state = kFinished;
        return;
    }
    quiz_.question_id = *next;
    ++quiz_.question_no;
    quiz_.state = kRunning;
}

// The checks run from query to unknown level to price, and each returns before anything is
// changed. Only a purchase that passes them all alters the player and the time left.
std::vector<Answer> WorldModel::buyVip(uint32_t level, player_subset* player) {
    const uint16_t current = player->vip_level;
    if (level == 0) return {vipAnswer(4, current, events_.vipSecondsLeft)};
    if (level > 3) return {vipAnswer(3, current, events_.vipSecondsLeft)};
    // A negative table value becomes 0 before the cast; cast directly, -1 would turn into
    // 4294967295 and no player could pay it.
    const uint32_t price = static_cast<uint32_t>(std::max(0, cellInt(vipInfo_, level, "vip_pay")));
    // The comparison has to come before the subtraction, since the yuanbao are unsigned and would
    // wrap: 100 against a price of 150 is refused here.
    if (failing(0x0430) || player->bag_yuanbao < price) return {vipAnswer(2, current, events_.vipSecondsLeft)};
    player->bag_yuanbao -= price;
    // Filled after the payment, so it carries the new yuanbao total, with the silver unchanged
    // beside it.
    update_money_res_s money{};
    money.silver = player->bag_silver;
    money.yuanbao = player->bag_yuanbao;
    money.type = 2;
    player->vip_level = static_cast<uint16_t>(level);
    // The new time replaces what was left; the two are not added up.
    events_.vipSecondsLeft = static_cast<uint32_t>(std::max(0, cellInt(vipInfo_, level, "vip_time")));
    return {answerOf(0xF208, money, kUpdateMoneyResDesc, "yuanbao=" + num(money.yuanbao)),
            vipAnswer(0, player->vip_level, events_.vipSecondsLeft)};
}

// Uses the current firstPay_, not the scenario's starting value, so a gift claimed earlier on this
// model shows as state 2.
std::vector<Answer> WorldModel::eventsOnEntry() const {
    std::vector<Answer> out;
    if (events_.hasFirstPay)
        out.push_back(answerOf(0xF433, first_pay_award_res_s{0, firstPay_}, kFirstPayAwardResDesc,
                               "result=0 state=" + num(firstPay_)));
    if (!events_.notices.empty())
        out.push_back(answerOf(0xF120, events_.notices, kNoticeDesc, num(events_.notices.size()) + " notices"));
    return out;
}

}  // namespace standin_game
