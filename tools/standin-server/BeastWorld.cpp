/*
 * Parses a scenario's beast lines into its BeastWorld, builds the answers to four commands from
 * that data, and words their requests for the log. beastAnswer only reads what parseBeastLine
 * stored and takes no packet, so an answer depends on the command and the scenario, not on who
 * asks. bossState is stored here but goes into none of these four answers.
 */
#include "BeastWorld.h"

#include <cstring>

#include "Common/utf8fit.h"
#include "Describe.h"
#include "GangWorld.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

// Fills the row aside and appends it last, so a line that fails adds nothing and the rows keep the
// order of the lines. The name is the rest of the line; an empty one fails.
bool parseRank(std::istringstream& in, BeastWorld* b) {
    damage_rank_res row{};
    if (!scenarioWord(in, &row.role_id) || !scenarioWord(in, &row.damage)) return false;
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    utf8_copy(row.name, sizeof row.name, name.data(), name.size());
    b->ranking.push_back(row);
    return true;
}

}  // namespace

bool parseBeastLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    BeastWorld& b = s->beast;
    if (key == "beast")
        *ok = scenarioWord(in, &b.level.level) && scenarioWord(in, &b.level.challenges) && scenarioRest(in).empty();
    else if (key == "beast_rank")
        *ok = parseRank(in, &b);
    else if (key == "beast_wave")
        *ok = scenarioWord(in, &b.wave.wave) && scenarioWord(in, &b.wave.damage) &&
              scenarioWord(in, &b.wave.next_wave_ms) && scenarioRest(in).empty();
    else if (key == "boss_state")
        *ok = scenarioWord(in, &b.bossState) && scenarioRest(in).empty();
    else
        return false;
    // A known key returns true even when its line is bad: "beast 3 2 x" sets *ok to false because
    // text is left over.
    return true;
}

// Must list the same commands as the switch in beastAnswer, where one without a case gets an empty
// list.
bool servesBeast(uint16_t cmd) { return cmd == 0x0326 || cmd == 0x0513 || cmd == 0x0515 || cmd == 0x0516; }

std::vector<Answer> beastAnswer(const BeastWorld& beast, uint16_t cmd) {
    switch (cmd) {
        case 0x0326:
            return {answerOf(0xF326, beast.level, kShenShouLevelResDesc,
                             "level=" + num(beast.level.level) + " times=" + num(beast.level.challenges))};
        case 0x0513: return {answerOf(0xF513, gang_result_res_s{0}, kGangResultResDesc, "result=0")};
        case 0x0515:
            return {answerOf(0xF515, beast.wave, kShenShouInfoResDesc,
                             "wave=" + num(beast.wave.wave) + " damage=" + num(beast.wave.damage) +
                                 " ms=" + num(beast.wave.next_wave_ms))};
        case 0x0516: {
            std::string what = num(beast.ranking.size()) + " rows";
            for (const damage_rank_res& r : beast.ranking)
                what += " " + num(r.role_id) + ":" + num(r.damage);
            return {answerOf(0xF516, beast.ranking, kDamageRankResDesc, what)};
        }
        default: return {};
    }
}

// A packet that does not decode also gives an empty text, on which describeRequest falls back to
// the body size.
std::string describeBeastRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    if (cmd == 0x0513 || cmd == 0x0515 || cmd == 0x0516) {
        beast_ground_wire_s r{};
        if (!decode(packet, length, kBeastGroundWireDesc, &r)) return {};
        return "map_id=" + num(r.map_id) + " gang_id=" + num(r.gang_id);
    }
    if (cmd == 0x0326) {
        gang_three_wire_s r{};
        if (!decode(packet, length, kGangThreeWireDesc, &r)) return {};
        return "role_id=" + num(r.a) + " gang_id=" + num(r.b) + " server_id=" + num(r.c);
    }
    return {};
}

}  // namespace standin_game
