/*
 * Simulates a small particle system on the CPU and draws each live particle as one textured quad.
 * Play resets the emission clock and emits the burst; from then on Update passes the frame's time
 * to Simulate, which moves particles, drops expired ones and emits new ones through Emit.
 * PopulateMesh later turns the surviving list into geometry. Particles store offsets from their
 * emission point, so positions are resolved against the rectangle at drawing time.
 */
#include "engine/ui/UIParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Engine {

ENGINE_REGISTER(UIParticles, t) {
    t.Field("texture", &UIParticles::_texture);
    t.Field("burstCount", &UIParticles::_burstCount);
    t.Field("rate", &UIParticles::_rate);
    t.Field("duration", &UIParticles::_duration);
    t.Field("lifetime", &UIParticles::_lifetime);
    t.Field("speedMin", &UIParticles::_speedMin);
    t.Field("speedMax", &UIParticles::_speedMax);
    t.Field("direction", &UIParticles::_direction);
    t.Field("spread", &UIParticles::_spread);
    t.Field("gravity", &UIParticles::_gravity);
    t.Field("startSize", &UIParticles::_startSize);
    t.Field("endSize", &UIParticles::_endSize);
    t.Field("startColor", &UIParticles::_startColor);
    t.Field("endColor", &UIParticles::_endColor);
    t.Field("emitFromRect", &UIParticles::_emitFromRect);
    t.Field("playOnEnable", &UIParticles::_playOnEnable);
    t.Field("useScaledTime", &UIParticles::_useScaledTime);
    t.Field("seed", &UIParticles::_seed);
}

UIParticles::UIParticles() {
    SetRaycastTarget(false);
}

// The state is seeded on first use and then runs on, so a second Play continues the sequence
// instead of repeating it. A nonzero xorshift state never becomes zero.
float UIParticles::Next01() {
    // xorshift32: small, deterministic per effect.
    if (_rng == 0) _rng = uint32_t(_seed) * 2654435761u + 1u;
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return float(_rng >> 8) / float(1u << 24);
}

// Live particles from an earlier Play stay; the clock and the fractional carry start again.
void UIParticles::Play() {
    _emitting = true;
    _emitTime = 0.0f;
    _emitCarry = 0.0f;
    Emit(_burstCount);
    if (_duration <= 0.0f) _emitting = false;
}

void UIParticles::Stop() {
    _emitting = false;
}
void UIParticles::Clear() {
    _particles.clear();
}

void UIParticles::OnEnable() {
    if (_playOnEnable) Play();
}

void UIParticles::Update() {
    Simulate(_useScaledTime ? Time::DeltaTime() : Time::UnscaledDeltaTime());
}

void UIParticles::Emit(int count) {
    const float spread = _spread * 3.14159265f / 180.0f;
    const float base = std::atan2(_direction.y, _direction.x);
    for (int i = 0; i < count; ++i) {
        // Spread reaches to both sides of the base angle: 30 degrees around straight up gives 60
        // to 120, and 180 covers the full circle.
        float angle = base + (Next01() * 2.0f - 1.0f) * spread;
        float speed = _speedMin + (_speedMax - _speedMin) * Next01();
        Particle p;
        p.offset = {0, 0};
        p.velocity = Vector2(std::cos(angle), std::sin(angle)) * speed;
        p.age = 0.0f;
        // The lower bound keeps the division by lifetime in PopulateMesh valid.
        p.lifetime = std::max(_lifetime, 1e-3f);
        p.fromRect = _emitFromRect;
        // Both numbers are drawn even when emitFromRect is off, so toggling it does not shift the
        // random sequence.
        p.rectFraction = {Next01(), Next01()};
        _particles.push_back(p);
    }
}

void UIParticles::Simulate(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y += _gravity * dt;
        p.offset += p.velocity * dt;
    }
    // Expired particles go before emission, so new ones begin at age 0 and are first moved in the
    // next step.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
    if (!_emitting) return;
    // Only time inside the duration counts: with duration 1, clock 0.9 and dt 0.25, span is 0.1.
    float span = std::min(dt, std::max(_duration - _emitTime, 0.0f));
    _emitTime += dt;
    _emitCarry += span * std::max(_rate, 0.0f);
    // A hair of slack so float sums of dt do not lose a particle at the end of the duration.
    int n = int(_emitCarry + 1e-3f);
    // The fraction waits for the next step: a carry of 2.5 emits 2 and keeps 0.5. Where the slack
    // rounded up, as with 2.9995, the remainder is negative and becomes 0.
    _emitCarry = std::max(_emitCarry - float(n), 0.0f);
    Emit(n);
    if (_emitTime >= _duration) _emitting = false;
}

void UIParticles::PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) {
    if (_particles.empty()) return;
    mesh.SetTexture(_texture.Get());
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Particle& p : _particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Sizes 12 to 4 at half the lifetime give an edge of 8, so half is 4.
        float half = 0.5f * (_startSize + (_endSize - _startSize) * t);
        Vector2 origin = p.fromRect ? rect.Min() + p.rectFraction * rect.Size() : rect.Center();
        Vector2 c = origin + p.offset;
        const Vector2 quad[4] = {c + Vector2(-half, -half), c + Vector2(half, -half), c + Vector2(half, half),
                                 c + Vector2(-half, half)};
        Color col = Color::Lerp(_startColor, _endColor, t);
        const Color& own = GetColor();
        mesh.AddQuad(quad, uvs, Color(col.r * own.r, col.g * own.g, col.b * own.b, col.a * own.a));
    }
}

}  // namespace Engine
