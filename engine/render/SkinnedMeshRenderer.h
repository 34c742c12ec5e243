#pragma once

#include "engine/render/MeshRenderer.h"

namespace Engine {

// The renderer of an animated character's body. Our characters are composite models whose parts
// are posed through their transforms (no vertex skinning), so it draws exactly as a MeshRenderer;
// it is a kind of its own so authored characters and the code that swaps their materials find
// the renderer they expect.
//   {"type": "Engine.SkinnedMeshRenderer", "primitive": "Capsule", "material": "materials/Hero.json"}
class SkinnedMeshRenderer : public MeshRenderer {
    ENGINE_OBJECT(SkinnedMeshRenderer, MeshRenderer)
public:
    SkinnedMeshRenderer() = default;
};

}  // namespace Engine
