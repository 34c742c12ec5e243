#pragma once

#include <cstddef>
#include <vector>

namespace Ambrel::Core::ECS {

// Array-backed list shared by the world and the systems; code outside the framework only reads it.
// Removal moves the last item into the gap (order is not kept). Enumeration re-reads Count before
// every step: items appended during a walk are visited, and a removal during a walk moves the last
// item into a visited or a not yet visited slot. Adding grows the array by doubling; nothing else
// allocates.
template <class T>
class EcsReadOnlyList {
public:
    explicit EcsReadOnlyList(int capacity = 10)
        : _items(size_t(capacity > 0 ? capacity : 1)), _capacity(int(_items.size())) {}

    int Count() const { return _count; }
    int Capacity() const { return _capacity; }
    const T& operator[](int index) const { return _items[size_t(index)]; }
    T& operator[](int index) { return _items[size_t(index)]; }

    void Add(const T& item) {
        if (_count == int(_items.size())) IncreaseCapacity();
        _items[size_t(_count++)] = item;
    }
    int GetIndex(const T& item) const {
        for (int i = 0; i < _count; ++i)
            if (_items[size_t(i)] == item) return i;
        return -1;
    }
    void Remove(const T& item) {
        int i = GetIndex(item);
        if (i >= 0) RemoveAt(i);
    }
    // Remove for callers that know the index (0 <= index < Count): the last live item moves into
    // the slot. The framework keeps indices beside its items to avoid the search.
    void RemoveAt(int index) {
        int last = _count - 1;
        if (index != last) _items[size_t(index)] = _items[size_t(last)];
        _items[size_t(last)] = T{};
        --_count;
    }
    void Clear() { _count = 0; }
    void IncreaseCapacity() {
        _items.resize(_items.size() * 2);
        _capacity = int(_items.size());
    }

    class Iterator {
    public:
        Iterator(const EcsReadOnlyList* list, int index) : _list(list), _index(index) {}
        const T& operator*() const { return (*_list)[_index]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        // The walk ends when the index reaches the count as it is now.
        bool operator!=(const Iterator&) const { return _index < _list->Count(); }

    private:
        const EcsReadOnlyList* _list;
        int _index;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, 0); }

private:
    std::vector<T> _items;
    int _count = 0;
    int _capacity;
};

}  // namespace Ambrel::Core::ECS
