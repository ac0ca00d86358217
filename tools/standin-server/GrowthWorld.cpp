/*
 * Turns the pet, job skill and other-player lines of a scenario into a GrowthWorld and answers the
 * client's requests about them. parseGrowthLine fills the scenario's copy, while the WorldModel
 * members work on growth_, skills_, the bag and the player. A request enters through growth(),
 * which decodes the packet by its command and hands the values to one operation; that operation
 * changes the state and returns its answers in sending order. describeGrowthRequest decodes the
 * same wire records, but only to make log text.
 */
#include "GrowthWorld.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/skill.h"
#include "Describe.h"
#include "Scenario.h"
#include "SocialWorld.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// The request records as the client frames them.
struct cultivate_wire_s {
    uint32_t goods_id;
    uint32_t player_id;
    uint8_t fast;
};
// Names the fields in the order the client sends them; decode() walks this table, so a change to
// the record needs the same change here.
constexpr field_desc_s kCultivateWireDesc[] = {FD(cultivate_wire_s, goods_id), FD(cultivate_wire_s, player_id),
                                               FD(cultivate_wire_s, fast)};
struct pet_skill_wire_s {
    uint32_t operation;
    uint32_t book;
    uint32_t player_id;
};
constexpr field_desc_s kPetSkillWireDesc[] = {FD(pet_skill_wire_s, operation), FD(pet_skill_wire_s, book),
                                              FD(pet_skill_wire_s, player_id)};
// Decoded for the log only: growth() answers 0x0277 without looking at the packet.
struct face_wire_s {
    uint8_t operation;
    uint32_t face_id;
    uint32_t player_id;
};
constexpr field_desc_s kFaceWireDesc[] = {FD(face_wire_s, operation), FD(face_wire_s, face_id),
                                          FD(face_wire_s, player_id)};
struct learn_wire_s {
    uint32_t skill_id;
    uint32_t player_id;
};
constexpr field_desc_s kLearnWireDesc[] = {FD(learn_wire_s, skill_id), FD(learn_wire_s, player_id)};
// The player id comes first here, whereas learn_wire_s starts with the skill id. The price is the
// client's own figure and is only logged; upgradeSkill works out its own.
struct upgrade_wire_s {
    uint32_t player_id;
    uint32_t skill_id;
    uint32_t price;
};
constexpr field_desc_s kUpgradeWireDesc[] = {FD(upgrade_wire_s, player_id), FD(upgrade_wire_s, skill_id),
                                             FD(upgrade_wire_s, price)};

// Serves describeGrowthRequest alone, since servesGrowth does not list 0x0323.
struct invite_wire_s {
    uint8_t operation;
    uint32_t role_id;
    uint32_t target_id;
    uint32_t gang_id;
    uint32_t server_id;
};
constexpr field_desc_s kInviteWireDesc[] = {FD(invite_wire_s, operation), FD(invite_wire_s, role_id),
                                            FD(invite_wire_s, target_id), FD(invite_wire_s, gang_id),
                                            FD(invite_wire_s, server_id)};

// Ties a scenario name to one slot of the attributes array, so "hp" writes attributes[3]. One
// table does for pet_record, pet_perc, other_pet and other_perc, because all four fill a
// player_pet_res_s.
#define PET_FIELD(name, i) {name, FDA(player_pet_res_s, attributes, i)}
const ScenarioField kPetFields[] = {
    {"level", FD(player_pet_res_s, level)}, PET_FIELD("attack", 0),      PET_FIELD("defence", 1),
    PET_FIELD("inner_force", 2),            PET_FIELD("hp", 3),          PET_FIELD("crit_resist", 4),
    PET_FIELD("crit", 5),                   PET_FIELD("pierce", 6),      PET_FIELD("hit", 7),
    PET_FIELD("block", 8),                  PET_FIELD("dodge", 9),       {"exp", FD(player_pet_res_s, exp)},
    {"exp_next", FD(player_pet_res_s, exp_next)}, {"goods_id", FD(player_pet_res_s, goods_id)},
    {"face_id", FD(player_pet_res_s, face_id)},
};
#undef PET_FIELD

// The same for the role record's values array, where "hp" is slot 6, not 3 as in the pet table.
// The names in these tables are scenario keywords, so renaming one stops existing scenario lines
// from parsing.
#define ROLE_VALUE(name, i) {name, FDA(show_role_res_s, values, i)}
const ScenarioField kRoleFields[] = {
    {"sex", FD(show_role_res_s, unknown0)},   {"school", FD(show_role_res_s, unknown2)},
    {"level", FD(show_role_res_s, unknown4)}, ROLE_VALUE("combat_power", 0), ROLE_VALUE("attack", 1),
    ROLE_VALUE("defence", 2),                 ROLE_VALUE("mp_max", 3),       ROLE_VALUE("mp", 4),
    ROLE_VALUE("hp_max", 5),                  ROLE_VALUE("hp", 6),           ROLE_VALUE("crit_resist", 7),
    ROLE_VALUE("crit", 8),                    ROLE_VALUE("pierce", 9),       ROLE_VALUE("hit", 10),
    ROLE_VALUE("block", 11),                  ROLE_VALUE("dodge", 12),
    {"title", FD(show_role_res_s, text100)},  {"gang_name", FD(show_role_res_s, text132)},
    {"role_name", FD(show_role_res_s, text196)},
};
#undef ROLE_VALUE

// Reads the field name as one word and takes the whole rest of the line as its value, which lets a
// title or a role name contain blanks. An unknown name or a value that does not fit gives false.
template <size_t N>
bool setNamed(void* record, const ScenarioField (&fields)[N], std::istringstream& in) {
    std::string name;
    return (in >> name) && scenarioSetField(record, fields, N, name, scenarioRest(in));
}

// Reads exactly as many numbers as there are outputs; a missing word or an extra one makes the
// line fail. Outputs before the bad word are already written by then, so callers fill a local
// record and keep it only on success.
template <class... T>
bool numbers(std::istringstream& in, T*... out) {
    bool ok = true;
    auto one = [&](auto* field) {
        std::string word;
        uint64_t v = 0;
        using Field = std::remove_reference_t<decltype(*field)>;
        // The limit follows the output's own type: for a uint16_t, 65535 passes and 65536 fails.
        // Once ok is false the remaining outputs read nothing and stay as they were.
        ok = ok && (in >> word) && scenarioNumber(word, &v) && v <= std::numeric_limits<Field>::max();
        if (ok) *field = static_cast<Field>(v);
    };
    (one(out), ...);
    return ok && scenarioRest(in).empty();
}

// Handles the four keywords that begin with a role id. Lines with the same id build up one player,
// in whatever order they come.
bool parseOther(const std::string& key, std::istringstream& in, GrowthWorld* w) {
    std::string word;
    uint64_t id = 0;
    if (!(in >> word) || !scenarioNumber(word, &id) || id > UINT32_MAX) return false;
    // The first mention of an id creates the player with zero records, so a player given only a
    // pet still has an empty role and no equipment.
    OtherPlayer& other = w->others[static_cast<uint32_t>(id)];
    if (key == "other") return setNamed(&other.role, kRoleFields, in);
    if (key == "other_pet") return setNamed(&other.pet, kPetFields, in);
    if (key == "other_perc") return setNamed(&other.perc, kPetFields, in);
    // Only other_equip is left at this point, as parseGrowthLine passes no other keyword. Each
    // such line adds a piece, and 0xF282 lists them in line order.
    OtherPiece piece;
    if (!numbers(in, &piece.equip_id, &piece.quality, &piece.enhance)) return false;
    other.equipment.push_back(piece);
    return true;
}

std::string num(uint64_t v) { return std::to_string(v); }

}  // namespace

bool parseGrowthLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    GrowthWorld& w = s->growth;
    if (key == "pet_record") {
        // Marks the record as named by the scenario; growthOnEntry tests this flag as well as
        // hasPerc.
        w.hasPetRecord = true;
        *ok = setNamed(&w.pet, kPetFields, in);
    } else if (key == "pet_perc") {
        w.hasPerc = true;
        *ok = setNamed(&w.perc, kPetFields, in);
    } else if (key == "pet_skill") {
        // The slot joins the list only when its line parsed whole. Line order matters, because
        // petSkillOp picks the first slot that suits.
        pet_skill_res_s slot{};
        *ok = numbers(in, &slot.state, &slot.attribute, &slot.book_goods_id);
        if (*ok) w.slots.push_back(slot);
    } else if (key == "pet_face") {
        pet_facade_s face{};
        *ok = numbers(in, &face.face_id, &face.fragments_needed, &face.fragments_owned);
        if (*ok) w.faces.push_back(face);
    } else if (key == "pet_crit") {
        *ok = numbers(in, &w.crit);
    } else if (key == "other" || key == "other_equip" || key == "other_pet" || key == "other_perc") {
        *ok = parseOther(key, in, &w);
    } else {
        // Leaves *ok and the stream alone, so that parseLine can offer the same line to the next
        // parser.
        return false;
    }
    return true;
}

// A packet that does not decode leaves the switch and gives the same empty text as an unknown
// command.
std::string describeGrowthRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    switch (cmd) {
        case 0x0274:
        case 0x0275: {
            cultivate_wire_s r{};
            if (!decode(packet, length, kCultivateWireDesc, &r)) break;
            return "goods_id=" + num(r.goods_id) + " player_id=" + num(r.player_id) + " fast=" + num(r.fast);
        }
        case 0x0276: {
            pet_skill_wire_s r{};
            if (!decode(packet, length, kPetSkillWireDesc, &r)) break;
            return "operation=" + num(r.operation) + " book=" + num(r.book) + " player_id=" + num(r.player_id);
        }
        case 0x0277: {
            face_wire_s r{};
            if (!decode(packet, length, kFaceWireDesc, &r)) break;
            return "operation=" + num(r.operation) + " face_id=" + num(r.face_id) + " player_id=" + num(r.player_id);
        }
        case 0x0280:
        case 0x0282:
        case 0x0286:
        case 0x0287: {
            role_wire_s r{};
            if (!decode(packet, length, kRoleWireDesc, &r)) break;
            return "role_id=" + num(r.role_id);
        }
        case 0x0221: {
            learn_wire_s r{};
            if (!decode(packet, length, kLearnWireDesc, &r)) break;
            return "skill_id=" + num(r.skill_id) + " player_id=" + num(r.player_id);
        }
        case 0x0222: {
            upgrade_wire_s r{};
            if (!decode(packet, length, kUpgradeWireDesc, &r)) break;
            return "player_id=" + num(r.player_id) + " skill_id=" + num(r.skill_id) + " price=" + num(r.price);
        }
        case 0x0323: {
            invite_wire_s r{};
            if (!decode(packet, length, kInviteWireDesc, &r)) break;
            return "operation=" + num(r.operation) + " role_id=" + num(r.role_id) + " target_id=" + num(r.target_id) +
                   " gang_id=" + num(r.gang_id) + " server_id=" + num(r.server_id);
        }
        default: break;
    }
    return {};
}

// --- the world model's answers ---

bool WorldModel::servesGrowth(uint16_t cmd) {
    // Keep this list in step with the switch in growth(): a command added here without a case
    // there falls into its default and is answered as a request about another player.
    switch (cmd) {
        case 0x0274:
        case 0x0275:
        case 0x0276:
        case 0x0277:
        case 0x0280:
        case 0x0282:
        case 0x0286:
        case 0x0287:
        case 0x0221:
        case 0x0222: return true;
        default: return false;
    }
}

// Collects the pushes for entering the world. Empty slot and appearance lists are left out
// altogether instead of being sent as empty records.
std::vector<Answer> WorldModel::growthOnEntry() const {
    std::vector<Answer> out;
    // A pet_record line alone is enough to send the comprehension, which is then a zero record at
    // level 0.
    if (growth_.hasPerc || growth_.hasPetRecord)
        out.push_back(answerOf(0xF271, growth_.perc, kPlayerPetResDesc, "comprehension level " + num(growth_.perc.level)));
    if (!growth_.slots.empty()) out.push_back(petSlots());
    if (!growth_.faces.empty())
        out.push_back(answerOf(0xF273, growth_.faces, kPetFacadeDesc, num(growth_.faces.size()) + " appearances"));
    return out;
}

// Sends the full slot list; petSkillOp uses it too, so a change to one slot resends them all.
Answer WorldModel::petSlots() const {
    return answerOf(0xF272, growth_.slots, kPetSkillResDesc, num(growth_.slots.size()) + " skill slots");
}

// Shared by the two pet records, which differ only in the source and the command: 0xF271 for the
// comprehension, 0xF270 for the pet itself.
Answer WorldModel::petRecord(bool comprehension) const {
    const player_pet_res_s& r = comprehension ? growth_.perc : growth_.pet;
    return answerOf(comprehension ? 0xF271 : 0xF270, r, kPlayerPetResDesc,
                    "level=" + num(r.level) + " exp=" + num(r.exp) + "/" + num(r.exp_next));
}

// Takes one of the goods from the first stack holding it: its 0xF207, or nothing when there is none.
bool WorldModel::takeOne(uint32_t goodsId, std::vector<Answer>* out) {
    for (size_t i = 0; i < world_.bag.size(); ++i) {
        // Stacks with count 0 are passed over, which also keeps the subtraction below from
        // wrapping round to 65535.
        if (world_.bag[i].goods_id != goodsId || world_.bag[i].count == 0) continue;
        // The copy is made before take() touches the bag, so the answer does not depend on what
        // row i holds afterwards. A stack of 1 is reported with count 0.
        bag_goods_s after = world_.bag[i];
        after.count = static_cast<uint16_t>(after.count - 1);
        take(i, 1);
        out->push_back(goodsChange(after));
        return true;
    }
    return false;
}

// Feeds the pet or raises its comprehension; both follow the same rules on their own record. With
// exp 95, exp_next 100 and crit 2, the gain is 20, the sum 115 reaches the need, and the answer is
// result 2 with exp 15 and the level one higher.
std::vector<Answer> WorldModel::cultivate(bool comprehension, uint32_t goodsId) {
    player_pet_res_s& r = comprehension ? growth_.perc : growth_.pet;
    const uint16_t answerCmd = comprehension ? 0xF275 : 0xF274;
    std::vector<Answer> out;
    // Starts out as the refusal: result 1, experience unchanged, crit 1. It is sent like this when
    // the scenario makes the command fail or the item is not in the bag.
    pet_result_res_s res{1, r.exp, 1};
    // The failure test stands before takeOne, so a forced failure costs no item.
    if (!failing(comprehension ? 0x0275 : 0x0274) && takeOne(goodsId, &out)) {
        res.crit = growth_.crit;
        r.exp += 10 * growth_.crit;
        res.result = 0;
        // A need of 0 means no level can be gained. One request gives at most one level, and
        // exp_next itself stays the same: exp 0, need 50 and crit 20 leave 150 and one level more.
        if (r.exp_next != 0 && r.exp >= r.exp_next) {
            r.exp -= r.exp_next;
            ++r.level;
            res.result = 2;
        }
        res.exp = r.exp;
    }
    out.push_back(answerOf(answerCmd, res, kPetResultResDesc,
                           "result=" + num(res.result) + " exp=" + num(res.exp) + " crit=" + num(res.crit)));
    // The full record follows the result only on a level gain, since the result record carries no
    // level.
    if (res.result == 2) out.push_back(petRecord(comprehension));
    return out;
}

// Slot states as used here: 0 is locked, 1 is open and empty, above 1 holds a skill. Operation 3
// moves a slot from 0 to 1, operation 2 from 1 to 2, and operation 1 from above 1 back to 1.
std::vector<Answer> WorldModel::petSkillOp(uint32_t operation, uint32_t book) {
    auto first = [&](auto test) {
        return std::find_if(growth_.slots.begin(), growth_.slots.end(), test);
    };
    // The end iterator stands for "no slot"; an operation other than 1, 2 or 3 keeps it and so
    // gets result 1.
    auto slot = growth_.slots.end();
    if (operation == 3) slot = first([](const pet_skill_res_s& s) { return s.state == 0; });
    if (operation == 1) slot = first([](const pet_skill_res_s& s) { return s.state > 1; });
    if (operation == 2) slot = first([](const pet_skill_res_s& s) { return s.state == 1; });
    std::vector<Answer> out;
    // takeOne runs only after an empty slot was found, so the book stays in the bag when there is
    // nowhere to put it.
    const bool done = slot != growth_.slots.end() && (operation != 2 || takeOne(book, &out));
    wash_skill_res_s res{static_cast<uint8_t>(done ? 0 : 1), static_cast<uint8_t>(operation)};
    out.push_back(answerOf(0xF276, res, kWashSkillResDesc, "result=" + num(res.result) + " operation=" + num(operation)));
    // Must come before the lines below, because slot may be the end iterator here.
    if (!done) return out;
    slot->state = operation == 2 ? 2 : 1;
    slot->book_goods_id = operation == 2 ? book : 0;
    out.push_back(petSlots());
    return out;
}

std::vector<Answer> WorldModel::otherPlayer(uint16_t cmd, uint32_t roleId) const {
    // Looks the id up without creating an entry; an unknown role is answered from the zero record
    // "none".
    auto it = growth_.others.find(roleId);
    const OtherPlayer none{};
    const OtherPlayer& other = it == growth_.others.end() ? none : it->second;
    const std::string who = "role " + num(roleId);
    switch (cmd) {
        case 0x0280: return {answerOf(0xF280, other.role, kShowRoleResDesc, who)};
        case 0x0282: {
            std::vector<player_equip_res_s> pieces;
            for (const OtherPiece& p : other.equipment) {
                // Only the three values the scenario names are set; pieceRecord makes the full
                // equipment record from them.
                World::Piece piece;
                piece.equip_id = p.equip_id;
                piece.quality = p.quality;
                piece.enhance = p.enhance;
                pieces.push_back(pieceRecord(piece));
            }
            return {answerOf(0xF282, pieces, kPlayerEquipResDesc, who + ": " + num(pieces.size()) + " pieces")};
        }
        case 0x0286: return {answerOf(0xF286, other.pet, kPlayerPetResDesc, who + " pet")};
        default: return {answerOf(0xF287, other.perc, kPlayerPetResDesc, who + " pet comprehension")};
    }
}

Answer WorldModel::skillList() const {
    return answerOf(0xF220, skills_, kSkillResDesc, num(skills_.size()) + " skills");
}

std::vector<Answer> WorldModel::learnSkill(uint32_t skillId, const player_subset& player) {
    auto it = std::find_if(skills_.begin(), skills_.end(), [&](const skill_res_s& s) { return s.sk_id == skillId; });
    // The end test must precede the base level test, which reads the row. With base level 10, a
    // player of level 9 is refused and one of level 10 may learn.
    const bool allowed = !failing(0x0221) && it != skills_.end() && player.level >= it->base_level;
    learn_skill_res_s res{static_cast<uint8_t>(allowed ? 0 : 1), skillId};
    std::vector<Answer> out;
    if (allowed) {
        it->learnt = 1;
        it->level = 1;
        out.push_back(skillList());
    }
    out.push_back(answerOf(0xF221, res, kLearnSkillResDesc, "result=" + num(res.result) + " skill=" + num(skillId)));
    return out;
}

// Charges the player and raises the skill by one level. With a table price of 100 and the skill at
// level 3 the cost is 100 x 4 = 400, so 1000 silver becomes 600 and the level 4.
std::vector<Answer> WorldModel::upgradeSkill(uint32_t skillId, player_subset* player) {
    auto it = std::find_if(skills_.begin(), skills_.end(), [&](const skill_res_s& s) { return s.sk_id == skillId; });
    // Stays all zero unless the upgrade goes through, and that zero row is the refusal the client
    // gets.
    skill_res_s row{};
    std::vector<Answer> out;
    if (it != skills_.end() && !failing(0x0222)) {
        // Multiplied in 64 bits, so a high price times the level does not wrap before it is
        // compared with the silver.
        const uint64_t price = static_cast<uint64_t>(cellInt(skillPrices_, skillId, "skill_tmoney")) * (it->level + 1u);
        if (player->bag_silver >= price) {
            player->bag_silver = static_cast<uint32_t>(player->bag_silver - price);
            ++it->level;
            // Copied after the increment, so that 0xF222 shows the new level.
            row = *it;
            // The money record carries both currencies, so the unchanged yuanbao is filled in as
            // well and not sent as 0.
            update_money_res_s money{};
            money.silver = player->bag_silver;
            money.yuanbao = player->bag_yuanbao;
            out.push_back(answerOf(0xF208, money, kUpdateMoneyResDesc, "silver=" + num(money.silver)));
        }
    }
    out.push_back(answerOf(0xF222, row, kSkillResDesc, "skill=" + num(row.sk_id) + " level=" + num(row.level)));
    return out;
}

// Entry point for the commands servesGrowth accepts. A packet that does not decode gets no answer
// at all and changes nothing.
std::vector<Answer> WorldModel::growth(uint16_t cmd, const uint8_t* packet, size_t length, player_subset* player) {
    switch (cmd) {
        case 0x0274:
        case 0x0275: {
            cultivate_wire_s r{};
            if (!decode(packet, length, kCultivateWireDesc, &r)) return {};
            return cultivate(cmd == 0x0275, r.goods_id);
        }
        case 0x0276: {
            pet_skill_wire_s r{};
            if (!decode(packet, length, kPetSkillWireDesc, &r)) return {};
            return petSkillOp(r.operation, r.book);
        }
        case 0x0277:
            return {answerOf(0xF277, replace_pet_face_res_s{0}, kReplacePetFaceResDesc, "result=0")};
        case 0x0221: {
            learn_wire_s r{};
            if (!decode(packet, length, kLearnWireDesc, &r)) return {};
            return learnSkill(r.skill_id, *player);
        }
        case 0x0222: {
            upgrade_wire_s r{};
            if (!decode(packet, length, kUpgradeWireDesc, &r)) return {};
            return upgradeSkill(r.skill_id, player);
        }
        // Takes the four commands that carry just a role id: 0x0280, 0x0282, 0x0286 and 0x0287.
        default: {
            role_wire_s r{};
            if (!decode(packet, length, kRoleWireDesc, &r)) return {};
            return otherPlayer(cmd, r.role_id);
        }
    }
}

}  // namespace standin_game
