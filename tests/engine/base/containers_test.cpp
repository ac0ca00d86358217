/*
 * Checks the reference-counted containers: who owns an element, which order is kept and how bad
 * indexes are met. Items report their destruction through a counter the test owns, so a test sees
 * when the last reference went. The fixture opens an autorelease pool around each test, and
 * draining it midway leaves the container as sole owner, which ties later deaths to container
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Set.h"
#include "engine/base/SortedArray.h"
#include "engine/base/String.h"
#include "support/LogCapture.h"

namespace {

using namespace eng;

struct Item : Ref, Sortable {
    // The new item belongs to the current pool, so without a container or a retain it dies at the
    // next drain. A null deaths pointer turns the counting off.
    static Item* create(unsigned id, int* deaths = nullptr) {
        auto* i = autoreleased(new Item);
        i->id = id;
        i->deaths = deaths;
        return i;
    }
    ~Item() override {
        if (deaths) ++*deaths;
    }
    void setObjectID(unsigned v) override { id = v; }
    unsigned getObjectID() const override { return id; }
    unsigned id = 0;
    int* deaths = nullptr;
};

class Containers : public ::testing::Test {
protected:
    void SetUp() override { AutoreleasePool::push(); }
    void TearDown() override { AutoreleasePool::pop(); }
    void drain() { AutoreleasePool::current().drain(); }
};

TEST_F(Containers, ArrayRetainsAndKeepsOrder) {
    int deaths = 0;
    Array* a = Array::create(4);
    // The array is autoreleased too, so it needs this reference to outlive the drain below; the
    // release at the end pairs with it.
    a->retain();
    Item* x = Item::create(1, &deaths);
    Item* y = Item::create(2, &deaths);
    Item* z = Item::create(3, &deaths);
    a->addObject(x);
    a->addObject(z);
    a->insertObject(y, 1);
    drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(a->objectAtIndex(1), y);
    EXPECT_EQ(a->lastObject(), z);
    EXPECT_EQ(a->indexOfObject(z), 2u);
    // Swapping by object turns x, y, z into z, y, x; the swap by index then restores x, y, z.
    a->exchangeObject(x, z);
    EXPECT_EQ(a->objectAtIndex(0), z);
    a->exchangeObjectAtIndex(0, 2);
    EXPECT_EQ(a->objectAtIndex(0), x);
    a->removeObject(y);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(a->containsObject(y));
    EXPECT_EQ(a->indexOfObject(y), Array::npos);
    a->removeObjectAtIndex(0);
    EXPECT_EQ(deaths, 2);
    a->removeAllObjects();
    EXPECT_EQ(deaths, 3);
    a->release();
}

TEST_F(Containers, ArrayRefusesIndexesOutOfRange) {
    testing_support::LogCapture log;
    resetAssertionCount();
    Array* a = Array::create();
    a->addObject(Item::create(1));
    EXPECT_EQ(a->objectAtIndex(5), nullptr);
    a->removeObjectAtIndex(1);
    a->insertObject(Item::create(2), 3);
    a->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(a->count(), 1u);
    // With one element only index 0 exists, so each of the four calls above trips one assertion
    // and leaves the array as it was.
    EXPECT_EQ(assertionCount(), 4u);
}

TEST_F(Containers, DictionaryReplacesAndKeepsKeyOrder) {
    int deaths = 0;
    Dictionary* d = Dictionary::create();
    d->retain();
    d->setObject(Item::create(1, &deaths), "b");
    d->setObject(Item::create(2, &deaths), "a");
    drain();
    // After the drain the dictionary alone owned item 1, so replacing it destroys it at once.
    d->setObject(Item::create(3, &deaths), "b");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(static_cast<Item*>(d->objectForKey("b"))->id, 3u);
    EXPECT_EQ(d->objectForKey("missing"), nullptr);
    // A replaced key keeps its first place: "b" was set first and stays ahead of "a", so the order
    // is neither sorted nor by last change.
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    d->removeObjectForKey("a");
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(d->count(), 1u);
    d->release();
}

TEST_F(Containers, StringFormatsAtAnyLength) {
    std::string big(5000, 'x');
    String* s = String::createWithFormat("%s-%d", big.c_str(), 42);
    // 5000 letters plus the three characters of "-42".
    EXPECT_EQ(s->length(), 5003u);
    EXPECT_EQ(s->str().substr(5000), "-42");
    EXPECT_EQ(String::create("abc")->compare("abd") < 0, true);
    EXPECT_EQ(String::create("abc")->compare("abc"), 0);
    EXPECT_EQ(String::create(" 123abc")->intValue(), 123);
    EXPECT_EQ(String::create("nope")->intValue(), 0);
    // A value too large for an int is clamped to the largest one instead of wrapping.
    EXPECT_EQ(String::create("99999999999")->intValue(), 2147483647);
    EXPECT_STREQ(String::create("")->getCString(), "");
}

TEST_F(Containers, SortedArrayOrdersByIdWithEqualIdsAfter) {
    SortedArray* s = SortedArray::create();
    Item* a5 = Item::create(5);
    Item* b5 = Item::create(5);
    Item* c1 = Item::create(1);
    Item* d9 = Item::create(9);
    for (Item* i : {a5, d9, c1, b5}) s->insertSorted(i);
    std::vector<Sortable*> order;
    for (std::size_t i = 0; i < s->count(); ++i) order.push_back(s->objectAtIndex(i));
    EXPECT_EQ(order, (std::vector<Sortable*>{c1, a5, b5, d9}));
    EXPECT_EQ(s->indexOfSortedObject(b5), 1u);  // lower bound
    // The ids are 1, 5, 5, 9, so an absent 7 yields index 3, the place where it would go.
    EXPECT_EQ(s->indexOfSortedObject(Item::create(7)), 3u);
    EXPECT_EQ(s->objectWithObjectID(5), a5);
    EXPECT_EQ(s->objectWithObjectID(6), nullptr);
    // Removal takes this very object, not the first with an equal id: a5 stays at index 1 and d9
    // moves up to 2.
    s->removeSortedObject(b5);
    EXPECT_EQ(s->count(), 3u);
    EXPECT_EQ(s->objectAtIndex(1), a5);
    EXPECT_EQ(s->objectAtIndex(2), d9);
}

TEST_F(Containers, SetKeepsInsertionOrderWithoutDuplicates) {
    Set* set = Set::create();
    Item* a = Item::create(1);
    Item* b = Item::create(2);
    set->addObject(b);
    set->addObject(a);
    set->addObject(b);
    EXPECT_EQ(set->count(), 2u);
    std::vector<Ref*> seen;
    for (const auto& r : *set) seen.push_back(r.get());
    EXPECT_EQ(seen, (std::vector<Ref*>{b, a}));
    // The walk goes over a snapshot because the loop body removes from the set itself.
    for (const auto& r : set->snapshot()) set->removeObject(r.get());
    EXPECT_EQ(set->count(), 0u);
    EXPECT_FALSE(set->containsObject(a));
}

}  // namespace
