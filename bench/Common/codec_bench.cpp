// Encode and decode of a typical reply record and of a 200-record list, each beside a memcpy of
// the same number of bytes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/buf.h"
#include "Common/darray.h"
#include "Common/packet.h"

namespace {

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

const field_desc_s kTypicalDesc[] = {
    FD(typical_s, id),     FD(typical_s, owner),  FD(typical_s, level), FD(typical_s, kind),
    FD(typical_s, quality), FD(typical_s, bind),  FD(typical_s, hp),    FD(typical_s, mp),
    FD(typical_s, attack), FD(typical_s, defence), FD(typical_s, hit),  FD(typical_s, dodge),
    FD(typical_s, crit),   FD(typical_s, exp),    FD(typical_s, money), FD(typical_s, x),
    FD(typical_s, y),      FD(typical_s, map),    FD(typical_s, name),  FD(typical_s, gang),
};
constexpr int kFields = field_count(kTypicalDesc);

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
        pkt_head_s h = head();
        int len = enpacket(&h, recs.data(), count, sizeof(typical_s), kTypicalDesc, kFields, out);
        benchmark::DoNotOptimize(len);
        buf_del(out, out->size);
    }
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
    std::vector<uint8_t> dst(packet.size());
    for (auto _ : state) {
        memcpy(dst.data(), packet.data(), packet.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
void BM_MemcpyRecord(benchmark::State& state) { memcpy_of(state, 1); }
void BM_MemcpyList200(benchmark::State& state) { memcpy_of(state, 200); }

}  // namespace

BENCHMARK(BM_EncodeRecord);
BENCHMARK(BM_DecodeRecord);
BENCHMARK(BM_MemcpyRecord);
BENCHMARK(BM_EncodeList200);
BENCHMARK(BM_DecodeList200);
BENCHMARK(BM_MemcpyList200);
