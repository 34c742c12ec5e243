#pragma once

#include <string>

namespace Tarnwick::AppManagers {

// What analytics reports about the loaded level. A new record describes no level yet.
struct LevelAnalyticsData {
    int LevelNumber = 0;                   // position of the chosen template in the level list, from 1
    std::string LevelName = "new_player";  // the template's own name (not an instance's)
    int LevelDifficulty = 0;               // reported as is; nothing changes it
    bool IsRandom = false;                 // drawn at random because every level was completed
    int LevelLoop = 0;                     // rounds of the level list completed before this one
};

}  // namespace Tarnwick::AppManagers
