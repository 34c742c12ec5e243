#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/EnumTraits.h"

namespace Engine {

class Material;

enum class FogMode { Linear, Exponential };

// The scene's look: fog, sky and ambient light, read and written at run time through the static
// calls. A scene carries them on a RenderSettings component on any object; when that component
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
    // Back to the defaults (between tests).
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
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::FogMode, {Engine::FogMode::Linear, "Linear"},
                  {Engine::FogMode::Exponential, "Exponential"});
