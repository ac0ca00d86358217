/*
 * Spreads string keys over a fixed array of singly linked chains and looks them up, changes them
 * and frees them there. hash_bucket picks the chain from the key's hash, and hash_link is where an
 * entry gets chained, with hash_insert allocating one first. hash_remove and hash_update stop at
 * the first key not smaller than the one sought, so they rely on chains built with HASH_ORDERED,
 * while hash_search compares keys until it finds an equal one or the chain ends. Keys are held by
 * pointer, so their text must outlive the entry unchanged.
 */
#include "Common/hash.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t key_hash(const char* key) {
    uint32_t h = 0;
    // Unsigned overflow wraps by definition here. "ab" gives 97 * 131 + 98 = 12805.
    for (const auto* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) h = h * 131 + *p;
    return h;
}

// The entry goes last because the key and value are reached through it.
void release(hash_entry_s* e, int flags) {
    if (flags & HASH_FREE_KEY) free(const_cast<char*>(e->key));
    if (flags & HASH_FREE_VALUE) free(e->value);
    if (!(flags & HASH_KEEP_ENTRIES)) free(e);
}

// The entry slot where an ordered walk stops: the first key not smaller than key.
hash_entry_s** ordered_slot(hash_s* table, const char* key) {
    hash_entry_s** slot = &table->buckets[hash_bucket(table, key)];
    while (*slot && strcmp((*slot)->key, key) < 0) slot = &(*slot)->next;
    return slot;
}

}  // namespace

uint32_t hash_bucket(const hash_s* table, const char* key) {
    // The modulus is one less than the bucket count (the last bucket stays empty).
    if (table->size <= 1) return 0;
    // Masking the top bit leaves a 31-bit number. With 11 buckets, "ab" (12805) lands in 12805 %
    // 10 = 5, and bucket 10 is not used.
    return (key_hash(key) & 0x7FFFFFFFu) % (table->size - 1);
}

hash_s* hash_create(uint32_t size) {
    auto* table = static_cast<hash_s*>(calloc(1, sizeof(hash_s)));
    if (!table) return nullptr;
    // Size 0 still gets an array, but the stored size stays 0, which is what makes the other
    // functions turn the table away.
    table->buckets = static_cast<hash_entry_s**>(calloc(size ? size : 1, sizeof(hash_entry_s*)));
    if (!table->buckets) {
        free(table);
        return nullptr;
    }
    table->size = size;
    return table;
}

int hash_insert(hash_s* table, const char* key, void* value, int mode) {
    if (!table || !key || table->size == 0 || table->count == 0xFFFFFFFFu) return -1;
    auto* e = static_cast<hash_entry_s*>(malloc(sizeof(hash_entry_s)));
    if (!e) return -1;
    e->key = key;
    e->value = value;
    // On a refusal, such as a duplicate in ordered mode, just the new entry is freed; key and
    // value stay with the caller.
    if (hash_link(table, e, mode) == 0) return 0;
    free(e);
    return -1;
}

int hash_link(hash_s* table, hash_entry_s* entry, int mode) {
    if (!table || !entry || !entry->key || table->size == 0 || table->count == 0xFFFFFFFFu) return -1;
    const char* key = entry->key;
    // slot points at the link to be rewritten, so the head and the middle of a chain need no
    // separate cases. HASH_AFTER_HEAD on an empty chain therefore inserts at the head.
    hash_entry_s** slot = &table->buckets[hash_bucket(table, key)];
    if (mode == HASH_ORDERED) {
        slot = ordered_slot(table, key);
        if (*slot && strcmp((*slot)->key, key) == 0) {
            errno = EEXIST;
            return -1;
        }
    } else if (mode == HASH_AFTER_HEAD && *slot) {
        slot = &(*slot)->next;
    }
    entry->next = *slot;
    *slot = entry;
    ++table->count;
    return 0;
}

void* hash_search(const hash_s* table, const char* key) {
    if (!table || !key || table->size == 0) return nullptr;
    for (hash_entry_s* e = table->buckets[hash_bucket(table, key)]; e; e = e->next)
        if (strcmp(e->key, key) == 0) return e->value;
    return nullptr;
}

int hash_remove(hash_s* table, const char* key, int flags) {
    if (!table) return -1;
    if (!key || table->size == 0) return 1;
    hash_entry_s** slot = ordered_slot(table, key);
    if (!*slot || strcmp((*slot)->key, key) != 0) return 1;
    hash_entry_s* e = *slot;
    *slot = e->next;
    release(e, flags);
    --table->count;
    return 0;
}

int hash_update(hash_s* table, const char* key, void* value) {
    if (!table) return -1;
    if (!key || table->size == 0) return 1;
    hash_entry_s* e = *ordered_slot(table, key);
    if (!e || strcmp(e->key, key) != 0) return 1;
    e->value = value;
    return 0;
}

int hash_map(hash_s* table, int (*fn)(const char*, void*, void*), void* user) {
    if (!table || !fn) return -1;
    // The next link is read after the callback returns, so the callback must not remove the entry
    // it was given.
    for (uint32_t b = 0; b < table->size; ++b)
        for (hash_entry_s* e = table->buckets[b]; e; e = e->next)
            if (fn(e->key, e->value, user) == -1) return -1;
    return 0;
}

hash_s* hash_stat(hash_s* table) {
    if (!table) return nullptr;
    table->used = 0;
    table->longest = 0;
    for (uint32_t b = 0; b < table->size; ++b) {
        uint32_t len = 0;
        for (hash_entry_s* e = table->buckets[b]; e; e = e->next) ++len;
        table->used += len > 0;
        if (len > table->longest) table->longest = len;
    }
    return table;
}

int hash_free(hash_s* table) { return hash_free_f(table, 0); }

int hash_free_f(hash_s* table, int flags) {
    if (!table) return -1;
    // Entries the caller keeps, with nothing of theirs to free: no walk at all.
    const bool walk = flags != HASH_KEEP_ENTRIES;
    // HASH_KEEP_ENTRIES combined with a key or value flag still walks the chains.
    for (uint32_t b = 0; walk && b < table->size; ++b) {
        for (hash_entry_s* e = table->buckets[b]; e;) {
            hash_entry_s* next = e->next;
            release(e, flags);
            e = next;
        }
    }
    free(table->buckets);
    memset(table, 0, sizeof *table);
    free(table);
    return 0;
}

uint32_t murmur2_hash(const void* data, uint32_t len, uint32_t seed) {
    constexpr uint32_t m = 0x5BD1E995;
    if (!data) return 0;
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t h = seed ^ len;
    for (; len >= 4; len -= 4, p += 4) {
        // Built byte by byte, so the hash does not depend on the machine's byte order or on
        // alignment.
        uint32_t k = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        k *= m;
        k ^= k >> 24;
        k *= m;
        h = (h * m) ^ k;
    }
    // Seven bytes make one word and a tail of 3, which falls through all three cases and
    // multiplies once.
    switch (len) {
        case 3: h ^= static_cast<uint32_t>(p[2]) << 16; [[fallthrough]];
        case 2: h ^= static_cast<uint32_t>(p[1]) << 8; [[fallthrough]];
        case 1: h ^= p[0]; h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
