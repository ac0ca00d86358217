/*
 * Lays out equipment records with fixed-width fields and pairs each with a table of its fields in
 * declaration order. player_equip_res_s is the central one: it holds the state of one piece, and
 * the enhance, refine, upgrade and forge answers carry new values for such a piece. Upgrade and
 * forge answers pick the piece by key, the enhance answer by equip_id. An attributes index means
 * the same slot in the piece and in these answers, so reordering the slots in one record breaks
 * the others. The gem, punch and compound answers start with a result code instead of a piece's
 * state.
 */
#pragma once
// The player's equipment and the equipment workshop's answers.

#include <cstdint>

#include "Common/records/layout.h"

// One piece of the player's equipment (list element of 0xF201).
struct player_equip_res_s {
    uint16_t unknown0;
    uint16_t quality;
    uint16_t key;  // the upgrade and forge answers find the piece by it
    uint16_t unknown6;
    uint16_t inten_level;
    uint16_t refine_level;
    // Byte offset 52 is index (52 - 12) / 4 = 10, so the socket marks are attributes[10] to
    // attributes[13]. The enhance and refine answers carry indexes 0 to 9 and so leave the marks
    // alone.
    uint32_t attributes[14];  // 52, 56, 60, 64 are the socket marks
    uint32_t equip_id;        // row of equipBase_new; the enhance answer finds the piece by it
    uint32_t e_unique_id;
};
// Six 16-bit fields take 12 bytes, the attributes 56 and the two ids 8: 76 with no padding. A
// single 16-bit field added before the array would bring in two padding bytes and shift what
// follows by four.
RECORD_SIZE(player_equip_res_s, 76);
RECORD_AT(player_equip_res_s, key, 4);
RECORD_AT(player_equip_res_s, inten_level, 8);
RECORD_AT(player_equip_res_s, refine_level, 10);
RECORD_AT(player_equip_res_s, attributes, 12);
RECORD_AT(player_equip_res_s, equip_id, 68);
RECORD_AT(player_equip_res_s, e_unique_id, 72);
// Works for a record only if its array is called attributes. It is undefined again at the end of
// the header, so the short name does not leak into including files.
#define EQUIP_ATTR(R, i) FDA(R, attributes, i)
// Array elements are listed one by one, giving 6 + 14 + 2 = 22 entries. A new field needs its own
// entry here, in the same position as in the struct.
inline constexpr field_desc_s kPlayerEquipResDesc[] = {
    FD(player_equip_res_s, unknown0),     FD(player_equip_res_s, quality),
    FD(player_equip_res_s, key),          FD(player_equip_res_s, unknown6),
    FD(player_equip_res_s, inten_level),  FD(player_equip_res_s, refine_level),
    EQUIP_ATTR(player_equip_res_s, 0),    EQUIP_ATTR(player_equip_res_s, 1),
    EQUIP_ATTR(player_equip_res_s, 2),    EQUIP_ATTR(player_equip_res_s, 3),
    EQUIP_ATTR(player_equip_res_s, 4),    EQUIP_ATTR(player_equip_res_s, 5),
    EQUIP_ATTR(player_equip_res_s, 6),    EQUIP_ATTR(player_equip_res_s, 7),
    EQUIP_ATTR(player_equip_res_s, 8),    EQUIP_ATTR(player_equip_res_s, 9),
    EQUIP_ATTR(player_equip_res_s, 10),   EQUIP_ATTR(player_equip_res_s, 11),
    EQUIP_ATTR(player_equip_res_s, 12),   EQUIP_ATTR(player_equip_res_s, 13),
    FD(player_equip_res_s, equip_id),     FD(player_equip_res_s, e_unique_id),
};

// 0xF202: wearing or taking off equipment.
struct arms_equip_res_s {
    uint16_t unknown0;
    uint16_t unknown2;
    uint32_t unknown4;
    uint32_t role_combat;
    uint32_t unknown12;
    uint32_t unknown16;
    uint32_t unknown20;
    uint32_t unknown24;
};
// Two 16-bit fields and six 32-bit ones: 4 + 24 = 28, without padding.
RECORD_SIZE(arms_equip_res_s, 28);
RECORD_AT(arms_equip_res_s, role_combat, 8);
inline constexpr field_desc_s kArmsEquipResDesc[] = {
    FD(arms_equip_res_s, unknown0),  FD(arms_equip_res_s, unknown2),
    FD(arms_equip_res_s, unknown4),  FD(arms_equip_res_s, role_combat),
    FD(arms_equip_res_s, unknown12), FD(arms_equip_res_s, unknown16),
    FD(arms_equip_res_s, unknown20), FD(arms_equip_res_s, unknown24),
};

// Request 0x0202: wear a piece of equipment (the new-function popup's equipment).
struct arms_equip_req_s {
    uint32_t role_id;
    uint32_t equip_id;
};
RECORD_SIZE(arms_equip_req_s, 8);
RECORD_AT(arms_equip_req_s, equip_id, 4);
inline constexpr field_desc_s kArmsEquipReqDesc[] = {
    FD(arms_equip_req_s, role_id),
    FD(arms_equip_req_s, equip_id),
};

// 0xF415: the value at attributes[i] goes to the piece's attributes[i].
struct eq_intensify_res_s {
    uint16_t result;
    uint16_t e_inten_level;
    // Four elements fewer than the piece has, so a copy loop must be bounded by this array and not
    // by the piece's 14.
    uint32_t attributes[10];
    uint32_t equip_uid;  // matched against player_equip_res_s::equip_id
};
RECORD_SIZE(eq_intensify_res_s, 48);
RECORD_AT(eq_intensify_res_s, attributes, 4);
RECORD_AT(eq_intensify_res_s, equip_uid, 44);
inline constexpr field_desc_s kEqIntensifyResDesc[] = {
    FD(eq_intensify_res_s, result),    FD(eq_intensify_res_s, e_inten_level),
    EQUIP_ATTR(eq_intensify_res_s, 0), EQUIP_ATTR(eq_intensify_res_s, 1),
    EQUIP_ATTR(eq_intensify_res_s, 2), EQUIP_ATTR(eq_intensify_res_s, 3),
    EQUIP_ATTR(eq_intensify_res_s, 4), EQUIP_ATTR(eq_intensify_res_s, 5),
    EQUIP_ATTR(eq_intensify_res_s, 6), EQUIP_ATTR(eq_intensify_res_s, 7),
    EQUIP_ATTR(eq_intensify_res_s, 8), EQUIP_ATTR(eq_intensify_res_s, 9),
    FD(eq_intensify_res_s, equip_uid),
};

// 0xF416, 0xF417 (upgrade) and 0xF419 (forge): the new state of the piece.
struct eq_up_res_s {
    // The piece has one more 16-bit field in front, so these five header fields sit two bytes
    // earlier here than there. Copy them by name; a block copy from offset 0 would put quality
    // into the piece's unknown0.
    uint16_t quality;      // -> piece u16 at 2
    uint16_t key;          // the piece whose key equals it
    uint16_t unknown4;     // -> piece u16 at 6
    uint16_t inten_level;  // -> piece u16 at 8
    uint16_t refine_level; // -> piece u16 at 10
    // The header ends at byte 10 and alignment adds two bytes, so the array starts at 12 as it
    // does in the piece. From here to equip_id at 68 the offsets of both records agree.
    uint32_t attributes[14];
    uint32_t equip_id;
};
using eq_forge_res_s = eq_up_res_s;
RECORD_SIZE(eq_up_res_s, 72);
RECORD_AT(eq_up_res_s, refine_level, 8);
RECORD_AT(eq_up_res_s, attributes, 12);
RECORD_AT(eq_up_res_s, equip_id, 68);
inline constexpr field_desc_s kEqUpResDesc[] = {
    FD(eq_up_res_s, quality),       FD(eq_up_res_s, key),         FD(eq_up_res_s, unknown4),
    FD(eq_up_res_s, inten_level),   FD(eq_up_res_s, refine_level),
    EQUIP_ATTR(eq_up_res_s, 0),     EQUIP_ATTR(eq_up_res_s, 1),   EQUIP_ATTR(eq_up_res_s, 2),
    EQUIP_ATTR(eq_up_res_s, 3),     EQUIP_ATTR(eq_up_res_s, 4),   EQUIP_ATTR(eq_up_res_s, 5),
    EQUIP_ATTR(eq_up_res_s, 6),     EQUIP_ATTR(eq_up_res_s, 7),   EQUIP_ATTR(eq_up_res_s, 8),
    EQUIP_ATTR(eq_up_res_s, 9),     EQUIP_ATTR(eq_up_res_s, 10),  EQUIP_ATTR(eq_up_res_s, 11),
    EQUIP_ATTR(eq_up_res_s, 12),    EQUIP_ATTR(eq_up_res_s, 13),  FD(eq_up_res_s, equip_id),
};
// A reference keeps the array type, so the bound stays visible, which a pointer would lose. The 20
// is 5 header fields + 14 attributes + equip_id; it must change with the table or this line stops
// compiling.
inline constexpr const field_desc_s (&kEqForgeResDesc)[20] = kEqUpResDesc;

// 0xF418: the value at attributes[i] goes to the piece's attributes[i], as in the enhance answer.
struct equip_refine_res_s {
    // Check this before copying anything into the piece.
    uint16_t result;  // 1: nothing done
    uint16_t refine_level;
    uint32_t attributes[10];
    uint32_t equip_id;
};
// 2 + 2 + 40 + 4 = 48, the same offsets as the enhance answer, though the level here is the refine
// level.
RECORD_SIZE(equip_refine_res_s, 48);
RECORD_AT(equip_refine_res_s, attributes, 4);
RECORD_AT(equip_refine_res_s, equip_id, 44);
inline constexpr field_desc_s kEquipRefineResDesc[] = {
    FD(equip_refine_res_s, result),    FD(equip_refine_res_s, refine_level),
    EQUIP_ATTR(equip_refine_res_s, 0), EQUIP_ATTR(equip_refine_res_s, 1),
    EQUIP_ATTR(equip_refine_res_s, 2), EQUIP_ATTR(equip_refine_res_s, 3),
    EQUIP_ATTR(equip_refine_res_s, 4), EQUIP_ATTR(equip_refine_res_s, 5),
    EQUIP_ATTR(equip_refine_res_s, 6), EQUIP_ATTR(equip_refine_res_s, 7),
    EQUIP_ATTR(equip_refine_res_s, 8), EQUIP_ATTR(equip_refine_res_s, 9),
    FD(equip_refine_res_s, equip_id),
};

// 0xF412.
struct gemmounting_res_s {
    // Zero means failure here, while in the compound answer zero means success; the result codes
    // do not share one convention.
    uint8_t result;  // 0: not mounted
    // Counts from one, so subtract one before using it as an array index. One padding byte after
    // result puts it at offset 2.
    uint16_t hole;   // 1-4
    uint32_t gem_id;
    uint32_t equip_id;
    uint32_t unknown12;
    uint32_t combat_power;
};
RECORD_SIZE(gemmounting_res_s, 20);
RECORD_AT(gemmounting_res_s, hole, 2);
RECORD_AT(gemmounting_res_s, combat_power, 16);
inline constexpr field_desc_s kGemMountingResDesc[] = {
    FD(gemmounting_res_s, result),   FD(gemmounting_res_s, hole),
    FD(gemmounting_res_s, gem_id),   FD(gemmounting_res_s, equip_id),
    FD(gemmounting_res_s, unknown12), FD(gemmounting_res_s, combat_power),
};

// 0xF413.
struct gem_remove_res_s {
    // Followed by one padding byte, as in the mounting answer.
    uint8_t result;
    uint16_t hole;  // 1-4
    // There is no gem id in this record, so equip_id and the fields after it lie four bytes
    // earlier than in the mounting answer; the two layouts are not interchangeable.
    uint32_t equip_id;
    uint32_t unknown8;
    uint32_t combat_power;
};
RECORD_SIZE(gem_remove_res_s, 16);
RECORD_AT(gem_remove_res_s, hole, 2);
RECORD_AT(gem_remove_res_s, combat_power, 12);
inline constexpr field_desc_s kGemRemoveResDesc[] = {
    FD(gem_remove_res_s, result),   FD(gem_remove_res_s, hole),
    FD(gem_remove_res_s, equip_id), FD(gem_remove_res_s, unknown8),
    FD(gem_remove_res_s, combat_power),
};

// 0xF414.
struct eq_punch_res_s {
    uint16_t result;
    uint16_t unknown2;
    uint32_t unknown4;
    uint32_t unknown8;
};
// 2 + 2 + 4 + 4 = 12, so no padding is involved.
RECORD_SIZE(eq_punch_res_s, 12);
inline constexpr field_desc_s kEqPunchResDesc[] = {
    FD(eq_punch_res_s, result),   FD(eq_punch_res_s, unknown2),
    FD(eq_punch_res_s, unknown4), FD(eq_punch_res_s, unknown8),
};

// 0xF411.
struct prop_compound_res_s {
    uint16_t result;  // 0: success
    uint32_t goods_id;  // what was made
    // A balance and not a price: it replaces the stored amount and must not be subtracted from it.
    uint32_t silver;    // the player's silver after the compound
};
RECORD_SIZE(prop_compound_res_s, 12);
// Two padding bytes follow the 16-bit result, which puts goods_id at 4 and silver at 8.
RECORD_AT(prop_compound_res_s, goods_id, 4);
inline constexpr field_desc_s kPropCompoundResDesc[] = {
    FD(prop_compound_res_s, result),
    FD(prop_compound_res_s, goods_id),
    FD(prop_compound_res_s, silver),
};

#undef EQUIP_ATTR
