#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/EnumTraits.h"

namespace Engine {

class Material;

enum class FogMode { Linear, Exponential };
// How objects shade the ground, from cheapest to dearest.
enum class ShadowMode { Off, Blob, Map };

// The scene's look: fog, sky, ambient light and shadows, read and written at run time through the
// static calls. A scene carries them on a RenderSettings component on any object; when that component
// is enabled its authored values become the current settings (the last one enabled wins), and
// they stay until changed or the next one is enabled. Defaults: no fog, no sky material,
// a grey-blue ambient.
//   {"type": "Engine.RenderSettings", "fog": true, "fogColor": "#b8c8d8", "fogStart": 10,
//    "fogEnd": 60, "skyMaterial": "materials/Sky.json", "ambientLight": "#606870"}
//
// Fog colours meshes, particles, trails and sprites by their distance from the eye; the sky and
// the UI are never fogged.
// The sky: a material with shader "Sky" draws a vertical gradient of "_SkyBottom",
// "_SkyHorizon" and "_SkyTop"; any other sky material is drawn in its "_Color". Without a sky
// material, Skybox-clearing cameras clear to their background colour.
//
// Shadows fall from the main light (Light::Main, or the default light from above) onto the Lit
// surfaces of renderers that receive them, cast by the opaque mesh renderers that cast them (see
// Renderer); particles, trails, sprites, the sky and the UI never cast.
//   "shadows"          Map: a shadow map per camera, fitted to what the camera sees within
//                      "shadowDistance" of it (soft-edged, see "shadowSoftness"); Blob: a soft dark
//                      disc on the ground under each caster (cheap: two draws per camera); Off.
//   "shadowStrength"   0..1, the share of the light a shadow takes away (ambient light stays).
//   "shadowDistance"   metres from the camera a shadow map covers; shadows fade out over its
//                      last fifth (Map).
//   "shadowSoftness"   the width of a shadow's soft edge in metres, at the least (Map).
//   "shadowResolution" texels along each side of the shadow map, 256..4096 (Map).
//   "blobShadowHeight" the height of the ground the blobs lie on (Blob): y = 0 in our levels.
//   {"type": "Engine.RenderSettings", "shadows": "Map", "shadowStrength": 0.6, "shadowDistance": 40}
// Defaults: Map, 0.6, 40, 0.15, 2048, 0. Out-of-range values are clamped where they are used.
//
// The shadow limit is the device's side of it: a cap on the scene's mode (a slow device sets
// Blob or Off once), which scenes enabling their settings leave alone; the renderer draws
// EffectiveShadows(), the cheaper of the two. Our choice: settings live here, not in the project
// file, so a scene can author its own and the game can lower them for the device at run time.
class RenderSettings : public Behaviour {
    ENGINE_OBJECT(RenderSettings, Behaviour)
public:
    RenderSettings() = default;

    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(const Color& c);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static float FogStart();
    static float FogEnd();
    static void SetFogRange(float start, float end);
    static float FogDensity();
    static void SetFogDensity(float density);
    // None when there is no sky material (or it was destroyed).
    static Material* SkyMaterial();
    static void SetSkyMaterial(Material* material);
    static Color AmbientLight();
    static void SetAmbientLight(const Color& c);

    static ShadowMode Shadows();
    static void SetShadows(ShadowMode mode);
    static ShadowMode ShadowLimit();
    static void SetShadowLimit(ShadowMode most);
    // What is drawn: the scene's mode, capped by the limit.
    static ShadowMode EffectiveShadows();
    static float ShadowStrength();
    static void SetShadowStrength(float strength);
    static float ShadowDistance();
    static void SetShadowDistance(float metres);
    static float ShadowSoftness();
    static void SetShadowSoftness(float metres);
    static int ShadowResolution();
    static void SetShadowResolution(int texels);
    static float BlobShadowHeight();
    static void SetBlobShadowHeight(float y);
    // Back to the defaults, the shadow limit included (between tests).
    static void Reset();

protected:
    void OnEnable() override;

private:
    bool _fog = false;
    Color _fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode _fogMode = FogMode::Linear;
    float _fogStart = 0.0f;
    float _fogEnd = 300.0f;
    float _fogDensity = 0.01f;
    Ref<Material> _skyMaterial;
    Color _ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
    ShadowMode _shadows = ShadowMode::Map;
    float _shadowStrength = 0.6f;
    float _shadowDistance = 40.0f;
    float _shadowSoftness = 0.15f;
    int _shadowResolution = 2048;
    float _blobShadowHeight = 0.0f;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::FogMode, {Engine::FogMode::Linear, "Linear"},
                  {Engine::FogMode::Exponential, "Exponential"});
ENGINE_ENUM_NAMES(Engine::ShadowMode, {Engine::ShadowMode::Off, "Off"}, {Engine::ShadowMode::Blob, "Blob"},
                  {Engine::ShadowMode::Map, "Map"});
