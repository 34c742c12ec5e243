#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

// Moves its object round a circle of `radius` about where it stood when it started, `speed`
// degrees per second of scaled time, starting at the angle `phase` (degrees; 0 is +z, 90 is +x,
// so a positive speed turns the way a positive turn about +y does). The circle is horizontal,
// then tipped by `tilt` degrees about +x (90 stands it up facing a camera that looks along +z).
// Authored demos and benchmarks use it to give trails and lights something to follow.
//   {"type": "Engine.Orbit", "radius": 2, "speed": 90, "tilt": 60}
class Orbit : public Behaviour {
    ENGINE_OBJECT(Orbit, Behaviour)
public:
    Orbit() = default;

    float GetRadius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float GetSpeed() const { return _speed; }
    void SetSpeed(float degreesPerSecond) { _speed = degreesPerSecond; }
    float GetTilt() const { return _tilt; }
    void SetTilt(float degrees) { _tilt = degrees; }

protected:
    void Start() override;
    void Update() override;

private:
    void Place();
    float _radius = 1.0f;
    float _speed = 90.0f;
    float _phase = 0.0f;
    float _tilt = 0.0f;
    float _angle = 0.0f;
    Vector3 _centre{0, 0, 0};
};

}  // namespace Engine
