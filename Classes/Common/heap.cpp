/*
 * Keeps the smallest key at index 0 of an array whose node i has its children at 2i+1 and 2i+2.
 * Inserting sifts a new last entry up; popping moves the last entry to the root and sifts it down.
 */
#include "Common/heap.h"

#include <cstdlib>
#include <utility>

minheap_s* minheap_create(int32_t capacity) {
    if (capacity < 0) return nullptr;
    auto* heap = static_cast<minheap_s*>(calloc(1, sizeof(minheap_s)));
    if (!heap) return nullptr;
    // calloc(0) may give nothing; keep one slot so an empty heap still has its array.
    heap->entries = static_cast<minheap_node_s*>(calloc(capacity ? capacity : 1, sizeof(minheap_node_s)));
    if (!heap->entries) {
        free(heap);
        return nullptr;
    }
    heap->capacity = capacity;
    return heap;
}

void minheap_free(minheap_s* heap) {
    if (!heap) return;
    free(heap->entries);
    free(heap);
}

int32_t minheap_count(const minheap_s* heap) { return heap ? heap->count : -1; }

int32_t minheap_insert(minheap_s* heap, uint64_t key, int32_t value) {
    if (!heap || heap->count >= heap->capacity) return -1;
    minheap_node_s* e = heap->entries;
    int32_t i = heap->count++;
    e[i] = {key, value};
    while (i > 0) {
        int32_t parent = (i - 1) / 2;
        // Equal keys stop the climb. Inserting 3 under a root of 5 swaps them and returns 0.
        if (e[parent].key <= e[i].key) break;
        std::swap(e[parent], e[i]);
        i = parent;
    }
    return i;
}

int32_t minheap_pop(minheap_s* heap) {
    // A stored value may also be 0, so minheap_count tells an empty heap apart.
    if (!heap || heap->count <= 0) return 0;
    minheap_node_s* e = heap->entries;
    int32_t value = e[0].value;
    int32_t n = --heap->count;
    std::swap(e[0], e[n]);
    int32_t i = 0;
    for (;;) {
        int32_t l = 2 * i + 1, r = 2 * i + 2;
        // A missing child counts as the largest key. With both missing, the tie picks r, which is
        // past n and ends the loop.
        uint64_t lk = l < n ? e[l].key : UINT64_MAX;
        uint64_t rk = r < n ? e[r].key : UINT64_MAX;
        int32_t child = lk < rk ? l : r;
        if (child >= n || e[i].key <= e[child].key) break;
        std::swap(e[i], e[child]);
        i = child;
    }
    return value;
}
