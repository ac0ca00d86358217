#pragma once
// Requests of the bag and the character window: sorting the bag, selling goods, learning and
// resetting talents. (Using an item is use_prop_req_s of the bag records; the meridian request is
// acupoint_up_req_s of the player records.)

#include <cstdint>

#include "Common/records/layout.h"

// 0x0203: the server repacks the bag and answers with the whole bag (0xF205).
struct bag_sort_req_s {
    uint32_t player_id;
};
RECORD_SIZE(bag_sort_req_s, 4);
inline constexpr field_desc_s kBagSortReqDesc[] = {
    FD(bag_sort_req_s, player_id),
};

// 0x0403: sell items of a goods.
struct sale_prop_req_s {
    uint32_t count;
    uint32_t goods_id;
    uint32_t player_id;
};
RECORD_SIZE(sale_prop_req_s, 12);
inline constexpr field_desc_s kSalePropReqDesc[] = {
    FD(sale_prop_req_s, count),
    FD(sale_prop_req_s, goods_id),
    FD(sale_prop_req_s, player_id),
};

// 0x0263: raise a talent by one level.
struct talent_learn_req_s {
    uint32_t role_id;
    uint16_t talent_id;
};
RECORD_SIZE(talent_learn_req_s, 8);
RECORD_AT(talent_learn_req_s, talent_id, 4);
inline constexpr field_desc_s kTalentLearnReqDesc[] = {
    FD(talent_learn_req_s, role_id),
    FD(talent_learn_req_s, talent_id),
};

// 0x0264: every talent back to level 0, the points given back.
struct talent_reset_req_s {
    uint32_t role_id;
};
RECORD_SIZE(talent_reset_req_s, 4);
inline constexpr field_desc_s kTalentResetReqDesc[] = {
    FD(talent_reset_req_s, role_id),
};
