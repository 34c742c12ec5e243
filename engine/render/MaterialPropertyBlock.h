#pragma once

#include <string_view>

#include "engine/render/MaterialProperties.h"
#include "engine/render/Shader.h"

namespace Engine {

// Values that one renderer draws with on top of its shared material, without touching the
// material ("_Offset" per instance, a tint). A renderer keeps a copy (Renderer::SetPropertyBlock).
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetColor(int id, const Color& value) { _values.SetColor(id, value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetTexture(int id, Texture* texture) { _values.SetTexture(id, texture); }
    float GetFloat(int id) const {
        float v = 0.0f;
        _values.TryGetFloat(id, v);
        return v;
    }
    bool TryGetColor(int id, Color& out) const { return _values.TryGetColor(id, out); }
    bool IsEmpty() const { return _values.IsEmpty(); }
    void Clear() { _values.Clear(); }
    const MaterialProperties& Values() const { return _values; }

private:
    MaterialProperties _values;
};

}  // namespace Engine
