#pragma once
// A binary min-heap of fixed capacity: entries ordered by an unsigned 64-bit key, carrying an i32.

#include <cstdint>

struct minheap_node_s {
    uint64_t key;
    int32_t value;
};

struct minheap_s {
    minheap_node_s* entries;
    int32_t capacity;
    int32_t count;
};

// Nothing for a negative capacity or when memory runs out; release with minheap_free.
minheap_s* minheap_create(int32_t capacity);
void minheap_free(minheap_s* heap);
int32_t minheap_count(const minheap_s* heap);
// -1 for no heap or a full one (which stays unchanged); else the position the entry settled at.
int32_t minheap_insert(minheap_s* heap, uint64_t key, int32_t value);
// Removes the entry with the smallest key and gives its value; 0 for no heap or an empty one.
int32_t minheap_pop(minheap_s* heap);
