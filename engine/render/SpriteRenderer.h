#pragma once

#include "engine/render/Renderer.h"

namespace Engine {

// A picture in the world: a quad of `size` world units in the object's local xy plane (seen from
// -z), centred on the object, textured with `sprite` (none: plain colour) and tinted by `color`.
// Drawn alpha blended with the "Particle" shader unless a material says otherwise.
//   {"type": "Engine.SpriteRenderer", "sprite": "textures/Marker.png", "color": "#ffffff", "size": [1, 1]}
class SpriteRenderer : public Renderer {
    ENGINE_OBJECT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;

    Texture* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Texture* sprite) { _sprite = sprite; }
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    Vector2 GetSize() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    bool GetFlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }

    void BuildQuads(const Vector3& eye, const Vector3& right, const Vector3& up,
                    std::vector<QuadVertex>& out) const override;
    const Texture* QuadTexture() const override;

protected:
    const Material& DefaultMaterial() const override;

private:
    Ref<Texture> _sprite;
    Color _color = Color::White();
    Vector2 _size{1, 1};
    bool _flipX = false;
};

}  // namespace Engine
