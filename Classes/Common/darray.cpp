/*
 * Keeps equal-sized elements in one heap block described by a small heap record. A push hands out
 * the slot at count; when count has reached capacity it first reallocates the block, which may
 * move it.
 */
#include "Common/darray.h"

#include <cstdlib>
#include <cstring>

#include "Common/helpers.h"

darray_s* darray_calloc(uint32_t capacity, uint32_t elem_size) {
    if (elem_size == 0) return nullptr;
    auto* da = static_cast<darray_s*>(calloc(1, sizeof(darray_s)));
    if (!da) return nullptr;
    if (capacity > 0) {
        da->data = static_cast<uint8_t*>(calloc(capacity, elem_size));
        if (!da->data) {
            free(da);
            return nullptr;
        }
    }
    da->capacity = capacity;
    da->elem_size = elem_size;
    return da;
}

namespace {

// Asks fitsize for twice the bytes in use: 10 elements of 12 bytes ask for 240. On any failure the
// array keeps its old block, capacity and contents.
bool grow(darray_s* da) {
    uint64_t want = static_cast<uint64_t>(da->count) * da->elem_size * 2;
    if (want == 0) want = da->elem_size;  // an array made with no room
    if (want > 0xFFFFFFFFu) return false;
    uint32_t bytes = fitsize(static_cast<uint32_t>(want));
    uint32_t capacity = bytes / da->elem_size;
    if (capacity <= da->capacity) return false;
    auto* data = static_cast<uint8_t*>(realloc(da->data, bytes));
    if (!data) return false;
    // Decoded list elements must never carry stale bytes.
    size_t used = static_cast<size_t>(da->capacity) * da->elem_size;
    // Clears from the old capacity to the block's end, including a tail too short for a whole
    // element.
    memset(data + used, 0, bytes - used);
    da->data = data;
    da->capacity = capacity;
    return true;
}

}  // namespace

void* darray_pushback(darray_s* da) {
    if (!da) return nullptr;
    if (da->count == da->capacity && !grow(da)) return nullptr;
    uint8_t* element = da->data + static_cast<size_t>(da->count) * da->elem_size;
    ++da->count;
    return element;
}

uint32_t darray_count(const darray_s* da) { return da ? da->count : 0; }

void darray_free(darray_s* da) {
    if (!da) return;
    free(da->data);
    free(da);
}
