#pragma once
// The rows a list view shows, kept in index order, with the queue of rows given back for reuse.
// A row type is a node that is also sortable by its index (getIdx/setIdx, reset to no index).

#include <cstddef>
#include <set>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/SortedArray.h"
#include "engine/scene/Node.h"

template <class T>
class IndexedRows {
public:
    static constexpr unsigned kNoIndex = static_cast<unsigned>(-1);

    IndexedRows() : used_(eng::SortedArray::create()), queue_(eng::Array::create()) {}

    // The guard of every per-index operation: a real index below the row count n.
    static bool inRange(unsigned idx, unsigned n) { return idx != kNoIndex && n > 0 && idx <= n - 1; }

    eng::SortedArray& used() const { return *used_; }
    eng::Array& queue() const { return *queue_; }
    std::set<unsigned>& indices() { return indices_; }
    std::size_t count() const { return used_->count(); }
    T* at(std::size_t i) const { return dynamic_cast<T*>(used_->objectAtIndex(i)); }
    T* first() const { return count() ? at(0) : nullptr; }
    T* last() const { return count() ? at(count() - 1) : nullptr; }

    // The row shown with this index through the per-index operations.
    T* shown(unsigned idx) const {
        if (!indices_.count(idx)) return nullptr;
        return dynamic_cast<T*>(used_->objectWithObjectID(idx));
    }

    void add(T* row, eng::Node* container) {
        if (row->parent() != container) container->addChild(row);
        used_->insertSorted(row);
        indices_.insert(row->getIdx());
    }

    void moveOut(T* row, eng::Node* container) {
        eng::RefPtr<T> keep(row);
        queue_->addObject(row);
        used_->removeSortedObject(row);
        indices_.erase(row->getIdx());
        row->reset();
        if (row->parent() == container) row->removeFromParent(false);
    }

    // The first queued row, the caller's until the end of the frame unless it keeps it.
    T* dequeue() {
        if (!queue_->count()) return nullptr;
        T* row = dynamic_cast<T*>(queue_->objectAtIndex(0));
        if (row) {
            row->retain();
            row->autorelease();
        }
        queue_->removeObjectAtIndex(0);
        return row;
    }

    // Every shown row with an index from `from` on moves to index + delta through place(row, index);
    // the index set follows the rows it recorded.
    template <class Place>
    void shift(unsigned from, int delta, Place place) {
        std::vector<unsigned> recorded;
        for (std::size_t i = 0; i < count(); ++i) {
            T* row = at(i);
            unsigned idx = row->getIdx();
            if (idx < from) continue;
            if (indices_.erase(idx)) recorded.push_back(idx + delta);
            place(row, idx + delta);
        }
        indices_.insert(recorded.begin(), recorded.end());
    }

    // Places every shown row again at its own index (after the content changed height).
    template <class Place>
    void placeAll(Place place) {
        for (std::size_t i = 0; i < count(); ++i) place(at(i), at(i)->getIdx());
    }

    // Per-index operations: fetch(idx) gives the row for an index, place(row, idx) puts it there.
    // Update replaces the row shown at the index.
    template <class Fetch, class Place>
    void update(unsigned idx, eng::Node* container, Fetch fetch, Place place) {
        if (T* old = shown(idx)) moveOut(old, container);
        fill(idx, container, fetch, place);
    }
    // Insert makes room: the row with the index and every one after it move one index on.
    template <class Fetch, class Place>
    void insert(unsigned idx, eng::Node* container, Fetch fetch, Place place) {
        if (used_->objectWithObjectID(idx)) shift(idx, 1, place);
        fill(idx, container, fetch, place);
    }
    // Remove closes the gap: every row after the one shown at the index moves one index back.
    template <class Place>
    void remove(unsigned idx, eng::Node* container, Place place) {
        T* old = shown(idx);
        if (!old) return;
        moveOut(old, container);
        shift(idx + 1, -1, place);
    }

private:
    template <class Fetch, class Place>
    void fill(unsigned idx, eng::Node* container, Fetch fetch, Place place) {
        T* row = fetch(idx);
        if (!row) return;
        place(row, idx);
        add(row, container);
    }

    eng::RefPtr<eng::SortedArray> used_;
    eng::RefPtr<eng::Array> queue_;
    std::set<unsigned> indices_;
};
