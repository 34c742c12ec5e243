/*
 * Turns animation clips into textures by posing the model at evenly spaced times and recording
 * where its vertices land. For each listed clip, Bake calls Pose and then SampleVertices per
 * frame, collects the samples row by row, lets InfoKernel write them into render targets, and
 * converts those into textures bound to a new material. A clip that can't be baked is logged and
 * skipped while the others go on. Baking drives the object's own animator, so the model is left in
 * the last pose sampled.
 */
#include "game/utilities/AnimationClipTextureBaker.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "game/utilities/RenderTextureToTexture2D.h"

namespace Tarnwick::Utilities {

ENGINE_REGISTER(AnimationClipTextureBaker, t) {
    t.Field("PlayShader", &AnimationClipTextureBaker::PlayShader)
        .Field("ClipsInfos", &AnimationClipTextureBaker::ClipsInfos)
        .Field("SamplingInterval", &AnimationClipTextureBaker::SamplingInterval)
        .Field("PackTightly", &AnimationClipTextureBaker::PackTightly)
        .Field("GenerateTangents", &AnimationClipTextureBaker::GenerateTangents)
        .Field("DebugLog", &AnimationClipTextureBaker::DebugLog);
}

namespace {

// The sampling pass: the sampled vertices in, one texel per vertex and frame out.
struct InfoKernel {
    struct VertInfo {
        Engine::Vector3 position, normal, tangent;
    };
    const std::vector<VertInfo>* Info = nullptr;  // TotalFrames rows of VertCount vertices
    int VertCount = 0;
    int TotalFrames = 0;
    bool Looping = true;
    Engine::RenderTexture* OutPosition = nullptr;
    Engine::RenderTexture* OutNormal = nullptr;
    Engine::RenderTexture* OutTangent = nullptr;

    // Samples lie frame after frame, so with 100 vertices, vertex 5 of frame 2 is read from index
    // 205 and written to column 5, row 2. Columns from VertCount up to the texture's width are not
    // written.
    void Dispatch() const {
        for (int f = 0; f < TotalFrames; ++f)
            for (int v = 0; v < VertCount; ++v) {
                const VertInfo& i = (*Info)[size_t(f) * size_t(VertCount) + size_t(v)];
                OutPosition->SetPixel(v, f, {i.position.x, i.position.y, i.position.z, 1.0f});
                OutNormal->SetPixel(v, f, {i.normal.x, i.normal.y, i.normal.z, 0.0f});
                if (OutTangent) OutTangent->SetPixel(v, f, {i.tangent.x, i.tangent.y, i.tangent.z, 0.0f});
            }
    }
};

// Crossing the up axis with the normal gives a horizontal tangent: (0, 0, 1) yields (1, 0, 0). A
// normal pointing straight up or down makes that product vanish, so the Z axis is used instead,
// and (0, 1, 0) also yields (1, 0, 0). A zero normal falls through to the fixed X axis, which
// avoids dividing by zero.
Engine::Vector3 TangentOf(Engine::Vector3 n) {
    Engine::Vector3 t = glm::cross(Engine::Vector3(0, 1, 0), n);
    if (glm::dot(t, t) < 1e-8f) t = glm::cross(n, Engine::Vector3(0, 0, 1));
    const float len = glm::length(t);
    return len > 0.0f ? t / len : Engine::Vector3(1, 0, 0);
}

// For 100 vertices the width is 100 when tight and 128 otherwise; a count that is already a power
// of two stays as it is.
int Width(int vertCount, bool tight) {
    if (tight) return vertCount;
    int w = 1;
    while (w < vertCount)
        w *= 2;
    return w;
}

}  // namespace

// The constructor and destructor are defined here because the results own textures and materials
// through unique_ptr, and the header only forward-declares those types. Destroying them needs the
// full definitions included above.
AnimationClipTextureBaker::AnimationClipTextureBaker() = default;
AnimationClipTextureBaker::~AnimationClipTextureBaker() = default;

void AnimationClipTextureBaker::Awake() {
    // A list that was filled in by hand is kept whole, including its Looping choices; the
    // controller's clips are not added to it.
    if (!ClipsInfos.empty()) return;
    auto* animator = GetComponent<Engine::Animator>();
    if (!animator || !animator->GetController()) return;
    // A clip used on several layers is one entry.
    for (const Engine::AnimationClip* clip : animator->GetController()->AnimationClips())
        if (clip && std::none_of(ClipsInfos.begin(), ClipsInfos.end(),
                                 [&](const ClipInfo& c) { return c.Clip == clip->Name(); }))
            ClipsInfos.push_back({clip->Name(), true});
}

// Returns -1 for an unknown clip or a missing controller, so that a clip of length zero remains a
// valid answer. Callers test for a negative value.
float AnimationClipTextureBaker::ClipLength(const std::string& clip) const {
    auto* animator = GetComponent<Engine::Animator>();
    if (!animator || !animator->GetController()) return -1.0f;
    for (const Engine::AnimationClip* c : animator->GetController()->AnimationClips())
        if (c && c->Name() == clip) return c->Length();
    return -1.0f;
}

// The order of this list fixes which texture column a vertex gets, so it must stay the same from
// frame to frame and match the mesh that plays the textures back.
std::vector<Engine::MeshRenderer*> AnimationClipTextureBaker::BakedRenderers() const {
    std::vector<Engine::MeshRenderer*> all, shown;
    GetGameObject().GetComponentsInChildren(all, false);
    for (Engine::MeshRenderer* r : all)
        if (r->IsEnabled() && r->GetMesh()) shown.push_back(r);
    return shown;
}

// Returns false without touching the pose when the clip has no length or no state of the same name
// on layer 0.
bool AnimationClipTextureBaker::Pose(const std::string& clip, float time) {
    auto* animator = GetComponent<Engine::Animator>();
    const float length = ClipLength(clip);
    if (!animator || length < 0.0f || !animator->HasState(0, Engine::Animator::StringToHash(clip)))
        return false;
    // Play takes a fraction of the clip, not seconds: 0.5 s into a 2 s clip is 0.25. A clip of
    // length zero is posed at its start.
    animator->Play(clip, 0, length > 0.0f ? time / length : 0.0f);
    // Evaluating with a zero step applies the state just chosen without moving time on. The rig
    // must follow it, since SampleVertices reads the transforms that the rig sets.
    animator->Evaluate(0.0f);
    if (auto* rig = GetComponent<Engine::PoseRig>()) rig->ApplyPose();
    return true;
}

void AnimationClipTextureBaker::SampleVertices(std::vector<Engine::Vector3>& positions,
                                               std::vector<Engine::Vector3>& normals) const {
    positions.clear();
    normals.clear();
    // Going through world space and back into this object's space takes the object's own placement
    // out of the result, so the bake doesn't depend on where the model stands.
    const Engine::Matrix4x4 toRoot = GetTransform().WorldToLocalMatrix();
    for (Engine::MeshRenderer* r : BakedRenderers()) {
        const Engine::Matrix4x4 m = toRoot * r->GetTransform().LocalToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // With X scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        for (const Engine::Mesh::Vertex& v : r->GetMesh()->Vertices()) {
            positions.push_back(Engine::Vector3(m * Engine::Vector4(v.position, 1.0f)));
            const Engine::Vector3 n = normalMatrix * v.normal;
            const float len = glm::length(n);
            normals.push_back(len > 0.0f ? n / len : Engine::Vector3(0, 1, 0));
        }
    }
}

int AnimationClipTextureBaker::Bake() {
    _results.clear();
    auto* animator = GetComponent<Engine::Animator>();
    if (!animator || !animator->GetController()) {
        LogError("nothing to bake: no animator with a controller on " + GetGameObject().GetName());
        return 0;
    }
    // The comparison is also false for NaN, so zero, negative and NaN intervals all fall back to
    // 1/30 s.
    const float interval = SamplingInterval > 0.0f ? SamplingInterval : 1.0f / 30.0f;
    if (!(SamplingInterval > 0.0f)) LogError("SamplingInterval must be positive; 1/30 s is used");
    const std::string objectName = GetGameObject().GetName();
    std::vector<Engine::Vector3> positions, normals;
    for (const ClipInfo& info : ClipsInfos) {
        const float length = ClipLength(info.Clip);
        if (length < 0.0f || !animator->HasState(0, Engine::Animator::StringToHash(info.Clip))) {
            LogError("no state \"" + info.Clip + "\" on the base layer; it is not baked");
            continue;
        }
        // Rounding to whole steps and deriving dt from them makes the samples span the clip
        // exactly. A 1 s clip at 0.3 s gets 3 steps of about 0.333 s: a looping one has 3 rows,
        // and one that doesn't loop has a fourth at 1 s. The minimum of 1 keeps very short clips
        // from dividing by zero.
        const int steps = std::max(1, int(std::lround(length / interval)));
        const int frames = info.Looping ? steps : steps + 1;
        const float dt = length / float(steps);
        if (DebugLog) Log("---->dt:" + std::to_string(dt));

        std::vector<InfoKernel::VertInfo> samples;
        int vertCount = -1;
        for (int f = 0; f < frames; ++f) {
            Pose(info.Clip, float(f) * dt);
            SampleVertices(positions, normals);
            // The first frame sets the vertex count that the later ones must match, because a
            // column has to mean the same vertex in every row. A mismatch resets the count to -1,
            // which skips the clip below without also reporting that no mesh is shown.
            if (vertCount < 0) vertCount = int(positions.size());
            if (int(positions.size()) != vertCount) {
                LogError("the model's shown meshes changed while \"" + info.Clip + "\" was sampled");
                vertCount = -1;
                break;
            }
            for (size_t v = 0; v < positions.size(); ++v)
                samples.push_back({positions[v], normals[v], TangentOf(normals[v])});
        }
        if (vertCount <= 0) {
            if (vertCount == 0) LogError("no mesh is shown below " + objectName + "; nothing to bake");
            continue;
        }

        const int width = Width(vertCount, PackTightly);
        Engine::RenderTexture pos(width, frames, Engine::RenderTextureFormat::ARGBHalf);
        Engine::RenderTexture norm(width, frames, Engine::RenderTextureFormat::ARGBHalf);
        Engine::RenderTexture tan(width, frames, Engine::RenderTextureFormat::ARGBHalf);
        InfoKernel kernel{
            &samples, vertCount, frames, info.Looping, &pos, &norm, GenerateTangents ? &tan : nullptr};
        kernel.Dispatch();

        BakedClip baked;
        baked.Name = info.Clip;
        baked.VertCount = vertCount;
        baked.TotalFrames = frames;
        baked.TimeStep = dt;
        baked.Length = length;
        baked.Looping = info.Looping;
        const std::string prefix = objectName + "_" + info.Clip + "_";
        // The render targets live only for this pass of the loop, so the results hold converted
        // textures of their own.
        baked.Positions = RenderTextureToTexture2D::Convert(&pos);
        baked.Positions->SetName(prefix + "posTex");
        baked.Normals = RenderTextureToTexture2D::Convert(&norm);
        baked.Normals->SetName(prefix + "normTex");
        baked.Material = std::make_unique<Engine::Material>(PlayShader);
        baked.Material->SetName(prefix + "mat");
        // The material gets plain pointers to textures that the same BakedClip owns. Moving the
        // BakedClip into the results moves the unique_ptrs but not the textures, so these pointers
        // stay valid until the next Bake clears the list.
        baked.Material->SetTexture(Engine::Shader::PropertyToID("_posTex"), baked.Positions.get());
        baked.Material->SetTexture(Engine::Shader::PropertyToID("_normTex"), baked.Normals.get());
        if (GenerateTangents) {
            baked.Tangents = RenderTextureToTexture2D::Convert(&tan);
            baked.Tangents->SetName(prefix + "tanTex");
            baked.Material->SetTexture(Engine::Shader::PropertyToID("_tanTex"), baked.Tangents.get());
        }
        _results.push_back(std::move(baked));
    }
    return int(_results.size());
}

}  // namespace Tarnwick::Utilities
