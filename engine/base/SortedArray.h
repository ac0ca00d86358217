#pragma once
// Objects kept in ascending order of their id; it retains what it holds.

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// The interface of objects a sorted array keeps by id.
class Sortable {
public:
    virtual ~Sortable() = default;
    virtual void setObjectID(unsigned id) = 0;
    virtual unsigned getObjectID() const = 0;
};

// Ascending by id; an equal id goes after the existing ones. Elements are Refs that are Sortable.
class SortedArray : public Ref {
public:
    static SortedArray* create(std::size_t capacity = 0);
    // Refused (logged) when the object is not a Ref.
    void insertSorted(Sortable* obj);
    // Lower bound: the first index whose id is not below the object's id.
    std::size_t indexOfSortedObject(const Sortable* obj) const;
    Sortable* objectWithObjectID(unsigned id) const;
    // Removes this very object.
    void removeSortedObject(Sortable* obj);
    std::size_t count() const { return items_.size(); }
    Sortable* objectAtIndex(std::size_t i) const;
    void removeAllObjects() { items_.clear(); }

private:
    SortedArray() = default;
    std::size_t lowerBound(unsigned id) const;
    struct Item {
        RefPtr<Ref> ref;
        Sortable* sortable;
    };
    std::vector<Item> items_;
};

}  // namespace eng
