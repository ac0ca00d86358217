/*
 * Reads the arena and game-copy lines of a scenario into its CompetitionWorld and implements the
 * part of the world model that answers from them. competitionAnswer takes the fixed figures from
 * competition_ and keeps what changes in arena_: the cool-down end, which 0x0651 sets and 0x0657
 * zeroes, and the claimed threshold, which 0x0655 raises. competitionOnEntry, afterCopyEntry and
 * afterArenaEntry build their messages from the scenario data alone and change nothing.
 */
#include "CompetitionWorld.h"

#include <cstring>

#include "Common/helpers.h"
#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

// The win streaks of the five award tiers.
constexpr uint16_t kTierStreaks[] = {2, 5, 10, 20, 30};

// Counts the tiers at or below the streak, each comparison adding 0 or 1: a streak of 12 passes 2,
// 5 and 10 and gives 3, a streak of 1 gives 0.
int reachedTiers(uint16_t streak) {
    int n = 0;
    for (uint16_t s : kTierStreaks) n += streak >= s;
    return n;
}

// Turns the last claimed threshold back into a number of claimed tiers: 0 gives 0, 2 gives 1, 20
// gives 4. The loop checks four tiers only, since 30 and any value outside the table count as all
// five claimed, which leaves nothing to grant.
int claimedTiers(uint16_t threshold) {
    if (threshold == 0) return 0;
    for (int i = 0; i < 4; ++i)
        if (threshold == kTierStreaks[i]) return i + 1;
    return 5;
}

// Reads opponent and ranking lines alike. The row is appended only after five numbers and a
// non-empty name, so a bad line leaves the list as it was.
bool parseRow(std::istringstream& in, std::vector<heromeet_player_res_s>* rows) {
    heromeet_player_res_s r{};
    if (!scenarioWord(in, &r.player_id) || !scenarioWord(in, &r.sex) || !scenarioWord(in, &r.job) ||
        !scenarioWord(in, &r.level) || !scenarioWord(in, &r.rank))
        return false;
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    utf8_copy(r.name, sizeof r.name, name.data(), name.size());
    rows->push_back(r);
    return true;
}

std::string rowsText(const std::vector<heromeet_player_res_s>& rows) {
    std::string out = num(rows.size()) + " rows";
    for (const auto& r : rows) out += " " + num(r.player_id);
    return out;
}

}  // namespace

bool parseCompetitionLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    CompetitionWorld& w = s->competition;
    if (key == "opponent") {
        *ok = parseRow(in, &w.opponents);
    } else if (key == "ranking") {
        *ok = parseRow(in, &w.ranking);
    } else if (key == "challenge") {
        heromeet_challenge_res_s& c = w.challenge;
        *ok = scenarioWord(in, &c.result) && scenarioWord(in, &c.value1) && scenarioWord(in, &c.value2) &&
              scenarioWord(in, &c.value3) && scenarioRest(in).empty();
        w.hasChallenge = *ok;
    } else if (key == "copy_state") {
        uint32_t field = 0;
        uint32_t value = 0;
        *ok = scenarioWord(in, &field) && field >= 1 && field <= 15 && scenarioWord(in, &value) &&
              scenarioRest(in).empty();
        // Fields count from 1 in the scenario and from 0 in the array: "copy_state 3 7" sets
        // values[2] to 7. The range check has to come first, as it keeps the index within 0 to 14.
        if (*ok) w.copyState.values[field - 1] = value;
        // Once a good line has set the flag, a later bad one does not clear it.
        w.hasCopyState = w.hasCopyState || *ok;
    } else if (key == "copy_award") {
        // The words come as result, exp, silver, glory but go to values[0], [4], [1] and [3]; the
        // other values stay 0. The award is filled aside, so a bad line keeps the one set before.
        award_res_s a{};
        *ok = scenarioWord(in, &a.values[0]) && scenarioWord(in, &a.values[4]) && scenarioWord(in, &a.values[1]) &&
              scenarioWord(in, &a.values[3]);
        const std::string items = scenarioRest(in);
        utf8_copy(a.text, sizeof a.text, items.data(), items.size());
        if (*ok) w.copyAward = a;
    } else if (key == "arena_result") {
        compitive_result_res_s r{};
        *ok = scenarioWord(in, &r.result) && scenarioWord(in, &r.exp) && scenarioWord(in, &r.silver) &&
              scenarioWord(in, &r.glory) && scenarioRest(in).empty();
        if (*ok) w.arenaResult = r;
    } else {
        return false;
    }
    return true;
}

std::string describeCompetitionRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    switch (cmd) {
        case 0x0651:
        case 0x0653:
        case 0x0655: {
            arena_role_wire_s r;
            if (!decode(packet, length, kArenaRoleWireDesc, &r)) return {};
            return "role_id=" + num(r.role_id);
        }
        case 0x0654:
        case 0x0657: {
            arena_pair_wire_s r;
            if (!decode(packet, length, kArenaPairWireDesc, &r)) return {};
            return "role_id=" + num(r.role_id) + (cmd == 0x0654 ? " opponent=" : " mode=") + num(r.other);
        }
        default: return {};
    }
}

bool WorldModel::servesCompetition(uint16_t cmd) {
    switch (cmd) {
        case 0x0651:
        case 0x0653:
        case 0x0654:
        case 0x0655:
        case 0x0657: return true;
        default: return false;
    }
}

// Both clocks are read as millionths of a second; clock_, when set, takes the place of tm64.
uint64_t WorldModel::serverSeconds() const {
    return (clock_ ? clock_() : static_cast<uint64_t>(tm64())) / 1000000;
}

std::vector<Answer> WorldModel::competitionAnswer(uint16_t cmd, const uint8_t* packet, size_t length) {
    const CompetitionWorld& w = competition_;
    switch (cmd) {
        case 0x0651: {
            // The end is a fixed point in time, so it is worked out once: with cooldownIn 300, a
            // first request at second 1000 gives 1300, and one at 1100 still sends 1300. Working
            // it out each time would move the end forward and bring back a cool-down that 0x0657
            // had cleared.
            if (!cooldownFixed_) {
                cooldownFixed_ = true;
                if (w.cooldownIn) arena_.cooldown_end = serverSeconds() + w.cooldownIn;
            }
            return {answerOf(0xF651, arena_, kHeromeetPlayerBaseResDesc,
                             "challenges_left=" + num(arena_.challenges_left) + " win_streak=" + num(arena_.win_streak) +
                                 " cooldown_end=" + num(arena_.cooldown_end)),
                    answerOf(0xF652, w.opponents, kHeromeetPlayerResDesc, rowsText(w.opponents))};
        }
        case 0x0653: {
            const auto& rows = w.ranking.empty() ? w.opponents : w.ranking;
            return {answerOf(0xF653, rows, kHeromeetPlayerResDesc, rowsText(rows))};
        }
        case 0x0654: {
            arena_pair_wire_s req{};
            if (!decode(packet, length, kArenaPairWireDesc, &req)) return {};
            heromeet_challenge_res_s res = w.challenge;
            // Without a challenge line the requested opponent goes back in value3. A fail line
            // then overrides the result alone, so the three values are sent either way.
            if (!w.hasChallenge) res.value3 = req.other;
            if (failing(cmd)) res.result = 1;
            return {answerOf(0xF654, res, kHeromeetChallengeResDesc,
                             "result=" + num(res.result) + " values=" + num(res.value1) + "," + num(res.value2) + "," +
                                 num(res.value3))};
        }
        case 0x0655: {
            const int claimed = claimedTiers(arena_.claimed_threshold);
            win_streak_res_s res{1, 0};
            // With a win streak of 12 and a claimed threshold of 5, claimed is 2 and reached is 3,
            // so the threshold becomes kTierStreaks[2], which is 10; the next request finds 3 of 3
            // and gets result 1. One request grants one tier. As reached is at most 5, the index
            // stays within the table.
            if (!failing(cmd) && claimed < reachedTiers(arena_.win_streak)) {
                res.result = 0;
                arena_.claimed_threshold = kTierStreaks[claimed];
            }
            return {answerOf(0xF655, res, kWinStreakResDesc,
                             "result=" + num(res.result) + " claimed=" + num(arena_.claimed_threshold))};
        }
        case 0x0657: {
            clear_cool_time_res_s res{static_cast<uint8_t>(failing(cmd) ? 1 : 0)};
            if (res.result == 0) arena_.cooldown_end = 0;
            return {answerOf(0xF657, res, kClearCoolTimeResDesc, "result=" + num(res.result))};
        }
        default: return {};
    }
}

// Nothing is pushed unless a copy_state line parsed; fields that no line named go out as 0.
std::vector<Answer> WorldModel::competitionOnEntry() const {
    if (!competition_.hasCopyState) return {};
    return {answerOf(0xF224, competition_.copyState, kGameCopyResDesc, "copy state")};
}

// The text is measured with strnlen because a full field may have no terminating NUL.
std::vector<Answer> WorldModel::afterCopyEntry() const {
    const award_res_s& a = competition_.copyAward;
    return {answerOf(0xF510, a, kAwardResDesc,
                     "result=" + num(a.values[0]) + " exp=" + num(a.values[4]) + " items=" +
                         std::string(a.text, strnlen(a.text, sizeof a.text)))};
}

std::vector<Answer> WorldModel::afterArenaEntry() const {
    const compitive_result_res_s& r = competition_.arenaResult;
    return {answerOf(0xF656, r, kCompitiveResultResDesc,
                     "result=" + num(r.result) + " exp=" + num(r.exp) + " glory=" + num(r.glory))};
}

}  // namespace standin_game
