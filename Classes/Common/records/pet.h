#pragma once
// Pet records: attributes and perception, skills, appearances, feed and raise results.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF270 (attributes) and 0xF271 (perception): same layout.
struct player_pet_res_s {
    uint16_t level;          // above 100: the player has no pet
    uint32_t attributes[10];
    uint32_t exp;
    uint32_t exp_next;
    uint32_t goods_id;       // feeding or raising item
    uint32_t face_id;        // appearance id
};
RECORD_SIZE(player_pet_res_s, 60);
RECORD_AT(player_pet_res_s, attributes, 4);
RECORD_AT(player_pet_res_s, face_id, 56);
inline constexpr field_desc_s kPlayerPetResDesc[] = {
    FD(player_pet_res_s, level),
    FDA(player_pet_res_s, attributes, 0), FDA(player_pet_res_s, attributes, 1),
    FDA(player_pet_res_s, attributes, 2), FDA(player_pet_res_s, attributes, 3),
    FDA(player_pet_res_s, attributes, 4), FDA(player_pet_res_s, attributes, 5),
    FDA(player_pet_res_s, attributes, 6), FDA(player_pet_res_s, attributes, 7),
    FDA(player_pet_res_s, attributes, 8), FDA(player_pet_res_s, attributes, 9),
    FD(player_pet_res_s, exp),      FD(player_pet_res_s, exp_next),
    FD(player_pet_res_s, goods_id), FD(player_pet_res_s, face_id),
};

// One pet skill slot (list element of 0xF272). The percentage is not on the wire.
struct pet_skill_res_s {
    uint8_t state;  // 0 locked, 1 empty, other holds a skill
    uint16_t unknown2;
    uint32_t attribute;
    uint32_t percent;
    uint32_t book_goods_id;
};
RECORD_SIZE(pet_skill_res_s, 16);
RECORD_AT(pet_skill_res_s, book_goods_id, 12);
inline constexpr field_desc_s kPetSkillResDesc[] = {
    FD(pet_skill_res_s, state),
    FD(pet_skill_res_s, unknown2),
    FD(pet_skill_res_s, attribute),
    FD(pet_skill_res_s, book_goods_id),
};

// One pet appearance (list element of 0xF273).
struct pet_facade_s {
    uint32_t face_id;
    uint32_t fragments_needed;
    uint32_t fragments_owned;
};
RECORD_SIZE(pet_facade_s, 12);
inline constexpr field_desc_s kPetFacadeDesc[] = {
    FD(pet_facade_s, face_id),
    FD(pet_facade_s, fragments_needed),
    FD(pet_facade_s, fragments_owned),
};

// 0xF274 (feed) and 0xF275 (raise).
struct pet_result_res_s {
    uint8_t result;  // 0 done, 2 done and a level up, other failed
    uint32_t exp;    // the experience now
    uint32_t crit;   // the crit multiple: 2, 5 or 10
};
RECORD_SIZE(pet_result_res_s, 12);
inline constexpr field_desc_s kPetResultResDesc[] = {
    FD(pet_result_res_s, result),
    FD(pet_result_res_s, exp),
    FD(pet_result_res_s, crit),
};

// 0xF276.
struct wash_skill_res_s {
    uint8_t result;     // 0 success
    uint8_t operation;  // as requested
};
RECORD_SIZE(wash_skill_res_s, 2);
inline constexpr field_desc_s kWashSkillResDesc[] = {
    FD(wash_skill_res_s, result),
    FD(wash_skill_res_s, operation),
};

// 0xF277: pet appearance answer.
struct replace_pet_face_res_s {
    uint8_t result;
};
inline constexpr field_desc_s kReplacePetFaceResDesc[] = {
    FD(replace_pet_face_res_s, result),
};

// 0x0274 feed, 0x0275 raise: one feeding or raising item spent.
struct pet_cultivate_req_s {
    uint32_t goods_id;
    uint32_t player_id;
    uint8_t fast;  // 1 fast (VIP), 0 normal
};
RECORD_SIZE(pet_cultivate_req_s, 12);
RECORD_AT(pet_cultivate_req_s, fast, 8);
inline constexpr field_desc_s kPetCultivateReqDesc[] = {
    FD(pet_cultivate_req_s, goods_id),
    FD(pet_cultivate_req_s, player_id),
    FD(pet_cultivate_req_s, fast),
};

// 0x0276: a pet skill slot's operation.
struct pet_skill_op_req_s {
    uint32_t operation;  // 1 forget, 2 learn a book, 3 unlock
    uint32_t book_goods_id;
    uint32_t player_id;
};
RECORD_SIZE(pet_skill_op_req_s, 12);
inline constexpr field_desc_s kPetSkillOpReqDesc[] = {
    FD(pet_skill_op_req_s, operation),
    FD(pet_skill_op_req_s, book_goods_id),
    FD(pet_skill_op_req_s, player_id),
};

// 0x0277: the pet takes another appearance.
struct pet_face_replace_req_s {
    uint8_t operation;  // always 2
    uint32_t face_id;
    uint32_t player_id;
};
RECORD_SIZE(pet_face_replace_req_s, 12);
RECORD_AT(pet_face_replace_req_s, face_id, 4);
inline constexpr field_desc_s kPetFaceReplaceReqDesc[] = {
    FD(pet_face_replace_req_s, operation),
    FD(pet_face_replace_req_s, face_id),
    FD(pet_face_replace_req_s, player_id),
};
