/*
 * Manages a fixed block of bytes in which data enters behind the held bytes and leaves from the
 * front, with pos and size marking what is held. The block is either heap memory or a shared
 * mapping of a file, and append, pull and delete treat both alike. Bytes that are given up are
 * zeroed at once, because buf_mmap finds the content of an existing file again by looking for its
 * non-zero bytes.
 */
#include "Common/buf.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

buf_s* buf_calloc(uint32_t capacity) {
    auto* buf = static_cast<buf_s*>(calloc(1, sizeof(buf_s)));
    if (!buf) return nullptr;
    // One byte at least so base is a real block even for capacity 0.
    buf->base = static_cast<uint8_t*>(calloc(capacity ? capacity : 1, 1));
    if (!buf->base) {
        free(buf);
        return nullptr;
    }
    buf->end = buf->base + capacity;
    buf->pos = buf->base;
    buf->capacity = capacity;
    return buf;
}

int64_t buf_append(buf_s* buf, const void* src, uint32_t n) {
    if (!buf || !src) return -1;
    if (buf->capacity - buf->size < n) {
        errno = ENOMEM;
        return -1;
    }
    // The free space is sufficient but may lie in front of pos, so the held bytes move to the
    // base. With capacity 8, pos at offset 5 and 3 bytes held, appending 4 finds no room at the
    // tail; after the move they go to offset 3. The memset clears what the move left behind.
    if (static_cast<uint32_t>(buf->end - (buf->pos + buf->size)) < n) {
        memmove(buf->base, buf->pos, buf->size);
        memset(buf->base + buf->size, 0, buf->capacity - buf->size);
        buf->pos = buf->base;
    }
    if (n) memcpy(buf->pos + buf->size, src, n);
    buf->size += n;
    return buf->size;
}

namespace {

// Shared by buf_pull and buf_del; a null dst discards the bytes. A request for more than is held
// takes what there is and returns that smaller count.
int64_t take(buf_s* buf, void* dst, uint32_t n) {
    if (buf->size == 0) {
        errno = ENODATA;
        return -1;
    }
    uint32_t taken = n < buf->size ? n : buf->size;
    if (dst) memcpy(dst, buf->pos, taken);
    memset(buf->pos, 0, taken);
    buf->size -= taken;
    // An emptied buffer goes back to its base, so the next append has the whole capacity without a
    // move.
    buf->pos = buf->size ? buf->pos + taken : buf->base;
    return taken;
}

}  // namespace

int64_t buf_pull(buf_s* buf, void* dst, uint32_t n) {
    if (!buf || !dst) return -1;
    return take(buf, dst, n);
}

int64_t buf_del(buf_s* buf, uint32_t n) {
    if (!buf) return -1;
    return take(buf, nullptr, n);
}

void buf_reset(buf_s* buf) {
    if (!buf) return;
    memset(buf->base, 0, buf->capacity);
    buf->pos = buf->base;
    buf->size = 0;
}

void buf_free(buf_s* buf) {
    if (!buf) return;
    // mmap_path serves here only as the mark of a mapped block; its text is not read. The length
    // follows the same rule as the mmap call, 1 for capacity 0.
    if (buf->mmap_path) munmap(buf->base, buf->capacity ? buf->capacity : 1);
    else free(buf->base);
    free(buf);
}

namespace {

bool write_full(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Opens the backing file with at least capacity bytes, so every mapped page has file behind it.
int open_backing(const char* path, buf_s* heap, bool* created) {
    // O_EXCL makes this open succeed only for a new file, which is how buf_mmap learns whether
    // there can be old content to look for.
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    *created = fd >= 0;
    if (fd >= 0) return write_full(fd, heap->base, heap->capacity) ? fd : (close(fd), -1);
    if (errno != EEXIST) return -1;
    fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // A shorter file is grown with zero bytes; a longer one keeps its length, and only its first
    // capacity bytes get mapped.
    if (fstat(fd, &st) != 0 ||
        (st.st_size < static_cast<off_t>(heap->capacity) && ftruncate(fd, heap->capacity) != 0)) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace

buf_s* buf_mmap(uint32_t capacity, const char* path) {
    if (!path) return nullptr;
    buf_s* buf = buf_calloc(capacity);
    if (!buf) return nullptr;
    bool created = false;
    int fd = open_backing(path, buf, &created);
    void* map = MAP_FAILED;
    if (fd >= 0) {
        map = mmap(nullptr, capacity ? capacity : 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        int saved = errno;
        // The mapping stays valid after the descriptor is closed. errno is put back so that the
        // caller sees the result of mmap, not of close.
        close(fd);
        errno = saved;
    }
    if (map == MAP_FAILED) {
        // mmap_path is still null at this point, so buf_free returns the heap block with free and
        // does not try to unmap it.
        buf_free(buf);
        return nullptr;
    }
    // The zeroed heap block has done its work of filling a new file and gives way to the mapping.
    free(buf->base);
    buf->base = static_cast<uint8_t*>(map);
    buf->end = buf->base + capacity;
    buf->pos = buf->base;
    buf->mmap_path = path;
    // With capacity 6 and file bytes 00 00 41 00 42 00, first stops at offset 2 and last at 5, so
    // 3 bytes are held, including the zero between them. If all bytes are zero, first reaches the
    // end and the buffer stays empty at its base.
    if (!created) {
        uint8_t* first = buf->base;
        while (first < buf->end && *first == 0) ++first;
        uint8_t* last = buf->end;
        while (last > first && last[-1] == 0) --last;
        if (first < buf->end) {
            buf->pos = first;
            buf->size = static_cast<uint32_t>(last - first);
        }
    }
    return buf;
}
