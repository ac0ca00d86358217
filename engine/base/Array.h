#pragma once
// An ordered array of reference-counted objects; it retains what it holds.

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// An ordered array. Indexes out of range are refused (logged), never undefined.
class Array : public Ref {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static Array* create(std::size_t capacity = 0);

    std::size_t count() const { return items_.size(); }
    Ref* objectAtIndex(std::size_t i) const;
    Ref* lastObject() const { return items_.empty() ? nullptr : items_.back().get(); }
    std::size_t indexOfObject(const Ref* obj) const;
    bool containsObject(const Ref* obj) const { return indexOfObject(obj) != npos; }

    void addObject(Ref* obj);
    // i == count() appends.
    void insertObject(Ref* obj, std::size_t i);
    // Removes the first occurrence.
    void removeObject(Ref* obj);
    void removeObjectAtIndex(std::size_t i);
    void removeAllObjects() { items_.clear(); }
    void exchangeObject(Ref* a, Ref* b);
    void exchangeObjectAtIndex(std::size_t i, std::size_t j);

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    Array() = default;
    std::vector<RefPtr<Ref>> items_;
};

}  // namespace eng
