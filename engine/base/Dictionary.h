#pragma once
// Reference-counted objects by text key; it retains what it holds.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Objects by text key; keys keep their insertion order.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    // Replaces (and releases) an earlier value of the key.
    void setObject(Ref* obj, const std::string& key);
    Ref* objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    std::vector<std::string> allKeys() const;
    std::size_t count() const { return entries_.size(); }

private:
    Dictionary() = default;
    std::vector<std::pair<std::string, RefPtr<Ref>>> entries_;
};

}  // namespace eng
