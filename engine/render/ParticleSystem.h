#pragma once

#include <cstdint>
#include <vector>

#include "engine/reflect/EnumTraits.h"
#include "engine/render/Renderer.h"

namespace Engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// Emits camera-facing particles from the object and simulates them in scaled time (Update).
//
// A cycle lasts `duration` seconds: it starts with `burstCount` particles, then emits
// `rateOverTime` per second; a looping system starts a new cycle, a one-shot stops emitting and
// stops playing once the cycle is over (live particles still fade out). Each particle starts at a
// random point within `shapeRadius` of the object, moving within `shapeAngle` degrees of the
// object's up (+y) at a speed in `startSpeed` [min, max], for a life in `startLifetime` [min, max],
// sized in `startSize` [min, max] (scaled by `endSizeScale` at the end of life) and coloured from
// `startColor` to `endColor`; gravity pulls with `gravityModifier` * 9.81 downwards.
// In World space particles stay where they were emitted when the object moves; in Local space
// they move with it.
//
// With playOnAwake the system plays whenever it becomes enabled (objects spawned from a pool
// included); disabling stops it and clears its particles. Play/Stop/Clear act on the systems of
// child objects too when withChildren is set (active ones).
class ParticleSystem : public Renderer {
    ENGINE_OBJECT(ParticleSystem, Renderer)
public:
    struct Particle {
        Vector3 position;  // world or local, after simulationSpace
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
    };

    ParticleSystem() = default;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances the simulation as a frame of `seconds` would.
    void Simulate(float seconds);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Playing or with live particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return int(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    Vector3 ParticleWorldPosition(const Particle& p) const;

    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    float MaxStartLifetime() const {
        return _startLifetime.x > _startLifetime.y ? _startLifetime.x : _startLifetime.y;
    }
    bool IsLooping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    bool GetPlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    ParticleSimulationSpace GetSimulationSpace() const { return _space; }
    void SetSimulationSpace(ParticleSimulationSpace space) { _space = space; }
    float GetRateOverTime() const { return _rate; }
    void SetRateOverTime(float rate) { _rate = rate; }
    int GetBurstCount() const { return _burstCount; }
    void SetBurstCount(int count) { _burstCount = count; }
    void SetStartSpeed(float min, float max) { _startSpeed = {min, max}; }
    void SetStartLifetime(float min, float max) { _startLifetime = {min, max}; }
    void SetGravityModifier(float g) { _gravity = g; }
    int GetMaxParticles() const { return _maxParticles; }

    void BuildQuads(const Vector3& eye, const Vector3& right, const Vector3& up,
                    std::vector<QuadVertex>& out) const override;

protected:
    void Update() override;
    void OnRendererEnable() override;
    void OnRendererDisable() override;
    const Material& DefaultMaterial() const override;

private:
    template <class F>
    void ForEachSystem(bool withChildren, F&& f);
    float Random01();
    float RandomRange(Vector2 range) { return range.x + (range.y - range.x) * Random01(); }

    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    Vector2 _startLifetime{1, 1};
    Vector2 _startSpeed{5, 5};
    Vector2 _startSize{1, 1};
    float _endSizeScale = 1.0f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
    float _gravity = 0.0f;
    float _rate = 10.0f;
    int _burstCount = 0;
    int _maxParticles = 1000;
    float _shapeRadius = 0.0f;
    float _shapeAngle = 25.0f;
    ParticleSimulationSpace _space = ParticleSimulationSpace::Local;

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    bool _burstDue = false;
    float _cycleTime = 0.0f;
    float _emitCarry = 0.0f;
    uint32_t _rng = 0;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ParticleSimulationSpace, {Engine::ParticleSimulationSpace::Local, "Local"},
                  {Engine::ParticleSimulationSpace::World, "World"});
