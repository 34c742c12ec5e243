/*
 * Keeps one process-wide set of fog, sky, ambient and shadow values behind the static getters and
 * setters. A component holds its authored values in its own fields, and enabling it copies them
 * over the shared set. The static setters change the shared set alone, so enabling a component
 * again puts its authored values back over run-time changes. The shadow limit exists only in the
 * shared set and meets the scene's mode in EffectiveShadows.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/render/Material.h"

namespace Engine {

// These names are the keys a scene's JSON uses, so renaming one cuts off values already authored
// under it.
ENGINE_REGISTER(RenderSettings, t) {
    t.Field("fog", &RenderSettings::_fog);
    t.Field("fogColor", &RenderSettings::_fogColor);
    t.Field("fogMode", &RenderSettings::_fogMode);
    t.Field("fogStart", &RenderSettings::_fogStart);
    t.Field("fogEnd", &RenderSettings::_fogEnd);
    t.Field("fogDensity", &RenderSettings::_fogDensity);
    t.Field("skyMaterial", &RenderSettings::_skyMaterial);
    t.Field("ambientLight", &RenderSettings::_ambientLight);
    t.Field("shadows", &RenderSettings::_shadows);
    t.Field("shadowStrength", &RenderSettings::_shadowStrength);
    t.Field("shadowDistance", &RenderSettings::_shadowDistance);
    t.Field("shadowSoftness", &RenderSettings::_shadowSoftness);
    t.Field("shadowResolution", &RenderSettings::_shadowResolution);
    t.Field("blobShadowHeight", &RenderSettings::_blobShadowHeight);
}

namespace {
// The initial values repeat the member initialisers in the header; change both together, or a
// scene that leaves a field out gets another default than a game with no such component.
struct Current {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fogDensity = 0.01f;
    Ref<Material> sky;
    Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
    ShadowMode shadows = ShadowMode::Map;
    ShadowMode shadowLimit = ShadowMode::Map;
    float shadowStrength = 0.6f;
    float shadowDistance = 40.0f;
    float shadowSoftness = 0.15f;
    int shadowResolution = 2048;
    float blobShadowHeight = 0.0f;
};
Current& S() {
    static Current s;
    return s;
}
}  // namespace

// Copies the authored fields but not shadowLimit, which has no field to copy. A new setting needs
// a line here as well as in the registration and in Current, or its authored value never takes
// effect.
void RenderSettings::OnEnable() {
    Current& s = S();
    s.fog = _fog;
    s.fogColor = _fogColor;
    s.fogMode = _fogMode;
    s.fogStart = _fogStart;
    s.fogEnd = _fogEnd;
    s.fogDensity = _fogDensity;
    s.sky = _skyMaterial;
    s.ambient = _ambientLight;
    s.shadows = _shadows;
    s.shadowStrength = _shadowStrength;
    s.shadowDistance = _shadowDistance;
    s.shadowSoftness = _shadowSoftness;
    s.shadowResolution = _shadowResolution;
    s.blobShadowHeight = _blobShadowHeight;
}

bool RenderSettings::Fog() {
    return S().fog;
}
void RenderSettings::SetFog(bool on) {
    S().fog = on;
}
Color RenderSettings::FogColor() {
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& c) {
    S().fogColor = c;
}
FogMode RenderSettings::GetFogMode() {
    return S().fogMode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    S().fogMode = mode;
}
float RenderSettings::FogStart() {
    return S().fogStart;
}
float RenderSettings::FogEnd() {
    return S().fogEnd;
}
void RenderSettings::SetFogRange(float start, float end) {
    S().fogStart = start;
    S().fogEnd = end;
}
float RenderSettings::FogDensity() {
    return S().fogDensity;
}
void RenderSettings::SetFogDensity(float density) {
    S().fogDensity = density;
}
Material* RenderSettings::SkyMaterial() {
    return S().sky.Get();
}
void RenderSettings::SetSkyMaterial(Material* material) {
    S().sky = material;
}
Color RenderSettings::AmbientLight() {
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Color& c) {
    S().ambient = c;
}
ShadowMode RenderSettings::Shadows() {
    return S().shadows;
}
void RenderSettings::SetShadows(ShadowMode mode) {
    S().shadows = mode;
}
ShadowMode RenderSettings::ShadowLimit() {
    return S().shadowLimit;
}
void RenderSettings::SetShadowLimit(ShadowMode most) {
    S().shadowLimit = most;
}
ShadowMode RenderSettings::EffectiveShadows() {
    // Taking the smaller works because ShadowMode is declared from cheapest to dearest: Map under
    // a limit of Blob gives Blob, and Off under a limit of Map stays Off. Keep that order when
    // adding a mode.
    return std::min(S().shadows, S().shadowLimit);
}
float RenderSettings::ShadowStrength() {
    return S().shadowStrength;
}
void RenderSettings::SetShadowStrength(float strength) {
    S().shadowStrength = strength;
}
float RenderSettings::ShadowDistance() {
    return S().shadowDistance;
}
void RenderSettings::SetShadowDistance(float metres) {
    S().shadowDistance = metres;
}
float RenderSettings::ShadowSoftness() {
    return S().shadowSoftness;
}
void RenderSettings::SetShadowSoftness(float metres) {
    S().shadowSoftness = metres;
}
int RenderSettings::ShadowResolution() {
    return S().shadowResolution;
}
void RenderSettings::SetShadowResolution(int texels) {
    S().shadowResolution = texels;
}
float RenderSettings::BlobShadowHeight() {
    return S().blobShadowHeight;
}
void RenderSettings::SetBlobShadowHeight(float y) {
    S().blobShadowHeight = y;
}
void RenderSettings::Reset() {
    // A fresh Current also drops the sky material reference; components keep their fields and
    // apply them when next enabled.
    S() = Current{};
}

}  // namespace Engine
