#include "Common/packet.h"

#include "Common/utf8fit.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "Common/bitset.h"
#include "Common/varint.h"

namespace {

constexpr uint32_t kPointerSize = sizeof(char*);

uint32_t bitmap_bytes(int n) { return (static_cast<uint32_t>(n) + 7) / 8; }
uint8_t bit_mask(int i) { return static_cast<uint8_t>(0x80u >> (i % 8)); }

bool is_numeric(uint32_t type) { return type <= 7; }
bool is_signed(uint32_t type) { return type % 2 == 0; }

// Bytes a numeric field takes in the record: its code's width, never more than the field owns.
uint32_t numeric_width(const field_desc_s& fd) {
    uint32_t width = 1u << (fd.type / 2);
    return fd.size < width ? fd.size : width;
}

uint64_t load(const uint8_t* at, uint32_t width, bool sign) {
    uint64_t v = 0;
    for (uint32_t b = 0; b < width; ++b) v |= static_cast<uint64_t>(at[b]) << (8 * b);
    if (sign && width > 0 && width < 8 && (at[width - 1] & 0x80)) v |= ~uint64_t{0} << (8 * width);
    return v;
}

void store(uint8_t* at, uint32_t width, uint64_t v) {
    for (uint32_t b = 0; b < width; ++b) at[b] = static_cast<uint8_t>(v >> (8 * b));
}

char* text_pointer(const uint8_t* at) {
    char* p;
    memcpy(&p, at, kPointerSize);
    return p;
}

// ---- encoding -------------------------------------------------------------------------------

bool append_varint(buf_s* body, uint64_t v) {
    uint8_t bytes[10];
    return buf_append(body, bytes, static_cast<uint32_t>(utov(v, bytes))) >= 0;
}

bool append_text(buf_s* body, const char* text, size_t len) {
    if (len > kPacketBodyMax) {
        errno = ENOMEM;
        return false;
    }
    return append_varint(body, len) && buf_append(body, text, static_cast<uint32_t>(len)) >= 0;
}

// Appends field fd of record; false when the body is full. *absent tells the caller to set its bit.
bool encode_field(const uint8_t* record, const field_desc_s& fd, buf_s* body, bool* absent) {
    const uint8_t* at = record + fd.offset;
    *absent = false;
    if (is_numeric(fd.type)) {
        uint64_t v = load(at, numeric_width(fd), is_signed(fd.type));
        if (v == 0) {
            *absent = true;
            return true;
        }
        return append_varint(body, is_signed(fd.type) ? zigzag(static_cast<int64_t>(v)) : v);
    }
    if (fd.type == 8) {
        const char* text = reinterpret_cast<const char*>(at);
        return append_text(body, text, strnlen(text, fd.size));
    }
    if (fd.type == 9) {
        const char* text = text_pointer(at);
        if (!text) {
            *absent = true;
            return true;
        }
        return append_text(body, text, strlen(text));
    }
    return true;
}

void truncate(buf_s* buf, uint32_t size) {
    memset(buf->pos + size, 0, buf->size - size);
    buf->size = size;
}

// ---- decoding -------------------------------------------------------------------------------

struct Reader {
    const uint8_t* p;
    uint32_t left;

    void skip(uint32_t k) {
        p += k;
        left -= k;
    }
};

void store_absent(uint8_t* record, const field_desc_s& fd) {
    uint8_t* at = record + fd.offset;
    if (is_numeric(fd.type)) {
        memset(at, 0, numeric_width(fd));
    } else if (fd.type == 8) {
        if (fd.size) at[0] = 0;
    } else if (fd.type == 9) {
        memset(at, 0, kPointerSize);
    }
}

// Copies at most room - 1 bytes and the NUL; the rest of the text is skipped by the caller.
void store_text(char* dst, uint32_t room, const uint8_t* src, uint64_t len) {
    if (!dst || room == 0) return;
    // A text longer than its field is cut on a character boundary.
    size_t keep = len < room ? static_cast<size_t>(len)
                             : utf8_fit(reinterpret_cast<const char*>(src), static_cast<size_t>(len), room - 1);
    memcpy(dst, src, keep);
    dst[keep] = '\0';
}

char* text_target(uint8_t* record, const field_desc_s& fd, uint32_t* room) {
    uint8_t* at = record + fd.offset;
    *room = fd.size;
    return fd.type == 8 ? reinterpret_cast<char*>(at) : text_pointer(at);
}

// Decodes one present field. False when a text runs past the body: the record stops there.
bool decode_field(Reader& r, uint8_t* record, const field_desc_s& fd) {
    if (fd.type > 9) return true;
    uint64_t v = 0;
    int used = vtou(r.p, r.left, &v);  // an incomplete varint reads as 0 and stays unread
    r.skip(static_cast<uint32_t>(used));
    if (is_numeric(fd.type)) {
        store(record + fd.offset, numeric_width(fd), is_signed(fd.type) ? static_cast<uint64_t>(unzigzag(v)) : v);
        return true;
    }
    if (v > r.left) return false;
    uint32_t room = 0;
    char* dst = text_target(record, fd, &room);
    store_text(dst, room, r.p, v);
    r.skip(static_cast<uint32_t>(v));
    return true;
}

// One record from the reader; returns the bytes it took. A bitmap cut short by the end of the body
// counts its missing bits as absent.
uint32_t decode_record(Reader& r, const field_desc_s* table, int n, uint8_t* record) {
    uint32_t start = r.left;
    const uint8_t* bitmap = r.p;
    uint32_t have = bitmap_bytes(n) < r.left ? bitmap_bytes(n) : r.left;
    r.skip(have);
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
        const field_desc_s& fd = table[i];
        bool absent = static_cast<uint32_t>(i / 8) >= have || (bitmap[i / 8] & bit_mask(i));
        if (absent || stopped) {
            store_absent(record, fd);
        } else if (!decode_field(r, record, fd)) {
            stopped = true;  // a text longer than the body: nothing after it can be trusted
            r.skip(r.left);
            store_absent(record, fd);
        }
    }
    return start - r.left;
}

bool args_ok(const field_desc_s* table, int n) { return n >= 0 && (table || n == 0); }

// Length of the packet at the front of in, or 0 (errno EINVAL) when it is not all there.
uint32_t front_packet(const buf_s* in) {
    if (in->size < kPacketHeadSize) {
        errno = EINVAL;
        return 0;
    }
    uint32_t len = (static_cast<uint32_t>(in->pos[2]) << 8) | in->pos[3];
    if (len < kPacketHeadSize || len > in->size) {
        errno = EINVAL;
        return 0;
    }
    return len;
}

}  // namespace

int enbody(const void* record, const field_desc_s* table, int n, buf_s* body, uint32_t bitpos) {
    if (!record || !body || !args_ok(table, n)) return -1;
    uint32_t before = body->size;
    if (bitpos > before) return -1;
    static const uint8_t kZeros[32] = {};
    for (uint32_t left = bitmap_bytes(n); left > 0;) {
        uint32_t k = left < sizeof kZeros ? left : sizeof kZeros;
        if (buf_append(body, kZeros, k) < 0) {
            truncate(body, before);
            return -1;
        }
        left -= k;
    }
    const auto* rec = static_cast<const uint8_t*>(record);
    for (int i = 0; i < n; ++i) {
        bool absent = false;
        if (!encode_field(rec, table[i], body, &absent)) {
            truncate(body, before);
            return -1;
        }
        // The held bytes may have moved to the base; the bitmap stays at bitpos from the front.
        if (absent) body->pos[bitpos + static_cast<uint32_t>(i / 8)] |= bit_mask(i);
    }
    return static_cast<int>(body->size);
}

int enpacket(pkt_head_s* head, const void* records, int count, uint32_t stride, const field_desc_s* table,
             int n, buf_s* out) {
    if (!out || !head || !args_ok(table, n) || (count > 0 && !records)) return -1;
    uint32_t before = out->size;
    static const uint8_t kBlank[kPacketHeadSize] = {};
    if (buf_append(out, kBlank, kPacketHeadSize) < 0) return -1;
    // The body is encoded straight behind the reserved header; a failure takes it all back.
    uint32_t body_start = before + kPacketHeadSize;
    const auto* rec = static_cast<const uint8_t*>(records);
    for (int k = 0; k < count; ++k, rec += stride) {
        if (enbody(rec, table, n, out, out->size) < 0 || out->size - body_start > kPacketBodyMax) {
            truncate(out, before);
            errno = ENOMEM;
            return -1;
        }
    }
    uint32_t body_len = out->size - body_start;
    uint16_t check = body_len ? crc16(out->pos + body_start, body_len) : 0;
    head->marker = 0xFFFF;
    head->len = static_cast<uint16_t>(hton16(kPacketHeadSize + body_len));
    head->cmdid = static_cast<uint16_t>(hton16(head->cmdid));
    head->seq = hton32(head->seq);
    head->uid = hton32(head->uid);
    head->ver = hton32(head->ver);
    uint8_t crc_bytes[2] = {static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8)};
    memcpy(&head->crc, crc_bytes, 2);
    memcpy(out->pos + before, head, kPacketHeadSize);
    return static_cast<int>(kPacketHeadSize + body_len);
}

namespace {

uint32_t claimed_length(const uint8_t* at) { return (static_cast<uint32_t>(at[2]) << 8) | at[3]; }

bool has_marker(const uint8_t* at) { return at[0] == 0xFF && at[1] == 0xFF; }

// The length of the whole packet held at `at` (held bytes from there) whose marker, length and body
// check are right; 0 for anything else.
uint32_t intact_length(const uint8_t* at, uint32_t held) {
    if (held < kPacketHeadSize || !has_marker(at)) return 0;
    const uint32_t len = claimed_length(at);
    if (len < kPacketHeadSize || len > held) return 0;
    const uint32_t body_len = len - kPacketHeadSize;
    const uint16_t check = body_len ? crc16(at + kPacketHeadSize, body_len) : 0;
    const uint16_t stored = static_cast<uint16_t>(at[6] | (at[7] << 8));
    return stored == check ? len : 0;
}

// Where the first intact packet behind the front starts, 0 when none is held.
uint32_t next_intact(const buf_s* in) {
    const uint8_t* const end = in->pos + in->size;
    const uint8_t* at = in->pos + 1;
    while (end - at >= static_cast<ptrdiff_t>(kPacketHeadSize)) {
        at = static_cast<const uint8_t*>(memchr(at, 0xFF, static_cast<size_t>(end - at) - kPacketHeadSize + 1));
        if (!at) return 0;
        if (intact_length(at, static_cast<uint32_t>(end - at))) return static_cast<uint32_t>(at - in->pos);
        ++at;
    }
    return 0;
}

void read_head(const uint8_t* at, pkt_head_s* head) {
    memcpy(head, at, kPacketHeadSize);
    head->len = static_cast<uint16_t>(ntoh16(head->len));
    head->cmdid = static_cast<uint16_t>(ntoh16(head->cmdid));
    head->seq = ntoh32(head->seq);
    head->uid = ntoh32(head->uid);
    head->ver = ntoh32(head->ver);
}

}  // namespace

int dehead(buf_s* in, pkt_head_s* head) {
    if (!in || !head) return -1;
    while (in->size >= kPacketHeadSize) {
        if (uint32_t len = intact_length(in->pos, in->size)) {
            read_head(in->pos, head);
            return static_cast<int>(len);
        }
        const uint32_t claimed = claimed_length(in->pos);
        const bool waits = has_marker(in->pos) && claimed >= kPacketHeadSize && claimed > in->size;
        if (!waits) {
            buf_del(in, 1);
            continue;
        }
        // The front claims more than is held: the rest is on its way, unless an intact packet behind
        // it shows the front to be damaged (cut short, or a length that lies).
        const uint32_t intact = next_intact(in);
        if (!intact) {
            errno = EINVAL;
            return -1;
        }
        buf_del(in, intact);
    }
    errno = EINVAL;
    return -1;
}

int debody(buf_s* body, const field_desc_s* table, int n, void* record) {
    if (!body || !record || !args_ok(table, n)) return -1;
    Reader r{body->pos, body->size};
    uint32_t taken = decode_record(r, table, n, static_cast<uint8_t*>(record));
    if (taken) buf_del(body, taken);
    return static_cast<int>(taken);
}

int depacket(buf_s* in, const field_desc_s* table, int n, void* record) {
    if (!in || !record || !args_ok(table, n)) return -1;
    uint32_t len = front_packet(in);
    if (!len) return -1;
    Reader r{in->pos + kPacketHeadSize, len - kPacketHeadSize};
    decode_record(r, table, n, static_cast<uint8_t*>(record));
    buf_del(in, len);
    return static_cast<int>(len);
}

int depacket_da(buf_s* in, const field_desc_s* table, int n, darray_s* da) {
    if (!in || !da || !args_ok(table, n)) return -1;
    uint32_t len = front_packet(in);
    if (!len) return -1;
    uint32_t count_before = da->count;
    Reader r{in->pos + kPacketHeadSize, len - kPacketHeadSize};
    while (r.left > 0) {
        void* element = darray_pushback(da);
        if (!element) {
            da->count = count_before;
            return -1;
        }
        // A record that takes nothing (a table without fields) would never end the list.
        if (decode_record(r, table, n, static_cast<uint8_t*>(element)) == 0) {
            --da->count;
            break;
        }
    }
    buf_del(in, len);
    return static_cast<int>(len);
}
