// A sequence whose items are addressed by the index they were inserted at,
// apart from their order.
//
// Callers number items 0, 1, 2, ... and may skip or repeat numbers (a scene
// that failed leaves a gap; a second main track starts again at 0). An index
// addresses the item most recently inserted at it. A new item goes before
// the item addressed by the smallest index not below its own, or at the end
// when there is none: numbers given in rising order append, and inserting at
// an index in use inserts before the item there.
#ifndef ZTDATAMANAGER_INDEXED_SEQUENCE_H
#define ZTDATAMANAGER_INDEXED_SEQUENCE_H

#include <cstdint>
#include <list>
#include <map>
#include <utility>

namespace ztdatamanager {

template <typename T>
class IndexedSequence {
public:
    IndexedSequence() = default;
    IndexedSequence(const IndexedSequence&) = delete;  // the addresses point into items_
    IndexedSequence& operator=(const IndexedSequence&) = delete;
    IndexedSequence(IndexedSequence&&) = default;  // list iterators survive a move
    IndexedSequence& operator=(IndexedSequence&&) = default;

    // Inserts item at index; on an exception nothing has changed.
    void Insert(int32_t index, T item) {
        const auto next = addresses_.lower_bound(index);
        const auto place = next == addresses_.end() ? items_.end() : next->second;
        const auto inserted = items_.insert(place, std::move(item));
        try {
            addresses_[index] = inserted;
        } catch (...) {
            items_.erase(inserted);
            throw;
        }
    }

    // The item addressed by index, or nullptr.
    T* Find(int32_t index) {
        const auto found = addresses_.find(index);
        return found == addresses_.end() ? nullptr : &*found->second;
    }

    const std::list<T>& InOrder() const { return items_; }

private:
    std::list<T> items_;
    std::map<int32_t, typename std::list<T>::iterator> addresses_;
};

}  // namespace ztdatamanager

#endif
