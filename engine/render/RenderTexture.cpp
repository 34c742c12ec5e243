/*
 * Holds a grid of colours in memory and reduces each colour to what the target's format can keep
 * at the moment it is written, so reads return the stored value without further conversion. Block
 * reads go through one shared active target, which must be set before ReadPixels is called.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/packing.hpp>

namespace Engine {

ENGINE_REGISTER(RenderTexture, t) {}

namespace {
// Not owned: the destructor clears it when the active target dies, so it does not dangle.
RenderTexture* activeTarget = nullptr;

float Unit8(float v) {
    // Rounds to the nearest of 256 levels: 0.5 becomes 127.5, then 128, and is stored as 128/255,
    // about 0.502.
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
}
float Half(float v) {
    return glm::unpackHalf1x16(glm::packHalf1x16(v));
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, RenderTextureFormat format)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _format(format) {
    // Negative sizes have become 0 by now, giving an empty target. Widening before multiplying
    // keeps a large width times height from overflowing int.
    _pixels.assign(size_t(_width) * size_t(_height), Color::Clear());
}

RenderTexture::~RenderTexture() {
    if (activeTarget == this) activeTarget = nullptr;
}

Color RenderTexture::Store(const Color& c) const {
    switch (_format) {
        case RenderTextureFormat::ARGB32:
            return {Unit8(c.r), Unit8(c.g), Unit8(c.b), Unit8(c.a)};
        case RenderTextureFormat::ARGBHalf:
            return {Half(c.r), Half(c.g), Half(c.b), Half(c.a)};
        case RenderTextureFormat::ARGBInt:
            return {std::round(c.r), std::round(c.g), std::round(c.b), std::round(c.a)};
        case RenderTextureFormat::RFloat:
            return {c.r, 0, 0, 1};
        case RenderTextureFormat::Depth:
            return {std::clamp(c.r, 0.0f, 1.0f), 0, 0, 1};
        case RenderTextureFormat::ARGBFloat:
            break;
    }
    return c;
}

void RenderTexture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[size_t(y) * size_t(_width) + size_t(x)] = Store(color);
}

Color RenderTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    return _pixels[size_t(y) * size_t(_width) + size_t(x)];
}

RenderTexture* RenderTexture::Active() {
    return activeTarget;
}

void RenderTexture::SetActive(RenderTexture* target) {
    activeTarget = target;
}

bool RenderTexture::ReadPixels(int x, int y, int width, int height, std::vector<Color>& out) {
    out.clear();
    const RenderTexture* t = activeTarget;
    // Subtracting the size instead of adding it to x avoids int overflow. On a target 64 wide, x =
    // 60 with width 8 fails because 60 > 56. A rectangle of zero width or height inside the target
    // succeeds with no pixels.
    if (!t || x < 0 || y < 0 || width < 0 || height < 0 || x > t->_width - width || y > t->_height - height)
        return false;
    out.reserve(size_t(width) * size_t(height));
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            out.push_back(t->_pixels[size_t(row) * size_t(t->_width) + size_t(col)]);
    return true;
}

}  // namespace Engine
