#include "framework/ecs/BitSet.h"

#include <algorithm>
#include <stdexcept>

namespace Ambrel::Utilities {

void BitSet::SetBit(int index) {
    size_t word = size_t(index) >> ByteSize;
    if (word >= bits.size()) bits.resize(word + 1, 0u);
    bits[word] |= 1u << (unsigned(index) & BitSize);
}

void BitSet::ClearBit(int index) {
    size_t word = size_t(index) >> ByteSize;
    if (word < bits.size()) bits[word] &= ~(1u << (unsigned(index) & BitSize));
}

void BitSet::ClearAll() {
    std::fill(bits.begin(), bits.end(), 0u);
}

bool BitSet::Get(int index) const {
    size_t word = size_t(index) >> ByteSize;
    return word < bits.size() && (bits[word] >> (unsigned(index) & BitSize)) & 1u;
}

bool BitSet::IsSubsetOf(const BitSet& other) const {
    size_t n = std::min(bits.size(), other.bits.size());
    for (size_t w = 0; w < n; ++w)
        if ((bits[w] & other.bits[w]) != bits[w]) return false;
    for (size_t w = n; w < bits.size(); ++w)
        if (bits[w] != 0) return false;
    return true;
}

bool BitSet::IsIntersectWith(const BitSet& other) const {
    size_t n = std::min(bits.size(), other.bits.size());
    for (size_t w = 0; w < n; ++w)
        if (bits[w] & other.bits[w]) return true;
    return false;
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
