#pragma once

#include <cstdint>
#include <vector>

namespace Ambrel::Utilities {

// A growable set of small non-negative integers (component type IDs). Member i is bit (i & 31) of
// word (i >> 5). Starts with one zero word; grows when a higher member is set, never shrinks.
class BitSet {
public:
    static constexpr int BitSize = 31;  // mask of the bit within a word
    static constexpr int ByteSize = 5;  // shift from member to word

    std::vector<uint32_t> bits = std::vector<uint32_t>(1, 0u);

    void SetBit(int index);
    void ClearBit(int index);
    void ClearAll();
    // Every member of this set is in `other` (words beyond `other`'s length must be zero here).
    bool IsSubsetOf(const BitSet& other) const;
    // Some member is in both (only the common words count).
    bool IsIntersectWith(const BitSet& other) const;
    // As above; a null `other` throws std::invalid_argument naming "other".
    bool IsSubsetOf(const BitSet* other) const;
    bool IsIntersectWith(const BitSet* other) const;
    bool Get(int index) const;
};

}  // namespace Ambrel::Utilities
