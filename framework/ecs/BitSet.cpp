/*
 * Moves the set's words between the inline array and the heap as their count crosses two, and
 * offers pointer forms of the set tests that refuse null before using the inline ones.
 */
#include "framework/ecs/BitSet.h"

#include <algorithm>
#include <stdexcept>

namespace Ambrel::Utilities {

void BitSet::Words::resize(size_t count, uint32_t value) {
    if (count <= INLINE_WORDS && _size <= INLINE_WORDS) {
        for (size_t i = _size; i < count; ++i)
            _inline[i] = value;
    } else if (_size <= INLINE_WORDS) {
        // The inline words are copied first, so growing from 2 to 3 words keeps members 0 to 63.
        // `_size` must hold the old count until the end, as it tells which storage is live.
        _heap.assign(_inline, _inline + _size);
        _heap.resize(count, value);
    } else if (count <= INLINE_WORDS) {
        for (size_t i = 0; i < count; ++i)
            _inline[i] = _heap[i];
        _heap.clear();
    } else {
        _heap.resize(count, value);
    }
    _size = count;
    // Low() reads both inline words.
    for (size_t i = count; i < INLINE_WORDS; ++i)
        _inline[i] = 0;
}

void BitSet::ClearAll() {
    std::fill(bits.begin(), bits.end(), 0u);
}

bool BitSet::IsSubsetOf(const BitSet* other) const {
    if (!other) throw std::invalid_argument("other");
    return IsSubsetOf(*other);
}

bool BitSet::IsIntersectWith(const BitSet* other) const {
    if (!other) throw std::invalid_argument("other");
    return IsIntersectWith(*other);
}

}  // namespace Ambrel::Utilities
