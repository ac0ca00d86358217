#pragma once
// Reply handlers of the own player: the whole record after entering the world, then the level-up,
// attribute, experience, reward, cultivation and honour pushes that patch it.
//
// Each takes the receive buffer whose front holds the whole packet (header included), removes the
// packet and returns the bytes removed, or -1 when the packet is not complete yet (then nothing is
// posted and no record changes).

#include <cstdint>

struct buf_s;

// 0xF200: the own player record, decoded whole.
int handlerPlayer(buf_s* buf);
// 0xF231: a level gained.
int handlerPlayerLevelUp(buf_s* buf);
// 0xF232: a new attribute set.
int updatePlayerAttribute(buf_s* buf);
// 0xF240: experience now.
int handlerRewardExpRes(buf_s* buf);
// 0xF241: silver, yuanbao, reputation and cultivation now.
int handlerOtherRewardRes(buf_s* buf);
// 0xF242: cultivation now.
int handlerRewardCultivationRes(buf_s* buf);
// 0xF243: honour now.
int handlerRewardHonourRes(buf_s* buf);

// Writes the level as decimal text into "playerLevelRecord" in the writable folder, replacing what
// was there; a file that cannot be written is skipped.
void recordPlayerLevel(int level);

// The kinds of the HUD's floating attribute message.
enum FloatMsgKind : int32_t {
    kFloatYuanbao = 0,
    kFloatSilver = 1,
    kFloatToken = 2,
    kFloatHonour = 3,
    kFloatCultivation = 4,
    kFloatExp = 5,
    kFloatHp = 6,
    kFloatMp = 7,
};

// Fills the store's floating message with now - before (beyond the i32 range it is held at its
// end) and posts "showAttrubuteFloatingMsg" with it.
void postAttributeFloatingMsg(uint32_t now, uint32_t before, FloatMsgKind kind);
