/*
 * Stores the pairs in one vector, so iteration and writing follow insertion order and lookups
 * compare keys one by one. The FieldTraits specialisation links the table to field serialization:
 * Read fills a temporary table from either JSON form and moves it into place only on success,
 * Write emits pairs, and Remap redirects references held in values. The traits reach the entry
 * vector directly through friendship.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/FieldTraits.h"

namespace Engine {

// A key-to-value table that keeps its authored order (the order is meaningful: a progression).
// Authored as a JSON object {"Key": value, ...} when keys are strings or named enumerations, or as
// an array of [key, value] pairs for any key kind. Duplicate keys fail the load.
template <class K, class V>
class SerializedDictionary {
public:
    using Entry = std::pair<K, V>;

    const std::vector<Entry>& Entries() const { return _entries; }
    // Values may be changed in place; keys and order stay.
    std::vector<Entry>& MutableEntries() { return _entries; }
    size_t Count() const { return _entries.size(); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    // Linear scan. The pointer refers into the vector, so a Set that adds a key, or a Clear, may
    // leave it dangling.
    const V* Find(const K& key) const {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    V* Find(const K& key) {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // The value of `key`; throws std::out_of_range when absent.
    const V& At(const K& key) const;
    // Adds or replaces, keeping the position of an existing key.
    void Set(const K& key, V value) {
        if (V* v = Find(key))
            *v = std::move(value);
        else
            _entries.emplace_back(key, std::move(value));
    }
    void Clear() { _entries.clear(); }

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    template <class, class>
    friend struct FieldTraits;
    std::vector<Entry> _entries;
};

namespace Detail {
[[noreturn]] void ThrowMissingKey();

// Turns a JSON member name into a key. Strings are taken as they are and named enumerations match
// by name alone, so the numeric form that FieldTraits accepts works only in pairs; any other key
// kind fails here.
template <class K>
bool KeyFromString(const std::string& text, K& key, LoadContext& c) {
    if constexpr (std::is_same_v<K, std::string>) {
        key = text;
        return true;
    } else if constexpr (std::is_enum_v<K> && EnumTraits<K>::named) {
        for (auto& [value, name] : EnumTraits<K>::entries)
            if (name == text) {
                key = value;
                return true;
            }
        return c.Fail("unknown key \"" + text + "\"");
    } else {
        return c.Fail("keys of this table are written as [key, value] pairs, not \"" + text + "\"");
    }
}
}  // namespace Detail

template <class K, class V>
const V& SerializedDictionary<K, V>::At(const K& key) const {
    if (const V* v = Find(key)) return *v;
    Detail::ThrowMissingKey();
}

template <class K, class V>
struct FieldTraits<SerializedDictionary<K, V>> {
    static bool Read(SerializedDictionary<K, V>& d, JsonView j, LoadContext& c) {
        SerializedDictionary<K, V> read;
        auto add = [&](K key, JsonView value) {
            // [["A", 1], ["A", 2]] fails at the second pair, before its value is read.
            if (read.Contains(key)) return c.Fail("duplicate key");
            V v{};
            if (!FieldTraits<V>::Read(v, value, c)) return false;
            read._entries.emplace_back(std::move(key), std::move(v));
            return true;
        };
        bool ok = true;
        if (j.IsObject()) {
            j.ForEachMember([&](const std::string& name, JsonView value) {
                K key{};
                // The callback has no way to stop the iteration, so once ok is false the remaining
                // members are passed over.
                if (ok) ok = Detail::KeyFromString(name, key, c) && add(std::move(key), value);
            });
        } else if (j.IsArray()) {
            for (size_t i = 0; ok && i < j.Size(); ++i) {
                JsonView pair = j[i];
                if (!pair.IsArray() || pair.Size() != 2)
                    return Detail::FailKind(c, "a [key, value] pair", pair);
                K key{};
                ok = FieldTraits<K>::Read(key, pair[0], c) && add(std::move(key), pair[1]);
            }
        } else {
            return Detail::FailKind(c, "a table (object or array of pairs)", j);
        }
        // Until this point d is untouched, so a failed load keeps its earlier entries.
        if (ok) d = std::move(read);
        return ok;
    }
    static void Write(const SerializedDictionary<K, V>& d, JsonWriter out) {
        // Pairs suit any key kind and Read accepts them, so a table authored as an object is
        // written back as an array.
        out.MakeArray();
        for (auto& [k, v] : d._entries) {
            JsonWriter pair = out.Append();
            FieldTraits<K>::Write(k, pair.Append());
            FieldTraits<V>::Write(v, pair.Append());
        }
    }
    static void Remap(SerializedDictionary<K, V>& d, const ObjectRemap& r) {
        // Only values are remapped; keys keep what they hold. For value kinds without a Remap the
        // body is empty.
        if constexpr (requires(V & v) { FieldTraits<V>::Remap(v, r); })
            for (auto& e : d._entries)
                FieldTraits<V>::Remap(e.second, r);
    }
};

}  // namespace Engine
