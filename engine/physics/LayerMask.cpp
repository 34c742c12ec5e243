/*
 * Keeps the process-wide table of layer names and converts between names, indices and bit masks.
 * Code and authored data both resolve names through NameToLayer, but GetMask logs an unknown name
 * and carries on, while loading a field fails on it.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    // A function-local static is filled on first use, so it is ready even for calls made during
    // static initialization.
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[LayerMask::UI_LAYER] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask.GetMask: unknown layer \"" + std::string(name) + "\"");
            continue;
        }
        // "Default" (layer 0) and "UI" (layer 5) give 1 | 32 = 33.
        bits |= 1u << layer;
    }
    return LayerMask(bits);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty name, so without this test an empty query would match the first
    // of them.
    if (name.empty()) return -1;
    auto& names = Names();
    // Names are not checked for duplicates when set; the lowest layer with the name wins.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // Static because a reference to it is returned.
    static const std::string none;
    if (layer < 0 || layer >= LAYER_COUNT) return none;
    return Names()[size_t(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) return false;
    Names()[size_t(layer)] = std::move(name);
    return true;
}

bool FieldTraits<LayerMask>::Read(LayerMask& v, JsonView j, LoadContext& c) {
    if (j.IsInteger()) {
        int64_t x = j.AsInt();
        // Accept both the signed (-1 = everything) and the unsigned spelling of 32 bits.
        if (x < int64_t(INT32_MIN) || x > int64_t(UINT32_MAX)) return c.Fail("layer mask out of range");
        // -1 and 4294967295 both become 0xffffffff here.
        v = LayerMask(uint32_t(x));
        return true;
    }
    if (j.IsArray()) {
        uint32_t bits = 0;
        for (size_t i = 0; i < j.Size(); ++i) {
            JsonView e = j[i];
            if (!e.IsString()) return Detail::FailKind(c, "a layer name", e);
            int layer = LayerMask::NameToLayer(e.AsString());
            if (layer < 0) return c.Fail("unknown layer \"" + e.AsString() + "\"");
            bits |= 1u << layer;
        }
        // Assigned only after every name resolved, so a failed read leaves `v` as it was.
        v = LayerMask(bits);
        return true;
    }
    return Detail::FailKind(c, "a layer mask (an integer or a list of layer names)", j);
}

void FieldTraits<LayerMask>::Write(const LayerMask& v, JsonWriter out) {
    // Written as a signed number: a full mask becomes -1, which Read accepts.
    out.SetInt(int64_t(int32_t(v.value)));
}

}  // namespace Engine
