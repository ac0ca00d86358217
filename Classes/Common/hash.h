#pragma once
// Chained hash table from NUL-terminated keys (not copied) to untyped values, with a fixed number
// of buckets. A table of 1 bucket keeps every key in bucket 0; a table of 0 buckets holds nothing.

#include <cstdint>

struct hash_entry_s {
    const char* key;
    void* value;
    hash_entry_s* next;
};

struct hash_s {
    hash_entry_s** buckets;
    uint32_t size;     // buckets
    uint32_t count;    // entries
    uint32_t used;     // non-empty buckets, as last counted by hash_stat
    uint32_t longest;  // longest chain, as last counted by hash_stat
};

enum : int {
    HASH_ORDERED = 0,    // chain kept in strcmp order, equal keys refused (EEXIST)
    HASH_AFTER_HEAD = 1, // behind the chain's first entry, no check
    HASH_FRONT = 2,      // (any other mode) in front of the chain, no check
};
enum : int {
    HASH_FREE_KEY = 1,
    HASH_FREE_VALUE = 2,
    HASH_KEEP_ENTRIES = 4,  // the entries are the caller's (hash_link): only buckets and record freed
};

uint32_t hash_bucket(const hash_s* table, const char* key);
hash_s* hash_create(uint32_t size);
int hash_insert(hash_s* table, const char* key, void* value, int mode);
// hash_insert of an entry the caller made (key and value set) and keeps, so that many entries can
// share one block: it is never removed with hash_remove, and the table is freed with
// HASH_KEEP_ENTRIES before the entries are.
int hash_link(hash_s* table, hash_entry_s* entry, int mode);
void* hash_search(const hash_s* table, const char* key);
int hash_remove(hash_s* table, const char* key, int flags);
int hash_update(hash_s* table, const char* key, void* value);
// Stops when the callback returns -1 (and then returns -1).
int hash_map(hash_s* table, int (*fn)(const char* key, void* value, void* user), void* user);
hash_s* hash_stat(hash_s* table);
int hash_free(hash_s* table);
int hash_free_f(hash_s* table, int flags);
uint32_t murmur2_hash(const void* data, uint32_t len, uint32_t seed);
