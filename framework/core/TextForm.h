#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reflect/EnumTraits.h"

namespace Ambrel::Utilities {

// The text form of a value written to the log: strings as they are, numbers and bools as usual,
// anything with a ToString() through it.
inline std::string ToText(std::string_view s) {
    return std::string(s);
}
inline std::string ToText(const char* s) {
    return s ? std::string(s) : std::string();
}
inline std::string ToText(const std::string& s) {
    return s;
}
inline std::string ToText(bool b) {
    return b ? "True" : "False";
}
template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)std::string ToText(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    } else {
        return std::to_string(v);
    }
}
template <class T>
requires requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
}
std::string ToText(const T& v) {
    return v.ToString();
}

// Enumerations with declared names by name ("UIButtonClick"); others by number.
template <class E>
requires std::is_enum_v<E> std::string ToText(E v) {
    if constexpr (Engine::EnumTraits<E>::named) {
        for (auto& [value, name] : Engine::EnumTraits<E>::entries)
            if (value == v) return std::string(name);
    }
    return std::to_string(static_cast<long long>(v));
}

}  // namespace Ambrel::Utilities
