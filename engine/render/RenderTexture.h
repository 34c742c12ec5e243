#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/reflect/EnumTraits.h"

namespace Engine {

enum class RenderTextureFormat : int32_t { ARGB32, ARGBHalf, ARGBFloat, ARGBInt, RFloat, Depth };

// An off-screen colour target for passes that compute on the CPU (the content tools' sampling
// kernels), read back the way a GPU target is: make it the active target, then ReadPixels.
// A pixel keeps what its format can hold: ARGB32 rounds each channel to 1/255 in 0..1, ARGBHalf to
// half precision, ARGBInt to whole numbers, RFloat keeps red only, Depth keeps red in 0..1; ARGBFloat
// keeps floats as they are. Rows go bottom to top. Cameras draw into Textures, not into these.
class RenderTexture : public Object {
    ENGINE_OBJECT(RenderTexture, Object)
public:
    RenderTexture() = default;
    RenderTexture(int width, int height, RenderTextureFormat format);
    ~RenderTexture() override;

    int Width() const { return _width; }
    int Height() const { return _height; }
    RenderTextureFormat Format() const { return _format; }

    // Outside the target: ignored (set) or clear (get).
    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;

    // The target reads come from; none by default. A destroyed target stops being active.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* target);
    // The rectangle (x, y, width, height) of the active target, row by row from the bottom, into
    // `out`; false (out left empty) without an active target or when the rectangle leaves it.
    static bool ReadPixels(int x, int y, int width, int height, std::vector<Color>& out);

private:
    Color Store(const Color& c) const;

    int _width = 0;
    int _height = 0;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
    std::vector<Color> _pixels;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::RenderTextureFormat, {Engine::RenderTextureFormat::ARGB32, "ARGB32"},
                  {Engine::RenderTextureFormat::ARGBHalf, "ARGBHalf"},
                  {Engine::RenderTextureFormat::ARGBFloat, "ARGBFloat"},
                  {Engine::RenderTextureFormat::ARGBInt, "ARGBInt"},
                  {Engine::RenderTextureFormat::RFloat, "RFloat"},
                  {Engine::RenderTextureFormat::Depth, "Depth"});
