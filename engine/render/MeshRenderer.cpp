/*
 * Picks the mesh to draw: an assigned asset wins, otherwise the shared level-0 primitive, with
 * nullptr for None.
 */
#include "engine/render/MeshRenderer.h"

namespace Engine {

ENGINE_REGISTER(MeshRenderer, t) {
    t.Field("primitive", &MeshRenderer::_primitive);
    t.Field("mesh", &MeshRenderer::_mesh);
}

const Mesh* MeshRenderer::GetMesh() const {
    if (const Mesh* m = _mesh.Get()) return m;
    return Mesh::Primitive(_primitive);
}

}  // namespace Engine
