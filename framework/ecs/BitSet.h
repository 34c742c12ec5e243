#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ambrel::Utilities {

// A growable set of small non-negative integers (component type IDs). Member i is bit (i & 31) of
// word (i >> 5). Starts with one zero word; grows when a higher member is set, never shrinks.
class BitSet {
public:
    static constexpr int BitSize = 31;  // mask of the bit within a word
    static constexpr int ByteSize = 5;  // shift from member to word

    // The words. The first two live inside the set itself, so testing or changing an entity's
    // bits touches no other memory; sets of more than 64 classes keep their words on the heap.
    class Words {
    public:
        Words(size_t count, uint32_t value) { resize(count, value); }
        size_t size() const { return _size; }
        uint32_t& operator[](size_t i) { return data()[i]; }
        uint32_t operator[](size_t i) const { return data()[i]; }
        uint32_t* begin() { return data(); }
        uint32_t* end() { return data() + _size; }
        const uint32_t* begin() const { return data(); }
        const uint32_t* end() const { return data() + _size; }
        void resize(size_t count, uint32_t value = 0);
        // Sets of up to 64 members: the words as one 64-bit value. Inline words at or beyond the
        // size are kept zero, so a missing word reads 0.
        bool IsInline() const { return _size <= INLINE_WORDS; }
        uint64_t Low() const { return uint64_t(_inline[0]) | uint64_t(_inline[1]) << 32; }

    private:
        static constexpr size_t INLINE_WORDS = 2;
        uint32_t* data() { return _size <= INLINE_WORDS ? _inline : _heap.data(); }
        const uint32_t* data() const { return _size <= INLINE_WORDS ? _inline : _heap.data(); }
        uint32_t _inline[INLINE_WORDS] = {0u, 0u};
        size_t _size = 0;
        std::vector<uint32_t> _heap;  // every word, once there are more than INLINE_WORDS
    };

    Words bits = Words(1, 0u);

    // Inline: they run on every component change and every membership test.
    void SetBit(int index) {
        size_t word = size_t(index) >> ByteSize;
        if (word >= bits.size()) bits.resize(word + 1, 0u);
        bits[word] |= 1u << (unsigned(index) & BitSize);
    }
    void ClearBit(int index) {
        size_t word = size_t(index) >> ByteSize;
        if (word < bits.size()) bits[word] &= ~(1u << (unsigned(index) & BitSize));
    }
    void ClearAll();
    // Every member of this set is in `other` (words beyond `other`'s length must be zero here).
    bool IsSubsetOf(const BitSet& other) const {
        if (bits.IsInline() && other.bits.IsInline()) return (bits.Low() & ~other.bits.Low()) == 0;
        size_t n = bits.size() < other.bits.size() ? bits.size() : other.bits.size();
        for (size_t w = 0; w < n; ++w)
            if ((bits[w] & other.bits[w]) != bits[w]) return false;
        for (size_t w = n; w < bits.size(); ++w)
            if (bits[w] != 0) return false;
        return true;
    }
    // Some member is in both (only the common words count).
    bool IsIntersectWith(const BitSet& other) const {
        if (bits.IsInline() && other.bits.IsInline()) return (bits.Low() & other.bits.Low()) != 0;
        size_t n = bits.size() < other.bits.size() ? bits.size() : other.bits.size();
        for (size_t w = 0; w < n; ++w)
            if (bits[w] & other.bits[w]) return true;
        return false;
    }
    // As above; a null `other` throws std::invalid_argument naming "other".
    bool IsSubsetOf(const BitSet* other) const;
    bool IsIntersectWith(const BitSet* other) const;
    bool Get(int index) const {
        size_t word = size_t(index) >> ByteSize;
        return word < bits.size() && (bits[word] >> (unsigned(index) & BitSize)) & 1u;
    }
};

}  // namespace Ambrel::Utilities
