#include "Common/dstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/helpers.h"

// Block layout: [capacity u32][length u32][capacity bytes of text][NUL]. The extra byte keeps the
// terminator inside the block even when the text fills the capacity.
namespace {

constexpr uint32_t kHead = 8;
constexpr uint32_t kMaxBlock = 0x7FFFF000u;

struct Head {
    uint32_t capacity;
    uint32_t length;
};

Head* head(char* s) { return reinterpret_cast<Head*>(s - kHead); }
const Head* head(const char* s) { return reinterpret_cast<const Head*>(s - kHead); }

char* make(uint32_t capacity) {
    auto* block = static_cast<char*>(calloc(static_cast<size_t>(capacity) + kHead + 1, 1));
    if (!block) return nullptr;
    reinterpret_cast<Head*>(block)->capacity = capacity;
    return block + kHead;
}

// A block of fitsize(capacity + 8 + e), doubled up to 0xFFFFF; the capacity is the block less the head.
char* grow(char* s, uint32_t e) {
    uint64_t want = static_cast<uint64_t>(head(s)->capacity) + kHead + e;
    if (want > kMaxBlock) return nullptr;
    uint64_t size = fitsize(static_cast<uint32_t>(want));
    if (size <= 0xFFFFF) size *= 2;
    auto* block = static_cast<char*>(realloc(s - kHead, size + 1));
    if (!block) return nullptr;
    reinterpret_cast<Head*>(block)->capacity = static_cast<uint32_t>(size - kHead);
    return block + kHead;
}

// Room for a text of `length` bytes. A copy grows by what it adds to the text (length − old length),
// an append by the bytes appended: both are length − the current length.
char* ensure(char* s, uint32_t length) {
    if (length <= head(s)->capacity) return s;
    return grow(s, length - head(s)->length);
}

char* put(char* s, uint32_t at, const void* bytes, uint32_t n) {
    if (!s || (!bytes && n)) return nullptr;
    if (static_cast<uint64_t>(at) + n > kMaxBlock) return nullptr;
    // Bytes taken from the string itself must be found again after it moved.
    const char* src = static_cast<const char*>(bytes);
    bool inside = src && src >= s && src <= s + head(s)->length;
    size_t from = inside ? static_cast<size_t>(src - s) : 0;
    char* out = ensure(s, at + n);
    if (!out) return nullptr;
    if (n) memmove(out + at, inside ? out + from : src, n);
    out[at + n] = '\0';
    head(out)->length = at + n;
    return out;
}

// Formats at full length; the arguments may point into the string itself, so format aside first.
bool format(std::string& out, const char* fmt, va_list ap) {
    if (!fmt) return false;
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return true;
}

char* put_formatted(char* s, bool append, const char* fmt, va_list ap) {
    std::string text;
    if (!s || !format(text, fmt, ap)) return nullptr;
    return put(s, append ? head(s)->length : 0, text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

uint32_t dstrcap(const char* s) { return s ? head(s)->capacity : 0; }
uint32_t dstrlen(const char* s) { return s ? head(s)->length : 0; }

char* dstrnalloc(const void* bytes, uint32_t length) {
    if (length > kMaxBlock) return nullptr;
    char* s = make(length);
    if (!s || !bytes || !length) return s;
    memcpy(s, bytes, length);
    head(s)->length = length;
    return s;
}

char* dstralloc(const char* text) {
    if (!text) return nullptr;
    size_t len = strlen(text);
    if (len > kMaxBlock) return nullptr;
    char* s = make(fitsize(static_cast<uint32_t>(len) + 9) - kHead);
    return s ? put(s, 0, text, static_cast<uint32_t>(len)) : nullptr;
}

char* dstrallocf(const char* fmt, ...) {
    std::string text;
    va_list ap;
    va_start(ap, fmt);
    bool ok = format(text, fmt, ap);
    va_end(ap);
    return ok ? dstralloc(text.c_str()) : nullptr;
}

char* dstrcpy(char* s, const char* text) {
    return text ? put(s, 0, text, static_cast<uint32_t>(strlen(text))) : nullptr;
}

char* dstrncpy(char* s, const void* bytes, uint32_t n) { return put(s, 0, bytes, n); }

char* dstrcpyf(char* s, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char* out = put_formatted(s, false, fmt, ap);
    va_end(ap);
    return out;
}

char* dstrcat(char* s, const char* text) {
    return s && text ? put(s, head(s)->length, text, static_cast<uint32_t>(strlen(text))) : nullptr;
}

char* dstrncat(char* s, const void* bytes, uint32_t n) {
    return s ? put(s, head(s)->length, bytes, n) : nullptr;
}

char* dstrcatf(char* s, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char* out = put_formatted(s, true, fmt, ap);
    va_end(ap);
    return out;
}

void dstrclear(char* s) {
    if (!s) return;
    s[0] = '\0';
    head(s)->length = 0;
    head(s)->capacity = 0;
}

char* dstrempty(char* s) {
    if (!s) return nullptr;
    auto* block = static_cast<char*>(realloc(s - kHead, kHead + 1));
    if (!block) return nullptr;
    char* out = block + kHead;
    out[0] = '\0';
    head(out)->capacity = 0;
    head(out)->length = 0;
    return out;
}

void dstrfree(char* s) {
    if (s) free(s - kHead);
}
