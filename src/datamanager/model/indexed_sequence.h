// A sequence whose items are addressed by the index they were inserted at,
// apart from their order.
//
// Callers number items 0, 1, 2, ... and may skip or repeat numbers (a scene
// that failed leaves a gap; a second main track starts again at 0). An index
// addresses the item most recently inserted at it. A new item goes before
// the item addressed by the smallest index not below its own, or at the end
// when there is none: numbers given in rising order append, and inserting at
// an index in use inserts before the item there.
//
// The items and their addresses are allocated from the memory resource the
// sequence is made with (its project's, which is freed as a whole).
#ifndef ZTDATAMANAGER_INDEXED_SEQUENCE_H
#define ZTDATAMANAGER_INDEXED_SEQUENCE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory_resource>
#include <utility>

namespace ztdatamanager {

template <typename T>
class IndexedSequence {
public:
    using allocator_type = std::pmr::polymorphic_allocator<std::byte>;

    explicit IndexedSequence(const allocator_type& memory) : items_(memory), addresses_(memory) {}
    IndexedSequence(const IndexedSequence&) = delete;  // the addresses point into items_
    IndexedSequence& operator=(const IndexedSequence&) = delete;

    // Inserts at index the item made of arguments (and the sequence's
    // memory, for items that take one); on an exception nothing has changed.
    template <typename... Arguments>
    void Insert(int32_t index, Arguments&&... arguments) {
        const auto next = addresses_.lower_bound(index);
        const auto place = next == addresses_.end() ? items_.end() : next->second;
        const auto inserted = items_.emplace(place, std::forward<Arguments>(arguments)...);
        try {
            addresses_.insert_or_assign(next, index, inserted);
        } catch (...) {
            items_.erase(inserted);
            throw;
        }
        lastFound_ = {index, inserted};
    }

    // The item addressed by index, or nullptr. Callers mostly ask for the
    // item they inserted or found last, which is found without a search.
    T* Find(int32_t index) {
        if (lastFound_.item != items_.end() && lastFound_.index == index) return &*lastFound_.item;
        const auto found = addresses_.find(index);
        if (found == addresses_.end()) return nullptr;
        lastFound_ = {index, found->second};
        return &*found->second;
    }

    const std::pmr::list<T>& InOrder() const { return items_; }

private:
    using Item = typename std::pmr::list<T>::iterator;

    std::pmr::list<T> items_;
    std::pmr::map<int32_t, Item> addresses_;
    struct {
        int32_t index;
        Item item;
    } lastFound_{0, items_.end()};
};

}  // namespace ztdatamanager

#endif
