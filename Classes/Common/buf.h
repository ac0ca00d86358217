#pragma once
// Fixed-capacity byte buffer: bytes are appended at the tail and consumed at the head; it never
// grows. Storage outside the held bytes is always zero. Callers read the fields directly.

#include <cstdint>

struct buf_s {
    const char* mmap_path;  // backing file of a file-backed buffer, else null (not owned)
    uint8_t* base;
    uint8_t* end;           // base + capacity
    uint8_t* pos;           // first held byte
    uint32_t capacity;
    uint32_t size;          // bytes held from pos on
};

buf_s* buf_calloc(uint32_t capacity);
// New held count; -1 with ENOMEM when the bytes do not fit (buffer unchanged).
int64_t buf_append(buf_s* buf, const void* src, uint32_t n);
// Bytes taken / discarded (at most what is held); -1 with ENODATA when empty.
int64_t buf_pull(buf_s* buf, void* dst, uint32_t n);
int64_t buf_del(buf_s* buf, uint32_t n);
void buf_reset(buf_s* buf);
void buf_free(buf_s* buf);
// Storage mapped from the file at path (created, or grown, to the capacity); held bytes are found
// again as the run from the first to the last non-zero byte.
buf_s* buf_mmap(uint32_t capacity, const char* path);
