/*
 * Checks a string-keyed hash table with chained buckets, together with the MurmurHash2 function. A
 * key's bucket is its hash modulo one less than the bucket count, and the insertion mode decides
 * where in the chain an entry goes. A search takes the first match from the head, so the tests
 * read the chains directly to show which of several equal keys wins. The table stores the key and
 * value pointers it is given, and frees them only when flags ask for it.
 */
#include "Common/hash.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> chain(const hash_s* t, uint32_t b) {
    std::vector<std::string> keys;
    for (hash_entry_s* e = t->buckets[b]; e; e = e->next) keys.push_back(e->key);
    return keys;
}

// Only the addresses are used, as values that are easy to tell apart.
int tag[8];

TEST(HashTest, BucketsUseOneLessThanTheCount) {
    hash_s* t = hash_create(4);
    ASSERT_NE(t, nullptr);
    // With 4 buckets the modulus is 3: 97 % 3 = 1, 98 % 3 = 2 and 99 % 3 = 0. Bucket 3 is
    // therefore never reached.
    EXPECT_EQ(hash_bucket(t, "a"), 1u);
    EXPECT_EQ(hash_bucket(t, "b"), 2u);
    EXPECT_EQ(hash_bucket(t, "c"), 0u);
    EXPECT_EQ(hash_bucket(t, ""), 0u);
    for (const char* k : {"a", "b", "c"}) ASSERT_EQ(hash_insert(t, k, &tag[0], HASH_AFTER_HEAD), 0);
    EXPECT_TRUE(chain(t, 3).empty());
    hash_stat(t);
    EXPECT_EQ(t->used, 3u);
    EXPECT_EQ(t->longest, 1u);
    EXPECT_EQ(t->count, 3u);
    hash_free(t);
}

TEST(HashTest, ZeroAndOneBucket) {
    // One less than the count would be a modulus of 0 here, so a single bucket needs its own case;
    // all keys share bucket 0.
    hash_s* one = hash_create(1);
    for (const char* k : {"x", "y", "zz", ""}) ASSERT_EQ(hash_insert(one, k, &tag[1], HASH_FRONT), 0);
    EXPECT_EQ(chain(one, 0).size(), 4u);
    EXPECT_EQ(hash_search(one, "zz"), &tag[1]);
    hash_free(one);

    hash_s* none = hash_create(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(hash_insert(none, "x", &tag[1], HASH_AFTER_HEAD), -1);
    EXPECT_EQ(hash_search(none, "x"), nullptr);
    // 1 means the key was not found, while -1 is the answer to a null table.
    EXPECT_EQ(hash_remove(none, "x", 0), 1);
    EXPECT_EQ(hash_update(none, "x", nullptr), 1);
    EXPECT_EQ(hash_stat(none)->used, 0u);
    hash_free(none);
}

TEST(HashTest, InsertionModes) {
    hash_s* t = hash_create(1);
    hash_insert(t, "x", &tag[0], HASH_AFTER_HEAD);
    hash_insert(t, "y", &tag[1], HASH_AFTER_HEAD);
    hash_insert(t, "z", &tag[2], HASH_AFTER_HEAD);
    // "x" stays at the head and each new entry goes right behind it, so "z" lands ahead of "y".
    EXPECT_EQ(chain(t, 0), (std::vector<std::string>{"x", "z", "y"}));
    EXPECT_EQ(hash_search(t, "y"), &tag[1]);
    // Equal keys: the first entry of the chain wins, otherwise the one inserted last.
    hash_insert(t, "x", &tag[3], HASH_AFTER_HEAD);
    EXPECT_EQ(hash_search(t, "x"), &tag[0]);
    hash_insert(t, "y", &tag[4], HASH_AFTER_HEAD);
    EXPECT_EQ(hash_search(t, "y"), &tag[4]);
    hash_insert(t, "w", &tag[5], HASH_FRONT);
    EXPECT_EQ(chain(t, 0).front(), "w");
    hash_free(t);

    hash_s* o = hash_create(1);
    for (const char* k : {"m", "c", "x", "a"}) ASSERT_EQ(hash_insert(o, k, &tag[0], HASH_ORDERED), 0);
    EXPECT_EQ(chain(o, 0), (std::vector<std::string>{"a", "c", "m", "x"}));
    errno = 0;
    // Ordered insertion refuses an equal key and leaves the count alone, unlike the mode above,
    // which keeps duplicates.
    EXPECT_EQ(hash_insert(o, "c", &tag[1], HASH_ORDERED), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(o->count, 4u);
    EXPECT_EQ(hash_update(o, "m", &tag[6]), 0);
    EXPECT_EQ(hash_search(o, "m"), &tag[6]);
    EXPECT_EQ(hash_update(o, "n", &tag[6]), 1);
    EXPECT_EQ(hash_remove(o, "q", 0), 1);
    EXPECT_EQ(hash_remove(o, "c", 0), 0);
    EXPECT_EQ(o->count, 3u);
    EXPECT_EQ(hash_search(o, "c"), nullptr);
    hash_free(o);
    EXPECT_EQ(hash_insert(nullptr, "a", nullptr, 0), -1);
    EXPECT_EQ(hash_remove(nullptr, "a", 0), -1);
    EXPECT_EQ(hash_update(nullptr, "a", nullptr), -1);
    EXPECT_EQ(hash_free(nullptr), -1);
}

TEST(HashTest, MapStopsOnMinusOneAndFreeFlagsRelease) {
    hash_s* t = hash_create(3);
    for (const char* k : {"a", "b", "c", "d"}) hash_insert(t, strdup(k), strdup("value"), HASH_AFTER_HEAD);
    int visits = 0;
    // The lambda captures nothing and reaches its counter through the user pointer, returning -1
    // on the second visit.
    auto stop_second = [](const char*, void*, void* user) { return ++*static_cast<int*>(user) == 2 ? -1 : 0; };
    EXPECT_EQ(hash_map(t, stop_second, &visits), -1);
    EXPECT_EQ(visits, 2);
    visits = 0;
    // The comma operator counts the visit and then yields 0, so the walk goes on to the end.
    EXPECT_EQ(hash_map(t, [](const char*, void*, void* u) { return ++*static_cast<int*>(u), 0; }, &visits), 0);
    EXPECT_EQ(visits, 4);
    // Keys and values were heap copies: leak checking catches a flag that is ignored.
    EXPECT_EQ(hash_free_f(t, HASH_FREE_KEY | HASH_FREE_VALUE), 0);
}

TEST(HashTest, Murmur2) {
    EXPECT_EQ(murmur2_hash("", 0, 0), 0u);
    // Values of MurmurHash2 (32-bit, seed 0) worked out independently.
    EXPECT_EQ(murmur2_hash("hello", 5, 0), 0xE56129CBu);
    // 43 bytes are ten groups of 4 and 3 left over, and "hello" leaves 1, so both check the
    // handling of trailing bytes.
    EXPECT_EQ(murmur2_hash("The quick brown fox jumps over the lazy dog", 43, 0), 0x212729D0u);
    EXPECT_EQ(murmur2_hash(nullptr, 3, 0), 0u);
}

}  // namespace
