/*
 * Registers the skinned renderer's type, which adds no fields of its own.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {

ENGINE_REGISTER(SkinnedMeshRenderer, t) {}

}  // namespace Engine
