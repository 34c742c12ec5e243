#pragma once

#include <string>
#include <string_view>
#include <type_traits>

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

}  // namespace Ambrel::Utilities
