#pragma once

#include <cstdint>

#include "engine/async/RoutineRunner.h"

namespace Ambrel::Utilities {

// The time a frame-stepped routine adds per step, and its step rhythm.
enum class TimeScaleType : int32_t {
    NORMAL = 0,          // scaled frame time, every frame
    UNSCALED = 1,        // unscaled frame time, every frame
    FIXED = 2,           // scaled physics step time, after every physics step
    FIXED_UNSCALED = 3,  // unscaled physics step time, after every physics step
};

// The runner kind that steps a routine of this type in its rhythm (unscaled ones go on at time scale 0).
constexpr Engine::RoutineTime ToRoutineTime(TimeScaleType type) {
    switch (type) {
        case TimeScaleType::UNSCALED:
            return Engine::RoutineTime::UnscaledFrame;
        case TimeScaleType::FIXED:
            return Engine::RoutineTime::PhysicsStep;
        case TimeScaleType::FIXED_UNSCALED:
            return Engine::RoutineTime::UnscaledPhysicsStep;
        case TimeScaleType::NORMAL:
            break;
    }
    return Engine::RoutineTime::Frame;
}

}  // namespace Ambrel::Utilities
