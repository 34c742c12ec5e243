#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// An RGBA8 picture kept on the CPU; the render backend uploads it when first drawn and again
// whenever Version() changes (MarkChanged after editing the pixels). Rows go bottom to top.
class Texture : public Asset {
    ENGINE_OBJECT(Texture, Asset)
public:
    Texture() = default;
    Texture(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    void Resize(int width, int height);
    uint8_t* Pixels() { return _pixels.data(); }
    const uint8_t* Pixels() const { return _pixels.data(); }
    void MarkChanged() { ++_version; }
    uint32_t Version() const { return _version; }
    bool Filtered() const { return _filtered; }
    void SetFiltered(bool filtered) { _filtered = filtered; }

    // Backend bookkeeping (GL texture name and the version uploaded).
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
    bool _filtered = true;
};

}  // namespace Engine
