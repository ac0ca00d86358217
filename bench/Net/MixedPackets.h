#pragma once
// The dispatch benchmark's server stream: 10,000 packets of clock-sync answers, login answers,
// server lists, map-change answers, an unread id and an id without a case, in turn. The test of the
// log's sinks dispatches the same stream.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/buf.h"
#include "Common/packet.h"
#include "Common/records/login.h"

namespace mixed_packets {

constexpr int kPackets = 10000;
constexpr int kKinds = 6;  // one clock-sync answer in every kKinds packets

struct unknown_s {
    uint32_t a, b;
    char text[40];
};
constexpr field_desc_s kUnknownDesc[] = {FD(unknown_s, a), FD(unknown_s, b), FD(unknown_s, text)};

template <class T, size_t N>
void append(buf_s* out, uint16_t cmd, const T* records, int count, const field_desc_s (&table)[N]) {
    pkt_head_s head{};
    head.cmdid = cmd;
    enpacket(&head, records, count, sizeof(T), table, static_cast<int>(N), out);
}

inline std::vector<uint8_t> stream(int packets = kPackets) {
    buf_s* out = buf_calloc(8u << 20);
    time_sync_s ts{1700000000000, 1700000000000000, 1700000000010000, 0, 0, 0};
    login_verify_res_s login{};
    std::strcpy(login.code, "E001");
    serverres_s servers[3]{};
    for (int i = 0; i < 3; ++i) {
        servers[i].state = 2;
        servers[i].server_id = 100 + i;
        std::snprintf(servers[i].name, sizeof servers[i].name, "server %d", i);
    }
    replace_map_res_s change{1};
    unknown_s unknown{7, 9, "nobody reads this"};
    for (int i = 0; i < packets; ++i) {
        switch (i % kKinds) {
            case 0: append(out, 0xF007, &ts, 1, kTimeSyncDesc); break;
            case 1: append(out, 0xF001, &login, 1, kLoginVerifyResDesc); break;
            case 2: append(out, 0xF010, servers, 3, kServerResDesc); break;
            case 3: append(out, 0xF500, &change, 1, kReplaceMapResDesc); break;
            case 4: append(out, 0xF002, &unknown, 1, kUnknownDesc); break;
            default: append(out, 0x1234, &unknown, 1, kUnknownDesc); break;
        }
    }
    std::vector<uint8_t> bytes(out->pos, out->pos + out->size);
    buf_free(out);
    return bytes;
}

}  // namespace mixed_packets
