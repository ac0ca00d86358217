#pragma once
// Requests of the equipment workshop and the compound window.

#include <cstdint>

#include "Common/records/layout.h"

// 0x0015: the version query the workshop sends when it opens.
struct version_update_req_s {
    uint32_t kind;  // always 1
    char version[8];
};
RECORD_SIZE(version_update_req_s, 12);
inline constexpr field_desc_s kVersionUpdateReqDesc[] = {
    FD(version_update_req_s, kind),
    FD(version_update_req_s, version),
};

// 0x0415: enhance the piece once (mode 0) or again and again (mode 1).
struct eq_enhance_req_s {
    uint8_t mode;
    uint32_t role_id;
    uint32_t equip_id;
};
RECORD_SIZE(eq_enhance_req_s, 12);
RECORD_AT(eq_enhance_req_s, role_id, 4);
inline constexpr field_desc_s kEqEnhanceReqDesc[] = {
    FD(eq_enhance_req_s, mode),
    FD(eq_enhance_req_s, role_id),
    FD(eq_enhance_req_s, equip_id),
};

// 0x0417 upgrade, 0x0418 refine and 0x0419 forge: the piece of the player.
struct eq_piece_req_s {
    uint32_t role_id;
    uint32_t equip_id;
};
using eq_upgrade_req_s = eq_piece_req_s;
using eq_refine_req_s = eq_piece_req_s;
using eq_forge_req_s = eq_piece_req_s;
RECORD_SIZE(eq_piece_req_s, 8);
inline constexpr field_desc_s kEqPieceReqDesc[] = {
    FD(eq_piece_req_s, role_id),
    FD(eq_piece_req_s, equip_id),
};

// 0x0412: a gem of the bag into a socket of the piece.
struct gem_mount_req_s {
    uint16_t hole;  // 1-4
    uint32_t gem_id;
    uint32_t equip_id;
    uint32_t role_id;
};
RECORD_SIZE(gem_mount_req_s, 16);
RECORD_AT(gem_mount_req_s, gem_id, 4);
inline constexpr field_desc_s kGemMountReqDesc[] = {
    FD(gem_mount_req_s, hole),
    FD(gem_mount_req_s, gem_id),
    FD(gem_mount_req_s, equip_id),
    FD(gem_mount_req_s, role_id),
};

// 0x0413: the gem of a socket back into the bag.
struct gem_remove_req_s {
    uint16_t hole;
    uint32_t equip_id;
    uint32_t role_id;
};
RECORD_SIZE(gem_remove_req_s, 12);
RECORD_AT(gem_remove_req_s, equip_id, 4);
inline constexpr field_desc_s kGemRemoveReqDesc[] = {
    FD(gem_remove_req_s, hole),
    FD(gem_remove_req_s, equip_id),
    FD(gem_remove_req_s, role_id),
};

// 0x0411: four pieces of a goods into one of the next grade, `amount` times.
struct prop_compound_req_s {
    uint16_t amount;
    uint32_t goods_id;
    uint32_t player_id;
};
RECORD_SIZE(prop_compound_req_s, 12);
RECORD_AT(prop_compound_req_s, goods_id, 4);
inline constexpr field_desc_s kPropCompoundReqDesc[] = {
    FD(prop_compound_req_s, amount),
    FD(prop_compound_req_s, goods_id),
    FD(prop_compound_req_s, player_id),
};
