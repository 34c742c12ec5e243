/*
 * Holds a surface's shader name, transparency and values, and counts changes in a version number.
 * Colour and emission live in fields of their own while other values go to the property list, so
 * the colour accessors first check the id for those two. Each setter raises the version, which is
 * how a reader can tell that values it took earlier may be out of date.
 */
#include "engine/render/Material.h"

#include <vector>

#include "engine/core/Log.h"

namespace Engine {

ENGINE_REGISTER(Material, t) {
    t.Field("shader", &Material::_shader);
    t.Field("color", &Material::_color);
    t.Field("emission", &Material::_emission);
    t.Field("transparent", &Material::_transparent);
    t.Field("properties", &Material::_properties);
}

int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::EmissionColorId() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

const Material& Material::BuiltIn(const std::string& shader) {
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    static std::vector<std::unique_ptr<Material>> made;
    for (auto& m : made)
        if (m->_shader == shader) return *m;
    auto m = std::make_unique<Material>(shader);
    m->_transparent = shader == "Particle";
    m->SetName("Default " + shader);
    made.push_back(std::move(m));
    return *made.back();
}

bool Material::OnLoaded(std::string&) {
    if (!Shader::IsBuiltIn(_shader))
        Log::Error(AssetPath() + ": field 'shader': unknown shader \"" + _shader + "\" (the shaders are " +
                   Shader::BuiltInNames() + ")");
    return true;
}

void Material::SetShader(std::string shader) {
    _shader = std::move(shader);
    ++_version;
}

void Material::SetTransparent(bool transparent) {
    _transparent = transparent;
    ++_version;
}

void Material::SetFloat(int id, float value) {
    _properties.SetFloat(id, value);
    ++_version;
}

float Material::GetFloat(int id) const {
    // The lookup leaves v alone when the id is unset or holds another kind, so the result is then
    // 0.
    float v = 0.0f;
    _properties.TryGetFloat(id, v);
    return v;
}

void Material::SetColor(int id, const Color& value) {
    if (id == ColorId())
        _color = value;
    else if (id == EmissionColorId())
        _emission = value;
    else
        _properties.SetColor(id, value);
    ++_version;
}

Color Material::GetColor(int id) const {
    if (id == ColorId()) return _color;
    if (id == EmissionColorId()) return _emission;
    Color c = Color::Clear();
    _properties.TryGetColor(id, c);
    return c;
}

void Material::SetTexture(int id, Texture* texture) {
    _properties.SetTexture(id, texture);
    ++_version;
}

bool Material::HasProperty(int id) const {
    // Colour and emission count as present on every material; another id counts once it is set,
    // even to a null texture.
    return id == ColorId() || id == EmissionColorId() || _properties.Has(id);
}

void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    _shader = other._shader;
    _color = other._color;
    _emission = other._emission;
    _transparent = other._transparent;
    _properties = other._properties;
    // The other's version is not copied: a material at 5 copying from one at 2 moves to 6, whereas
    // taking over the 2 would make the count go backwards.
    ++_version;
}

std::unique_ptr<Material> Material::Copy() const {
    auto copy = std::make_unique<Material>();
    copy->CopyPropertiesFrom(*this);
    copy->SetName(GetName() + " (Instance)");
    return copy;
}

}  // namespace Engine
