#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Engine {

class Material;
class Mesh;

// One corner of a camera-facing quad built by particle systems, trails and sprites (world space).
struct QuadVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// Base of everything drawn in the world. While active and enabled a renderer is in the list the
// render backend draws from (ActiveRenderers, in enable order); nothing else keeps it.
//
// Materials: the shared material is the authored one ("material"); GetMaterial gives this
// renderer its own copy (made once, owned by the renderer) so changes stay local, and from then
// on that copy is also what GetSharedMaterial returns, until SetSharedMaterial drops it. A
// property block adds values for this renderer only. Renderers without a material draw with a
// white default of their kind.
//
// Shadows (see RenderSettings): a renderer casts and receives them unless told otherwise
// ("castShadows": false, "receiveShadows": false). Only opaque mesh renderers cast, and only
// Lit surfaces receive; particles, trails and sprites take no part whatever their flags say.
// A shadow is cast by a mesh's faces turned away from the light, so closed meshes cast and a
// single-sided plane or quad facing the light casts none (the ground never shadows itself).
class Renderer : public Behaviour {
    ENGINE_OBJECT(Renderer, Behaviour)
public:
    ~Renderer() override;
    Material* GetSharedMaterial() const;
    void SetSharedMaterial(Material* material);
    Material* GetMaterial();
    // The material the renderer draws with: its own copy, the shared one or the default.
    const Material& DrawMaterial() const;

    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }

    bool CastsShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    bool ReceivesShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }

    // Mesh renderers draw a mesh with the object's transform...
    virtual const Mesh* GetMesh() const { return nullptr; }
    // ...the others build world-space quads (four corners each, counter-clockwise) facing a camera
    // at `eye` whose right and up axes are given.
    virtual void BuildQuads(const Vector3& eye, const Vector3& right, const Vector3& up,
                            std::vector<QuadVertex>& out) const;
    // The texture quads are drawn with (the material's "_MainTex" unless a subclass says otherwise).
    virtual const Texture* QuadTexture() const;

    static const std::vector<Renderer*>& ActiveRenderers();

protected:
    Renderer();
    // Subclasses that need the enable/disable handlers override these instead.
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}
    virtual const Material& DefaultMaterial() const;

private:
    void OnEnable() final;
    void OnDisable() final;

    Ref<Material> _material;
    std::unique_ptr<Material> _instance;
    MaterialPropertyBlock _block;
    bool _castShadows = true;
    bool _receiveShadows = true;
    int _registryIndex = -1;
};

}  // namespace Engine
