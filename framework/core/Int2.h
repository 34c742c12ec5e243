#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/FieldTraits.h"

namespace Ambrel::Utilities {

// A pair of 32-bit integers, used for integer ranges (minimum x, maximum y).
struct Int2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Int2() = default;
    constexpr Int2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    static constexpr Int2 zero() { return {0, 0}; }
    static constexpr Int2 left() { return {-1, 0}; }
    static constexpr Int2 right() { return {1, 0}; }
    static constexpr Int2 up() { return {0, 1}; }
    static constexpr Int2 down() { return {0, -1}; }
    static constexpr Int2 one() { return {1, 1}; }

    // "(<color=red><b>x</b></color>:<color=#00db03><b>y</b></color>)" for the log console.
    std::string ToString() const;

    friend constexpr bool operator==(const Int2&, const Int2&) = default;
};

}  // namespace Ambrel::Utilities

// Authored as [x, y] or {"x": x, "y": y}.
template <>
struct Engine::FieldTraits<Ambrel::Utilities::Int2> {
    static bool Read(Ambrel::Utilities::Int2& v, JsonView j, LoadContext& c);
    static void Write(const Ambrel::Utilities::Int2& v, JsonWriter out);
};
