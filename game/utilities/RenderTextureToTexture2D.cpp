/*
 * Copies a render target's pixels into a newly allocated texture that the caller owns. The
 * one-argument overload only chooses a format and then hands over to the other, which does the
 * reading.
 */
#include "game/utilities/RenderTextureToTexture2D.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

namespace Tarnwick::Utilities {

std::unique_ptr<Engine::Texture2D> RenderTextureToTexture2D::Convert(Engine::RenderTexture* rt) {
    if (!rt) {
        Engine::Log::Error("[RenderTextureToTexture2D]: no render texture to convert");
        return nullptr;
    }
    // This start value is also what an unlisted format ends up with.
    Engine::TextureFormat format = Engine::TextureFormat::ARGB32;
    switch (rt->Format()) {
        case Engine::RenderTextureFormat::ARGB32:
            format = Engine::TextureFormat::ARGB32;
            break;
        case Engine::RenderTextureFormat::ARGBHalf:
            format = Engine::TextureFormat::RGBAHalf;
            break;
        case Engine::RenderTextureFormat::ARGBFloat:
            format = Engine::TextureFormat::RGBAFloat;
            break;
        case Engine::RenderTextureFormat::ARGBInt:
            format = Engine::TextureFormat::RGBA32;
            break;
        // Logs but doesn't stop: the conversion still runs, and the caller gets an ARGB32 texture.
        default:
            Engine::Log::Error("Unsuported RenderTextureFormat.");
            break;
    }
    return Convert(rt, format);
}

std::unique_ptr<Engine::Texture2D> RenderTextureToTexture2D::Convert(Engine::RenderTexture* rt,
                                                                     Engine::TextureFormat textureFormat) {
    // Checked here too, since this overload can be called directly.
    if (!rt) {
        Engine::Log::Error("[RenderTextureToTexture2D]: no render texture to convert");
        return nullptr;
    }
    auto texture = std::make_unique<Engine::Texture2D>(rt->Width(), rt->Height(), textureFormat);
    // ReadPixels takes no target argument, so `rt` has to be the active one before the call.
    Engine::RenderTexture::SetActive(rt);
    std::vector<Engine::Color> pixels;
    // When the read fails, SetPixels is skipped and the caller still gets a texture of the
    // target's size.
    if (Engine::RenderTexture::ReadPixels(0, 0, rt->Width(), rt->Height(), pixels))
        texture->SetPixels(pixels);
    Engine::RenderTexture::SetActive(nullptr);
    return texture;
}

}  // namespace Tarnwick::Utilities
