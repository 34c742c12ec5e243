#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/MathTypes.h"

namespace GameTests {

// A pooled object's own state: `hits` is changed by its user and reset at every spawn (enable),
// the way pooled game objects restore themselves before reuse. Records where each life began and
// counts the frames it has been updated.
class PoolProbe : public Engine::Behaviour {
    ENGINE_OBJECT(PoolProbe, Engine::Behaviour)
public:
    int hits = 0;
    int enables = 0;
    int updatesThisLife = 0;
    Engine::Vector3 positionAtEnable{0, 0, 0};
    Engine::Transform* parentAtEnable = nullptr;

protected:
    void OnEnable() override;
    void Update() override { ++updatesThisLife; }
};

}  // namespace GameTests
