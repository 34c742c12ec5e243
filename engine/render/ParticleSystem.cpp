/*
 * Simulates a particle emitter and turns its live particles into camera-facing quads. Update
 * passes the frame time to Simulate, which ages and moves existing particles, drops expired ones
 * and then calls Emit for bursts and the steady rate. Play only sets flags and timers, so its
 * burst appears at the next Simulate. Positions are stored in world or local space as _space says,
 * and Emit, the gravity in Simulate and ParticleWorldPosition must agree on it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace Engine {

ENGINE_REGISTER(ParticleSystem, t) {
    t.Field("duration", &ParticleSystem::_duration);
    t.Field("looping", &ParticleSystem::_looping);
    t.Field("playOnAwake", &ParticleSystem::_playOnAwake);
    t.Field("startLifetime", &ParticleSystem::_startLifetime);
    t.Field("startSpeed", &ParticleSystem::_startSpeed);
    t.Field("startSize", &ParticleSystem::_startSize);
    t.Field("endSizeScale", &ParticleSystem::_endSizeScale);
    t.Field("startColor", &ParticleSystem::_startColor);
    t.Field("endColor", &ParticleSystem::_endColor);
    t.Field("gravityModifier", &ParticleSystem::_gravity);
    t.Field("rateOverTime", &ParticleSystem::_rate);
    t.Field("burstCount", &ParticleSystem::_burstCount);
    t.Field("maxParticles", &ParticleSystem::_maxParticles);
    t.Field("shapeRadius", &ParticleSystem::_shapeRadius);
    t.Field("shapeAngle", &ParticleSystem::_shapeAngle);
    t.Field("simulationSpace", &ParticleSystem::_space);
}

const Material& ParticleSystem::DefaultMaterial() const {
    return Material::BuiltIn("Particle");
}

// Runs f on this system alone, or on it and the systems found below its object. This system is put
// in front if the search result lacks it, so f reaches it either way.
template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> systems;
    GetGameObject().GetComponentsInChildren(systems, false);
    if (std::find(systems.begin(), systems.end(), this) == systems.end())
        systems.insert(systems.begin(), this);
    for (ParticleSystem* s : systems)
        f(*s);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        // Play during a running cycle changes nothing; a one-shot that has ended cleared _playing
        // and can start again.
        if (s._playing) return;
        s._playing = true;
        s._emitting = true;
        s._burstDue = true;
        s._cycleTime = 0.0f;
        s._emitCarry = 0.0f;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachSystem(withChildren, [behavior](ParticleSystem& s) {
        s._playing = false;
        s._emitting = false;
        s._burstDue = false;
        // Without the clear, live particles keep moving and ageing in Simulate until their
        // lifetime ends.
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) s._particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::OnRendererEnable() {
    // Only this system starts here, since child systems follow their own playOnAwake.
    if (_playOnAwake) Play(false);
}

void ParticleSystem::OnRendererDisable() {
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

float ParticleSystem::Random01() {
    // Zero means not yet seeded; xorshift would stay at zero, and it never reaches zero from
    // another state.
    if (_rng == 0) _rng = 0x9E3779B9u ^ uint32_t(GetInstanceID() * 2654435761u);
    // xorshift32: cheap and reproducible per system.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return float(_rng >> 8) / float(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    for (int i = 0; i < count && int(_particles.size()) < _maxParticles; ++i) {
        Particle p;
        // A random point in the sphere of shapeRadius, a random direction in the cone about +y.
        Vector3 offset{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        // The point comes from a cube, and corners outside the unit sphere are pulled onto its
        // surface.
        if (glm::length(offset) > 1.0f) offset = glm::normalize(offset);
        offset *= _shapeRadius;
        float spread = Math::Clamp(_shapeAngle, 0.0f, 180.0f) * Math::DEG2RAD;
        // Picking the cosine evenly spreads directions evenly over the cone's solid angle; picking
        // the angle would crowd them round the axis. For 25 degrees cosA runs from 1 down to about
        // 0.906.
        float cosA = 1.0f - Random01() * (1.0f - std::cos(spread));
        float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        float around = Random01() * 2 * Math::PI;
        Vector3 direction{sinA * std::sin(around), cosA, sinA * std::cos(around)};
        float speed = RandomRange(_startSpeed);
        if (_space == ParticleSimulationSpace::World) {
            p.position = t.TransformPoint(offset);
            p.velocity = t.TransformDirection(direction) * speed;
        } else {
            p.position = offset;
            p.velocity = direction * speed;
        }
        // The floor keeps the age / lifetime division in BuildQuads away from zero.
        p.lifetime = std::max(1e-3f, RandomRange(_startLifetime));
        p.size = RandomRange(_startSize);
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move the live particles first so new ones start at their emission point.
    Vector3 gravity{0, -9.81f * _gravity, 0};
    // Local velocities need gravity in local axes, or a tilted object's particles would not fall
    // straight down in the world.
    if (_space == ParticleSimulationSpace::Local) gravity = GetTransform().InverseTransformDirection(gravity);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting) return;
    if (_burstDue) {
        _burstDue = false;
        Emit(_burstCount);
    }
    float duration = std::max(_duration, 1e-3f);
    float remaining = dt;
    // A long frame is split where a cycle ends: when looping with duration 5, _cycleTime 4.75 and
    // dt 0.5, it takes a step of 0.25, restarts with a burst, then takes another 0.25.
    while (remaining > 0 && _emitting) {
        float step = std::min(remaining, duration - _cycleTime);
        _emitCarry += _rate * step;
        int n = int(_emitCarry);
        // The fraction carries over so low rates still emit: at 10 per second and steps of 0.25,
        // 2.5 gives 2 particles and leaves 0.5, then 3.0 gives 3.
        _emitCarry -= float(n);
        Emit(n);
        _cycleTime += step;
        remaining -= step;
        if (_cycleTime >= duration) {
            if (_looping) {
                _cycleTime = 0.0f;
                Emit(_burstCount);
            } else {
                _emitting = false;
                _playing = false;
            }
        }
    }
}

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    return _space == ParticleSimulationSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

void ParticleSystem::BuildQuads(const Vector3&, const Vector3& right, const Vector3& up,
                                std::vector<QuadVertex>& out) const {
    for (const Particle& p : _particles) {
        float k = Math::Clamp01(p.age / p.lifetime);
        float half = 0.5f * p.size * Math::Lerp(1.0f, _endSizeScale, k);
        Color c = Color::Lerp(_startColor, _endColor, k);
        Vector3 centre = ParticleWorldPosition(p);
        Vector3 r = right * half, u = up * half;
        out.push_back({centre - r - u, {0, 0}, c});
        out.push_back({centre + r - u, {1, 0}, c});
        out.push_back({centre + r + u, {1, 1}, c});
        out.push_back({centre - r + u, {0, 1}, c});
    }
}

}  // namespace Engine
