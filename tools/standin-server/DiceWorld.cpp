/*
 * Plays a dice-board event from scenario lines: parseDiceLine fills the scenario's DiceWorld, and
 * WorldModel::dice works on dice_, so rolls and claims last from one request to the next. Each
 * request is decoded first, and one that does not decode gets no answer. A roll can also reach
 * outside the board, adding a task to the world's event list and sending that list after the
 * state. describeDiceRequest decodes the same packets for the log and changes nothing.
 */
#include "DiceWorld.h"

#include <algorithm>
#include <cstring>

#include "Common/records/task.h"
#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

constexpr uint32_t kLastCell = 32;
// The same number goes to two different places: kEventLanding into the state's landing type,
// kEventKind into the task row and the choice of task list.
constexpr uint8_t kEventLanding = 4;
constexpr uint16_t kEventKind = 4;

std::string num(uint64_t v) { return std::to_string(v); }

// The landing fields have no scenario name; a 0x0643 request clears them before it rolls, so a
// starting value would not survive.
const ScenarioField kDiceFields[] = {
    {"level", FD(monopoly_info, board_level)}, {"route", FD(monopoly_info, route_id)},
    {"position", FD(monopoly_info, position)}, {"rolls", FD(monopoly_info, rolls_left)},
    {"lock", FD(monopoly_info, task_lock)},
};

std::string describeState(const monopoly_info& s) {
    return "level=" + num(s.board_level) + " route=" + num(s.route_id) + " position=" + num(s.position) +
           " rolls=" + num(s.rolls_left) + " lock=" + num(s.task_lock) + " landing=" + num(s.landing_type) +
           " arg=" + num(s.landing_arg);
}

}  // namespace

bool parseDiceLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    DiceWorld& d = s->dice;
    if (key == "dice") {
        std::string name;
        *ok = (in >> name) && scenarioSetField(&d.state, kDiceFields, std::size(kDiceFields), name, scenarioRest(in));
    } else if (key == "dice_task") {
        uint32_t cell = 0;
        uint16_t task = 0;
        *ok = scenarioWord(in, &cell) && scenarioWord(in, &task) && scenarioRest(in).empty();
        // A second line for the same cell replaces the first one's task. Rolls stop at cell 32, so
        // a task on a higher cell is never landed on.
        if (*ok) d.tasks[cell] = task;
    } else if (key == "dice_gift") {
        monopoly_gift g{};
        *ok = scenarioWord(in, &g.state) && scenarioRest(in).empty();
        // The order of the lines matters: the client claims by row number, and row k is element k
        // - 1 here.
        if (*ok) d.gifts.push_back(g);
    } else if (key == "dice_record") {
        monopoly_record r{};
        const std::string text = scenarioRest(in);
        utf8_copy(r.text, sizeof r.text, text.data(), text.size());
        *ok = !text.empty();
        if (*ok) d.records.push_back(r);
    } else {
        return false;
    }
    return true;
}

// A body that does not decode gives the same empty text as an unlisted command.
std::string describeDiceRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    switch (cmd) {
        case 0x0643: {
            monopoly_dice_req_s r;
            if (!decode(packet, length, kMonopolyDiceReqDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " die=" + num(r.die);
        }
        case 0x0644: {
            monopoly_gift_req_s r;
            if (!decode(packet, length, kMonopolyGiftReqDesc, &r)) break;
            return "role_id=" + num(r.role_id) + " row=" + num(r.row);
        }
        case 0x0645: {
            active_role_req_s r;
            if (!decode(packet, length, kActiveRoleReqDesc, &r)) break;
            return "role_id=" + num(r.role_id);
        }
        default: break;
    }
    return {};
}

bool WorldModel::servesDice(uint16_t cmd) { return cmd == 0x0643 || cmd == 0x0644 || cmd == 0x0645; }

std::vector<Answer> WorldModel::dice(uint16_t cmd, const uint8_t* packet, size_t length) {
    DiceWorld& d = dice_;
    switch (cmd) {
        case 0x0643: {
            monopoly_dice_req_s req;
            if (!decode(packet, length, kMonopolyDiceReqDesc, &req)) return {};
            std::vector<Answer> out;
            // The landing belongs to one roll. Without this reset a plain query, or a roll onto an
            // empty cell, would report the previous landing and send the task list again.
            d.state.landing_type = 0;
            d.state.landing_arg = 0;
            if (req.die != 0 && d.state.rolls_left > 0) {
                // The position stops at the last cell: from 30 a die of 5 gives 32, not 35. The
                // roll is still used up.
                d.state.position = std::min(d.state.position + req.die, kLastCell);
                --d.state.rolls_left;
                if (auto task = d.tasks.find(d.state.position); task != d.tasks.end()) {
                    d.state.landing_type = kEventLanding;
                    d.state.landing_arg = task->second;
                    d.state.task_lock = 1;
                    auto& events = world_.tasks.event;
                    // A cell can be landed on twice, for example by rolling again on cell 32. The
                    // task is then already listed and keeps its row, so the list holds no
                    // duplicate.
                    if (std::none_of(events.begin(), events.end(), [&](const tasklistres_s& t) { return t.task_id == task->second; }))
                        events.push_back(tasklistres_s{task->second, 0, 0, 0, kEventKind});
                }
            }
            out.push_back(answerOf(0xF643, d.state, kMonopolyInfoDesc, describeState(d.state)));
            if (d.state.landing_type == kEventLanding) out.push_back(taskList(kEventKind));
            return out;
        }
        case 0x0644: {
            monopoly_gift_req_s req;
            if (!decode(packet, length, kMonopolyGiftReqDesc, &req)) return {};
            // Rows count from 1, and row 0 just asks for the list. The bounds are tested before
            // the index is used: with three rewards, row 3 reads element 2 and row 4 stops at the
            // size test.
            const bool claimable = req.row >= 1 && req.row <= d.gifts.size() && d.gifts[req.row - 1].state == 0;
            if (claimable && !failing(cmd)) d.gifts[req.row - 1].state = 1;
            return {answerOf(0xF644, d.gifts, kMonopolyGiftDesc, num(d.gifts.size()) + " rewards")};
        }
        case 0x0645: {
            active_role_req_s req;
            if (!decode(packet, length, kActiveRoleReqDesc, &req)) return {};
            return {answerOf(0xF645, d.records, kMonopolyRecordDesc, num(d.records.size()) + " records")};
        }
        default: return {};
    }
}

}  // namespace standin_game
