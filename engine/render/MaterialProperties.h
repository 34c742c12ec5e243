#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/render/Texture.h"

namespace Engine {

// Named shader values (by Shader::PropertyToID identifier): floats, colours and textures, kept
// in the order they were first set. Used by Material and MaterialPropertyBlock.
//
// Authored as an object of names: a number is a float, [r, g, b(, a)] or "#RRGGBB(AA)" a colour,
// a reference ({"asset": "textures/x.png"} or a path string ending in an image suffix) a texture:
//   "properties": {"_WaveAmplitude": 0.1, "_SkyTop": "#3060c0", "_MainTex": {"asset": "..."}}
class MaterialProperties {
public:
    enum class Kind { Float, Color, Texture };
    struct Entry {
        int id = 0;
        Kind kind = Kind::Float;
        float value = 0.0f;
        Color color;
        Ref<Texture> texture;
    };

    void SetFloat(int id, float value);
    void SetColor(int id, const Color& value);
    void SetTexture(int id, Texture* texture);
    bool TryGetFloat(int id, float& out) const;
    bool TryGetColor(int id, Color& out) const;
    // The texture, or nullptr when unset or destroyed.
    Texture* GetTexture(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    bool IsEmpty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }
    const std::vector<Entry>& Entries() const { return _entries; }

    bool operator==(const MaterialProperties& other) const;

private:
    const Entry* Find(int id) const;
    Entry& Slot(int id, Kind kind);
    std::vector<Entry> _entries;
};

template <>
struct FieldTraits<MaterialProperties> {
    static bool Read(MaterialProperties& v, JsonView j, LoadContext& c);
    static void Write(const MaterialProperties& v, JsonWriter out);
};

}  // namespace Engine
