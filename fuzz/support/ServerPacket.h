#pragma once
// A body framed as the game server frames it: marker, total length, command id, body check (low
// byte first), the rest of the header zero.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/bitset.h"

namespace fuzz_support {

inline std::vector<uint8_t> serverPacket(uint16_t cmd, const uint8_t* body, size_t n) {
    std::vector<uint8_t> out;
    auto be16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    const uint16_t check = n ? crc16(body, static_cast<uint32_t>(n)) : 0;
    be16(0xFFFF);
    be16(static_cast<uint32_t>(20 + n));
    be16(cmd);
    out.push_back(static_cast<uint8_t>(check));
    out.push_back(static_cast<uint8_t>(check >> 8));
    out.resize(20, 0);
    out.insert(out.end(), body, body + n);
    return out;
}

}  // namespace fuzz_support
