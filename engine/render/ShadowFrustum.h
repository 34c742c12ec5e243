#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

namespace Engine {

class Camera;

// The box a directional light's shadow map covers for one camera, seen along the light.
//
// Fitting: the camera's view out to `distance` (or its far plane, when nearer), seen along the
// light, bounds the map across; within that, only where a caster can throw its shadow counts
// (seen along the light, a caster's shadow lies within its own outline), so a few casters on a
// wide ground get a small, sharp map. The box's depth spans just the casters: receivers beyond it
// compare as behind every caster, receivers in front of it as lit.
//
// Steadiness: the map's width and height grow in steps of about a fifth and its centre moves in
// whole texels, so edges do not crawl while the camera or the casters move a little. A texel is
// never narrower than a third of `softness`: the soft edge (about three texels wide) is at
// least that wide however small the fitted box.
class ShadowFrustum {
public:
    // A caster's bounding sphere in world space.
    struct Caster {
        Vector3 center;
        float radius;
    };
    struct Settings {
        float distance = 40.0f;
        float softness = 0.15f;
        int resolution = 2048;
    };

    // Fits the box for `camera` and a light shining along `lightDirection`; false when no caster
    // can shadow anything the camera sees (then nothing need be drawn). keep[i] tells whether
    // caster i is to be drawn into the map.
    bool Fit(const Camera& camera, Vector3 lightDirection, const std::vector<Caster>& casters,
             const Settings& settings, std::vector<uint8_t>& keep);

    // World to the map's clip space: x and y -1..1 across the map, z -1..1 through the casters.
    const Matrix4x4& ViewProjection() const { return _viewProjection; }
    // Metres per texel along the map's width and height.
    Vector2 TexelSize() const { return _texel; }
    // The depth of the box along the light, metres.
    float Depth() const { return _depth; }

private:
    Matrix4x4 _viewProjection{1.0f};
    Vector2 _texel{0.0f, 0.0f};
    float _depth = 0.0f;
};

}  // namespace Engine
