#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"

namespace Engine {

// Shader property identifiers and global shader values. A property name maps to one identifier
// for the whole run (compute it once and keep it). Global values are seen by every draw whose
// shader declares a uniform of that name, until changed; materials and property blocks do not
// hide them (they are separate names).
//
// Built-in shaders (the names a Material's shader takes):
//   "Lit"      half-Lambert directional light, ambient, emission, fog; "_Color", "_EmissionColor",
//              "_MainTex"; vertex wave along the normal: "_WaveAmplitude" * sin("_CustomTime" *
//              "_WaveSpeed" + "_Offset")
//   "Unlit"    "_Color" * "_MainTex", fog
//   "Particle" unlit, vertex colour * "_Color" * "_MainTex", alpha blended, used by particles,
//              trails and sprites
//   "Sky"      for RenderSettings' sky material: gradient "_SkyTop", "_SkyHorizon", "_SkyBottom"
class Shader {
public:
    // One of the built-in shaders above.
    static bool IsBuiltIn(std::string_view name);
    // "Lit, Unlit, Particle, Sky", for messages.
    static const char* BuiltInNames();

    static int PropertyToID(std::string_view name);
    // The name of an identifier ("" for one never handed out).
    static const std::string& PropertyName(int id);

    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    static float GetGlobalFloat(int id);  // 0 when never set
    static void SetGlobalColor(int id, const Color& value);
    static void SetGlobalColor(std::string_view name, const Color& value) {
        SetGlobalColor(PropertyToID(name), value);
    }
    static Color GetGlobalColor(int id);  // clear when never set
    // Removes every global value (between tests).
    static void ClearGlobals();

    // The renderer's side: visits every global value.
    template <class F, class G>
    static void ForEachGlobal(F&& onFloat, G&& onColor);
    static int GlobalFloatCount();
    static int GlobalFloatId(int index);
    static float GlobalFloatAt(int index);
    static int GlobalColorCount();
    static int GlobalColorId(int index);
    static Color GlobalColorAt(int index);
};

template <class F, class G>
void Shader::ForEachGlobal(F&& onFloat, G&& onColor) {
    for (int i = 0, n = GlobalFloatCount(); i < n; ++i)
        onFloat(GlobalFloatId(i), GlobalFloatAt(i));
    for (int i = 0, n = GlobalColorCount(); i < n; ++i)
        onColor(GlobalColorId(i), GlobalColorAt(i));
}

}  // namespace Engine
