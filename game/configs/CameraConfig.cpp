/*
 * Registers the camera placement fields; the Euler angles and the quaternion are independent
 * values, neither computed from the other here.
 */
#include "game/configs/CameraConfig.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(CameraConfig, t) {
    t.Field("CameraOffset", &CameraConfig::CameraOffset)
        .Field("CameraRotationEulers", &CameraConfig::CameraRotationEulers)
        .Field("CameraRotation", &CameraConfig::CameraRotation);
}

}  // namespace Tarnwick::Configs
