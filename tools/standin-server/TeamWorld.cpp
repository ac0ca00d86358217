/*
 * Turns the scenario's team lines into state and answers the client's team requests from it.
 * parseTeamLine fills the candidates, nearby teams and invite result of a TeamWorld, while a
 * game-copy team becomes a timed event and leaves the member list alone. WorldModel::team decodes
 * a request into one of two fixed layouts, changes the member list where the command calls for it,
 * and returns the answers in sending order. encodeMembers builds each 0xF559 body, for scenario
 * events and live answers alike. describeTeamRequest reads the same layouts for the log, so a
 * layout change affects both.
 */
#include "TeamWorld.h"

#include <algorithm>
#include <cstring>

#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// The meaning of the second word depends on the command: 0x0558 puts it in the game copy field,
// 0x0557 and 0x0562 echo it as the team id.
struct pair_team_wire_s {
    uint32_t role_id;
    uint32_t other;
};
inline constexpr field_desc_s kPairTeamWireDesc[] = {FD(pair_team_wire_s, role_id), FD(pair_team_wire_s, other)};
// Only the target steers the answers: the player invited by 0x0551, removed by 0x0556 or made
// captain by 0x0555. The second word is read for the log alone.
struct triple_team_wire_s {
    uint32_t role_id;
    uint32_t second;
    uint32_t target;
};
inline constexpr field_desc_s kTripleTeamWireDesc[] = {FD(triple_team_wire_s, role_id), FD(triple_team_wire_s, second),
                                                       FD(triple_team_wire_s, target)};

void copyName(char (&dst)[32], const std::string& name) { utf8_copy(dst, sizeof dst, name.data(), name.size()); }

// The bounded length keeps the read inside the array even when a name fills all 32 bytes without a
// terminator.
std::string nameOf(const group_list_member& m) { return std::string(m.name, strnlen(m.name, sizeof m.name)); }

// The name comes last because it takes the rest of the line. Nothing is added to the list unless
// every field parsed and the name is non-empty.
bool parseMember(std::istringstream& in, std::vector<group_list_member>* list) {
    group_list_member m{};
    if (!scenarioWord(in, &m.player_id) || !scenarioWord(in, &m.level) || !scenarioWord(in, &m.power)) return false;
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    copyName(m.name, name);
    list->push_back(m);
    return true;
}

bool parseNearby(std::istringstream& in, std::vector<group_list_q>* list) {
    group_list_q q{};
    if (!scenarioWord(in, &q.count) || !scenarioWord(in, &q.team_id) || !scenarioWord(in, &q.level) ||
        !scenarioWord(in, &q.power))
        return false;
    const std::string name = scenarioRest(in);
    if (name.empty()) return false;
    copyName(q.name, name);
    list->push_back(q);
    return true;
}

// The game-copy team of a game_copy_team line, as a push of 0xF559.
bool parseGameCopyTeam(std::istringstream& in, Scenario* s) {
    std::string after;
    int when = 0;
    uint32_t copy = 0, captain = 0;
    if (!(in >> after) || !scenarioAfter(after, &when) || !scenarioWord(in, &copy) || copy == 0 ||
        !scenarioWord(in, &captain))
        return false;
    std::vector<uint32_t> ids{captain};
    // Skipping whitespace before testing for the end lets trailing blanks finish the list instead
    // of failing as a bad id.
    while (in >> std::ws, !in.eof()) {
        uint32_t id = 0;
        if (!scenarioWord(in, &id)) return false;
        ids.push_back(id);
    }
    // The captain is already in the list, so at most two further ids fit.
    if (ids.size() > 3) return false;
    std::sort(ids.begin(), ids.end());
    std::vector<group_list_member> members;
    for (uint32_t id : ids) {
        group_list_member m{};
        // Candidates are looked up while the line is parsed, so their lines must come before this
        // one. With no break, the last candidate of an id wins; an unknown id keeps level and
        // power 0 and an empty name.
        for (const group_list_member& c : s->team.candidates)
            if (c.player_id == id) m = c;
        m.player_id = id;
        // The player's own data replaces any candidate with that id, and it too must be set before
        // this line is read.
        if (id == s->player.role_id) {
            m.level = s->player.level;
            m.power = s->player.combat_power;
            std::memcpy(m.name, s->player.role_name, sizeof m.name);
            m.name[sizeof m.name - 1] = 0;
        }
        // The captain's role id doubles as the team id. For captain 7 with members 9 and 3 the
        // records go out as 3, 7, 9, all with team id 7 and the captain flag on 7 alone.
        m.team_id = captain;
        m.captain = id == captain ? 1 : 0;
        m.game_copy = copy;
        members.push_back(m);
    }
    Event e;
    e.after = when;
    e.cmd = 0xF559;
    e.body = encodeMembers(members);
    s->events.push_back(std::move(e));
    return true;
}

Answer valueAnswer(uint16_t cmd, uint32_t value) {
    // The event serves only as an encoder: its body is taken and the event itself is dropped.
    group_value_res_s res{value};
    Event e = Event::push(0, cmd, &res, kGroupValueResDesc, field_count(kGroupValueResDesc));
    return {cmd, e.body, "value=" + std::to_string(value)};
}

Answer membersAnswer(const std::vector<group_list_member>& members) {
    std::string what = std::to_string(members.size()) + " members";
    for (const group_list_member& m : members)
        what += " " + std::to_string(m.player_id) + (m.captain == 1 ? "(captain)" : "") + ":" + nameOf(m);
    return {0xF559, encodeMembers(members), what};
}

}  // namespace

// No count precedes the records, so an empty list gives an empty body.
std::vector<uint8_t> encodeMembers(const std::vector<group_list_member>& members) {
    std::vector<uint8_t> body;
    for (const group_list_member& m : members) {
        Event e = Event::push(0, 0xF559, &m, kGroupListMemberDesc, field_count(kGroupListMemberDesc));
        body.insert(body.end(), e.body.begin(), e.body.end());
    }
    return body;
}

bool parseTeamLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    TeamWorld& t = s->team;
    // The return value says the key was recognised, not that the line was good: a malformed
    // team_candidate line still returns true, with *ok false.
    if (key == "team_candidate")
        *ok = parseMember(in, &t.candidates);
    else if (key == "nearby_team")
        *ok = parseNearby(in, &t.nearby);
    else if (key == "invite_result")
        *ok = scenarioWord(in, &t.inviteResult) && scenarioRest(in).empty();
    else if (key == "game_copy_team")
        *ok = parseGameCopyTeam(in, s);
    else
        return false;
    return true;
}

// This list mirrors the cases of team() below; a new command has to be added to both.
bool WorldModel::servesTeam(uint16_t cmd) {
    switch (cmd) {
        case 0x0550:
        case 0x0551:
        case 0x0555:
        case 0x0556:
        case 0x0557:
        case 0x0558:
        case 0x0562: return true;
        default: return false;
    }
}

std::vector<Answer> WorldModel::team(uint16_t cmd, const uint8_t* packet, size_t length, const player_subset& player) {
    TeamWorld& t = team_;
    std::vector<Answer> out;
    pair_team_wire_s pair{};
    triple_team_wire_s triple{};
    switch (cmd) {
        case 0x0558: {
            decode(packet, length, kPairTeamWireDesc, &pair);
            if (!t.members.empty()) {
                out.push_back(valueAnswer(0xF558, 2));
                return out;
            }
            group_list_member me{};
            me.player_id = pair.role_id;
            me.team_id = pair.role_id;
            me.level = player.level;
            me.captain = 1;
            me.game_copy = pair.other;
            me.power = player.combat_power;
            std::memcpy(me.name, player.role_name, sizeof me.name);
            me.name[sizeof me.name - 1] = 0;
            t.members = {me};
            out.push_back(valueAnswer(0xF558, 9));
            out.push_back(membersAnswer(t.members));
            return out;
        }
        case 0x0550: {
            std::string what = std::to_string(t.nearby.size()) + " teams";
            Answer a{0xF550, {}, what};
            for (const group_list_q& q : t.nearby) {
                Event e = Event::push(0, 0xF550, &q, kGroupListQDesc, field_count(kGroupListQDesc));
                a.body.insert(a.body.end(), e.body.begin(), e.body.end());
            }
            out.push_back(std::move(a));
            return out;
        }
        case 0x0551: {
            decode(packet, length, kTripleTeamWireDesc, &triple);
            // The result goes out before the checks, so an invitation that adds nobody is still
            // answered, with 0xF551 alone.
            out.push_back(valueAnswer(0xF551, t.inviteResult));
            auto c = std::find_if(t.candidates.begin(), t.candidates.end(),
                                  [&](const group_list_member& m) { return m.player_id == triple.target; });
            const bool present = std::any_of(t.members.begin(), t.members.end(),
                                             [&](const group_list_member& m) { return m.player_id == triple.target; });
            if (t.inviteResult != 0 || c == t.candidates.end() || t.members.empty() || present || t.members.size() >= 3)
                return out;
            group_list_member joined = *c;
            // The emptiness check above makes front() valid here. The candidate is copied, so its
            // scenario entry keeps these fields unset and can join again later.
            joined.team_id = t.members.front().team_id;
            joined.captain = 0;
            joined.game_copy = t.members.front().game_copy;
            t.members.push_back(joined);
            // Restores the ascending role id order that the member list promises.
            std::sort(t.members.begin(), t.members.end(),
                      [](const group_list_member& a, const group_list_member& b) { return a.player_id < b.player_id; });
            out.push_back(membersAnswer(t.members));
            return out;
        }
        case 0x0557: {
            decode(packet, length, kPairTeamWireDesc, &pair);
            t.members.clear();
            // The id echoed is the request's own, so the answer is the same whether or not a team
            // existed.
            out.push_back(valueAnswer(0xF557, pair.other));
            return out;
        }
        case 0x0556: {
            decode(packet, length, kTripleTeamWireDesc, &triple);
            // A target outside the team leaves the list as it was, and the full list is sent
            // either way; removing the last member sends an empty body.
            std::erase_if(t.members, [&](const group_list_member& m) { return m.player_id == triple.target; });
            out.push_back(membersAnswer(t.members));
            return out;
        }
        case 0x0555: {
            decode(packet, length, kTripleTeamWireDesc, &triple);
            // One pass sets the new flag and clears the old one; the order by role id is
            // unaffected.
            for (group_list_member& m : t.members) m.captain = m.player_id == triple.target ? 1 : 0;
            out.push_back(valueAnswer(0xF555, 0));
            out.push_back(membersAnswer(t.members));
            return out;
        }
        case 0x0562: {
            decode(packet, length, kPairTeamWireDesc, &pair);
            // Applying leaves the member list unchanged; only the request's team id comes back
            // with result 0.
            group_apply_res_s res{0, pair.other};
            Event e = Event::push(0, 0xF562, &res, kGroupApplyResDesc, field_count(kGroupApplyResDesc));
            out.push_back({0xF562, e.body, "result=0 team=" + std::to_string(pair.other)});
            return out;
        }
        default: return out;
    }
}

// A packet that fails to decode also ends in the empty string, like an unknown command.
std::string describeTeamRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    pair_team_wire_s pair{};
    triple_team_wire_s triple{};
    role_wire_s role{};
    switch (cmd) {
        case 0x0550:
            if (!decode(packet, length, kRoleWireDesc, &role)) break;
            return "role_id=" + std::to_string(role.role_id);
        case 0x0557:
        case 0x0558:
        case 0x0562:
            if (!decode(packet, length, kPairTeamWireDesc, &pair)) break;
            return "role_id=" + std::to_string(pair.role_id) + " other=" + std::to_string(pair.other);
        case 0x0551:
        case 0x0555:
        case 0x0556:
            if (!decode(packet, length, kTripleTeamWireDesc, &triple)) break;
            return "role_id=" + std::to_string(triple.role_id) + " second=" + std::to_string(triple.second) +
                   " target=" + std::to_string(triple.target);
        default: break;
    }
    return {};
}

}  // namespace standin_game
