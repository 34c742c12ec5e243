#include "engine/core/Orbit.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER(Orbit, t) {
    t.Field("radius", &Orbit::_radius);
    t.Field("speed", &Orbit::_speed);
    t.Field("phase", &Orbit::_phase);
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
    float a = _angle * 3.14159265f / 180.0f;
    GetTransform().SetPosition(_centre + Vector3(std::sin(a), 0.0f, std::cos(a)) * _radius);
}

}  // namespace Engine
