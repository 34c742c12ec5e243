#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/StructTraits.h"
#include "engine/tween/AnimationCurve.h"

namespace Tarnwick::Configs {

// One enemy tier: the enemy to spawn and its weight as a function of the level ratio 0..1.
struct EnemySpawnInfo {
    Engine::Ref<Engine::GameObject> Template;
    Engine::AnimationCurve ProbabilityWeightCurve;

    template <class V>
    void Fields(V&& v) {
        v("Template", Template);
        v("ProbabilityWeightCurve", ProbabilityWeightCurve);
    }
};

}  // namespace Tarnwick::Configs
