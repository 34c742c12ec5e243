#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace Engine {

// Authored enumerations may be written by name once their names are declared:
//   ENGINE_ENUM_NAMES(Ns::HeroType, {Ns::HeroType::Rifleman, "Rifleman"}, {Ns::HeroType::Sniper, "Sniper"})
// at namespace scope. Without names an enumeration reads and writes as its integer value.
template <class E>
struct EnumTraits {
    static constexpr bool named = false;
};

}  // namespace Engine

#define ENGINE_ENUM_NAMES(Enum, ...)                                                  \
    template <>                                                                       \
    struct Engine::EnumTraits<Enum> {                                                 \
        static constexpr bool named = true;                                           \
        static constexpr std::pair<Enum, std::string_view> entries[] = {__VA_ARGS__}; \
    }
