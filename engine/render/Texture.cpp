/*
 * Sizes the pixel store; every resize clears it to transparent black and bumps the version for a
 * new upload.
 */
#include "engine/render/Texture.h"

namespace Engine {

ENGINE_REGISTER(Texture, t) {}

Texture::Texture(int width, int height) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
    MarkChanged();
}

}  // namespace Engine
