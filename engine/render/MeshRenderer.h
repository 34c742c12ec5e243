#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Draws a mesh (an authored mesh asset or a built-in primitive) with the object's transform.
// Renderers that share a mesh, a material and property-block values are drawn together in one
// instanced draw.
//   {"type": "Engine.MeshRenderer", "primitive": "Sphere", "material": "materials/Red.json"}
class MeshRenderer : public Renderer {
    ENGINE_OBJECT(MeshRenderer, Renderer)
public:
    MeshRenderer() = default;

    const Mesh* GetMesh() const override;
    void SetMesh(Mesh* mesh) { _mesh = mesh; }
    PrimitiveType GetPrimitive() const { return _primitive; }
    void SetPrimitive(PrimitiveType type) { _primitive = type; }

private:
    Ref<Mesh> _mesh;
    PrimitiveType _primitive = PrimitiveType::Box;
};

}  // namespace Engine
