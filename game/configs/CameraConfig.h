#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/MathTypes.h"

namespace Tarnwick::Configs {

// Camera placement values. Required by MConfig; no behaviour reads the fields yet.
class CameraConfig : public Engine::Asset {
    ENGINE_OBJECT(CameraConfig, Engine::Asset)
public:
    Engine::Vector3 CameraOffset{0.0f, 0.0f, 0.0f};
    Engine::Vector3 CameraRotationEulers{0.0f, 0.0f, 0.0f};  // degrees
    Engine::Quaternion CameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Tarnwick::Configs
