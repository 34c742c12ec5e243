#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/reflect/StructTraits.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class Material;
class MeshRenderer;
class Texture2D;
}  // namespace Engine

namespace Tarnwick::Utilities {

// A content tool (run by tools/vat_baker, not by the game): bakes the animation states of a
// procedural model (an Animator posed by a PoseRig, drawn by mesh renderers) into vertex-animation
// textures and a material of PlayShader that holds them as "_posTex", "_normTex" and, with
// GenerateTangents, "_tanTex".
//
// Layout: one column per vertex, one row per sampled frame (row 0 = the clip's start). The vertices
// are those of the mesh renderers shown below this object (active and enabled), in hierarchy order,
// each renderer's mesh vertices in mesh order; positions and normals are in this object's local space.
// A looping clip of length L is sampled at N = max(1, round(L ÷ SamplingInterval)) times k·L ÷ N (the
// player wraps from row N − 1 to row 0); a clip that does not loop at N + 1 times k·L ÷ N, both ends
// included. Each clip's time step L ÷ N is logged with DebugLog ("---->dt:"). PackTightly makes the
// texture exactly as wide as the vertex count; otherwise the width is rounded up to a power of two
// (unused columns stay clear). Textures are half-float RGBA (w = 1 for positions, 0 for directions).
// Names: object name + "_" + clip name + "_posTex" / "_normTex" / "_tanTex" / "_mat".
//
// The sampling pass runs on the CPU: it fills the three render targets from the sampled vertices
// ("Info") for the clip's VertCount, TotalFrames and Looping, and RenderTextureToTexture2D reads them
// back, as a GPU pass would be read. Tangents are made from the normals (perpendicular, in the
// horizontal plane where possible): the primitive meshes carry none.
//
// ClipsInfos names the states to bake by clip name; left empty, the component fills it with every
// clip of its animator's controller (each looping) when it is created.
class AnimationClipTextureBaker : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(AnimationClipTextureBaker, Ambrel::Utilities::MBWithLog)
public:
    struct ClipInfo {
        std::string Clip;
        bool Looping = true;
        template <class V>
        void Fields(V&& v) {
            v("Clip", Clip);
            v("Looping", Looping);
        }
    };
    struct BakedClip {
        std::string Name;  // the clip's
        int VertCount = 0;
        int TotalFrames = 0;
        float TimeStep = 0.0f;
        float Length = 0.0f;
        bool Looping = true;
        std::unique_ptr<Engine::Texture2D> Positions, Normals, Tangents;
        std::unique_ptr<Engine::Material> Material;
    };

    AnimationClipTextureBaker();
    ~AnimationClipTextureBaker() override;

    std::string PlayShader = "Lit";
    std::vector<ClipInfo> ClipsInfos;
    float SamplingInterval = 1.0f / 30.0f;
    bool PackTightly = true;
    bool GenerateTangents = false;
    bool DebugLog = false;

    // Bakes every listed clip that the animator knows; returns how many were baked (errors name the
    // rest). The results replace the previous bake's.
    int Bake();
    const std::vector<BakedClip>& Results() const { return _results; }

    // Poses the model as the clip shows it `time` seconds in (tools and tests use it to compare).
    bool Pose(const std::string& clip, float time);
    // The vertices' positions and normals in this object's space, as the current pose places them.
    void SampleVertices(std::vector<Engine::Vector3>& positions, std::vector<Engine::Vector3>& normals) const;
    std::vector<Engine::MeshRenderer*> BakedRenderers() const;

protected:
    void Awake() override;

private:
    float ClipLength(const std::string& clip) const;

    std::vector<BakedClip> _results;
};

}  // namespace Tarnwick::Utilities
