/*
 * Keeps the list of enabled renderers and settles which material each one draws with. Enabling
 * appends to the list and disabling removes from it, each renderer remembering its own slot so
 * that removal needs no search. A renderer's private material copy comes before its shared
 * material, and the default is used when there is neither.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"

namespace Engine {

ENGINE_REGISTER(Renderer, t) {
    t.Abstract();
    t.Field("material", &Renderer::_material);
    t.Field("castShadows", &Renderer::_castShadows);
    t.Field("receiveShadows", &Renderer::_receiveShadows);
}

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

const std::vector<Renderer*>& Renderer::ActiveRenderers() {
    return Registry();
}

void Renderer::OnEnable() {
    auto& list = Registry();
    _registryIndex = int(list.size());
    list.push_back(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    // The subclass hook runs while this renderer is still in the list, mirroring OnEnable, which
    // adds it before calling the hook.
    OnRendererDisable();
    auto& list = Registry();
    if (_registryIndex >= 0 && size_t(_registryIndex) < list.size() && list[size_t(_registryIndex)] == this) {
        // The last entry fills the gap and learns its new slot: removing A from [A, B, C] leaves
        // [C, B] with C at 0. Do not disable renderers while walking the list forwards, or the
        // moved one is skipped.
        list[size_t(_registryIndex)] = list.back();
        list[size_t(_registryIndex)]->_registryIndex = _registryIndex;
        list.pop_back();
    }
    _registryIndex = -1;
}

Material* Renderer::GetSharedMaterial() const {
    return _instance ? _instance.get() : _material.Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    // Destroys the private copy, so pointers obtained earlier from GetMaterial become invalid.
    _instance.reset();
    _material = material;
}

Material* Renderer::GetMaterial() {
    if (!_instance) {
        // With no shared material the default is copied too, so edits do not reach the built-in
        // one.
        _instance = _material ? _material->Copy() : DefaultMaterial().Copy();
    }
    return _instance.get();
}

const Material& Renderer::DrawMaterial() const {
    if (const Material* m = GetSharedMaterial()) return *m;
    return DefaultMaterial();
}

const Material& Renderer::DefaultMaterial() const {
    return Material::BuiltIn("Lit");
}

void Renderer::BuildQuads(const Vector3&, const Vector3&, const Vector3&, std::vector<QuadVertex>&) const {}

const Texture* Renderer::QuadTexture() const {
    return DrawMaterial().GetMainTexture();
}

}  // namespace Engine
