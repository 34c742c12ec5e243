#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/reflect/FieldTraits.h"

namespace Engine {

// A set of the 32 object layers as bits (bit n = layer n). Layer names are process-wide; layer 0
// is "Default" and layer 5 is "UI" from the start, the others are named by the project.
struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr int UI_LAYER = 5;

    uint32_t value = 0xffffffffu;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(int layer) {
        return LayerMask(layer >= 0 && layer < 32 ? 1u << layer : 0u);
    }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }

    // The mask of the named layers; an unknown name logs an error and adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // Layer index of a name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" when unnamed or out of range.
    static const std::string& LayerToName(int layer);
    // Names (or, with "", unnames) a layer. Returns false for an index out of range.
    static bool SetLayerName(int layer, std::string name);
};

// Authored as an integer bit mask or as a list of layer names: 4, ["Default", "UI"].
template <>
struct FieldTraits<LayerMask> {
    static bool Read(LayerMask& v, JsonView j, LoadContext& c);
    static void Write(const LayerMask& v, JsonWriter out);
};

}  // namespace Engine
