#pragma once

namespace Tarnwick::AppCore {

// The game's version, reported in the start-up log.
struct GameVersion {
    static const char* Text();
};

}  // namespace Tarnwick::AppCore
