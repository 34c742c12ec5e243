#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/reflect/EnumTraits.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class TextureFormat : int32_t { ARGB32, RGBA32, RGBAHalf, RGBAFloat };

// A texture that also keeps its pixels at the precision of a format, for data baked into textures
// (positions, normals). The 8-bit formats round each channel to 1/255 in 0..1; RGBAHalf keeps half
// precision and RGBAFloat full floats. Whatever the format, the RGBA8 pixels of Texture hold the
// colour clamped to 0..1, so any of them can be drawn.
class Texture2D : public Texture {
    ENGINE_OBJECT(Texture2D, Texture)
public:
    Texture2D() = default;
    Texture2D(int width, int height, TextureFormat format);

    TextureFormat Format() const { return _format; }
    // Outside the texture: ignored (set) or clear (get). SetPixels takes width × height colours,
    // row by row from the bottom, and ignores a list of another length.
    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;
    void SetPixels(const std::vector<Color>& colors);
    const std::vector<Color>& GetPixels() const { return _values; }

private:
    TextureFormat _format = TextureFormat::ARGB32;
    std::vector<Color> _values;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::TextureFormat, {Engine::TextureFormat::ARGB32, "ARGB32"},
                  {Engine::TextureFormat::RGBA32, "RGBA32"}, {Engine::TextureFormat::RGBAHalf, "RGBAHalf"},
                  {Engine::TextureFormat::RGBAFloat, "RGBAFloat"});
