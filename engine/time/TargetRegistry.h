#pragma once
// The per-target records of the scheduler and the action manager, in order of first use.
//
// An entry belongs to the object that was at its address when the entry was made: once that object is
// gone or in destruction the entry is dead, is never handed out again, and a new object at the same
// address gets a fresh one. Entries are shared so that a frame can walk a snapshot while callbacks add,
// forget or destroy anything.

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

struct TargetEntry {
    Ref* target = nullptr;
    std::shared_ptr<Ref::WeakState> weak;
    bool paused = false;
    bool removed = false;

    bool alive() const { return !removed && weak->object == target && !target->isDestroying(); }
    // The object is still there (a forgotten entry's target may be); what a final clean-up may touch.
    bool targetExists() const { return weak->object == target; }
};

template <class Entry>
class TargetRegistry {
public:
    using EntryPtr = std::shared_ptr<Entry>;

    Entry* live(const Ref* target) const {
        auto it = entries_.find(target);
        if (it == entries_.end() || !it->second->alive()) return nullptr;
        return it->second.get();
    }

    // The live entry of the target, or a fresh one at the end of the order.
    Entry& obtain(Ref* target, bool paused) {
        if (Entry* e = live(target)) return *e;
        forget(target);  // a dead object's entry at a reused address
        auto e = std::make_shared<Entry>();
        e->target = target;
        e->weak = target->weakState();
        e->paused = paused;
        entries_[target] = e;
        order_.push_back(e);
        return *e;
    }

    // Drops the target's entry, marked removed; the caller finishes it (nothing when there was none).
    EntryPtr forget(const Ref* target) {
        auto it = entries_.find(target);
        if (it == entries_.end()) return nullptr;
        EntryPtr e = it->second;
        e->removed = true;
        entries_.erase(it);
        std::erase(order_, e);
        return e;
    }

    // Empties the registry; the caller finishes the entries, all marked removed.
    std::vector<EntryPtr> takeAll() {
        std::vector<EntryPtr> all;
        all.swap(order_);
        entries_.clear();
        for (auto& e : all) e->removed = true;
        return all;
    }

    // A copy for a frame's walk.
    std::vector<EntryPtr> snapshot() const { return order_; }

    // Drops dead entries and those the owner finds empty.
    template <class Empty>
    void sweep(Empty isEmpty) {
        for (const EntryPtr& e : order_)
            if (!e->alive() || isEmpty(*e)) e->removed = true;
        std::erase_if(order_, [](const EntryPtr& e) { return e->removed; });
        std::erase_if(entries_, [](const auto& kv) { return kv.second->removed; });
    }

private:
    std::unordered_map<const Ref*, EntryPtr> entries_;
    std::vector<EntryPtr> order_;  // order of first use
};

}  // namespace eng
