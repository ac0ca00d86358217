#pragma once
// Reply packets written from the wire tables by hand, independent of the client's field tables: a
// record is its fields in wire order, each with its wire type, so a test fed these bytes shows a
// table whose fields are swapped or misplaced. The encoding is the codec's own format: a bitmap of
// absent fields (most significant bit first; a numeric 0 is absent), then each present field as a
// big-endian base-128 varint (signed ones zigzagged first), a text as its length and its bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Common/bitset.h"

namespace wire {

using Bytes = std::vector<uint8_t>;

inline void varint(Bytes& out, uint64_t v) {
    uint8_t groups[10];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// One record, its fields added in wire order.
class Record {
public:
    Record& u(uint64_t v) { return field(v == 0, [=](Bytes& out) { varint(out, v); }); }
    Record& i(int64_t v) {
        uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
        return field(v == 0, [=](Bytes& out) { varint(out, z); });
    }
    Record& text(std::string_view s) {
        return field(false, [s = std::string(s)](Bytes& out) {
            varint(out, s.size());
            out.insert(out.end(), s.begin(), s.end());
        });
    }
    Bytes bytes() const {
        Bytes out((absent_.size() + 7) / 8, 0);
        for (size_t f = 0; f < absent_.size(); ++f)
            if (absent_[f]) out[f / 8] |= static_cast<uint8_t>(0x80 >> (f % 8));
        out.insert(out.end(), present_.begin(), present_.end());
        return out;
    }

private:
    template <class Write>
    Record& field(bool absent, Write write) {
        absent_.push_back(absent);
        if (!absent) write(present_);
        return *this;
    }
    std::vector<bool> absent_;
    Bytes present_;
};

// The records back to back.
inline Bytes body(const std::vector<Record>& records) {
    Bytes out;
    for (const Record& r : records) {
        Bytes b = r.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The 20-byte header in front of the body: marker, total length, command id, body check (low byte
// first), sequence, user id and version, the rest big-endian.
inline Bytes packet(uint16_t cmd, const Bytes& body, uint32_t seq = 0, uint32_t uid = 0, uint32_t version = 0) {
    Bytes out;
    auto be16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    auto be32 = [&](uint32_t v) {
        be16(v >> 16);
        be16(v & 0xFFFF);
    };
    const uint16_t check = body.empty() ? 0 : crc16(body.data(), static_cast<uint32_t>(body.size()));
    be16(0xFFFF);
    be16(static_cast<uint32_t>(20 + body.size()));
    be16(cmd);
    out.push_back(static_cast<uint8_t>(check));
    out.push_back(static_cast<uint8_t>(check >> 8));
    be32(seq);
    be32(uid);
    be32(version);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace wire
