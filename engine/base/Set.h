#pragma once
// A set of reference-counted objects in insertion order; it retains what it holds.

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// A set of objects in insertion order.
class Set : public Ref {
public:
    static Set* create();
    void addObject(Ref* obj);
    void removeObject(Ref* obj);
    bool containsObject(const Ref* obj) const;
    std::size_t count() const { return items_.size(); }
    Ref* anyObject() const { return items_.empty() ? nullptr : items_.front().get(); }
    // A copy to iterate over while the set may change.
    std::vector<RefPtr<Ref>> snapshot() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    Set() = default;
    std::vector<RefPtr<Ref>> items_;
};

}  // namespace eng
