#pragma once
// Growable array of fixed-size elements. Element i lives at data + i * elem_size; callers read the
// members directly. Growing may move data, so element pointers last only until the next push.

#include <cstdint>

struct darray_s {
    uint8_t* data;
    uint32_t capacity;   // elements there is room for
    uint32_t elem_size;  // bytes per element, fixed at creation
    uint32_t count;      // elements in use
};

// Zero-filled room for capacity elements; nothing when memory runs out.
darray_s* darray_calloc(uint32_t capacity, uint32_t elem_size);
// A new element at the end (room is zero-filled when made), or nothing when growing fails.
void* darray_pushback(darray_s* da);
uint32_t darray_count(const darray_s* da);
void darray_free(darray_s* da);
