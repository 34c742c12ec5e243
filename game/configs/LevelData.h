#pragma once

#include "engine/core/Ref.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class Transform;
}

namespace Tarnwick::DataContainers {

// Sits on the root of every level template: what the world manager needs to know about the level
// beyond its objects. PlayerSpawnPoint is the point inside the level where the squad starts; a
// level without one cannot be played.
class LevelData : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(LevelData, Ambrel::Utilities::MBWithLog)
public:
    Engine::Ref<Engine::Transform> PlayerSpawnPoint;
};

}  // namespace Tarnwick::DataContainers
