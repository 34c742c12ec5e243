#pragma once

#include <string_view>

namespace Engine {
class Object;
}
namespace Tarnwick::Configs {
class HeroProgressionConfig;
}

namespace Tarnwick::Utilities {

// Guards the places where a hero level becomes an index into the hero progression. Stored levels
// are repaired when the player data load; a level that still lies outside the progression (an
// authored scene, a caller's mistake) is shown as the nearest level that exists, with a warning
// naming `who`, rather than taken as an index.
class HeroLevel {
public:
    // `level` clamped to 0 .. LevelCount() - 1, or -1 (with a warning) when the progression has no
    // levels at all.
    static int Nearest(const Configs::HeroProgressionConfig& progression, int level, std::string_view who,
                       const Engine::Object* context = nullptr);
};

}  // namespace Tarnwick::Utilities
