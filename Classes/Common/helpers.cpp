/*
 * Small independent helpers for whole files, in-place text edits, dumps, local time and buffer
 * sizes. The path-based file functions open a descriptor and close it again, with the _fd variants
 * doing the measuring on one the caller owns. Functions that return a new buffer give nothing when
 * memory runs out, and the trimming and case functions change the caller's text and return the
 * same pointer.
 */
#include "Common/helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// read() until count bytes arrived or the file ended; -1 on a read error.
int64_t read_full(int fd, char* buf, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, buf + done, count - done);
        // A signal may interrupt the read before any data came; that is retried, not reported as
        // an error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// room counts the terminating NUL and must be at least 1, or room - 1 would wrap. Longer text is
// cut to fit.
void copy_bounded(char* dst, size_t room, const char* src) {
    size_t n = strnlen(src, room - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

char* filedata(const char* path, int32_t* length) {
    if (!path || !length) return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int32_t size = filesize_fd(fd);
    if (size < 0) {
        close(fd);
        return nullptr;
    }
    // An empty file still yields a buffer the caller can free.
    char* buf = static_cast<char*>(calloc(size ? static_cast<size_t>(size) : 1, 1));
    if (!buf) {
        close(fd);
        return nullptr;
    }
    // The size was taken before reading, so bytes appended meanwhile are left out, and a file that
    // shrank gives a smaller *length.
    int64_t got = read_full(fd, buf, static_cast<size_t>(size));
    close(fd);
    *length = static_cast<int32_t>(got);
    // By now *length holds -1, so after a failed read the caller must go by the returned pointer.
    if (got < 0) {
        free(buf);
        return nullptr;
    }
    return buf;
}

int32_t filesize_fd(int fd) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
}

int32_t filesize(const char* path) {
    if (!path) return -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int32_t size = filesize_fd(fd);
    close(fd);
    return size;
}

uint32_t linecount_fd(int fd) {
    if (fd < 0) return 0;
    constexpr size_t kChunk = 512 * 1024;
    char* buf = static_cast<char*>(calloc(kChunk, 1));
    if (!buf) return 0;
    uint32_t lines = 0;
    for (;;) {
        ssize_t n = read(fd, buf, kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a failed read ends the count with what was seen so far
        // Counts line feeds, not lines of text: "a\nb" gives 1, as its last line has no line feed.
        for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    }
    free(buf);
    lseek(fd, 0, SEEK_SET);
    return lines;
}

uint32_t linecount(const char* path) {
    if (!path) return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint32_t lines = linecount_fd(fd);
    close(fd);
    return lines;
}

char* ltrim(char* text) {
    if (!text) return nullptr;
    size_t skip = 0;
    while (text[skip] && is_blank(text[skip])) ++skip;
    // The ranges overlap, hence memmove; the extra byte carries the NUL along.
    if (skip) memmove(text, text + skip, strlen(text + skip) + 1);
    return text;
}

char* rtrim(char* text) {
    if (!text) return nullptr;
    size_t len = strlen(text);
    while (len > 0 && is_blank(text[len - 1])) --len;
    text[len] = '\0';
    return text;
}

char* trim(char* text) { return rtrim(ltrim(text)); }

int strcount(const char* text, char c) {
    if (!text) return 0;
    int n = 0;
    for (; *text; ++text) n += *text == c;
    return n;
}

char* strsub(const char* text, int32_t offset, int32_t length) {
    if (!text || !*text || offset < 0 || length < 0) return nullptr;
    size_t len = strlen(text);
    // Adding as size_t keeps two large int32_t values from overflowing. In "abcdef", offset 2 with
    // length 4 just fits and gives "cdef"; length 5 gives nothing.
    if (len < static_cast<size_t>(offset) + static_cast<size_t>(length)) return nullptr;
    char* out = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (!out) return nullptr;
    memcpy(out, text + offset, static_cast<size_t>(length));
    return out;
}

int strpos(const char* text, const char* pattern) {
    if (!text || !pattern) return -1;
    const char* hit = strstr(text, pattern);
    return hit ? static_cast<int>(hit - text) : -1;
}

int strlastpos(const char* text, const char* pattern) {
    // An empty text must be turned away here because the search below starts at text + 1, beyond
    // its NUL.
    if (!text || !pattern || !*text || !*pattern) return -1;
    int last = -1;
    // Stepping one character past each hit also finds overlapping ones: "aa" in "aaaa" is seen at
    // 1 and 2, giving 2. "abc" in "abc" gives -1.
    for (const char* p = strstr(text + 1, pattern); p; p = *p ? strstr(p + 1, pattern) : nullptr) {
        eng::log("pos:%p\n", static_cast<const void*>(p));
        last = static_cast<int>(p - text);
    }
    return last;
}

char* strupper(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return text;
}

char* strlower(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return text;
}

void log_perror(const char* what) {
    // Flushing the log can itself change errno, which perror is about to report.
    const int e = errno;
    eng::flushLog();
    errno = e;
    perror(what);
}

void hexdump(const void* bytes, uint32_t count) {
    if (!bytes) return;
    const auto* b = static_cast<const unsigned char*>(bytes);
    std::string out;
    char cell[32];
    // Rows are gathered in one string and logged in a single call. A row is an address, 16 bytes
    // in hex as pairs, then the same bytes as characters, with a dot for those outside the range
    // tested below.
    auto address = [&](uint32_t i) {
        snprintf(cell, sizeof cell, "%p   ", static_cast<const void*>(b + i));
        out += cell;
    };
    auto chars = [&](uint32_t from, uint32_t to) {
        out += "        ";
        for (uint32_t j = from; j < to; ++j) out += (b[j] >= 0x21 && b[j] <= 0x7F) ? char(b[j]) : '.';
    };
    address(0);
    for (uint32_t i = 0; i < count; ++i) {
        snprintf(cell, sizeof cell, "%02X", b[i]);
        out += cell;
        if (i % 2 == 1) out += ' ';
        if (i % 16 == 15) {
            chars(i - 15, i + 1);
            if (i + 1 < count) {
                out += '\n';
                address(i + 1);
            }
        }
    }
    uint32_t tail = count % 16;
    if (tail) {
        // Pads a short last row to the 40 columns of a full one, so its characters line up. A tail
        // of 5 bytes takes 12 columns, and the 11 missing cells add 6 * 3 + 5 * 2 = 28.
        for (uint32_t k = tail; k < 16; ++k) out += (k - tail) % 2 == 0 ? "   " : "  ";
        chars(count - tail, count);
    }
    out += '\n';
    eng::logText(out);
}

time_t tm_char(const time_t* t, char* buf) {
    if (!t || !buf) return 0;
    struct tm lt;
    if (!localtime_r(t, &lt)) return 0;
    char text[64];
    snprintf(text, sizeof text, "%04d%02d%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    copy_bounded(buf, 9, text);  // callers give 9 bytes
    lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight, which can differ from the
    // moment t on a changeover day.
    lt.tm_isdst = -1;
    return mktime(&lt);
}

void tm_timechar(const time_t* t, char* buf) {
    if (!t || !buf) return;
    struct tm lt;
    if (!localtime_r(t, &lt)) return;
    char text[96];
    // The year is counted from 2000, so 2024 (tm_year 124) is written as 24.
    snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", lt.tm_year + 1900 - 2000, lt.tm_mon + 1,
             lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
    copy_bounded(buf, 13, text);  // callers give 13 bytes
}

// Microseconds since the Unix epoch by the system clock, so differences between two calls shift if
// that clock is set.
int64_t tm64() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Tests characters, not number syntax: "1.2.3" and an empty text give 1, while "-5" gives 0.
int detect_num(const char* text) {
    if (!text) return 0;
    for (; *text; ++text)
        if (!((*text >= '0' && *text <= '9') || *text == '.')) return 0;
    return 1;
}

uint32_t nextpowerof2(uint32_t n) {
    // Above 2^31 no power of two fits in 32 bits; p would shift out to 0 and the loop would not
    // end.
    if (n == 0 || n > 0x80000000u) return 0;
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Rounds small sizes up to a power of two and larger ones to a multiple of 4096: 100 gives 128,
// 4095 gives 4096, 5000 gives 8192.
uint32_t fitsize(uint32_t n) {
    if (n <= 4095) return nextpowerof2(n);
    if (n > 0xFFFFF000u) return 0;  // no multiple of 4096 fits in 32 bits
    return (n + 4095u) & ~4095u;
}

// The result is count + 2 bytes long: two 0xFF bytes, then the input.
uint8_t* redisff(const void* bytes, uint32_t count) {
    if (!bytes) return nullptr;
    auto* out = static_cast<uint8_t*>(calloc(static_cast<size_t>(count) + 2, 1));
    if (!out) return nullptr;
    out[0] = out[1] = 0xFF;
    memcpy(out + 2, bytes, count);
    return out;
}

uint8_t* xor32(const void* bytes, uint32_t count, uint32_t key) {
    if (!bytes) return nullptr;
    // The spare byte stays 0 after the result. Applying the same key again restores the input.
    auto* out = static_cast<uint8_t*>(calloc(static_cast<size_t>(count) + 1, 1));
    if (!out) return nullptr;
    memcpy(out, bytes, count);
    uint8_t k[4];
    memcpy(k, &key, 4);  // the key's bytes in machine order, so a partial last word XORs alike
    for (uint32_t i = 0; i < count; ++i) out[i] ^= k[i % 4];
    return out;
}
