// Arbitrary bytes as a receive stream: scan for packets and decode each as a record and as a list.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Common/buf.h"
#include "Common/darray.h"
#include "Common/packet.h"

namespace {

struct fuzz_s {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    char small[3];
    char name[16];
    char* ptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const field_desc_s desc[] = {
        FD(fuzz_s, i8),  FD(fuzz_s, u8),  FD(fuzz_s, i16),   FD(fuzz_s, u16),  FD(fuzz_s, i32),
        FD(fuzz_s, u32), FD(fuzz_s, i64), FD(fuzz_s, u64),   FD(fuzz_s, small), FD(fuzz_s, name),
        FDP(fuzz_s, ptr, 8), FDT(fuzz_s, u8, 12),
    };
    constexpr int n = field_count(desc);
    buf_s* in = buf_calloc(65536 * 2);
    if (!in) return 0;
    size_t take = size < in->capacity ? size : in->capacity;
    buf_append(in, data, static_cast<uint32_t>(take));
    darray_s* da = darray_calloc(1, sizeof(fuzz_s));
    pkt_head_s head;
    bool as_list = false;
    while (dehead(in, &head) > 0) {
        if (as_list) {
            depacket_da(in, desc, n, da);
        } else {
            char target[8];
            fuzz_s rec;
            memset(&rec, 0, sizeof rec);
            rec.ptr = target;
            depacket(in, desc, n, &rec);
        }
        as_list = !as_list;
    }
    // The body check keeps most inputs from reaching the decoders through dehead, so decode the
    // raw input as packets too (the decoders must hold against a header they were never shown).
    buf_reset(in);
    buf_append(in, data, static_cast<uint32_t>(take));
    for (int k = 0; in->size > 0 && k < 64; ++k) {
        char target[8];
        fuzz_s rec;
        memset(&rec, 0, sizeof rec);
        rec.ptr = target;
        int got = k % 2 ? depacket_da(in, desc, n, da) : depacket(in, desc, n, &rec);
        if (got < 0 && debody(in, desc, n, &rec) <= 0) break;
    }
    darray_free(da);
    buf_free(in);
    return 0;
}
