#pragma once
// The game protocol's packet codec. A packet is a 20-byte header (big-endian except the body
// check, which is stored low byte first) and a body of records; a record is a field bitmap (a set
// bit marks an absent field) followed by the present fields as varints and length-prefixed texts.

#include <cstdint>

#include "Common/buf.h"
#include "Common/darray.h"
#include "Common/field_desc.h"

struct pkt_head_s {
    uint16_t marker;  // FF FF
    uint16_t len;     // 20 + body length
    uint16_t cmdid;
    uint16_t crc;     // crc16 of the body, low byte first on the wire
    uint32_t seq;
    uint32_t uid;
    uint32_t ver;
};
static_assert(sizeof(pkt_head_s) == 20, "the header record is the wire header");

constexpr uint32_t kPacketHeadSize = 20;
constexpr uint32_t kPacketBodyMax = 65535 - kPacketHeadSize;

// Frames count records (stride bytes apart) into out. The caller fills cmdid, seq, uid and ver;
// head is left holding the wire form. Packet length, or -1 with nothing appended.
int enpacket(pkt_head_s* head, const void* records, int count, uint32_t stride, const field_desc_s* table,
             int n, buf_s* out);
// Appends one record; bitpos is the body length before it (where its bitmap goes). Body length
// after it, or -1 with the body unchanged.
int enbody(const void* record, const field_desc_s* table, int n, buf_s* body, uint32_t bitpos);

// Finds the next intact packet at the front of in, skipping garbage a byte at a time, and leaves it
// there. Its total length, or -1 with EINVAL while no complete packet is held. A front whose header
// claims more than is held is waited for, unless an intact packet follows somewhere behind it: the
// front is then damaged and the bytes before that packet are dropped.
int dehead(buf_s* in, pkt_head_s* head);
// Decode the packet at the front (accepted by dehead) into one record / a list, and remove it.
int depacket(buf_s* in, const field_desc_s* table, int n, void* record);
int depacket_da(buf_s* in, const field_desc_s* table, int n, darray_s* da);
// Decodes one record from the front of body and discards the bytes it took; returns their count.
int debody(buf_s* body, const field_desc_s* table, int n, void* record);
