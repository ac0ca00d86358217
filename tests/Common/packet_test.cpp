/*
 * Checks the encoding of C records into framed packets and the way back. A field table drives both
 * directions: for each record a bitmap names the absent fields, and the values of the others
 * follow in table order. Packets are built with enpacket, or by hand with encode() and frame(),
 * and collect in a buffer. There dehead looks for a valid packet without removing it, while
 * depacket and depacket_da also decode and consume it. Many tests fill the target with a marker
 * byte first, so that writes outside a field, or missing writes, become visible.
 */
#include "Common/packet.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/bitset.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct sample_s {
    uint16_t a;
    uint16_t b;
    uint32_t c;
    char name[8];
};
// The order of this table sets both the bitmap bits, highest bit first, and the order of the
// values on the wire.
const field_desc_s kSampleDesc[] = {FD(sample_s, a), FD(sample_s, b), FD(sample_s, c), FD(sample_s, name)};

// Twenty header bytes: the two 0xFF marks, length 27, command 0x0415, the body's check value, then
// seq 7, uid 1234 and ver 0x1001. The body starts with bitmap 0x80, which marks the zero field a
// as absent. Then come 5, 300 as 0x82 0x2C (2 * 128 + 44), and "ab" behind its length of 2.
const Bytes kWorkedPacket = {0xFF, 0xFF, 0x00, 0x1B, 0x04, 0x15, 0x71, 0x13, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
                             0x04, 0xD2, 0x00, 0x00, 0x10, 0x01, 0x80, 0x05, 0x82, 0x2C, 0x02, 0x61, 0x62};

// Starts at pos and not at base, so bytes that were already consumed are left out.
Bytes held(const buf_s* b) { return Bytes(b->pos, b->pos + b->size); }

struct Buf {
    explicit Buf(uint32_t cap = 65536) : b(buf_calloc(cap)) {}
    ~Buf() { buf_free(b); }
    // Copying is disabled because two owners would both free the same buffer.
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;
    void put(const Bytes& bytes) { ASSERT_GE(buf_append(b, bytes.data(), static_cast<uint32_t>(bytes.size())), 0); }
    buf_s* b;
};

pkt_head_s request_head(uint16_t cmd) {
    pkt_head_s h{};
    h.cmdid = cmd;
    h.seq = 7;
    h.uid = 1234;
    h.ver = 0x1001;
    return h;
}

// A packet around a hand-made body.
Bytes frame(const Bytes& body, uint16_t cmd = 0xF001) {
    // The check covers the body only and is 0 for an empty one. It is stored low byte first,
    // unlike the other header numbers, which go high byte first.
    uint16_t check = body.empty() ? 0 : crc16(body.data(), static_cast<uint32_t>(body.size()));
    uint16_t len = static_cast<uint16_t>(20 + body.size());
    Bytes p = {0xFF, 0xFF, uint8_t(len >> 8), uint8_t(len), uint8_t(cmd >> 8), uint8_t(cmd), uint8_t(check),
               uint8_t(check >> 8), 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0x10, 0x01};
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

TEST(PacketTest, WorkedPacketByteForByteAndBack) {
    sample_s rec{0, 5, 300, "ab"};
    pkt_head_s head = request_head(0x0415);
    Buf out;
    EXPECT_EQ(enpacket(&head, &rec, 1, sizeof rec, kSampleDesc, field_count(kSampleDesc), out.b), 27);
    EXPECT_EQ(held(out.b), kWorkedPacket);
    // enpacket swaps the fields in place, so a header has to be filled in again before it is used
    // for another packet.
    EXPECT_EQ(head.cmdid, 0x1504);  // the caller's header now holds the wire form
    EXPECT_EQ(head.len, 0x1B00);

    pkt_head_s in{};
    EXPECT_EQ(dehead(out.b, &in), 27);
    EXPECT_EQ(in.len, 27);
    EXPECT_EQ(in.cmdid, 0x0415);
    EXPECT_EQ(in.seq, 7u);
    EXPECT_EQ(in.uid, 1234u);
    EXPECT_EQ(in.ver, 0x1001u);
    EXPECT_EQ(out.b->size, 27u);  // accepted, not removed
    sample_s back;
    // A field that decoding failed to set would keep 0x5A, so the zero in the absent field a must
    // have been written.
    memset(&back, 0x5A, sizeof back);
    EXPECT_EQ(depacket(out.b, kSampleDesc, field_count(kSampleDesc), &back), 27);
    EXPECT_EQ(back.a, 0);
    EXPECT_EQ(back.b, 5);
    EXPECT_EQ(back.c, 300u);
    EXPECT_STREQ(back.name, "ab");
    EXPECT_EQ(out.b->size, 0u);
}

struct all_s {
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    char text[6];
    char* ptr;
};
// The 16 is the size of the buffer that ptr points to, which bounds received text.
const field_desc_s kAllDesc[] = {FD(all_s, i8),  FD(all_s, u8),  FD(all_s, i16), FD(all_s, u16),
                                 FD(all_s, i32), FD(all_s, u32), FD(all_s, i64), FD(all_s, u64),
                                 FD(all_s, text), FDP(all_s, ptr, 16)};

Bytes encode(const void* rec, const field_desc_s* table, int n) {
    Buf body;
    EXPECT_GE(enbody(rec, table, n, body.b, 0), 0);
    // The bytes are copied out before Buf's destructor frees them.
    return held(body.b);
}

TEST(PacketTest, EveryTypeCodeRoundTrips) {
    char src[] = "pointed";
    all_s rec{-5, 200, -300, 60000, -70000, 4000000000u, INT64_MIN, UINT64_MAX, "hello", src};
    Bytes body = encode(&rec, kAllDesc, field_count(kAllDesc));
    EXPECT_EQ(body[0], 0x00);  // ten fields present: two bitmap bytes, all clear
    EXPECT_EQ(body[1], 0x00);
    // Zigzag maps small negative numbers to small codes: -5 becomes 2 * 5 - 1 = 9.
    EXPECT_EQ(body[2], 0x09);  // zigzag(-5)
    char target[16];
    memset(target, 'x', sizeof target);
    all_s back;
    memset(&back, 0x77, sizeof back);
    // Set after the fill, because decoding writes through this pointer and 0x77 bytes would be no
    // valid address.
    back.ptr = target;
    Buf in;
    in.put(frame(body));
    EXPECT_EQ(depacket(in.b, kAllDesc, field_count(kAllDesc), &back), static_cast<int>(20 + body.size()));
    EXPECT_EQ(back.i8, -5);
    EXPECT_EQ(back.u8, 200);
    EXPECT_EQ(back.i16, -300);
    EXPECT_EQ(back.u16, 60000);
    EXPECT_EQ(back.i32, -70000);
    EXPECT_EQ(back.u32, 4000000000u);
    EXPECT_EQ(back.i64, INT64_MIN);
    EXPECT_EQ(back.u64, UINT64_MAX);
    EXPECT_STREQ(back.text, "hello");
    EXPECT_EQ(back.ptr, target);
    EXPECT_STREQ(target, "pointed");
}

TEST(PacketTest, AbsentFields) {
    struct three_s {
        uint8_t x;
        uint32_t y;
        uint64_t z;
    } zeros{};
    const field_desc_s desc[] = {FD(three_s, x), FD(three_s, y), FD(three_s, z)};
    // Three absent fields set the top three bits, 1110 0000, and no values follow.
    EXPECT_EQ(encode(&zeros, desc, 3), Bytes{0xE0});

    // Empty text is present and is one zero byte; a null pointer is absent.
    all_s rec{};
    // The first eight fields are absent, which gives 0xFF. In the second byte the bit for text is
    // clear and the bit for ptr is set, giving 0x40, and the final zero is the length of the empty
    // text.
    EXPECT_EQ(encode(&rec, kAllDesc, field_count(kAllDesc)), (Bytes{0xFF, 0x40, 0x00}));

    // Absent numbers zero their full width, an absent array gets a NUL in its first byte only,
    // an absent pointer becomes null.
    all_s back;
    memset(&back, 0x77, sizeof back);
    Buf in;
    // All ten bits are set, so nothing follows the bitmap and the filled-in pointer must not be
    // written through.
    in.put(frame({0xFF, 0xC0}));
    ASSERT_GT(depacket(in.b, kAllDesc, field_count(kAllDesc), &back), 0);
    EXPECT_EQ(back.i64, 0);
    EXPECT_EQ(back.u64, 0u);
    EXPECT_EQ(back.i16, 0);
    EXPECT_EQ(back.text[0], '\0');
    EXPECT_EQ(back.text[1], 0x77);
    EXPECT_EQ(back.ptr, nullptr);
}

TEST(PacketTest, NineFieldsTakeTwoBitmapBytes) {
    struct nine_s {
        uint8_t f0, f1, f2, f3, f4, f5, f6, f7, f8;
    } rec{};
    rec.f0 = 1;
    const field_desc_s desc[] = {FD(nine_s, f0), FD(nine_s, f1), FD(nine_s, f2), FD(nine_s, f3), FD(nine_s, f4),
                                 FD(nine_s, f5), FD(nine_s, f6), FD(nine_s, f7), FD(nine_s, f8)};
    // Bit 7 of the first byte is clear for f0, and the top bit of the second byte is set for f8.
    // The next check turns both around.
    EXPECT_EQ(encode(&rec, desc, 9), (Bytes{0x7F, 0x80, 0x01}));
    rec.f0 = 0;
    rec.f8 = 3;
    EXPECT_EQ(encode(&rec, desc, 9), (Bytes{0xFF, 0x00, 0x03}));
}

TEST(PacketTest, NarrowFieldsKeepLowBits) {
    struct narrow_s {
        uint8_t small;
        char tail;
    } rec{};
    rec.tail = 'T';
    const field_desc_s desc[] = {FD(narrow_s, small)};
    Buf in;
    in.put(frame({0x00, 0x82, 0x2C}));  // 300
    ASSERT_GT(depacket(in.b, desc, 1, &rec), 0);
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(rec.small, 44);
    EXPECT_EQ(rec.tail, 'T');
    // A table naming a wider code than the member never writes past it.
    const field_desc_s wide[] = {FDT(narrow_s, small, 7)};
    // The groups of seven bits are 3 and four times 127, together 0x3FFFFFFF, of which only the
    // low byte 0xFF fits.
    in.put(frame({0x00, 0x83, 0xFF, 0xFF, 0xFF, 0x7F}));
    ASSERT_GT(depacket(in.b, wide, 1, &rec), 0);
    EXPECT_EQ(rec.small, 0xFF);
    EXPECT_EQ(rec.tail, 'T');
}

// Text from the wire never writes past its field, and the stream stays in step.
TEST(PacketTest, TextsAreBoundedByTheirField) {
    struct text_s {
        char name[4];
        char guard[4];
        uint32_t after;
    };
    // guard is left out of the table, so its bytes must still be 'G' after decoding.
    const field_desc_s desc[] = {FD(text_s, name), FD(text_s, after)};
    // A text that is too long is cut to three bytes and a NUL, but its full announced length is
    // skipped, so the 0x07 behind it is still read as the next field. In the third case the limit
    // falls inside a three-byte character, which is dropped whole. Where the body ends too early,
    // the fields concerned become empty or zero.
    struct Case {
        const char* what;
        Bytes body;
        const char* name;
        uint32_t after;
    } cases[] = {
        {"fits", {0x00, 0x03, 'a', 'b', 'c', 0x07}, "abc", 7},
        {"cut to size - 1", {0x00, 0x06, 'a', 'b', 'c', 'd', 'e', 'f', 0x07}, "abc", 7},
        {"cut on a character boundary", {0x00, 0x04, 'a', 0xE4, 0xB8, 0xAD, 0x07}, "a", 7},
        {"length past the body", {0x00, 0x09, 'a', 'b', 0x07}, "", 0},
        {"body ends in the length", {0x00, 0x81}, "", 0},
        {"body ends in the bitmap", {}, "", 0},
    };
    for (const Case& c : cases) {
        text_s rec;
        memset(&rec, 'G', sizeof rec);
        Buf in;
        in.put(frame(c.body));
        // The whole packet is consumed even when its body is damaged, so the next one starts at
        // the right place.
        EXPECT_EQ(depacket(in.b, desc, 2, &rec), static_cast<int>(20 + c.body.size())) << c.what;
        EXPECT_STREQ(rec.name, c.name) << c.what;
        EXPECT_EQ(std::string(rec.guard, 4), "GGGG") << c.what;
        EXPECT_EQ(rec.after, c.after) << c.what;
        EXPECT_EQ(in.b->size, 0u) << c.what;
    }
    // A character array without a NUL is sent only up to its size.
    text_s full;
    memcpy(full.name, "wxyz", 4);
    memcpy(full.guard, "GGGG", 4);
    full.after = 0;
    // The bitmap 0x40 marks only after as absent. The name stops at four bytes, although no NUL
    // separates it from guard.
    EXPECT_EQ(encode(&full, desc, 2), (Bytes{0x40, 0x04, 'w', 'x', 'y', 'z'}));
}

TEST(PacketTest, PointedTextIsBoundedByItsBuffer) {
    struct ptr_s {
        char* text;
    };
    const field_desc_s desc[] = {FDP(ptr_s, text, 4)};
    char target[8];
    memset(target, 'G', sizeof target);
    ptr_s rec{target};
    Buf in;
    in.put(frame({0x00, 0x06, 'a', 'b', 'c', 'd', 'e', 'f'}));
    ASSERT_EQ(depacket(in.b, desc, 1, &rec), 28);
    EXPECT_EQ(rec.text, target);
    // Three characters and a NUL fill the allowed four bytes, and the second half of the target is
    // unchanged.
    EXPECT_EQ(std::string(target, 8), std::string("abc\0GGGG", 8));
    // No buffer given: the text is skipped.
    rec.text = nullptr;
    in.put(frame({0x00, 0x02, 'x', 'y'}));
    ASSERT_EQ(depacket(in.b, desc, 1, &rec), 24);
    EXPECT_EQ(rec.text, nullptr);
}

TEST(PacketTest, BitmapCutShortCountsMissingBitsAsAbsent) {
    struct ten_s {
        uint16_t v[10];
    } rec;
    memset(&rec, 0x55, sizeof rec);
    field_desc_s desc[10];
    for (int i = 0; i < 10; ++i) desc[i] = field_desc_s{static_cast<uint32_t>(2 * i), 3, 2};
    Buf body(16);
    buf_append(body.b, "\x7F", 1);  // field 0 present, the second bitmap byte missing
    // The bitmap calls field 0 present, but no value bytes are left, so it becomes zero. Fields 1
    // to 7 are marked absent, and 8 and 9 belong to the missing byte. One byte is consumed.
    EXPECT_EQ(debody(body.b, desc, 10, &rec), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rec.v[i], 0) << i;
}

TEST(PacketTest, EnpacketEdges) {
    Buf out;
    pkt_head_s head = request_head(0x0101);
    // Without records the packet is only its header: length 20 (0x14) and a check value of 0.
    EXPECT_EQ(enpacket(&head, nullptr, 0, 0, kSampleDesc, 4, out.b), 20);
    Bytes bytes = held(out.b);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x14);
    EXPECT_EQ(bytes[6], 0x00);
    EXPECT_EQ(bytes[7], 0x00);

    // Three records, stride apart, one after the other.
    sample_s recs[3] = {{1, 0, 0, ""}, {2, 0, 0, "x"}, {3, 0, 9, ""}};
    head = request_head(0x0102);
    Buf three;
    // An empty name still costs one length byte, so the records take 3, 4 and 4 bytes including
    // their bitmaps.
    EXPECT_EQ(enpacket(&head, recs, 3, sizeof(sample_s), kSampleDesc, 4, three.b), 20 + 3 + 4 + 4);

    // No room in the output: nothing appended.
    Buf small(30);
    small.put({0xAA});
    head = request_head(0x0103);
    sample_s big{1, 2, 3, "abcdefg"};
    errno = 0;
    // The packet needs 20 + 12 = 32 bytes, but only 29 of the 30 are free.
    EXPECT_EQ(enpacket(&head, &big, 1, sizeof big, kSampleDesc, 4, small.b), -1);
    EXPECT_EQ(held(small.b), Bytes{0xAA});
    EXPECT_EQ(small.b->base[1], 0);

    EXPECT_EQ(enpacket(nullptr, &big, 1, sizeof big, kSampleDesc, 4, out.b), -1);
    EXPECT_EQ(enpacket(&head, &big, 1, sizeof big, kSampleDesc, 4, nullptr), -1);
}

TEST(PacketTest, BodyPastTheLimitFailsAndAppendsNothing) {
    struct long_s {
        char* text;
    };
    // Leaves room for one bitmap byte and three length bytes, so the body is exactly at its limit.
    // With the header the packet has 65535 bytes, the largest number the 16-bit length can hold.
    std::string text(kPacketBodyMax - 4, 'q');
    long_s rec{text.data()};
    const field_desc_s desc[] = {FDP(long_s, text, 1)};
    Buf out(200000);
    pkt_head_s head = request_head(0x0200);
    EXPECT_EQ(enpacket(&head, &rec, 1, sizeof rec, desc, 1, out.b), 65535);  // 1 + 3 + text
    buf_reset(out.b);
    text += 'q';
    // Appending may move the string's storage, so the pointer is fetched again.
    rec.text = text.data();
    head = request_head(0x0200);
    EXPECT_EQ(enpacket(&head, &rec, 1, sizeof rec, desc, 1, out.b), -1);
    EXPECT_EQ(out.b->size, 0u);
    EXPECT_EQ(out.b->base[0], 0);
}

TEST(DeheadTest, SkipsGarbageAndWaitsForTheRest) {
    Buf in;
    Bytes packet = frame({0x00, 0x01, 0x02});
    in.put({0x01, 0xFF, 0x02});
    in.put(packet);
    pkt_head_s head{};
    // The three bytes in front, among them a single 0xFF, are dropped, and the packet itself stays
    // in the buffer.
    EXPECT_EQ(dehead(in.b, &head), 23);
    EXPECT_EQ(held(in.b), packet);
    EXPECT_EQ(dehead(in.b, &head), 23);  // found again while nobody removes it
    EXPECT_EQ(head.cmdid, 0xF001);

    Buf partial;
    // 21 of 23 bytes: the header is complete, but two body bytes are missing. The error is the
    // same as for garbage, yet the bytes are kept, so the packet is found once the rest arrives.
    partial.put(Bytes(packet.begin(), packet.begin() + 21));
    errno = 0;
    EXPECT_EQ(dehead(partial.b, &head), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(partial.b->size, 21u);
    partial.put(Bytes(packet.begin() + 21, packet.end()));
    EXPECT_EQ(dehead(partial.b, &head), 23);
}

TEST(DeheadTest, AlteredBodyAndShortLengthAreGarbage) {
    Bytes packet = frame({0x00, 0x01, 0x02});
    // One changed bit makes the check value fail. The search then goes on behind the packet's
    // start and leaves fewer bytes than a header needs.
    packet.back() ^= 0x01;
    Buf in;
    in.put(packet);
    pkt_head_s head{};
    errno = 0;
    EXPECT_EQ(dehead(in.b, &head), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_LT(in.b->size, 20u);

    Bytes bad_len = frame({});
    // A length of 5 is less than the header itself, so dehead must pass over this start and find
    // the good packet after it.
    bad_len[3] = 5;
    Bytes good = frame({0x40, 0x01});
    Buf in2;
    in2.put(bad_len);
    in2.put(good);
    EXPECT_EQ(dehead(in2.b, &head), 22);
    EXPECT_EQ(held(in2.b), good);

    errno = 0;
    EXPECT_EQ(dehead(nullptr, &head), -1);
    EXPECT_EQ(errno, 0);
}

TEST(DepacketTest, ListsAndSingleRecords) {
    struct item_s {
        uint32_t id;
        char name[8];
        uint32_t untouched;
    };
    const field_desc_s desc[] = {FD(item_s, id), FD(item_s, name)};
    // Each record has its own bitmap: they take 4, 5 and 3 bytes, which makes 12, or 32 with the
    // header.
    Bytes body = {0x00, 0x01, 0x01, 'a', 0x00, 0x02, 0x02, 'b', 'c', 0x00, 0x03, 0x00};
    Buf in;
    in.put(frame(body));
    in.put(frame(body));
    in.put(frame({}));

    // Room for one item only, so that decoding three forces the array to grow.
    darray_s* da = darray_calloc(1, sizeof(item_s));
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(depacket_da(in.b, desc, 2, da), 32);
    ASSERT_EQ(da->count, 3u);
    // Taken after decoding, because growth may have moved the items.
    auto* items = reinterpret_cast<item_s*>(da->data);
    EXPECT_EQ(items[0].id, 1u);
    EXPECT_STREQ(items[0].name, "a");
    EXPECT_EQ(items[1].id, 2u);
    EXPECT_STREQ(items[1].name, "bc");
    EXPECT_EQ(items[2].id, 3u);
    EXPECT_STREQ(items[2].name, "");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].untouched, 0u) << i;  // growth room is zeroed

    item_s one{};
    // Only the first record is decoded, but the whole packet leaves the buffer.
    EXPECT_EQ(depacket(in.b, desc, 2, &one), 32);
    EXPECT_EQ(one.id, 1u);
    EXPECT_STREQ(one.name, "a");

    EXPECT_EQ(depacket_da(in.b, desc, 2, da), 20);
    // The empty packet adds nothing and keeps the items from the earlier call.
    EXPECT_EQ(da->count, 3u);
    EXPECT_EQ(in.b->size, 0u);
    darray_free(da);
}

TEST(DepacketTest, IncompleteAndEmptyTable) {
    Bytes packet = frame({0x00, 0x01, 0x01, 'a'});
    Buf in;
    in.put(Bytes(packet.begin(), packet.end() - 1));
    struct item_s {
        uint32_t id;
        char name[8];
    } one{};
    const field_desc_s desc[] = {FD(item_s, id), FD(item_s, name)};
    darray_s* da = darray_calloc(1, sizeof(item_s));
    errno = 0;
    EXPECT_EQ(depacket(in.b, desc, 2, &one), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(depacket_da(in.b, desc, 2, da), -1);
    EXPECT_EQ(errno, EINVAL);
    // Neither call consumed the incomplete packet, which is 23 of 24 bytes long.
    EXPECT_EQ(in.b->size, 23u);
    EXPECT_EQ(depacket(nullptr, desc, 2, &one), -1);
    EXPECT_EQ(depacket_da(in.b, desc, 2, nullptr), -1);

    // A table of no fields takes no bytes: the list must still end.
    buf_reset(in.b);
    in.put(frame({0x01, 0x02}));
    EXPECT_EQ(depacket_da(in.b, nullptr, 0, da), 22);
    EXPECT_EQ(da->count, 0u);
    darray_free(da);
}

}  // namespace
