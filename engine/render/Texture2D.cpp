/*
 * Stores each pixel twice: in `_values` at the precision of the format, and as clamped bytes in
 * the base class for drawing. SetPixel keeps the two in step, and SetPixels goes through it pixel
 * by pixel.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/packing.hpp>

namespace Engine {

ENGINE_REGISTER(Texture2D, t) {}

namespace {
// Rounds to the nearest of 256 levels: 0.5 becomes 128 / 255, about 0.502.
float Unit8(float v) {
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
}
// A round trip through 16 bits leaves what a half can hold: 0.1 comes back as about 0.09998.
float Half(float v) {
    return glm::unpackHalf1x16(glm::packHalf1x16(v));
}
// NaN and both infinities become 0, since lround has no defined result for NaN.
uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(width, height), _format(format) {
    // Uses the sizes the base class kept, so a negative width or height gives an empty list.
    _values.assign(size_t(Width()) * size_t(Height()), Color::Clear());
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    Color kept = c;
    switch (_format) {
        case TextureFormat::ARGB32:
        case TextureFormat::RGBA32:
            kept = {Unit8(c.r), Unit8(c.g), Unit8(c.b), Unit8(c.a)};
            break;
        case TextureFormat::RGBAHalf:
            kept = {Half(c.r), Half(c.g), Half(c.b), Half(c.a)};
            break;
        case TextureFormat::RGBAFloat:
            break;
    }
    const size_t i = size_t(y) * size_t(Width()) + size_t(x);
    _values[i] = kept;
    uint8_t* p = Pixels() + i * 4;
    p[0] = Byte(kept.r);
    p[1] = Byte(kept.g);
    p[2] = Byte(kept.b);
    p[3] = Byte(kept.a);
    MarkChanged();
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Color::Clear();
    return _values[size_t(y) * size_t(Width()) + size_t(x)];
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != _values.size()) return;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            SetPixel(x, y, colors[size_t(y) * size_t(Width()) + size_t(x)]);
}

}  // namespace Engine
