#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/JsonView.h"
#include "engine/assets/JsonWriter.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/reflect/ObjectRemap.h"

namespace Engine {

// How a kind of field value is read from authored JSON, written back and remapped into a clone.
// Specialise it for a new value kind next to the kind's own header:
//   static bool Read(M& value, JsonView json, LoadContext& context);  // context.Fail(...) on error
//   static void Write(const M& value, JsonWriter out);
//   static void Remap(M& value, const ObjectRemap& remap);             // optional
// Copying uses FieldCopy, which defaults to assignment.
template <class M, class Enable = void>
struct FieldTraits;

template <class M>
void FieldCopy(M& to, const M& from) {
    to = from;
}

namespace Detail {
bool FailKind(LoadContext& context, const char* expected, JsonView got);
}

template <>
struct FieldTraits<bool> {
    static bool Read(bool& v, JsonView j, LoadContext& c) {
        if (!j.IsBool()) return Detail::FailKind(c, "true or false", j);
        v = j.AsBool();
        return true;
    }
    static void Write(bool v, JsonWriter out) { out.SetBool(v); }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static bool Read(M& v, JsonView j, LoadContext& c) {
        if (!j.IsInteger()) {
            // A whole number too large even for 64 bits (1e20) is out of range, not of another kind.
            if (j.IsNumber() && j.AsDouble() == std::trunc(j.AsDouble()))
                return c.Fail("value out of range: " + j.Dump());
            return Detail::FailKind(c, "an integer", j);
        }
        int64_t x = j.AsInt();
        if (x < int64_t(std::numeric_limits<M>::min()) ||
            (x > 0 && uint64_t(x) > uint64_t(std::numeric_limits<M>::max())))
            return c.Fail("value out of range: " + std::to_string(x));
        v = M(x);
        return true;
    }
    static void Write(M v, JsonWriter out) { out.SetInt(int64_t(v)); }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static bool Read(M& v, JsonView j, LoadContext& c) {
        if (!j.IsNumber()) return Detail::FailKind(c, "a number", j);
        double d = j.AsDouble();
        // Beyond the field's own range it would become infinity (give the field a FieldRange to
        // have such values clamped instead).
        if (!(std::fabs(d) <= double(std::numeric_limits<M>::max())))
            return c.Fail("value " + j.Dump() + " is beyond the range of a " +
                          (sizeof(M) == sizeof(float) ? "float" : "double"));
        v = M(d);
        return true;
    }
    static void Write(M v, JsonWriter out) { out.SetDouble(double(v)); }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& v, JsonView j, LoadContext& c) {
        if (!j.IsString()) return Detail::FailKind(c, "a string", j);
        v = j.AsString();
        return true;
    }
    static void Write(const std::string& v, JsonWriter out) { out.SetString(v); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static bool Read(E& v, JsonView j, LoadContext& c) {
        if constexpr (EnumTraits<E>::named) {
            if (j.IsString()) {
                for (auto& [value, name] : EnumTraits<E>::entries)
                    if (name == j.AsString()) {
                        v = value;
                        return true;
                    }
                return c.Fail("unknown value \"" + j.AsString() + "\"; expected one of " + EnumNames());
            }
        }
        if (!j.IsInteger()) return Detail::FailKind(c, EnumTraits<E>::named ? "a name" : "an integer", j);
        int64_t x = j.AsInt();
        if constexpr (EnumTraits<E>::named) {
            // Only the defined values: a number between or beyond them names nothing.
            for (auto& [value, name] : EnumTraits<E>::entries)
                if (int64_t(U(value)) == x) {
                    v = value;
                    return true;
                }
            return c.Fail("value " + std::to_string(x) + " is none of " + EnumNames());
        } else {
            if (x < int64_t(std::numeric_limits<U>::min()) ||
                (x > 0 && uint64_t(x) > uint64_t(std::numeric_limits<U>::max())))
                return c.Fail("value out of range: " + std::to_string(x));
            v = E(U(x));
            return true;
        }
    }
    // "Alpha (10), Beta (20)"
    static std::string EnumNames() {
        std::string text;
        if constexpr (EnumTraits<E>::named)
            for (auto& [value, name] : EnumTraits<E>::entries) {
                if (!text.empty()) text += ", ";
                text += std::string(name) + " (" + std::to_string(int64_t(U(value))) + ")";
            }
        return text;
    }
    static void Write(E v, JsonWriter out) {
        if constexpr (EnumTraits<E>::named) {
            for (auto& [value, name] : EnumTraits<E>::entries)
                if (value == v) return out.SetString(name);
        }
        out.SetInt(int64_t(U(v)));
    }
};

namespace Detail {
// Reads an array of exactly n numbers (or fails).
bool ReadFloats(float* out, int n, JsonView j, LoadContext& c);
void WriteFloats(const float* in, int n, JsonWriter out);
}  // namespace Detail

template <class V>
struct FloatArrayTraits {
    static constexpr int N = sizeof(V) / sizeof(float);
    static bool Read(V& v, JsonView j, LoadContext& c) { return Detail::ReadFloats(&v[0], N, j, c); }
    static void Write(const V& v, JsonWriter out) { Detail::WriteFloats(&v[0], N, out); }
};
template <>
struct FieldTraits<Vector2> : FloatArrayTraits<Vector2> {};
template <>
struct FieldTraits<Vector3> : FloatArrayTraits<Vector3> {};
template <>
struct FieldTraits<Vector4> : FloatArrayTraits<Vector4> {};

// Colours read as [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static bool Read(Color& v, JsonView j, LoadContext& c);
    static void Write(const Color& v, JsonWriter out);
};
// Rectangles read as [x, y, width, height].
template <>
struct FieldTraits<Rect> {
    static bool Read(Rect& v, JsonView j, LoadContext& c);
    static void Write(const Rect& v, JsonWriter out);
};
// Rotations read as Euler degrees [x, y, z] and are written the same way.
template <>
struct FieldTraits<Quaternion> {
    static bool Read(Quaternion& v, JsonView j, LoadContext& c);
    static void Write(const Quaternion& v, JsonWriter out);
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static bool Read(std::vector<E>& v, JsonView j, LoadContext& c) {
        if (!j.IsArray()) return Detail::FailKind(c, "an array", j);
        std::vector<E> result(j.Size());
        for (size_t i = 0; i < result.size(); ++i) {
            E element{};
            if (!FieldTraits<E>::Read(element, j[i], c)) return false;
            result[i] = std::move(element);
        }
        v = std::move(result);
        return true;
    }
    static void Write(const std::vector<E>& v, JsonWriter out) {
        out.MakeArray();
        for (const E& e : v)
            FieldTraits<E>::Write(e, out.Append());
    }
    static void Remap(std::vector<E>& v, const ObjectRemap& r) requires requires(E& e) {
        FieldTraits<E>::Remap(e, r);
    }
    {
        for (E& e : v)
            FieldTraits<E>::Remap(e, r);
    }
};

// References: null, {"object": "Path/In/Scene"}, {"asset": "templates/X.template.json"}, either
// with "component": "Full.Type.Name". The object is written back by its name only.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& v, JsonView j, LoadContext& c) {
        Object* result = nullptr;
        if (!c.ResolveReference(j, T::StaticType(), result)) return false;
        v = Ref<T>(static_cast<T*>(result));
        return true;
    }
    static void Write(const Ref<T>& v, JsonWriter out);
    static void Remap(Ref<T>& v, const ObjectRemap& r) {
        if (T* p = v.Get()) v = Ref<T>(static_cast<T*>(r.Map(p)));
    }
};

namespace Detail {
void WriteReference(const Object* object, JsonWriter out);
}

template <class T>
void FieldTraits<Ref<T>>::Write(const Ref<T>& v, JsonWriter out) {
    Detail::WriteReference(v.Get(), out);
}

}  // namespace Engine
