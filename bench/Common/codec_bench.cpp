// Encode and decode of a typical reply record and of a 200-record list, each beside a memcpy of
// the same number of bytes and a decoder of the same wire format written out by hand for this one
// record (no field tables), the format's own limit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Common/bitset.h"
#include "Common/buf.h"
#include "Common/darray.h"
#include "Common/packet.h"
#include "bench/support/Ratios.h"

namespace {

// Mixes 8, 16, 32 and 64-bit numbers with two texts. A new member also needs a row in kTypicalDesc
// and a read at the same place in decode_by_hand.
struct typical_s {
    uint32_t id;
    uint32_t owner;
    uint16_t level;
    uint16_t kind;
    uint8_t quality;
    uint8_t bind;
    uint32_t hp;
    uint32_t mp;
    uint32_t attack;
    uint32_t defence;
    uint32_t hit;
    uint32_t dodge;
    uint32_t crit;
    uint64_t exp;
    uint64_t money;
    uint32_t x;
    uint32_t y;
    uint16_t map;
    char name[32];
    char gang[32];
};

// The row order is the wire order, and a row's position is also its bit in the bitmap that
// decode_by_hand reads.
const field_desc_s kTypicalDesc[] = {
    FD(typical_s, id),     FD(typical_s, owner),  FD(typical_s, level), FD(typical_s, kind),
    FD(typical_s, quality), FD(typical_s, bind),  FD(typical_s, hp),    FD(typical_s, mp),
    FD(typical_s, attack), FD(typical_s, defence), FD(typical_s, hit),  FD(typical_s, dodge),
    FD(typical_s, crit),   FD(typical_s, exp),    FD(typical_s, money), FD(typical_s, x),
    FD(typical_s, y),      FD(typical_s, map),    FD(typical_s, name),  FD(typical_s, gang),
};
constexpr int kFields = field_count(kTypicalDesc);

// Depends on i alone, so by_hand can rebuild the expected record instead of keeping it. Levels run
// from 30 to 79, and exp needs more than 32 bits, so the 64-bit path is used too.
typical_s sample(uint32_t i) {
    typical_s r{};
    r.id = 100000 + i;
    r.owner = 424242;
    r.level = static_cast<uint16_t>(30 + i % 50);
    r.kind = 7;
    r.quality = 3;
    r.hp = 12000 + i;
    r.mp = 800;
    r.attack = 950;
    r.defence = 640;
    r.hit = 120;
    r.dodge = 95;
    r.crit = 30;
    r.exp = 12345678901ull;
    r.money = 99999;
    r.x = 1024;
    r.y = 768;
    r.map = 12;
    snprintf(r.name, sizeof r.name, "player%u", i);
    snprintf(r.gang, sizeof r.gang, "gang%u", i % 7);
    return r;
}

pkt_head_s head() {
    pkt_head_s h{};
    h.cmdid = 0xF123;
    h.seq = 1;
    h.uid = 2;
    h.ver = 0x1001;
    return h;
}

void encode_list(benchmark::State& state, int count) {
    std::vector<typical_s> recs;
    for (int i = 0; i < count; ++i) recs.push_back(sample(static_cast<uint32_t>(i)));
    buf_s* out = buf_calloc(65536);
    for (auto _ : state) {
        // The head is rebuilt inside the loop, so its small cost is part of the encode time.
        pkt_head_s h = head();
        int len = enpacket(&h, recs.data(), count, sizeof(typical_s), kTypicalDesc, kFields, out);
        benchmark::DoNotOptimize(len);
        // Empties the buffer for the next round; without it the packets would pile up and the
        // buffer would keep growing.
        buf_del(out, out->size);
    }
    // One more encode, outside the timing, gives the bytes per packet that are multiplied by the
    // rounds.
    pkt_head_s h = head();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            enpacket(&h, recs.data(), count, sizeof(typical_s), kTypicalDesc, kFields, out));
    buf_free(out);
}

std::vector<uint8_t> packet_of(int count) {
    std::vector<typical_s> recs;
    for (int i = 0; i < count; ++i) recs.push_back(sample(static_cast<uint32_t>(i)));
    buf_s* out = buf_calloc(65536);
    pkt_head_s h = head();
    enpacket(&h, recs.data(), count, sizeof(typical_s), kTypicalDesc, kFields, out);
    // Copied out before buf_free, since the bytes belong to the buffer.
    std::vector<uint8_t> bytes(out->pos, out->pos + out->size);
    buf_free(out);
    return bytes;
}

void BM_EncodeRecord(benchmark::State& state) { encode_list(state, 1); }
void BM_EncodeList200(benchmark::State& state) { encode_list(state, 200); }

void BM_DecodeRecord(benchmark::State& state) {
    std::vector<uint8_t> packet = packet_of(1);
    buf_s* in = buf_calloc(65536);
    typical_s rec;
    for (auto _ : state) {
        // Each round puts one packet in, and dehead and depacket then take it out in that order.
        // The append is timed as well, while the hand decoder reads straight from the vector.
        buf_append(in, packet.data(), static_cast<uint32_t>(packet.size()));
        pkt_head_s h;
        benchmark::DoNotOptimize(dehead(in, &h));
        benchmark::DoNotOptimize(depacket(in, kTypicalDesc, kFields, &rec));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
    buf_free(in);
}

void BM_DecodeList200(benchmark::State& state) {
    std::vector<uint8_t> packet = packet_of(200);
    buf_s* in = buf_calloc(65536);
    for (auto _ : state) {
        buf_append(in, packet.data(), static_cast<uint32_t>(packet.size()));
        // Made and freed in each round, so the time includes the array's allocation; the hand
        // decoder writes into records allocated beforehand.
        darray_s* da = darray_calloc(1, sizeof(typical_s));
        pkt_head_s h;
        benchmark::DoNotOptimize(dehead(in, &h));
        benchmark::DoNotOptimize(depacket_da(in, kTypicalDesc, kFields, da));
        darray_free(da);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
    buf_free(in);
}

// The floor: copying the same packet bytes.
void memcpy_of(benchmark::State& state, int count) {
    std::vector<uint8_t> packet = packet_of(count);
    // Allocated once before the loop, so that only the copy is timed.
    std::vector<uint8_t> dst(packet.size());
    for (auto _ : state) {
        memcpy(dst.data(), packet.data(), packet.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
void BM_MemcpyRecord(benchmark::State& state) { memcpy_of(state, 1); }
void BM_MemcpyList200(benchmark::State& state) { memcpy_of(state, 200); }

// ---- the same wire format decoded by hand ----------------------------------------------------

struct Wire {
    const uint8_t* p;
    const uint8_t* end;
    // Once false it is never set back, so a record can be read to its end and checked once.
    bool ok = true;

    // Most significant group first; the high bit marks another group.
    uint64_t varint() {
        uint64_t v = 0;
        while (p < end) {
            const uint8_t b = *p++;
            // 300 arrives as 0x82 0x2C: the first byte gives 2, the second 2 * 128 + 44 = 300.
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    template <size_t N>
    void text(char (&dst)[N]) {
        const uint64_t len = varint();
        // Compared as 64-bit values before any narrowing, so a huge length cannot wrap and pass.
        if (len > static_cast<uint64_t>(end - p)) {
            ok = false;
            dst[0] = '\0';
            return;
        }
        // A text too long for the member is cut, but p still moves past all of it, so the next
        // field starts in the right place. For 40 bytes into char[32], 31 are kept, the NUL goes
        // to index 31 and p advances by 40.
        const size_t keep = len < N ? static_cast<size_t>(len) : N - 1;
        memcpy(dst, p, keep);
        dst[keep] = '\0';
        p += len;
    }
};

// One record: a bitmap of absent fields, then the present ones in member order. Null when cut short.
const uint8_t* decode_by_hand(const uint8_t* p, const uint8_t* end, typical_s& r) {
    // 20 fields take (20 + 7) / 8 = 3 bytes, with the last 4 bits unused.
    constexpr size_t kBitmap = (kFields + 7) / 8;
    if (end - p < static_cast<ptrdiff_t>(kBitmap)) return nullptr;
    const uint8_t* bits = p;
    Wire w{p + kBitmap, end};
    int i = 0;
    auto present = [&] {
        // A set bit means absent, counted from the high bit: field 9, defence, is mask 0x40 of
        // byte 1. Each call moves on to the next field, so it must run exactly once per field,
        // present or not.
        const bool on = !(bits[i / 8] & (0x80 >> (i % 8)));
        ++i;
        return on;
    };
    // Absent numbers are written as 0 rather than skipped, because by_hand decodes into the same
    // records round after round.
    auto number = [&](auto& field) {
        field = present() ? static_cast<std::remove_reference_t<decltype(field)>>(w.varint()) : 0;
    };
    auto text = [&](auto& field) {
        if (present())
            w.text(field);
        else
            field[0] = '\0';
    };
    // The comma operator runs these strictly left to right, which the shared bit counter and read
    // position rely on.
    number(r.id), number(r.owner), number(r.level), number(r.kind), number(r.quality), number(r.bind);
    number(r.hp), number(r.mp), number(r.attack), number(r.defence), number(r.hit), number(r.dodge);
    number(r.crit), number(r.exp), number(r.money), number(r.x), number(r.y), number(r.map);
    text(r.name), text(r.gang);
    // The position after this record is where the next one in a list begins.
    return w.ok ? w.p : nullptr;
}

// The header checks the codec makes: marker, length, body check. The body's bounds, or false.
bool frame_by_hand(const std::vector<uint8_t>& packet, const uint8_t*& body, const uint8_t*& end) {
    const uint8_t* p = packet.data();
    if (packet.size() < kPacketHeadSize || p[0] != 0xFF || p[1] != 0xFF) return false;
    // The length is high byte first and includes the head: 0x01 0x2C means 300 bytes in all. Two
    // bytes hold at most 65535, which limits how long a benchmarked list can get.
    const uint32_t len = (static_cast<uint32_t>(p[2]) << 8) | p[3];
    if (len < kPacketHeadSize || len > packet.size()) return false;
    const uint32_t bodyLen = len - kPacketHeadSize;
    const uint16_t check = bodyLen ? crc16(p + kPacketHeadSize, bodyLen) : 0;
    // Unlike the length, the check is stored low byte first; an empty body has check 0.
    if (check != static_cast<uint16_t>(p[6] | (p[7] << 8))) return false;
    body = p + kPacketHeadSize;
    end = p + len;
    return true;
}

size_t decode_list_by_hand(const std::vector<uint8_t>& packet, std::vector<typical_s>& out) {
    const uint8_t *p = nullptr, *end = nullptr;
    if (!frame_by_hand(packet, p, end)) return 0;
    // Records follow each other without a count, so the walk stops at the body's end, at a record
    // cut short, or when out is full.
    size_t n = 0;
    while (p && p < end && n < out.size()) p = decode_by_hand(p, end, out[n++]);
    return n;
}

// Texts are compared up to their NUL, because the hand decoder leaves the bytes after it
// untouched. As gang is the last field on the wire, a wrong step in an earlier field tends to show
// up there.
bool same(const typical_s& a, const typical_s& b) {
    return a.id == b.id && a.owner == b.owner && a.level == b.level && a.hp == b.hp && a.exp == b.exp &&
           a.money == b.money && a.map == b.map && strcmp(a.name, b.name) == 0 && strcmp(a.gang, b.gang) == 0;
}

void by_hand(benchmark::State& state, int count) {
    std::vector<uint8_t> packet = packet_of(count);
    std::vector<typical_s> recs(static_cast<size_t>(count));
    // Checked once before timing, so a change of the wire format gives an error instead of a
    // meaningless ratio. The last record is compared because reaching it depends on the walk
    // through the ones before it.
    if (decode_list_by_hand(packet, recs) != recs.size() || !same(recs.back(), sample(count - 1))) {
        state.SkipWithError("the hand decoder does not read the codec's bytes");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_list_by_hand(packet, recs));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
void BM_ByHandRecord(benchmark::State& state) { by_hand(state, 1); }
void BM_ByHandList200(benchmark::State& state) { by_hand(state, 200); }

// The second and third strings must match the function names registered with BENCHMARK below, so a
// renamed benchmark has to be renamed here too.
const bench::Ratio kRatios[] = {
    {"encode record / memcpy", "BM_EncodeRecord", "BM_MemcpyRecord"},
    {"decode record / memcpy", "BM_DecodeRecord", "BM_MemcpyRecord"},
    {"decode record / by hand", "BM_DecodeRecord", "BM_ByHandRecord"},
    {"encode list of 200 / memcpy", "BM_EncodeList200", "BM_MemcpyList200"},
    {"decode list of 200 / memcpy", "BM_DecodeList200", "BM_MemcpyList200"},
    {"decode list of 200 / by hand", "BM_DecodeList200", "BM_ByHandList200"},
};

}  // namespace

BENCHMARK(BM_EncodeRecord);
BENCHMARK(BM_DecodeRecord);
BENCHMARK(BM_MemcpyRecord);
BENCHMARK(BM_ByHandRecord);
BENCHMARK(BM_EncodeList200);
BENCHMARK(BM_DecodeList200);
BENCHMARK(BM_MemcpyList200);
BENCHMARK(BM_ByHandList200);
