/*
 * Builds one textured quad per sprite from its size, colour and flip flag, placed by the object's
 * transform. The three camera vectors go unused, so the quad turns with the object and not with
 * the viewer.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace Engine {

ENGINE_REGISTER(SpriteRenderer, t) {
    t.Field("sprite", &SpriteRenderer::_sprite);
    t.Field("color", &SpriteRenderer::_color);
    t.Field("size", &SpriteRenderer::_size);
    t.Field("flipX", &SpriteRenderer::_flipX);
}

const Material& SpriteRenderer::DefaultMaterial() const {
    return Material::BuiltIn("Particle");
}

void SpriteRenderer::BuildQuads(const Vector3&, const Vector3&, const Vector3&,
                                std::vector<QuadVertex>& out) const {
    const Transform& t = GetTransform();
    float hx = _size.x * 0.5f, hy = _size.y * 0.5f;
    // Mirrors the picture by swapping the u coordinates and leaves the corners alone: flipped, the
    // left edge takes u 1 and the right edge u 0.
    float u0 = _flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    out.push_back({t.TransformPoint({-hx, -hy, 0}), {u0, 0}, _color});
    out.push_back({t.TransformPoint({hx, -hy, 0}), {u1, 0}, _color});
    out.push_back({t.TransformPoint({hx, hy, 0}), {u1, 1}, _color});
    out.push_back({t.TransformPoint({-hx, hy, 0}), {u0, 1}, _color});
}

const Texture* SpriteRenderer::QuadTexture() const {
    if (const Texture* s = _sprite.Get()) return s;
    return Renderer::QuadTexture();
}

}  // namespace Engine
