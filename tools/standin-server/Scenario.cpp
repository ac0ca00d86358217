#include "Scenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>
#include <sstream>

#include "Common/buf.h"
#include "Common/helpers.h"
#include "Common/packet.h"
#include "Common/utf8fit.h"
#include "SocialWorld.h"

namespace standin_game {

namespace {

// Lets a unique_ptr in Event::push give its buffer back through buf_free on each way out.
struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};

// Accepts what strtoull takes in base 0: "16" and "0x10" are both 16, and a leading zero means
// octal, so "010" is 8. The empty word needs its own test, because strtoull would turn it into 0
// without an error.
bool parseNumber(const std::string& word, uint64_t* out) {
    if (word.empty()) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    // The whole word must be used up, so "12x" fails. strtoull accepts a minus sign and wraps the
    // value, which would turn "-1" into the largest number; hence the test of the first character.
    if (errno || *end != '\0' || word[0] == '-') return false;
    *out = v;
    return true;
}

// Parses a number into a field of type T and refuses one that is too large. The limit is T with
// all bits set, 255 for a uint8_t, so T has to be unsigned. *out keeps its old value on failure.
template <class T>
bool parseAs(const std::string& word, T* out) {
    uint64_t v = 0;
    if (!parseNumber(word, &v) || v > static_cast<uint64_t>(static_cast<T>(~T{}))) return false;
    *out = static_cast<T>(v);
    return true;
}

// Reads the moment an event waits for: the word "connect", or a command number up to 65535.
bool parseAfter(const std::string& word, int* out) {
    if (word == "connect") {
        *out = Event::kOnConnect;
        return true;
    }
    uint16_t cmd = 0;
    if (!parseAs(word, &cmd)) return false;
    *out = cmd;
    return true;
}

void copyText(char* dst, size_t cap, const std::string& text) { utf8_copy(dst, cap, text.data(), text.size()); }

// The rest of the line after the words already read, without blanks around it.
std::string rest(std::istringstream& in) {
    std::string text;
    std::getline(in, text);
    size_t start = text.find_first_not_of(" \t");
    // Empty text also means "nothing left on the line"; many callers use it to refuse extra words.
    if (start == std::string::npos) return {};
    // For "  a b " the text starts at 2 and its last character is at 4, so 4 + 1 - 2 = 3
    // characters are kept: "a b".
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

// Blanks may stand anywhere between the digits, so "12ab" and "12 ab" both give the bytes 0x12 and
// 0xAB. Empty text gives no bytes and is accepted; callers that need a body test for that
// themselves. Bytes read before a bad pair stay in *out.
bool parseHex(const std::string& text, std::vector<uint8_t>* out) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t') digits += c;
    if (digits.size() % 2) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        uint8_t byte = 0;
        // The prefix makes parseNumber read the pair as hexadecimal; without it "10" would be ten
        // and "ab" would fail.
        if (!parseAs("0x" + digits.substr(i, 2), &byte)) return false;
        out->push_back(byte);
    }
    return true;
}

// The player fields a scenario names; the rest stay zero.
using PlayerField = ScenarioField;
// "job" and "school" write the same field, so the later of two such lines wins.
const PlayerField kPlayerFields[] = {
    {"pk_mode", FD(player_subset, pk_mode)},   {"sex", FD(player_subset, sex)},
    {"job", FD(player_subset, job)},           {"vip_level", FD(player_subset, vip_level)},
    {"level", FD(player_subset, level)},       {"x", FD(player_subset, x)},
    {"y", FD(player_subset, y)},               {"combat_power", FD(player_subset, combat_power)},
    {"mp_max", FD(player_subset, mp_max)},     {"mp", FD(player_subset, mp)},
    {"hp_max", FD(player_subset, hp_max)},     {"hp", FD(player_subset, hp)},
    {"gang_id", FD(player_subset, gang_id)},   {"role_id", FD(player_subset, role_id)},
    {"map_id", FD(player_subset, map_id)},     {"bag_yuanbao", FD(player_subset, bag_yuanbao)},
    {"bag_silver", FD(player_subset, bag_silver)}, {"exp", FD(player_subset, exp)},
    {"exp_next", FD(player_subset, exp_next)}, {"gang_name", FD(player_subset, gang_name)},
    {"role_name", FD(player_subset, role_name)}, {"icon", FD(player_subset, icon)},
    {"school", FD(player_subset, job)},        {"honour", FD(player_subset, honour)},
    {"reputation", FD(player_subset, reputation)}, {"cultivation", FD(player_subset, cultivation)},
    {"purse_yuanbao", FD(player_subset, purse_yuanbao)}, {"purse_silver", FD(player_subset, purse_silver)},
    {"mp_store", FD(player_subset, mp_store)}, {"hp_store", FD(player_subset, hp_store)},
    {"attack", FD(player_subset, attack)},     {"defence", FD(player_subset, defence)},
    {"crit", FD(player_subset, crit)},         {"crit_resist", FD(player_subset, crit_resist)},
    {"pierce", FD(player_subset, pierce)},     {"hit", FD(player_subset, hit)},
    {"block", FD(player_subset, block)},       {"dodge", FD(player_subset, dodge)},
    {"gang_contribution", FD(player_subset, gang_contribution)},
};

// Numbers of a line after the keyword, into the fields given, in order; false when one does not
// parse or fits none. Fields after the last number are left as they are.
template <class... T>
bool parseFields(std::istringstream& in, size_t required, T*... out) {
    // The words are gathered first, so a wrong count is refused before any field is written.
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    if (words.size() < required || words.size() > sizeof...(T)) return false;
    // i counts the outputs as the fold below goes through them. An output beyond the last word is
    // skipped as good, and after a failure no further one is written, though earlier ones keep
    // their new values.
    size_t i = 0;
    bool ok = true;
    ((ok = ok && (i >= words.size() || parseAs(words[i], out)), ++i), ...);
    return ok;
}

// The award lines: true when parsed; known says whether the keyword is one of them.
bool parseAwardLine(const std::string& key, std::istringstream& in, World* w, bool* known) {
    *known = true;
    if (key == "awards") {
        std::string field, value;
        active_res_s& a = w->awards;
        // Holds only the 16-bit counters. The two online values are handled by name before the
        // search, and online_next is kept in the world, not in the award record.
        const std::pair<const char*, uint16_t*> fields[] = {
            {"level", &a.level},           {"signin_days", &a.signin_days}, {"signin_awards", &a.signin_awards},
            {"login_days", &a.login_days}, {"login_awards", &a.login_awards}};
        if (!(in >> field >> value)) return false;
        w->hasAwards = true;
        if (field == "online_seconds") return parseAs(value, &a.online_seconds);
        if (field == "online_next") return parseAs(value, &w->onlineNext);
        for (const auto& [name, at] : fields)
            if (field == name) return parseAs(value, at);
        // An unknown field makes the line an error, since known is still true here.
        return false;
    }
    if (key == "liveness") {
        // Sixteen numbers are required and there are sixteen outputs, so any other count fails.
        uint16_t* v = w->liveness.values;
        return parseFields(in, 16, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                           &v[11], &v[12], &v[13], &v[14], &v[15]);
    }
    if (key == "money_tree_silver") return parseFields(in, 1, &w->treeSilver);
    if (key == "opening_award") {
        // Parsed into locals, so a bad line adds no entry to the map. A second line for the same
        // id replaces the state.
        uint32_t id = 0;
        uint8_t state = 0;
        if (!parseFields(in, 2, &id, &state)) return false;
        w->openingAwards[id] = state;
        return true;
    }
    if (key == "offline") {
        offline_practice_res_s& o = w->offline;
        w->hasOffline = true;
        return parseFields(in, 3, &o.offline_seconds, &o.exp_waiting, &o.remaining_seconds);
    }
    *known = false;
    return false;
}

// "task main|daily|event <id> <state> <flag> <progress>", daily with its four counters after them.
bool parseTask(std::istringstream& in, TaskBook* book) {
    // The list name decides how many numbers follow: eight for daily, four for main and event. The
    // kind stored in the row is 1 for main, 3 for daily and 4 for event.
    std::string list;
    if (!(in >> list)) return false;
    rtasklistres_s t{};
    if (list == "daily") {
        t.kind = 3;
        if (!parseFields(in, 8, &t.task_id, &t.state, &t.flag, &t.progress, &t.quality, &t.counter1, &t.counter2,
                         &t.free_flush))
            return false;
        book->daily.push_back(t);
        return true;
    }
    if (list != "main" && list != "event") return false;
    if (!parseFields(in, 4, &t.task_id, &t.state, &t.flag, &t.progress)) return false;
    const uint16_t kind = list == "main" ? 1 : 4;
    (list == "main" ? book->main : book->event).push_back({t.task_id, t.state, t.flag, t.progress, kind});
    return true;
}

// Two results are given: *known says whether the keyword belongs to the world, and the return
// value whether its line parsed. The return value counts only when *known is true.
bool parseWorldLine(const std::string& key, std::istringstream& in, World* w, bool* known) {
    *known = true;
    if (key == "equip") {
        World::Piece p;
        // The first five numbers are required and up to four holes may follow, so "equip 7 1 2 3 4
        // 9" sets holes[0] to 9 and leaves the others at their defaults.
        if (!parseFields(in, 5, &p.equip_id, &p.key, &p.quality, &p.enhance, &p.refine, &p.holes[0], &p.holes[1],
                         &p.holes[2], &p.holes[3]))
            return false;
        w->equipment.push_back(p);
        return true;
    }
    if (key == "bag_cells") return parseFields(in, 1, &w->bagCells);
    if (key == "bag") {
        bag_goods_s g{};
        // Wider than the cell field, so that a number above 0xFFFF is read and then refused.
        // 0xFFFF itself marks a line without a cell: "bag 5 10" gets that mark and type 1.
        uint32_t cell = 0xFFFF;
        g.type = 1;
        if (!parseFields(in, 2, &g.goods_id, &g.count, &cell, &g.type) || cell > 0xFFFF) return false;
        g.cell = static_cast<uint16_t>(cell);  // 0xFFFF: given out when the scenario is read
        w->bag.push_back(g);
        return true;
    }
    if (key == "talent_points") {
        w->hasTalentPoints = true;
        return parseFields(in, 1, &w->talentPoints);
    }
    if (key == "talent") {
        talent_base_res t{};
        if (!parseFields(in, 2, &t.talent_id, &t.level)) return false;
        w->talents.push_back(t);
        return true;
    }
    if (key == "meridian") {
        acupoint_res_s& m = w->meridian;
        uint32_t* g = m.attributes;
        w->hasMeridian = true;
        // The fourth number goes to attributes[10]; the optional ones after it fill attributes[0]
        // to attributes[9]. Changing the order of the arguments changes the meaning of existing
        // scenario lines.
        return parseFields(in, 4, &m.realm, &m.acupoint, &m.level, &g[10], &g[0], &g[1], &g[2], &g[3], &g[4], &g[5],
                           &g[6], &g[7], &g[8], &g[9]);
    }
    if (key == "fail") {
        uint16_t cmd = 0;
        if (!parseFields(in, 1, &cmd)) return false;
        w->failing.insert(cmd);
        return true;
    }
    if (key == "version") {
        w->version = scenarioRest(in);
        // The text must be 1 to 9 bytes long; as the rest of the line it may contain blanks.
        return !w->version.empty() && w->version.size() < 10;
    }
    if (key == "compound") {
        uint32_t goods = 0, result = 0;
        if (!parseFields(in, 2, &goods, &result)) return false;
        w->compounds[goods] = result;
        return true;
    }
    if (key == "vip_shop") {
        vip_shop_res_s r{};
        if (!parseFields(in, 4, &r.goods_id, &r.count_left, &r.price, &r.seconds_left)) return false;
        w->vipShop.push_back(r);
        return true;
    }
    if (key == "task") return parseTask(in, &w->tasks);
    if (key == "practice_seconds") return parseFields(in, 1, &w->practiceSeconds);
    if (key == "task_next") {
        uint16_t id = 0, next = 0;
        if (!parseFields(in, 2, &id, &next)) return false;
        w->tasks.next[id] = next;
        return true;
    }
    if (parseAwardLine(key, in, w, known)) return true;
    // parseAwardLine returns false for a bad award line and for a foreign keyword alike; known
    // tells them apart, and only the first is an error here.
    if (*known) return false;
    *known = false;
    // The value has no weight here, because parseLine looks at known first and goes on to its own
    // keywords.
    return true;
}

// Gives the bag lines without a cell the lowest cells no line holds, in line order, and puts the
// talents in id order.
void settleWorld(World* w) {
    // All cells named by lines are collected before any is given out, so a later line that asks
    // for a cell still gets it. With the cells 0, none, 2, none, the two open lines receive 1 and
    // 3.
    std::set<uint16_t> taken;
    for (const bag_goods_s& g : w->bag)
        if (g.cell != 0xFFFF) taken.insert(g.cell);
    // Never has to go back, as cells are only added to the set and none is freed.
    uint16_t next = 0;
    for (bag_goods_s& g : w->bag) {
        if (g.cell != 0xFFFF) continue;
        while (taken.count(next)) ++next;
        g.cell = next;
        taken.insert(next);
    }
    // The stable sort keeps talents with the same id in line order.
    std::stable_sort(w->talents.begin(), w->talents.end(),
                     [](const talent_base_res& a, const talent_base_res& b) { return a.talent_id < b.talent_id; });
}

template <class Record, size_t N>
bool setField(Record* record, const PlayerField (&fields)[N], const std::string& name, const std::string& value) {
    return scenarioSetField(record, fields, N, name, value);
}

bool setPlayerField(player_subset* player, const std::string& name, const std::string& value) {
    return setField(player, kPlayerFields, name, value);
}

// The arena's "cooldown_in" is not in this table because it belongs to the competition state;
// parseLine handles it before the lookup.
const PlayerField kArenaFields[] = {
    {"challenges_left", FD(heromeet_player_base_res_s, challenges_left)},
    {"win_streak", FD(heromeet_player_base_res_s, win_streak)},
    {"rank", FD(heromeet_player_base_res_s, rank)},
    {"claimed_threshold", FD(heromeet_player_base_res_s, claimed_threshold)},
};
const PlayerField kMoneyTreeFields[] = {
    {"free_left", FD(money_tree_info_res_s, free_left)},
    {"yuanbao_left", FD(money_tree_info_res_s, yuanbao_left)},
};
const PlayerField kQuizFields[] = {
    {"question_id", FD(answer_question_res_s, question_id)}, {"question_no", FD(answer_question_res_s, question_no)},
    {"right_answers", FD(answer_question_res_s, right_answers)}, {"state", FD(answer_question_res_s, state)},
    {"unknown20", FD(answer_question_res_s, unknown20)},
};

// Words parsed in order into numbers of their own widths; false at the first that does not fit.
template <class... T>
bool parseWords(std::istringstream& in, T*... out) {
    // Unlike parseFields, this needs a word for each output and leaves the rest of the line
    // unread, so callers can take a name or an optional value from it, or refuse extra words with
    // rest().
    auto one = [&](auto* field) {
        std::string word;
        return static_cast<bool>(in >> word) && parseAs(word, field);
    };
    return (one(out) && ...);
}

// "<values> [<kind>]": the values, and the monster kind when the line ends with one (else 0).
template <class... T>
bool parseWithKind(std::istringstream& in, uint32_t* kind, T*... out) {
    if (!parseWords(in, out...)) return false;
    const std::string word = rest(in);
    *kind = 0;
    // A kind of 0 written out is refused, because 0 tells the caller that no kind was named. Two
    // words left over fail too, since together they are not one number.
    return word.empty() || (parseAs(word, kind) && *kind != 0);
}

// Adds one player or monster to the map's units. Nothing is stored unless the whole line parses.
bool parseUnit(std::istringstream& in, Scenario* s) {
    std::string kind;
    WorldUnit unit;
    if (!(in >> kind)) return false;
    if (kind == "player") {
        unit.kind = WorldUnit::Kind::Player;
        map_player_r_subset& p = unit.player;
        if (!parseWords(in, &unit.map, &p.role_id, &p.x, &p.y, &p.level, &p.pk_mode, &p.pet_id)) return false;
        std::string name = rest(in);
        // The name ends a player line, may contain blanks and must not be missing; a monster line
        // has no name, so there anything left over is an error.
        if (name.empty()) return false;
        copyText(p.name, sizeof p.name, name);
    } else if (kind == "monster") {
        map_monster_r& m = unit.monster;
        if (!parseWords(in, &unit.map, &m.id, &m.x, &m.y, &m.level, &m.hp_percent) || !rest(in).empty())
            return false;
    } else {
        return false;
    }
    s->units.push_back(unit);
    return true;
}

// Handles one line whose comment is already removed. False stops the whole scenario, for an
// unknown keyword as well as for bad values.
bool parseLine(const std::string& line, Scenario* s) {
    std::istringstream in(line);
    std::string key;
    // Blank lines and lines that held only a comment have no keyword and are accepted.
    if (!(in >> key)) return true;
    // Each of these parsers returns whether the keyword is its own and puts the outcome in ok. The
    // first to claim a keyword decides the line, so a keyword used twice would reach only the
    // earlier parser.
    if (bool ok = false; parseSocialLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseGrowthLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseTeamLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseGangLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseCompetitionLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseBeastLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseDiceLine(key, in, s, &ok)) return ok;
    if (bool ok = false; parseEventLine(key, in, s, &ok)) return ok;
    if (key == "server") {
        serverres_s server{};
        std::string id, state, hasRole;
        if (!(in >> id >> state >> hasRole) || !parseAs(id, &server.server_id) || !parseAs(state, &server.state) ||
            !parseAs(hasRole, &server.has_role))
            return false;
        server.shown = 1;
        copyText(server.name, sizeof server.name, rest(in));
        s->servers.push_back(server);
        return true;
    }
    if (key == "player") {
        std::string name;
        return (in >> name) && setPlayerField(&s->player, name, rest(in));
    }
    // The code has to be shorter than the login record's code field.
    if (key == "login") return (in >> s->loginCode) && s->loginCode.size() < sizeof(login_verify_res_s::code);
    if (key == "create_role") {
        std::string v;
        return (in >> v) && parseAs(v, &s->createRoleResult);
    }
    if (key == "ignore") {
        std::string v;
        uint16_t cmd = 0;
        if (!(in >> v) || !parseAs(v, &cmd)) return false;
        s->ignored.insert(cmd);
        return true;
    }
    if (key == "arena" || key == "money_tree" || key == "quiz") {
        std::string name;
        if (!(in >> name)) return false;
        if (key == "arena" && name == "cooldown_in") return parseAs(rest(in), &s->competition.cooldownIn);
        if (key == "arena") return setField(&s->arena, kArenaFields, name, rest(in));
        if (key == "money_tree") return setField(&s->moneyTree, kMoneyTreeFields, name, rest(in));
        return setField(&s->quiz, kQuizFields, name, rest(in));
    }
    if (key == "mail") return parseMail(in, &s->mails);
    if (key == "unread_mail") {
        std::string v;
        return (in >> v) && parseAs(v, &s->unreadMail);
    }
    if (key == "pet") {
        std::string v;
        return (in >> v) && parseAs(v, &s->pet);
    }
    bool known = false;
    bool parsed = parseWorldLine(key, in, &s->world, &known);
    // Only a keyword that parseWorldLine claims ends here; otherwise the stream still stands just
    // after the keyword for the tests below.
    if (known) return parsed;
    if (key == "unit") return parseUnit(in, s);
    if (key == "wander") {
        Wander w;
        if (!parseWords(in, &w.id, &w.radius) || !rest(in).empty()) return false;
        s->wanders.push_back(w);
        return true;
    }
    if (key == "entry") {
        uint32_t map = 0;
        MapPoint at;
        if (!parseWords(in, &map, &at.x, &at.y) || !rest(in).empty()) return false;
        // A second entry line for the same map replaces the first point.
        s->entries[map] = at;
        return true;
    }
    if (key == "skill") {
        skill_res_s skill{};
        if (!parseWords(in, &skill.sk_id, &skill.level, &skill.sk_cd, &skill.mp_cost, &skill.learnt)) return false;
        // The base level is an optional sixth value, 1 when left out; learnSkill compares the
        // player's level with it.
        skill.base_level = 1;
        std::string base = rest(in);
        if (!base.empty() && !parseAs(base, &skill.base_level)) return false;
        s->skills.push_back(skill);
        return true;
    }
    if (key == "fight") {
        uint32_t damage = 0, step = 0, kind = 0;
        if (!parseWithKind(in, &kind, &damage, &step)) return false;
        // With a kind, the values apply to that monster kind alone and s->fights is not touched.
        // "fight 50 10" turns fights on with damage 50 and step 10, while "fight 50 10 3" only
        // stores that pair for kind 3.
        if (kind != 0) {
            s->kindFights[kind] = {damage, step};
            return true;
        }
        s->fights = true;
        s->fightDamage = damage;
        s->hpStep = step;
        return true;
    }
    if (key == "counter") {
        // Follows the fight line's pattern: a kind at the end sets the damage for that kind, and
        // without one the common counter damage is set.
        uint32_t damage = 0, kind = 0;
        if (!parseWithKind(in, &kind, &damage)) return false;
        (kind != 0 ? s->kindCounters[kind] : s->counterDamage) = damage;
        return true;
    }
    if (key == "respawn") return parseWords(in, &s->respawnBeats) && rest(in).empty();
    if (key == "stamps") {
        std::string a, b;
        uint64_t t2 = 0, t3 = 0;
        if (!(in >> a >> b) || !parseNumber(a, &t2) || !parseNumber(b, &t3)) return false;
        // The counter is shared, so copies of the clock go on from one common count instead of
        // each starting anew. "stamps 5 9" yields 5, 9, 5, 9 and so on.
        auto next = std::make_shared<int>(0);
        s->clock = [t2, t3, next] { return (*next)++ % 2 ? t3 : t2; };
        return true;
    }
    // What is left are the event lines, which all begin with the moment they wait for. An unknown
    // keyword also comes this far and is refused here or in the last branch.
    Event e;
    std::string after;
    if (!(in >> after) || !parseAfter(after, &e.after)) return false;
    if (key == "push") {
        std::string cmd;
        e.kind = Event::Kind::Push;
        // A push may have an empty body, a command with no data; a raw event without bytes is
        // refused below.
        if (!(in >> cmd) || !parseAs(cmd, &e.cmd) || !parseHex(rest(in), &e.body)) return false;
    } else if (key == "raw") {
        e.kind = Event::Kind::Raw;
        if (!parseHex(rest(in), &e.body) || e.body.empty()) return false;
    } else if (key == "downline") {
        std::string reason;
        e.kind = Event::Kind::DownLine;
        if (!(in >> reason) || !parseAs(reason, &e.reason)) return false;
    } else if (key == "close") {
        e.kind = Event::Kind::Close;
    } else {
        return false;
    }
    // Events keep the order of their lines.
    s->events.push_back(std::move(e));
    return true;
}

}  // namespace

bool scenarioNumber(const std::string& word, uint64_t* out) { return parseNumber(word, out); }

// Writes one named field of a record through its descriptor, as text or as a number according to
// the type. The first row with the name is used; false means an unknown name or a number that does
// not fit. The table must describe the very record passed in, because the offset is applied to a
// bare pointer.
bool scenarioSetField(void* record, const ScenarioField* fields, size_t count, const std::string& name,
                      const std::string& value) {
    for (size_t i = 0; i < count; ++i) {
        const ScenarioField& f = fields[i];
        if (name != f.name) continue;
        auto* at = static_cast<uint8_t*>(record) + f.fd.offset;
        // Type 8 is handled as text, bounded by the size of the field; other types are read as
        // unsigned numbers.
        if (f.fd.type == 8) {
            copyText(reinterpret_cast<char*>(at), f.fd.size, value);
            return true;
        }
        uint64_t v = 0;
        // Refuses bits beyond the field: for 2 bytes, 65536 >> 16 is 1 and fails. The size test
        // comes first because shifting a 64-bit value by 64 is undefined.
        if (!parseNumber(value, &v) || (f.fd.size < 8 && v >> (8 * f.fd.size))) return false;
        std::memcpy(at, &v, f.fd.size);  // little-endian host, as the records are
        return true;
    }
    return false;
}
bool scenarioAfter(const std::string& word, int* out) { return parseAfter(word, out); }
std::string scenarioRest(std::istringstream& in) { return rest(in); }

// Gives the place of a wandering unit at a given step, computed from its home each time, so it
// cannot drift away. With home (100, 100) and radius 6, step 0 is (106, 100), step 2 is (100,
// 106), step 8 is (103, 100) and step 16 is (106, 100) again.
MapPoint wanderPoint(MapPoint home, uint32_t radius, uint32_t step) {
    // Eight directions round a square, then round again at half the distance.
    static constexpr int kDx[] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[] = {0, 1, 1, 1, 0, -1, -1, -1};
    // Whole-number halving: with radius 1 the inner round has reach 0 and stays at home.
    const int64_t reach = (step / 8) % 2 ? radius / 2 : radius;
    auto at = [&](uint32_t v, int d) {
        // Signed 64-bit arithmetic lets the sum fall below zero before it is clamped: home 3 with
        // reach 6 to the left is -3 and becomes 1, where unsigned values would wrap to a huge
        // coordinate.
        int64_t p = static_cast<int64_t>(v) + d * reach;
        return static_cast<uint32_t>(std::clamp<int64_t>(p, 1, UINT32_MAX));
    };
    return {at(home.x, kDx[step % 8]), at(home.y, kDy[step % 8])};
}

// Builds a push event from a record in memory, the counterpart of a "push" line with its bytes in
// hex.
Event Event::push(int after, uint16_t cmd, const void* record, const field_desc_s* table, int n) {
    Event e;
    e.after = after;
    e.cmd = cmd;
    std::unique_ptr<buf_s, BufFree> body(buf_calloc(kPacketBodyMax));
    // If the buffer cannot be had or the record does not encode, the event is still returned, with
    // an empty body.
    if (body && enbody(record, table, n, body.get(), 0) >= 0) e.body.assign(body->pos, body->pos + body->size);
    return e;
}

namespace {

// A comment starts at a '#' that begins a word; one inside a word is text (chat markup).
size_t commentStart(const std::string& line) {
    // Goes on past a '#' inside a word: in "a#b #c" the one at 1 follows a letter, so the comment
    // starts at 4.
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return at;
    return std::string::npos;
}

}  // namespace

bool parseScenario(std::string_view text, Scenario* out, std::string* error) {
    // Built up apart from *out, so a scenario that fails leaves the caller's one unchanged.
    Scenario s;
    std::istringstream in{std::string(text)};
    std::string line;
    // Counts blank and comment lines too, so the number in the error matches the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = commentStart(line); hash != std::string::npos) line.erase(hash);
        // Files with CRLF line ends leave a '\r' that would otherwise become part of the last
        // value or name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parseLine(line, &s)) {
            if (error) *error = "scenario line " + std::to_string(number) + " does not parse: " + line;
            return false;
        }
    }
    // Has to wait for the last line, since a bag line further down may name a cell that would
    // otherwise be given out.
    settleWorld(&s.world);
    *out = std::move(s);
    return true;
}

bool loadScenario(const char* path, Scenario* out, std::string* error) {
    int32_t length = 0;
    // The file data is owned here and released with free() after parsing. Its length is passed
    // along, so the text needs no closing zero.
    std::unique_ptr<char, decltype(&std::free)> text(filedata(path, &length), &std::free);
    if (!text) {
        if (error) *error = std::string("cannot read scenario ") + (path ? path : "(none)");
        return false;
    }
    return parseScenario(std::string_view(text.get(), static_cast<size_t>(length)), out, error);
}

}  // namespace standin_game
