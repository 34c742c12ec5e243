#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/render/MaterialProperties.h"
#include "engine/render/Shader.h"

namespace Engine {

// How a surface is drawn: a shader name (see Shader.h) and its property values. Materials are
// shared: a change to a loaded material shows on every renderer that uses it, for the rest of
// the run. Renderer::GetMaterial makes a renderer its own copy; Copy makes a free-standing one.
//
// Authored as a configuration asset:
//   {"type": "Engine.Material", "shader": "Lit", "color": "#d04030", "emission": [0, 0, 0],
//    "transparent": false, "properties": {"_WaveAmplitude": 0.05}}
// "color" and "emission" are the "_Color" and "_EmissionColor" properties.
class Material : public Asset {
    ENGINE_OBJECT(Material, Asset)
public:
    static int ColorId();
    static int EmissionColorId();
    static int MainTexId();

    Material() = default;
    // A shared white material of a built-in shader ("Particle" ones are transparent); never change it.
    static const Material& BuiltIn(const std::string& shader);
    explicit Material(std::string shader) : _shader(std::move(shader)) {}

    const std::string& GetShader() const { return _shader; }
    void SetShader(std::string shader);
    bool IsTransparent() const { return _transparent; }
    void SetTransparent(bool transparent);

    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { SetColor(ColorId(), color); }
    Color GetEmissionColor() const { return _emission; }

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;  // 0 when unset
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetColor(int id, const Color& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    Color GetColor(int id) const;  // clear when unset ("_Color" is white by default)
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetTexture(int id, Texture* texture);
    Texture* GetTexture(int id) const { return _properties.GetTexture(id); }
    Texture* GetMainTexture() const { return GetTexture(MainTexId()); }
    bool HasProperty(int id) const;

    // Shader, flags and every property of `other` replace this material's.
    void CopyPropertiesFrom(const Material& other);
    // A new material with this one's shader and properties; the caller owns it.
    std::unique_ptr<Material> Copy() const;

    // Properties other than colour and emission, in the order first set.
    const MaterialProperties& Properties() const { return _properties; }
    // Grows with every change (the renderer re-reads values when it moves).
    uint32_t Version() const { return _version; }

protected:
    // An unknown shader name is reported with the file; the material still loads (meshes then draw
    // with "Lit", a sky with its plain colour).
    bool OnLoaded(std::string& error) override;

private:
    std::string _shader = "Lit";
    Color _color = Color::White();
    Color _emission = Color::Black();
    bool _transparent = false;
    MaterialProperties _properties;
    uint32_t _version = 1;
};

}  // namespace Engine
