#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// A particle effect drawn inside the UI, in its canvas's order (a win celebration over a
// window). Particles start at the centre of the rectangle (or anywhere in it with
// emitFromRect), fly in a random direction within `spread` degrees of `direction` at a random
// speed in speedMin..speedMax (canvas units per second), fall with `gravity` and fade from
// startColor to endColor over their lifetime, shrinking from startSize to endSize. They live in
// the rectangle's space, so they move with it.
//
// Play() starts emitting (a burst of burstCount at once, then `rate` per second for `duration`
// seconds; duration 0 emits only the burst); Stop() ends emission and lets live particles
// finish, Clear() removes them. playOnEnable starts it when enabled. Simulation runs once a
// frame in Update, on unscaled time unless useScaledTime. Not a raycast target by default.
// Randomness comes from the effect's own generator (seed field) and never touches the
// engine's shared Random.
class UIParticles : public Graphic {
    ENGINE_OBJECT(UIParticles, Graphic)
public:
    UIParticles();

    void Play();
    void Stop();
    void Clear();
    bool IsEmitting() const { return _emitting; }
    // Emitting or with live particles.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }
    // Advances the simulation by dt seconds (Update does it every frame).
    void Simulate(float dt);

    void SetBurstCount(int n) { _burstCount = n; }
    void SetRate(float r) { _rate = r; }
    void SetDuration(float d) { _duration = d; }
    void SetLifetime(float l) { _lifetime = l; }
    void SetSpeed(float min, float max) {
        _speedMin = min;
        _speedMax = max;
    }
    void SetGravity(float g) { _gravity = g; }
    void SetSizes(float start, float end) {
        _startSize = start;
        _endSize = end;
    }
    void SetColors(const Color& start, const Color& end) {
        _startColor = start;
        _endColor = end;
    }
    void SetTexture(Texture* t) { _texture = t; }

    void PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 offset;  // from the emission point, canvas units
        Vector2 velocity;
        float age;
        float lifetime;
        bool fromRect;
        Vector2 rectFraction;
    };
    void Emit(int count);
    float Next01();

    std::vector<Particle> _particles;
    bool _emitting = false;
    float _emitTime = 0.0f;
    float _emitCarry = 0.0f;
    uint32_t _rng = 0;

    Ref<Texture> _texture;
    int _burstCount = 20;
    float _rate = 0.0f;
    float _duration = 0.0f;
    float _lifetime = 1.0f;
    float _speedMin = 100.0f;
    float _speedMax = 300.0f;
    Vector2 _direction{0, 1};
    float _spread = 180.0f;
    float _gravity = -400.0f;
    float _startSize = 12.0f;
    float _endSize = 4.0f;
    Color _startColor{1, 1, 1, 1};
    Color _endColor{1, 1, 1, 0};
    bool _emitFromRect = false;
    bool _playOnEnable = false;
    bool _useScaledTime = false;
    int _seed = 1;
};

}  // namespace Engine
