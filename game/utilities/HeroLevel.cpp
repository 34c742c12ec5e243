/*
 * Turns a requested hero level into a usable index, and logs a warning whenever the answer differs
 * from the request.
 */
#include "game/utilities/HeroLevel.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/configs/HeroProgressionConfig.h"

namespace Tarnwick::Utilities {

int HeroLevel::Nearest(const Configs::HeroProgressionConfig& progression, int level, std::string_view who,
                       const Engine::Object* context) {
    int count = progression.LevelCount();
    // Must come before the clamp: with a count of 0 the upper bound would be -1, below the lower
    // bound 0, and std::clamp is undefined for that.
    if (count <= 0) {
        Engine::Log::Warning(std::string(who) + ": the hero progression has no levels; hero level " +
                                 std::to_string(level) + " can't be shown",
                             context);
        return -1;
    }
    // With 5 levels, 7 becomes 4 and -2 becomes 0, while 3 passes without a warning.
    int nearest = std::clamp(level, 0, count - 1);
    if (nearest != level)
        Engine::Log::Warning(std::string(who) + ": hero level " + std::to_string(level) +
                                 " is outside the hero progression (levels 0 to " +
                                 std::to_string(count - 1) + "); showing level " + std::to_string(nearest),
                             context);
    return nearest;
}

}  // namespace Tarnwick::Utilities
