/*
 * Implements the retaining containers and the text object. Array, Dictionary and Set scan their
 * entries in order, by pointer or by key, while SortedArray keeps its items ordered by object ID
 * and finds them by binary search. Entries hold strong handles, so storing an object retains it
 * and erasing the entry releases it. Each create() returns an autoreleased object, which the
 * caller must retain to keep it past the pool's next drain.
 */
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Set.h"
#include "engine/base/SortedArray.h"
#include "engine/base/String.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {

// --- Array ---

Array* Array::create(std::size_t capacity) {
    auto* a = new Array;
    // Reserves storage only; the count stays 0.
    a->items_.reserve(capacity);
    return autoreleased(a);
}

Ref* Array::objectAtIndex(std::size_t i) const {
    if (i >= items_.size()) {
        logAssert(false, "Array::objectAtIndex: index out of range");
        return nullptr;
    }
    return items_[i].get();
}

std::size_t Array::indexOfObject(const Ref* obj) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == obj) return i;
    return npos;
}

void Array::addObject(Ref* obj) {
    // Null is skipped here and in insertObject, so a search for null finds nothing.
    if (obj) items_.emplace_back(obj);
}

void Array::insertObject(Ref* obj, std::size_t i) {
    if (!obj) return;
    if (i > items_.size()) {
        logAssert(false, "Array::insertObject: index out of range");
        return;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), RefPtr<Ref>(obj));
}

// An absent object is ignored silently, whereas a bad index given to removeObjectAtIndex is
// logged.
void Array::removeObject(Ref* obj) {
    std::size_t i = indexOfObject(obj);
    if (i != npos) removeObjectAtIndex(i);
}

void Array::removeObjectAtIndex(std::size_t i) {
    if (i >= items_.size()) {
        logAssert(false, "Array::removeObjectAtIndex: index out of range");
        return;
    }
    RefPtr<Ref> keep = items_[i];  // released after the array is consistent again
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

// An object that is not held gives npos, which fails the range check below: the call is logged and
// nothing moves.
void Array::exchangeObject(Ref* a, Ref* b) { exchangeObjectAtIndex(indexOfObject(a), indexOfObject(b)); }

void Array::exchangeObjectAtIndex(std::size_t i, std::size_t j) {
    if (i >= items_.size() || j >= items_.size()) {
        logAssert(false, "Array::exchangeObjectAtIndex: index out of range");
        return;
    }
    // Swapping moves the handles, so no reference count changes.
    std::swap(items_[i], items_[j]);
}

// --- Dictionary ---

Dictionary* Dictionary::create() { return autoreleased(new Dictionary); }

void Dictionary::setObject(Ref* obj, const std::string& key) {
    if (!obj) {
        removeObjectForKey(key);
        return;
    }
    for (auto& [k, v] : entries_) {
        if (k == key) {
            // The new object is retained before the old one is released, so setting the same
            // object again cannot destroy it. The key keeps its place in the order.
            v = obj;
            return;
        }
    }
    entries_.emplace_back(key, RefPtr<Ref>(obj));
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return v.get();
    return nullptr;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    std::erase_if(entries_, [&key](const auto& e) { return e.first == key; });
}

// Returns copies, so the caller may change the dictionary while walking the keys.
std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
}

// --- String ---

String* String::create(std::string text) { return autoreleased(new String(std::move(text))); }

String* String::createWithFormat(const char* fmt, ...) {
    if (!fmt) return create({});
    va_list ap;
    va_start(ap, fmt);
    std::string text = formatV(fmt, ap);
    va_end(ap);
    return create(std::move(text));
}

// Compares bytes up to the first NUL, with null counting as empty text; only the sign of the
// result has meaning.
int String::compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

// Parses a leading decimal number: "12px" gives 12 and "abc" gives 0. Where long is wider than
// int, the value is clamped, so "3000000000" gives INT_MAX.
int String::intValue() const {
    errno = 0;
    long v = std::strtol(text_.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// --- SortedArray ---

SortedArray* SortedArray::create(std::size_t capacity) {
    auto* a = new SortedArray;
    a->items_.reserve(capacity);
    return autoreleased(a);
}

// Index of the first item whose ID is not less than id, or the count if there is none. With IDs 2,
// 5, 5, 9, looking up 5 gives 1, 6 gives 3 and 10 gives 4. An object's ID must not change while it
// is held, since order is set only on insertion.
std::size_t SortedArray::lowerBound(unsigned id) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), id,
                               [](const Item& item, unsigned v) { return item.sortable->getObjectID() < v; });
    return static_cast<std::size_t>(it - items_.begin());
}

void SortedArray::insertSorted(Sortable* obj) {
    // The item needs a Ref to own the object and a Sortable to read its ID. A null obj casts to
    // null and is refused too.
    Ref* ref = dynamic_cast<Ref*>(obj);
    if (!ref) {
        logAssert(false, "SortedArray::insertSorted: not a reference-counted object");
        return;
    }
    unsigned id = obj->getObjectID();
    // The upper bound places equal IDs after those already held, in insertion order: adding 5 to
    // 2, 5, 9 puts it at index 2.
    auto it = std::upper_bound(items_.begin(), items_.end(), id,
                               [](unsigned v, const Item& item) { return v < item.sortable->getObjectID(); });
    items_.insert(it, Item{RefPtr<Ref>(ref), obj});
}

// Searches by ID, not by pointer: among equal IDs it gives the first, for an absent ID the
// insertion point, and for null the count.
std::size_t SortedArray::indexOfSortedObject(const Sortable* obj) const {
    return obj ? lowerBound(obj->getObjectID()) : items_.size();
}

Sortable* SortedArray::objectWithObjectID(unsigned id) const {
    std::size_t i = lowerBound(id);
    // The lower bound may be the end or an item with a greater ID, so both checks are needed.
    if (i < items_.size() && items_[i].sortable->getObjectID() == id) return items_[i].sortable;
    return nullptr;
}

void SortedArray::removeSortedObject(Sortable* obj) {
    if (!obj) return;
    unsigned id = obj->getObjectID();
    // Several objects may share an ID, so the run of equal IDs is walked until the pointer itself
    // matches.
    for (std::size_t i = lowerBound(id); i < items_.size() && items_[i].sortable->getObjectID() == id; ++i) {
        if (items_[i].sortable == obj) {
            // Holds the object until the erase has finished, so its destructor never runs while
            // the items are shifting.
            RefPtr<Ref> keep = items_[i].ref;
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

Sortable* SortedArray::objectAtIndex(std::size_t i) const {
    if (i >= items_.size()) {
        logAssert(false, "SortedArray::objectAtIndex: index out of range");
        return nullptr;
    }
    return items_[i].sortable;
}

// --- Set ---

Set* Set::create() { return autoreleased(new Set); }

void Set::addObject(Ref* obj) {
    // The search before adding keeps each object in the set once, at the cost of a full scan.
    if (obj && !containsObject(obj)) items_.emplace_back(obj);
}

void Set::removeObject(Ref* obj) {
    auto it = std::find_if(items_.begin(), items_.end(), [obj](const RefPtr<Ref>& r) { return r.get() == obj; });
    if (it == items_.end()) return;
    RefPtr<Ref> keep = *it;
    items_.erase(it);
}

bool Set::containsObject(const Ref* obj) const {
    return std::any_of(items_.begin(), items_.end(), [obj](const RefPtr<Ref>& r) { return r.get() == obj; });
}

}  // namespace eng
