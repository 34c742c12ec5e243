#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/reflect/FieldTraits.h"

namespace Engine {

// Plain serializable structs (not Objects) describe their fields with one member template:
//   template <class V> void Fields(V&& v) { v("Template", Template); v("Weight", Weight); }
// and are then authored as JSON objects with those keys. Absent keys keep their current values;
// an unknown key or a bad value fails the read and leaves the struct unchanged.
template <class S>
concept SerializableStruct = requires(S& s) {
    s.Fields([](const char*, auto&) {});
};

template <SerializableStruct S>
struct FieldTraits<S> {
    static bool Read(S& v, JsonView j, LoadContext& c) {
        if (!j.IsObject()) return Detail::FailKind(c, "an object", j);
        S read = v;
        bool ok = true;
        j.ForEachMember([&](const std::string& key, JsonView value) {
            if (!ok) return;
            bool found = false;
            read.Fields([&](const char* name, auto& member) {
                if (found || key != name) return;
                found = true;
                ok = FieldTraits<std::decay_t<decltype(member)>>::Read(member, value, c);
            });
            if (!found) ok = c.Fail("unknown field \"" + key + "\"");
        });
        if (ok) v = std::move(read);
        return ok;
    }
    static void Write(const S& v, JsonWriter out) {
        out.MakeObject();
        const_cast<S&>(v).Fields([&](const char* name, auto& member) {
            FieldTraits<std::decay_t<decltype(member)>>::Write(member, out.Member(name));
        });
    }
    static void Remap(S& v, const ObjectRemap& r) {
        v.Fields([&](const char*, auto& member) {
            using M = std::decay_t<decltype(member)>;
            if constexpr (requires(M & m) { FieldTraits<M>::Remap(m, r); }) FieldTraits<M>::Remap(member, r);
        });
    }
};

}  // namespace Engine
