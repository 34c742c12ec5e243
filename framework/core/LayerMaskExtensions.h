#pragma once

#include <cstdint>

namespace Ambrel::Core::Extensions {

class LayerMaskExtensions {
public:
    // Whether bit (layer & 31) of the 32-bit mask is set.
    static bool Contains(int32_t mask, int layer) { return (uint32_t(mask) >> (uint32_t(layer) & 31u)) & 1u; }
};

}  // namespace Ambrel::Core::Extensions
