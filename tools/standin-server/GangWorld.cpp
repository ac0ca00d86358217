/*
 * Answers the gang requests from one GangWorld: the player's gang with its members and applicants,
 * and the rows of the gang list. Scenario lines fill it through parseGangLine; gangAnswer then
 * decodes a request, changes gang_ and the player, and builds the reply, so a later list shows
 * what an earlier request did. A gang_result line can force a failure code on a reply, and the
 * requests that change something then leave the state alone. describeGangRequest reads the same
 * wire records for the log.
 */
#include "GangWorld.h"

#include <algorithm>
#include <cstring>

#include "Common/buf.h"
#include "Common/csv.h"
#include "Common/packet.h"
#include "Common/records/player.h"
#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

// The array size is deduced from the field, so the copy is bounded by the real size of whichever
// record is filled.
template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    utf8_copy(field, N, text.data(), text.size());
}

// The length is capped at the field size, so a text that fills its field without a closing zero is
// still read within bounds.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// When the records do not fit, encode gives an empty body; the answer is still made, with its
// command and log text.
template <class T, size_t N>
Answer encoded(uint16_t cmd, const std::vector<T>& records, const field_desc_s (&table)[N], std::string what) {
    return {cmd, encode(records, table), std::move(what)};
}

Answer result(uint16_t cmd, uint8_t value) {
    return encoded(cmd, std::vector{gang_result_res_s{value}}, kGangResultResDesc, "result=" + num(value));
}

// The gang's own name is one word because the rest of the line is the notice, which may be empty.
// The fields are read straight into the gang, so the order here is the order of the line.
bool parseGang(std::istringstream& in, GangWorld* w) {
    gang_info_res_s& g = w->gang;
    std::string name;
    if (!scenarioWord(in, &g.gang_id) || !scenarioWord(in, &g.level) || !scenarioWord(in, &g.exp) || !scenarioWord(in, &g.exp_needed) ||
        !scenarioWord(in, &g.wealth) || !scenarioWord(in, &g.leader_id) || !(in >> name))
        return false;
    copyText(g.name, name);
    copyText(g.notice, scenarioRest(in));
    return true;
}

// The name comes last and may hold spaces. The row is built in a local and added only when
// complete.
bool parseRow(std::istringstream& in, GangWorld* w) {
    GangListRow r;
    if (!scenarioWord(in, &r.id) || !scenarioWord(in, &r.n1) || !scenarioWord(in, &r.n2) || !scenarioWord(in, &r.applied)) return false;
    r.name = scenarioRest(in);
    if (r.name.empty()) return false;
    w->rows.push_back(r);
    return true;
}

// As with a row, the name is the rest of the line and must not be empty. Members keep the order of
// their lines, which is the order they are sent in.
bool parseMember(std::istringstream& in, GangWorld* w) {
    gang_player_res_s m{};
    uint32_t online = 0;
    if (!scenarioWord(in, &m.player_id) || !scenarioWord(in, &m.position) || !scenarioWord(in, &m.level) || !scenarioWord(in, &m.job) ||
        !scenarioWord(in, &online))
        return false;
    m.offline = static_cast<uint8_t>(online);
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    copyText(m.name, name);
    w->members.push_back(m);
    return true;
}

bool parseApplicant(std::istringstream& in, GangWorld* w) {
    join_gang_player_s a{};
    if (!scenarioWord(in, &a.player_id) || !scenarioWord(in, &a.job) || !scenarioWord(in, &a.number1) || !scenarioWord(in, &a.number2)) return false;
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    copyText(a.name, name);
    w->applicants.push_back(a);
    return true;
}

}  // namespace

bool parseGangLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    GangWorld& w = s->gang;
    if (key == "gang")
        *ok = parseGang(in, &w);
    else if (key == "gang_row")
        *ok = parseRow(in, &w);
    else if (key == "gang_member")
        *ok = parseMember(in, &w);
    else if (key == "applicant")
        *ok = parseApplicant(in, &w);
    else if (key == "gang_result") {
        // The key is the id of the reply, not of the request: to make 0x0312 fail the line has to
        // name 0xF312, as gangAnswer looks it up that way.
        uint16_t reply = 0;
        uint8_t value = 0;
        *ok = scenarioWord(in, &reply) && scenarioWord(in, &value) && scenarioRest(in).empty();
        // The last line for a reply wins. A value of 0 is stored too but counts as no failure, so
        // it can cancel an earlier line.
        if (*ok) w.results[reply] = value;
    } else
        return false;
    return true;
}

// The same ids as the cases of gangAnswer and describeGangRequest; a new request has to be added
// in all three places.
bool WorldModel::servesGang(uint16_t cmd) {
    switch (cmd) {
        case 0x0310:
        case 0x0311:
        case 0x0312:
        case 0x0313:
        case 0x0314:
        case 0x0315:
        case 0x0316:
        case 0x0317:
        case 0x0318:
        case 0x0319:
        case 0x0320:
        case 0x0321:
        case 0x0322:
        case 0x0324:
        case 0x0327: return true;
        default: return false;
    }
}

// Finds the row whose "faction_gx1" equals the donated amount and returns its "faction_bg1". The
// gain is 10 when there is no table or no row matches.
int WorldModel::donationGain(uint32_t amount) const {
    if (!donations_.csv) return 10;
    // Data is read from row 3 on, skipping rows 0 to 2. The comparison is made in 64 bits so that
    // the fallback of -1 cannot equal an unsigned amount, not even 4294967295.
    for (uint32_t row = 3; row < donations_.csv->rows; ++row)
        if (csv_int_f(donations_.csv, static_cast<int>(row), "faction_gx1", -1) == static_cast<int64_t>(amount))
            return csv_int_f(donations_.csv, static_cast<int>(row), "faction_bg1", 10);
    return 10;
}

// The forced result is looked up once, before the switch. Requests that just show the gang, its
// members, the applicants or the gang list do not use it.
std::vector<Answer> WorldModel::gangAnswer(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    GangWorld& w = gang_;
    gang_info_res_s& g = w.gang;
    // The reply id is the request id with the top four bits set: 0x0312 gives 0xF312.
    const uint16_t reply = static_cast<uint16_t>(0xF000 | cmd);
    auto forced = w.results.find(reply);
    const bool failing = forced != w.results.end() && forced->second != 0;
    const uint8_t failure = failing ? forced->second : 0;
    // Gives the end iterator for an unknown id, so each use has to test for it before touching the
    // member.
    auto findMember = [&](uint32_t id) {
        return std::find_if(w.members.begin(), w.members.end(), [&](const gang_player_res_s& m) { return m.player_id == id; });
    };
    // Takes the player out of the member list, if listed, and clears the player's gang id. The
    // gang record itself stays. Creating a gang uses it as well as the two leaving requests.
    auto leave = [&] {
        if (auto it = findMember(player->role_id); it != w.members.end()) w.members.erase(it);
        player->gang_id = 0;
    };
    gang_three_wire_s three{};
    gang_pair_wire_s pair{};
    switch (cmd) {
        case 0x0319: {
            std::vector<show_gang_list_res_s> rows;
            std::string what = num(w.rows.size()) + " gangs";
            // The stored rows hold their names as strings, so each is copied into a fixed-size
            // wire record before encoding.
            for (const GangListRow& r : w.rows) {
                show_gang_list_res_s row{};
                row.gang_id = r.id;
                row.number1 = r.n1;
                row.number2 = r.n2;
                row.applied = r.applied;
                copyText(row.name, r.name);
                rows.push_back(row);
                what += " " + num(r.id) + ":" + r.name + (r.applied ? "(applied)" : "");
            }
            return {encoded(0xF319, rows, kShowGangListResDesc, what)};
        }
        // Applying and withdrawing differ only in the mark they set on the row: 1 for 0x0312, 0
        // for 0x0327. The second word of the body is the gang id; an id that is not listed changes
        // no row, and the reply is still 0.
        case 0x0312:
        case 0x0327:
            decode(packet, length, kGangThreeWireDesc, &three);
            if (!failing)
                for (GangListRow& r : w.rows)
                    if (r.id == three.b) r.applied = cmd == 0x0312 ? 1 : 0;
            return {result(reply, failure)};
        case 0x0310: {
            gang_create_wire_s req{};
            decode(packet, length, kGangCreateWireDesc, &req);
            const std::string name = textOf(req.name);
            // A name is taken when it equals the current gang's name or that of a listed row. The
            // comparison is exact, so case counts.
            bool taken = name == textOf(g.name);
            for (const GangListRow& r : w.rows) taken = taken || r.name == name;
            // A forced code goes before the name check: with 3 forced, a taken name answers 3,
            // without it 1. The gang id stays 0 on a refusal.
            create_gang_res_s res{static_cast<uint8_t>(failing ? failure : taken ? 1 : 0), 0};
            if (res.result == 0) {
                // The new id is one above the highest in use: with the own gang at 7 and rows 3
                // and 12 it becomes 13.
                uint32_t id = g.gang_id;
                for (const GangListRow& r : w.rows) id = std::max(id, r.id);
                res.gang_id = id + 1;
                g.gang_id = res.gang_id;
                g.leader_id = player->role_id;
                copyText(g.name, name);
                player->gang_id = res.gang_id;
                gang_player_res_s own{};
                own.player_id = player->role_id;
                own.position = 0;
                own.level = player->level;
                own.job = static_cast<uint8_t>(player->job);
                copyText(own.name, textOf(player->role_name));
                // Removes the player's old member row, so that the player is not listed twice. It
                // has to run before the insert, or it would erase the new row; it also clears the
                // gang id, which is why that is set again below.
                leave();
                player->gang_id = res.gang_id;
                w.members.insert(w.members.begin(), own);
            }
            return {encoded(0xF310, std::vector{res}, kCreateGangResDesc,
                            "result=" + num(res.result) + " gang_id=" + num(res.gang_id))};
        }
        case 0x0311:
            return {encoded(0xF311, std::vector{g}, kGangInfoResDesc,
                            "gang_id=" + num(g.gang_id) + " name=" + textOf(g.name))};
        case 0x0318: {
            std::string what = num(w.members.size()) + " members";
            for (const gang_player_res_s& m : w.members) what += " " + num(m.player_id) + ":" + num(m.position);
            return {encoded(0xF318, w.members, kGangPlayerResDesc, what)};
        }
        case 0x0313: {
            std::string what = num(w.applicants.size()) + " applicants";
            for (const join_gang_player_s& a : w.applicants) what += " " + num(a.player_id);
            return {encoded(0xF313, w.applicants, kJoinGangPlayerDesc, what)};
        }
        case 0x0314: {
            gang_decide_wire_s req{};
            decode(packet, length, kGangDecideWireDesc, &req);
            auto it = std::find_if(w.applicants.begin(), w.applicants.end(),
                                   [&](const join_gang_player_s& a) { return a.player_id == req.applicant; });
            // An id without an application changes nothing, and the reply is still 0 unless a
            // failure is forced.
            if (!failing && it != w.applicants.end()) {
                // Decision 0 admits the applicant with position 2; any other value turns the
                // applicant down. Either way the application is removed. The new member's level is
                // not taken from the application and stays 0.
                if (req.decision == 0) {
                    gang_player_res_s m{};
                    m.player_id = it->player_id;
                    m.position = 2;
                    m.job = static_cast<uint8_t>(it->job);
                    std::memcpy(m.name, it->name, sizeof it->name);
                    w.members.push_back(m);
                }
                // Comes last, because erasing ends the validity of the iterator the member was
                // copied from.
                w.applicants.erase(it);
            }
            return {result(reply, failure)};
        }
        case 0x0316: {
            gang_position_wire_s req{};
            decode(packet, length, kGangPositionWireDesc, &req);
            // The iterator is found first, then tested together with the forced failure, so an
            // unknown member leaves the list as it is.
            if (auto it = findMember(req.member); !failing && it != w.members.end()) it->position = req.position;
            return {result(reply, failure)};
        }
        // Removes another member by the second word of the body. Unlike leave, it does not touch
        // the player's own gang id.
        case 0x0321:
            decode(packet, length, kGangPairWireDesc, &pair);
            if (auto it = findMember(pair.b); !failing && it != w.members.end()) w.members.erase(it);
            return {result(reply, failure)};
        case 0x0320: {
            gang_notice_wire_s req{};
            decode(packet, length, kGangNoticeWireDesc, &req);
            if (!failing) std::memcpy(g.notice, req.notice, sizeof g.notice);
            return {result(reply, failure)};
        }
        // Both requests have the same effect here; they differ in the reply id and in the result
        // that can be forced for it.
        case 0x0315:
        case 0x0317:
            if (!failing) leave();
            return {result(reply, failure)};
        case 0x0322: {
            gang_donate_wire_s req{};
            decode(packet, length, kGangDonateWireDesc, &req);
            donate_to_gang_res_s res{};
            res.result = failure;
            if (!failing) {
                // The contribution follows the table, while the gang's exp grows by a fixed 10
                // whatever the amount. An amount without a row takes a contribution of 50 to 60.
                player->gang_contribution += static_cast<uint32_t>(donationGain(req.amount));
                g.exp += 10;
            }
            // Read after the change, so a success shows the new totals and a forced failure the
            // old ones.
            res.contribution = player->gang_contribution;
            res.exp = g.exp;
            res.exp_needed = g.exp_needed;
            res.level = g.level;
            return {encoded(0xF322, std::vector{res}, kDonateToGangResDesc,
                            "result=" + num(res.result) + " contribution=" + num(res.contribution))};
        }
        case 0x0324: {
            decode(packet, length, kGangPairWireDesc, &pair);
            const int cost = cellInt(leagueSkills_, pair.b, "workmanship_contribution_consume");
            // Starts out with the skill and contribution as they stand, so a refusal reports the
            // unchanged values.
            league_skill_res_s res{failure, w.skill, player->gang_contribution};
            // Code 5 means too little contribution: 30 against a cost of 50 is refused, exactly 50
            // is enough. A forced failure skips this test and keeps its own code.
            if (!failing && cost >= 0 && player->gang_contribution < static_cast<uint32_t>(cost))
                res.result = 5;
            if (res.result == 0) {
                player->gang_contribution -= static_cast<uint32_t>(cost);
                w.skill = pair.b;
                // Rebuilt because the record above was filled before the cost was taken off and
                // the skill changed.
                res = {0, w.skill, player->gang_contribution};
            }
            return {encoded(0xF324, std::vector{res}, kLeagueSkillResDesc,
                            "result=" + num(res.result) + " skill=" + num(res.skill_id) +
                                " contribution=" + num(res.contribution))};
        }
        default: return {};
    }
}

// The shared three-word and two-word records have no fixed meaning; the command decides what each
// word is called. A body that does not decode leaves the switch and gives an empty text.
std::string describeGangRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    gang_three_wire_s three{};
    gang_pair_wire_s pair{};
    switch (cmd) {
        case 0x0311:
        case 0x0312:
        case 0x0313:
        case 0x0318:
        case 0x0327:
            if (!decode(packet, length, kGangThreeWireDesc, &three)) break;
            return "role_id=" + num(three.a) + " gang_id=" + num(three.b) + " server_id=" + num(three.c);
        // The two leaving requests carry the gang id before the role id, the reverse of the group
        // above.
        case 0x0315:
        case 0x0317:
            if (!decode(packet, length, kGangThreeWireDesc, &three)) break;
            return "gang_id=" + num(three.a) + " role_id=" + num(three.b) + " server_id=" + num(three.c);
        // Here the server id comes first and the role id second, unlike the other two-word
        // requests below.
        case 0x0319:
            if (!decode(packet, length, kGangPairWireDesc, &pair)) break;
            return "server_id=" + num(pair.a) + " role_id=" + num(pair.b);
        case 0x0321:
        case 0x0324:
            if (!decode(packet, length, kGangPairWireDesc, &pair)) break;
            // Both bodies have the same shape; the second word is a member for 0x0321 and a skill
            // for 0x0324, the same word gangAnswer acts on.
            return "role_id=" + num(pair.a) + (cmd == 0x0321 ? " member=" : " skill=") + num(pair.b);
        case 0x0310: {
            gang_create_wire_s r{};
            if (!decode(packet, length, kGangCreateWireDesc, &r)) break;
            return "server_id=" + num(r.server_id) + " role_id=" + num(r.role_id) + " name=" + textOf(r.name);
        }
        case 0x0314: {
            gang_decide_wire_s r{};
            if (!decode(packet, length, kGangDecideWireDesc, &r)) break;
            return "decision=" + num(r.decision) + " gang_id=" + num(r.gang_id) + " applicant=" + num(r.applicant) +
                   " server_id=" + num(r.server_id);
        }
        case 0x0316: {
            gang_position_wire_s r{};
            if (!decode(packet, length, kGangPositionWireDesc, &r)) break;
            return "position=" + num(r.position) + " gang_id=" + num(r.gang_id) + " member=" + num(r.member) +
                   " role_id=" + num(r.role_id) + " server_id=" + num(r.server_id);
        }
        case 0x0320: {
            gang_notice_wire_s r{};
            if (!decode(packet, length, kGangNoticeWireDesc, &r)) break;
            return "server_id=" + num(r.server_id) + " role_id=" + num(r.role_id) + " gang_id=" + num(r.gang_id) +
                   " notice=" + textOf(r.notice);
        }
        case 0x0322: {
            gang_donate_wire_s r{};
            if (!decode(packet, length, kGangDonateWireDesc, &r)) break;
            return "currency=" + num(r.currency) + " amount=" + num(r.amount) + " role_id=" + num(r.role_id);
        }
        default: break;
    }
    return {};
}

}  // namespace standin_game
