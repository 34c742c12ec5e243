#pragma once

#include <memory>

#include "engine/render/Texture2D.h"

namespace Engine {
class RenderTexture;
}

namespace Tarnwick::Utilities {

// Reads a render target back into a new texture of its size, for baking tools.
// Convert(rt) picks the texture format from the target's: ARGB32 → ARGB32, ARGBHalf → RGBAHalf,
// ARGBFloat → RGBAFloat, ARGBInt → RGBA32 (channels clamped to 0..1); any other format logs
// "Unsuported RenderTextureFormat." and reads as ARGB32. Convert(rt, format) makes `rt` the active
// target for the read and clears the active target afterwards (whatever was active before).
// No target gives none with an error.
class RenderTextureToTexture2D {
public:
    static std::unique_ptr<Engine::Texture2D> Convert(Engine::RenderTexture* renderTexture);
    static std::unique_ptr<Engine::Texture2D> Convert(Engine::RenderTexture* renderTexture,
                                                      Engine::TextureFormat textureFormat);
};

}  // namespace Tarnwick::Utilities
