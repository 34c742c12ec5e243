#include "engine/core/Orbit.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(Orbit, t) {
    t.Field("radius", &Orbit::_radius);
    t.Field("speed", &Orbit::_speed);
    t.Field("phase", &Orbit::_phase);
    t.Field("tilt", &Orbit::_tilt);
}

void Orbit::Start() {
    _centre = GetTransform().GetPosition();
    _angle = _phase;
    Place();
}

void Orbit::Update() {
    _angle = std::fmod(_angle + _speed * Time::DeltaTime(), 360.0f);
    Place();
}

void Orbit::Place() {
    const float toRadians = 3.14159265f / 180.0f;
    float a = _angle * toRadians, tilt = _tilt * toRadians;
    // (sin a, 0, cos a) turned about +x by the tilt (left-handed: +z goes towards -y).
    Vector3 p{std::sin(a), -std::cos(a) * std::sin(tilt), std::cos(a) * std::cos(tilt)};
    GetTransform().SetPosition(_centre + p * _radius);
}

}  // namespace Engine
