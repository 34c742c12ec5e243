#pragma once

#include "engine/core/MathTypes.h"

namespace Ambrel::Core::Extensions {

// Ground-plane conversions: a 2D (x, y) maps to world (x, 0, y).
class VectorExtension {
public:
    static Engine::Vector3 ToXZ(Engine::Vector2 v) { return {v.x, 0.0f, v.y}; }
    static Engine::Vector2 XZ(Engine::Vector3 v) { return {v.x, v.z}; }
};

}  // namespace Ambrel::Core::Extensions
