/*
 * Draws each frame with OpenGL 3.3 into an offscreen framebuffer that Present copies to the window
 * and ReadPixels reads back. Create opens the window, compiles the shaders and makes the buffers;
 * RenderFrame then draws the cameras with target textures, the screen's cameras, the UI and the
 * debug panel, in that order. For each camera, State::DrawCamera gathers renderers into instance
 * records, draws a shadow map if one is needed, then opaque meshes, blob shadows, transparent
 * meshes and quads. Meshes and textures are uploaded on first use and again when their version
 * changes. The steps share GL state, so each relies on what the one before it left bound or
 * enabled.
 */
#include "engine/render/GLRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/IDebugPanelDrawer.h"
#include "engine/debug/ImGuiDebugPanelDrawer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowFrustum.h"
#include "engine/render/Texture.h"
#include "engine/render/UIDrawList.h"

namespace Engine {

namespace {

// Shared by the mesh, quad and sky shaders: linear or exponential fog by distance from the eye.
const char* const FOG_GLSL = R"(
uniform int uFog;
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uEye;
// 1 where nothing is fogged, 0 where the fog hides everything.
float FogFactor(vec3 world) {
    if (uFog == 0) return 1.0;
    float d = length(world - uEye);
    return uFogMode == 0 ? clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0)
                         : exp(-uFogParams.z * d);
}
vec3 ApplyFog(vec3 c, vec3 world) {
    return mix(uFogColor.rgb, c, FogFactor(world));
}
)";

// Compiled into three programs: lit (with LIT defined), unlit and the shadow caster, so a waving
// mesh casts a shadow with the same wave. Locations 0 to 2 come from the mesh and 3 to 11 from the
// instance record that FillInstance writes; the two must change together. The shadow position is
// used without a division by w, so the light's projection has to be orthographic.
const char* const MESH_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;  // rgb emission, a: "_Offset"
layout(location = 9) in vec4 iNormal0;  // inverse transpose of the model matrix's 3 x 3 part; w: receives shadows
layout(location = 10) in vec4 iNormal1;
layout(location = 11) in vec4 iNormal2;
uniform mat4 uViewProj;
uniform float _CustomTime;
uniform float _WaveAmplitude;
uniform float _WaveSpeed;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vEmission;
out vec3 vWorld;
#ifdef LIT
uniform int uShadowMode;  // 1: a shadow map
uniform mat4 uShadowMatrix;  // world to the map: xy texture coordinates, z depth, 0..1
out vec4 vShadow;  // xyz: where in the map, w: receives
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 p = aPos + aNormal * (_WaveAmplitude * sin(_CustomTime * _WaveSpeed + iEmission.a));
    vec4 world = model * vec4(p, 1.0);
    vWorld = world.xyz;
    // Normals take the inverse transpose so stretched objects are still lit across their surface.
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUV = aUV;
    vColor = iColor;
    vEmission = iEmission.rgb;
#ifdef LIT
    vShadow = vec4(0.0);
    if (uShadowMode == 1 && iNormal0.w > 0.5) {
        // No offset off the surface: the map keeps the faces turned from the light, so a lit face
        // is a body's depth in front of what it is compared with, and an offset would only let
        // light under a caster where it touches the ground.
        vShadow = vec4((uShadowMatrix * world).xyz, 1.0);
    }
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const MESH_FS = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vEmission;
in vec3 vWorld;
uniform sampler2D _MainTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
#ifdef LIT
uniform int uShadowMode;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;  // one texel of the map in texture coordinates
uniform float uShadowStrength;
uniform vec2 uShadowFade;  // distances from the eye over which shadows fade out at the map's far end
in vec4 vShadow;
// How much of the light reaches this point, 0..1, for a surface facing the light by `d`. A face
// turned away is in its own shadow; the map's answer fades in over the first degrees of light so
// that the boundary stays as soft as the shading. Four bilinear comparisons half a texel apart
// blend over about three texels: soft edges.
float Lightness(float d) {
    if (d <= 0.0) return 0.0;
    float ref = min(vShadow.z, 1.0);
    vec2 o = uShadowTexel * 0.5;
    float sum = texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, -o.y), ref)) +
                texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, -o.y), ref)) +
                texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, o.y), ref)) +
                texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, o.y), ref));
    float away = smoothstep(uShadowFade.x, uShadowFade.y, length(vWorld - uEye));
    return mix(sum * 0.25, 1.0, away) * smoothstep(0.0, 0.2, d);
}
#endif
void main() {
    vec4 albedo = vColor * texture(_MainTex, vUV);
    vec3 c = albedo.rgb;
#ifdef LIT
    // Half-Lambert: the dark side still shows its shape.
    float d = dot(normalize(vNormal), -uLightDir);
    float h = d * 0.5 + 0.5;
    float light = h * h;
    if (uShadowMode == 1 && vShadow.w > 0.5) light *= 1.0 - uShadowStrength * (1.0 - Lightness(d));
    c = albedo.rgb * (uAmbient + uLightColor * light);
#endif
    c += vEmission;
    fragColor = vec4(ApplyFog(c, vWorld), albedo.a);
}
)";

// Quad vertices arrive already in world space, so there is no model matrix, and aPos serves
// directly as the position that fog is measured from.
const char* const QUAD_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The tint is the product of the vertex colour, the material's _Color and the texture.
// ApplyMaterial sets _Color for each group, because quads have no instance record to carry it.
const char* const QUAD_FS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color * texture(_MainTex, vUV);
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// One triangle that covers the viewport; the view direction is rebuilt from the far plane.
const char* const SKY_VS = R"(
uniform mat4 uInvViewProj;
out vec3 vNear;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 n = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
    vNear = n.xyz / n.w;
    vFar = f.xyz / f.w;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Blends by the height of the view direction, from the horizon colour towards top or bottom. The
// exponent below one makes the colour leave the horizon quickly: at y = 0.5 the mix is already
// about 0.66 instead of 0.5. The absolute height goes into pow, since pow of a negative base is
// undefined in GLSL.
const char* const SKY_FS = R"(
in vec3 vNear;
in vec3 vFar;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
out vec4 fragColor;
void main() {
    float y = normalize(vFar - vNear).y;
    vec3 c = y >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(y, 0.6))
                      : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(-y, 0.6));
    fragColor = vec4(c, 1.0);
}
)";

// Positions are pixels from the lower left. On a screen 1920 wide, x = 480 becomes 480 / 1920 * 2
// - 1 = -0.5 in clip space.
const char* const UI_VS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Neither lit nor fogged; an untextured command samples the white texture, so its vertex colour
// comes through unchanged.
const char* const UI_FS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(_MainTex, vUV); }
)";

// Blob shadows: a disc on the ground per caster. The first pass writes one minus each disc's
// darkness into the frame's alpha, keeping the smallest (overlapping discs of one figure's parts
// darken once, as their union); the second multiplies the colour by it and puts alpha back to 1.
const char* const BLOB_VS = R"(
layout(location = 0) in vec2 aCorner;  // -1..1
layout(location = 1) in vec4 iBlob;  // centre, radius
layout(location = 2) in float iDark;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vDark;
out vec3 vWorld;
void main() {
    vec3 p = iBlob.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iBlob.w;
    vLocal = aCorner;
    vDark = iDark;
    vWorld = p;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// At 0.8 of the radius the smoothstep is 0.5, so a disc of darkness 0.6 gives 0.3 and the first
// pass writes alpha 0.7. Darkness under 0.004, about one step of an 8-bit channel, is discarded.
// Both passes run the same test, so they touch the same pixels.
const char* const BLOB_FS = R"(
in vec2 vLocal;
in float vDark;
in vec3 vWorld;
uniform int uBlobPass;
out vec4 fragColor;
void main() {
    // Full out to 0.6 of the radius, fading smoothly to nothing at the rim; fogged as the ground is.
    float k = 1.0 - smoothstep(0.6, 1.0, length(vLocal));
    float dark = vDark * k * FogFactor(vWorld);
    if (dark < 0.004) discard;
    fragColor = vec4(0.0, 0.0, 0.0, uBlobPass == 0 ? 1.0 - dark : 1.0);
}
)";

// Depth only, for the shadow map.
const char* const CASTER_FS = R"(
void main() {}
)";

// 16 floats of model matrix, 4 of colour, 4 of emission and offset, and 12 for the three normal
// columns padded to vec4: 36.
constexpr int INSTANCE_FLOATS = 36;  // model matrix, colour, emission + offset, normal matrix
// Nine vec4 attributes, at locations 3 to 11 of MESH_VS. The count only works while
// INSTANCE_FLOATS is a multiple of four.
constexpr int INSTANCE_ATTRIBUTES = INSTANCE_FLOATS / 4;
// Maps the shadow map's clip space to its texture coordinates and depth.
const Matrix4x4 CLIP_TO_TEXTURE = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}};
// Shader programs of GL 3.3 are guaranteed 16 fragment texture units, so 15 is the last one that
// can be relied on. The map stays bound there while materials rebind the lower units.
constexpr GLenum SHADOW_UNIT = 15;  // far from the material textures, which count up from 1

// Returns 0 and fills `error` when the source does not compile. A shader that compiled belongs to
// the caller, who must delete it.
GLuint CompileStage(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled and read with one byte to spare, so the log is terminated even when it is
        // cut off.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string("shader compile error: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked GL program with the locations of its uniforms. One struct serves all the shaders: a
// uniform that a program does not have keeps location -1, and the setters skip it. GL keeps
// uniform values per program, which is why materialUniforms is kept here and not in State.
struct Program {
    GLuint id = 0;
    // Also holds -1 for properties the shader lacks, so a miss is looked up only once as well.
    std::unordered_map<int, GLint> byProperty;
    // Uniforms the last material set; put back to zero before the next material applies.
    std::vector<std::pair<GLint, bool>> materialUniforms;  // location, is colour
    // Fixed uniforms, fetched once in Build; -1 means absent from this program.
    GLint viewProj = -1, invViewProj = -1, eye = -1, fog = -1, fogMode = -1, fogColor = -1, fogParams = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, screen = -1, mainTex = -1;
    GLint shadowMode = -1, shadowMatrix = -1, shadowMap = -1, shadowTexel = -1, shadowStrength = -1,
          shadowFade = -1;

    // Compiles and links one variant. `defines` goes into both stages, while the fog functions go
    // into the fragment stage only. Returns false with `error` filled when a stage or the link
    // fails.
    bool Build(const char* vs, const char* fs, const std::string& defines, bool fog, std::string& error) {
        // GLSL wants #version ahead of everything but comments and blank space, so the defines and
        // the fog code are placed after it, and the shader strings carry no version line of their
        // own.
        std::string head = "#version 330 core\n" + defines + (fog ? FOG_GLSL : "");
        GLuint v = CompileStage(GL_VERTEX_SHADER, "#version 330 core\n" + defines + vs, error);
        // The fragment stage is skipped once the vertex stage has failed, so `error` keeps the
        // first message.
        GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, head + fs, error) : 0;
        if (!v || !f) {
            if (v) glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // The program keeps its attached shaders alive; deleting them here means they go away
        // together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof(log) - 1, nullptr, log);
            error = std::string("shader link error: ") + log;
            return false;
        }
        viewProj = glGetUniformLocation(id, "uViewProj");
        invViewProj = glGetUniformLocation(id, "uInvViewProj");
        eye = glGetUniformLocation(id, "uEye");
        // The parameter `fog` hides the member of the same name, hence this->.
        this->fog = glGetUniformLocation(id, "uFog");
        fogMode = glGetUniformLocation(id, "uFogMode");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogParams = glGetUniformLocation(id, "uFogParams");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        screen = glGetUniformLocation(id, "uScreen");
        mainTex = glGetUniformLocation(id, "_MainTex");
        shadowMode = glGetUniformLocation(id, "uShadowMode");
        shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
        shadowTexel = glGetUniformLocation(id, "uShadowTexel");
        shadowStrength = glGetUniformLocation(id, "uShadowStrength");
        shadowFade = glGetUniformLocation(id, "uShadowFade");
        return true;
    }
    // Uniform location of a shader property, looked up once per program.
    GLint Location(int property) {
        auto it = byProperty.find(property);
        if (it != byProperty.end()) return it->second;
        GLint loc = glGetUniformLocation(id, Shader::PropertyName(property).c_str());
        byProperty.emplace(property, loc);
        return loc;
    }
};

// The GPU copy of one mesh, kept by MeshFor under the mesh's instance id. The Ref tells Sweep when
// the mesh is gone and the buffers can be deleted.
struct MeshGpu {
    Ref<Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    // The mesh version last uploaded; a different Mesh::Version() makes MeshFor upload again.
    uint32_t version = 0;
    // Every vertex faces the same way (planes, quads): seen from its front side such a mesh
    // casts no shadow (the shadow map keeps faces turned from the light).
    bool flat = false;
    // In the mesh's own space; AddCaster turns it into world space with the instance's normal
    // matrix.
    Vector3 flatNormal{0, 0, 0};
};

// A texture's GL object, with the framebuffer and depth buffer it needs if a camera draws into it.
// The handle is also stored in the Texture itself, so ordinary lookups do not search this list;
// only TargetFor and Sweep walk it.
struct TextureGpu {
    Ref<Texture> texture;
    GLuint id = 0;
    // Set once a camera draws into the texture.
    GLuint fbo = 0, depth = 0;
    // The size the depth buffer was allocated for, so TargetFor reallocates only when the texture
    // has been resized.
    int depthWidth = 0, depthHeight = 0;
};

// One mesh instance to draw, complete enough to be sorted and copied without going back to its
// renderer. Material, mesh and solo are plain pointers that must stay valid until the camera is
// finished; the lists are cleared and gathered again for each camera.
struct DrawItem {
    Program* program;
    const Material* material;
    const Mesh* mesh;
    const Renderer* solo;  // set when the property block carries values beyond the instanced ones
    bool transparent;
    float scale;  // the model matrix's largest axis scale (picks the level of detail)
    // Uploaded as it stands, in the layout FillInstance writes.
    float data[INSTANCE_FLOATS];
};

// Draw order: opaque before transparent, then runs of equal program, material, mesh and solo
// renderer (one instanced draw each); ties keep gathering order, so frames are deterministic.
struct SortKey {
    bool transparent;
    const void* program;
    const void* material;
    const void* mesh;
    const void* solo;
    uint32_t index;
    // std::less orders pointers to unrelated objects, for which the built-in < promises nothing.
    // Ending on the index leaves no two keys equal, so std::sort gives the result a stable sort
    // would.
    bool operator<(const SortKey& o) const {
        if (transparent != o.transparent) return !transparent;
        if (program != o.program) return std::less<const void*>()(program, o.program);
        if (material != o.material) return std::less<const void*>()(material, o.material);
        if (mesh != o.mesh) return std::less<const void*>()(mesh, o.mesh);
        if (solo != o.solo) return std::less<const void*>()(solo, o.solo);
        return index < o.index;
    }
};

// Sorts `list` into draw order through `keys` and `scratch`, both reused from frame to frame
// (a stable sort of the items themselves would allocate a buffer every frame).
void SortForDrawing(std::vector<DrawItem>& list, std::vector<SortKey>& keys, std::vector<DrawItem>& scratch) {
    // Only the small keys are moved about during the sort; the much larger items are copied once
    // afterwards.
    keys.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const DrawItem& d = list[i];
        keys.push_back({d.transparent, d.program, d.material, d.mesh, d.solo, uint32_t(i)});
    }
    std::sort(keys.begin(), keys.end());
    scratch.clear();
    for (const SortKey& k : keys)
        scratch.push_back(list[k.index]);
    // The swap hands the old storage to `scratch`, so both vectors keep their capacity for the
    // next call.
    list.swap(scratch);
}

// The quads of one camera that share a material and a texture, and so go out in one draw call.
// Four vertices make a quad.
struct QuadGroup {
    Program* program;
    const Material* material;
    const Texture* texture;
    std::vector<QuadVertex> vertices;
};

// The six planes of a view-projection's frustum (inside: dot(n, p) + d >= 0), normalised.
struct Frustum {
    Vector4 planes[6];
    // A point is inside when -w <= x <= w, and likewise for y and z, in clip space. With r3 giving
    // w and r0 giving x, the left plane is r3 + r0 >= 0 and the right one r3 - r0 >= 0. GLM stores
    // columns first, so a row is gathered from one element of each column.
    explicit Frustum(const Matrix4x4& m) {
        auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            // Dividing by the length of the normal turns the plane equation into a distance in
            // world units, which SphereVisible needs in order to compare it with a radius.
            float len = glm::length(Vector3(raw[i]));
            planes[i] = len > 0 ? raw[i] / len : raw[i];
        }
    }
    // Conservative: a sphere is rejected only when it lies wholly behind a single plane, so one
    // just past a corner of the frustum may still count as visible.
    bool SphereVisible(const Vector3& c, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
        return true;
    }
};

// Mask 5 (binary 101) shows layers 0 and 2, and -1 shows all 32. A layer outside 0..31 has no bit
// in the mask and is drawn regardless; testing the range first also keeps the shift defined.
bool LayerVisible(int mask, int layer) {
    return layer < 0 || layer > 31 || ((uint32_t(mask) >> layer) & 1u);
}

}  // namespace

// The GL objects, the caches and the working lists of the backend. The lists are members so that
// their storage is reused from frame to frame. Much of the rest is context for the camera being
// drawn: DrawCamera sets it and the helpers read it, so the helpers make sense only inside a
// frame.
struct GLRenderBackend::State {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // False until a frame has been drawn at the present size; ReadPixels refuses to read before
    // that.
    bool hasFrame = false;
    Program lit, unlit, quad, sky, ui, caster, blob;
    // Replaced in Create by the limit the driver reports; it caps the shadow map's resolution.
    int maxTextureSize = 4096;
    // The shadows of the camera being drawn.
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowResolution = 0;
    // True from a successful DrawShadowMap to the end of the same DrawCamera. It is still false
    // while the map itself is drawn, so the caster pass does not set up sampling of the texture it
    // is writing.
    bool shadowMapActive = false;
    Matrix4x4 shadowMatrix{1.0f};
    float shadowDistance = 0.0f;
    // Makes Draw and DrawMeshes credit their work to the shadow statistics.
    bool countingShadows = false;  // draws go to the shadow figures
    ShadowFrustum shadowFrustum;
    std::vector<DrawItem> casters;
    // Runs parallel to `casters` until DrawShadowMap drops the casters that are not needed; `keep`
    // uses the same indices.
    std::vector<ShadowFrustum::Caster> casterBounds;
    std::vector<uint8_t> keep;
    std::vector<float> blobData;  // per blob: centre, radius, darkness
    GLuint casterVbo = 0;
    GLuint blobVao = 0, blobCornerVbo = 0, blobVbo = 0;
    GLint blobPass = -1;
    GLuint instanceVbo = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    // The index buffer repeats one fixed pattern, so it only ever has to grow.
    size_t quadIndexCapacity = 0;  // quads the index buffer covers
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // The sky makes its vertices from gl_VertexID, but a core profile still wants some vertex
    // array bound to draw.
    GLuint emptyVao = 0;
    // One white pixel that stands in for a missing or empty texture, so shaders can sample without
    // a special case.
    GLuint white = 0;
    std::unordered_map<int, MeshGpu> meshes;
    std::vector<TextureGpu> textures;
    // Names already reported, so an unknown shader is logged once and not every frame.
    std::unordered_set<std::string> warnedShaders;
    int frames = 0;
    // Set only while RenderFrame runs, and null otherwise; the drawing helpers use it without a
    // check.
    FrameStats* stats = nullptr;
    // The next unit for a material's extra textures. Unit 0 belongs to the main texture, so
    // counting starts at 1 for each material.
    int nextTextureUnit = 1;

    std::vector<DrawItem> items;
    std::vector<DrawItem> sortScratch;
    std::vector<SortKey> sortKeys;
    std::vector<Camera*> cameras;
    std::vector<float> instanceData;
    std::vector<QuadVertex> scratch;
    std::vector<QuadGroup> groups;

    // The pointer refers to a member of State, so it can be compared with &lit or &quad and used
    // as a sort key.
    Program* ProgramFor(const std::string& shader) {
        if (shader == "Lit") return &lit;
        if (shader == "Unlit") return &unlit;
        if (shader == "Particle") return &quad;
        if (warnedShaders.insert(shader).second)
            Log::Error("Unknown shader \"" + shader + "\"; drawing with \"Lit\" instead");
        return &lit;
    }

    // Returns the GL texture for `t`, creating it on first use and uploading when the version has
    // moved on. An upload binds the texture to whichever unit is active, so callers select the
    // unit first and bind the result afterwards.
    GLuint TextureFor(const Texture* t) {
        if (!t || t->Width() <= 0 || t->Height() <= 0) return white;
        if (t->gpuHandle == 0) {
            GLuint id = 0;
            glGenTextures(1, &id);
            t->gpuHandle = id;
            // Resetting the version to 0 makes the comparison below upload the pixels; a texture
            // whose Version() is 0 would match and be skipped.
            t->gpuVersion = 0;
            textures.push_back({Ref<Texture>(const_cast<Texture*>(t)), id});
        }
        if (t->gpuVersion != t->Version()) {
            glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
            // Rows are tightly packed, so no padding is expected between them.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->Pixels());
            // No mipmaps are made, so the minifying filter must be one that does not use them;
            // GL's default does, and would leave the texture incomplete.
            GLint filter = t->Filtered() ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t->gpuVersion = t->Version();
        }
        return t->gpuHandle;
    }

    // Returns the mesh's GPU copy, brought up to date. The vertex array is set up once and the
    // data is uploaded whenever the version differs. Elements of an unordered_map do not move when
    // others are added, so the reference holds until Sweep erases the entry. An upload leaves
    // vertex array 0 bound, so callers bind g.vao after this call.
    MeshGpu& MeshFor(const Mesh& mesh) {
        MeshGpu& g = meshes[mesh.GetInstanceID()];
        if (!g.vao) {
            g.mesh = Ref<Mesh>(const_cast<Mesh*>(&mesh));
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = sizeof(Mesh::Vertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, position));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, normal));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, uv));
            for (GLuint a = 3; a < 3 + INSTANCE_ATTRIBUTES; ++a) {
                glEnableVertexAttribArray(a);
                // Divisor 1 advances these attributes once per instance instead of once per
                // vertex. Their pointers are left to DrawMeshes, because they depend on where a
                // run starts in the instance buffer.
                glVertexAttribDivisor(a, 1);
            }
            // The index buffer binding is part of the vertex array's state, so it has to be bound
            // while g.vao is. That is also why the upload below can fill it without binding it
            // again.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBindVertexArray(0);
        }
        if (g.version != mesh.Version()) {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(Mesh::Vertex)),
                         mesh.Vertices().data(), GL_STATIC_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(uint32_t)),
                         mesh.Indices().data(), GL_STATIC_DRAW);
            glBindVertexArray(0);
            g.count = GLsizei(mesh.Indices().size());
            g.version = mesh.Version();
            const auto& vertices = mesh.Vertices();
            // Flat until a vertex disagrees with the first one's normal. For unit normals the
            // limit of 0.9999 allows a little under one degree of difference. A mesh without
            // vertices does not count as flat.
            g.flat = !vertices.empty();
            g.flatNormal = g.flat ? vertices.front().normal : Vector3(0);
            for (const Mesh::Vertex& v : vertices)
                if (glm::dot(v.normal, g.flatNormal) < 0.9999f) {
                    g.flat = false;
                    break;
                }
        }
        return g;
    }

    // Frees GPU copies of meshes and textures that no longer exist.
    void Sweep() {
        // erase returns the next iterator; advancing an erased one would be undefined.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.mesh) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(textures, [](TextureGpu& t) {
            if (t.texture) return false;
            glDeleteTextures(1, &t.id);
            if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
            if (t.depth) glDeleteRenderbuffers(1, &t.depth);
            return true;
        });
    }

    // A framebuffer drawing into `t` with a depth buffer of its size; 0 when t has no pixels.
    GLuint TargetFor(const Texture& t) {
        if (t.Width() <= 0 || t.Height() <= 0) return 0;
        GLuint id = TextureFor(&t);
        // TextureFor has just made sure that the texture has an entry, so this finds the record
        // that holds its framebuffer.
        auto it =
            std::find_if(textures.begin(), textures.end(), [&](const TextureGpu& g) { return g.id == id; });
        if (it == textures.end()) return 0;
        if (!it->fbo) {
            glGenFramebuffers(1, &it->fbo);
            glGenRenderbuffers(1, &it->depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, it->fbo);
        // All attachments have to match the texture for the picture to cover it, so the depth
        // storage follows the texture's size.
        if (it->depthWidth != t.Width() || it->depthHeight != t.Height()) {
            glBindRenderbuffer(GL_RENDERBUFFER, it->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.Width(), t.Height());
            it->depthWidth = t.Width();
            it->depthHeight = t.Height();
        }
        // Attached every time: an upload after MarkChanged may have replaced the storage.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, it->depth);
        return it->fbo;
    }

    // Gives the offscreen framebuffer the requested size. When it already fits nothing is touched,
    // not even the binding, so callers bind it themselves. After a change the new storage has no
    // defined contents, hence hasFrame becomes false.
    void EnsureFramebuffer(int w, int h) {
        if (fbo && w == width && h == height) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
        }
        width = w;
        height = h;
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        hasFrame = false;
    }

    // Issues an indexed draw and counts it. `instances` of 0 means a plain draw, which still
    // counts its triangles once: 36 indices drawn for 10 instances add 120 triangles, and without
    // instancing 12.
    void Draw(GLenum mode, GLsizei count, const void* offset, GLsizei instances = 0) {
        stats->triangles += int(count / 3) * std::max<GLsizei>(instances, 1);
        if (instances > 0)
            glDrawElementsInstanced(mode, count, GL_UNSIGNED_INT, offset, instances);
        else
            glDrawElements(mode, count, GL_UNSIGNED_INT, offset);
        ++stats->drawCalls;
        if (countingShadows) ++stats->shadowDrawCalls;
    }

    // Makes `p` current and sets what stays the same for a whole camera: view, fog, light, shadow
    // map and global shader values. Setters that write uniforms afterwards depend on the
    // glUseProgram here.
    void SetCameraUniforms(Program& p, const Camera& camera, const Matrix4x4& viewProj) {
        glUseProgram(p.id);
        if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        Vector3 eye = camera.GetTransform().GetPosition();
        if (p.eye >= 0) glUniform3f(p.eye, eye.x, eye.y, eye.z);
        if (p.fog >= 0) glUniform1i(p.fog, RenderSettings::Fog() ? 1 : 0);
        if (p.fogMode >= 0) glUniform1i(p.fogMode, RenderSettings::GetFogMode() == FogMode::Linear ? 0 : 1);
        Color fc = RenderSettings::FogColor();
        if (p.fogColor >= 0) glUniform4f(p.fogColor, fc.r, fc.g, fc.b, fc.a);
        if (p.fogParams >= 0)
            glUniform3f(p.fogParams, RenderSettings::FogStart(), RenderSettings::FogEnd(),
                        RenderSettings::FogDensity());
        Light* light = Light::Main();
        Vector3 dir = LightDirection();
        // Without a main light the scene is lit by white at intensity 1, from the fixed direction
        // that LightDirection returns.
        Color lc = light ? light->GetColor() : Color::White();
        float li = light ? light->GetIntensity() : 1.0f;
        if (p.lightDir >= 0) glUniform3f(p.lightDir, dir.x, dir.y, dir.z);
        if (p.lightColor >= 0) glUniform3f(p.lightColor, lc.r * li, lc.g * li, lc.b * li);
        Color amb = RenderSettings::AmbientLight();
        if (p.ambient >= 0) glUniform3f(p.ambient, amb.r, amb.g, amb.b);
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        // Set in either case, because the program keeps the value from the previous camera, which
        // may have had a map.
        if (p.shadowMode >= 0) glUniform1i(p.shadowMode, shadowMapActive ? 1 : 0);
        if (shadowMapActive) {
            if (p.shadowMatrix >= 0)
                glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
            if (p.shadowMap >= 0) glUniform1i(p.shadowMap, GLint(SHADOW_UNIT));
            if (p.shadowTexel >= 0)
                glUniform2f(p.shadowTexel, 1.0f / float(shadowResolution), 1.0f / float(shadowResolution));
            if (p.shadowStrength >= 0)
                glUniform1f(p.shadowStrength, std::clamp(RenderSettings::ShadowStrength(), 0.0f, 1.0f));
            // Shadows fade over the last fifth of their distance: with 50 they are full up to 40
            // and gone at 50, so the end of the map shows no hard line.
            if (p.shadowFade >= 0) glUniform2f(p.shadowFade, shadowDistance * 0.8f, shadowDistance);
        }
        // Global values reach programs that are used without a material change, too.
        ApplyGlobals(p);
    }

    // Properties that `p` does not declare give location -1 and are skipped. `p` has to be the
    // current program, since glUniform writes to that one.
    void ApplyGlobals(Program& p) {
        Shader::ForEachGlobal(
            [&](int id, float v) {
                if (GLint loc = p.Location(id); loc >= 0) glUniform1f(loc, v);
            },
            [&](int id, const Color& c) {
                if (GLint loc = p.Location(id); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
            });
    }

    // Sets a list of property values on the current program and remembers each float and colour,
    // so that ApplyMaterial can clear it again. Later calls overwrite earlier ones, which is how a
    // property block overrides its material.
    void ApplyValues(Program& p, const MaterialProperties& values) {
        for (const auto& e : values.Entries()) {
            GLint loc = p.Location(e.id);
            if (loc < 0) continue;
            switch (e.kind) {
                case MaterialProperties::Kind::Float:
                    glUniform1f(loc, e.value);
                    p.materialUniforms.emplace_back(loc, false);
                    break;
                case MaterialProperties::Kind::Color:
                    glUniform4f(loc, e.color.r, e.color.g, e.color.b, e.color.a);
                    p.materialUniforms.emplace_back(loc, true);
                    break;
                case MaterialProperties::Kind::Texture:
                    if (e.id == Material::MainTexId()) break;  // bound with the batch
                    glActiveTexture(GLenum(GL_TEXTURE0 + nextTextureUnit));
                    glBindTexture(GL_TEXTURE_2D, TextureFor(e.texture.Get()));
                    // The sampler is told its unit and the counter moves on, so textures from a
                    // property block continue after those of the material.
                    glUniform1i(loc, nextTextureUnit++);
                    // The rest of the code binds to unit 0 without selecting it, so it must be
                    // active again.
                    glActiveTexture(GL_TEXTURE0);
                    break;
            }
        }
    }

    // Material values for the next draws; values the previous material set are put back first.
    void ApplyMaterial(Program& p, const Material& m, const Texture* mainTexture, const Renderer* solo) {
        // A uniform keeps its value until it is written again. Without this, a value set by one
        // material, such as a wave amplitude, would show on the next material that does not
        // mention it.
        for (auto& [loc, isColor] : p.materialUniforms) {
            if (isColor)
                glUniform4f(loc, 0, 0, 0, 0);
            else
                glUniform1f(loc, 0);
        }
        p.materialUniforms.clear();
        nextTextureUnit = 1;
        // Clearing may have zeroed a property that also has a global value, so the globals come
        // first. The material's values follow, and the property block last; the later one wins.
        ApplyGlobals(p);
        ApplyValues(p, m.Properties());
        // Set from GetColor() even if the material has no entry for it. Mesh shaders take their
        // colour from the instance record; it is the quad shader that reads this one.
        if (GLint loc = p.Location(Material::ColorId()); loc >= 0) {
            Color c = m.GetColor();
            glUniform4f(loc, c.r, c.g, c.b, c.a);
        }
        // Only for an instance drawn by itself, whose block holds values that the instance record
        // cannot carry.
        if (solo) ApplyValues(p, solo->PropertyBlock().Values());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(mainTexture));
    }

    // Fills the viewport with the sky behind everything drawn later. A material whose shader is
    // not "Sky" gives all three colours its base colour, which comes out as a flat fill; so does
    // each gradient colour that a "Sky" material leaves unset.
    void DrawSky(const Camera& camera, const Matrix4x4& viewProj, const Material& sky) {
        glUseProgram(this->sky.id);
        Matrix4x4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(this->sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        Color base = sky.GetColor();
        bool gradient = sky.GetShader() == "Sky";
        auto colour = [&](const char* name) {
            int id = Shader::PropertyToID(name);
            return gradient && sky.HasProperty(id) ? sky.GetColor(id) : base;
        };
        Color top = colour("_SkyTop"), horizon = colour("_SkyHorizon"), bottom = colour("_SkyBottom");
        glUniform4f(this->sky.Location(Shader::PropertyToID("_SkyTop")), top.r, top.g, top.b, 1);
        glUniform4f(this->sky.Location(Shader::PropertyToID("_SkyHorizon")), horizon.r, horizon.g, horizon.b,
                    1);
        glUniform4f(this->sky.Location(Shader::PropertyToID("_SkyBottom")), bottom.r, bottom.g, bottom.b, 1);
        // The sky neither tests nor writes depth, so later geometry covers it whatever its
        // distance.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        // Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle that
        // contains the whole clip square.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        (void)camera;
    }

    // Makes the shared index buffer cover at least `quads` quads. It at least doubles when it
    // grows, and starts at 1024, so a rising particle count does not rebuild it every frame.
    // Growing leaves vertex array 0 bound, so callers bind theirs afterwards.
    void EnsureQuadIndices(size_t quads) {
        if (quads <= quadIndexCapacity) return;
        size_t capacity = std::max<size_t>(quads, quadIndexCapacity * 2);
        capacity = std::max<size_t>(capacity, 1024);
        std::vector<uint32_t> idx(capacity * 6);
        for (size_t q = 0; q < capacity; ++q) {
            uint32_t b = uint32_t(q * 4);
            // Two triangles over the quad's four corners: quad 1 has b = 4 and gives 4, 5, 6 and
            // 4, 6, 7.
            const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(pattern, pattern + 6, idx.begin() + long(q * 6));
        }
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        quadIndexCapacity = capacity;
    }

    // The direction the light travels, away from its source; the shaders negate it to point
    // towards the light.
    Vector3 LightDirection() const {
        Light* light = Light::Main();
        return light ? light->Direction() : glm::normalize(Vector3(0.3f, -1.0f, 0.45f));
    }

    // Draws `camera` into the framebuffer `target`.
    void DrawCamera(const Camera& camera, GLuint target);
    void FillInstance(DrawItem& item, const Renderer& renderer, const Material& m, const Matrix4x4& model);
    void AddCaster(const DrawItem& item, const Mesh& mesh, const Material& m, const Matrix4x4& model,
                   const Vector3& centre, float radius, ShadowMode mode, const Vector3& lightDir,
                   bool materialWaves, const Frustum& frustum);
    // Fits and draws the shadow map for `camera`; false when no caster shadows what it sees.
    bool DrawShadowMap(const Camera& camera, const Vector3& lightDir);
    void EnsureShadowMap(int resolution);
    void DrawBlobs(const Camera& camera, const Matrix4x4& viewProj);
    void Upload(const std::vector<DrawItem>& list, GLuint vbo);
    void DrawMeshes(const std::vector<DrawItem>& list, GLuint vbo, const Camera& camera,
                    const Matrix4x4& viewProj, size_t begin, size_t end);
    void DrawQuads(const Camera& camera, const Matrix4x4& viewProj);
    void DrawUI();
};

void GLRenderBackend::State::FillInstance(DrawItem& item, const Renderer& renderer, const Material& m,
                                          const Matrix4x4& model) {
    static const int OFFSET_ID = Shader::PropertyToID("_Offset");
    item.solo = nullptr;
    Color color = m.GetColor(), emission = m.GetEmissionColor();
    float offset = m.GetFloat(OFFSET_ID);
    for (const auto& e : renderer.PropertyBlock().Values().Entries()) {
        if (e.id == Material::ColorId() && e.kind == MaterialProperties::Kind::Color)
            color = e.color;
        else if (e.id == Material::EmissionColorId() && e.kind == MaterialProperties::Kind::Color)
            emission = e.color;
        else if (e.id == OFFSET_ID && e.kind == MaterialProperties::Kind::Float)
            offset = e.value;
        else
            item.solo = &renderer;
    }
    std::copy(glm::value_ptr(model), glm::value_ptr(model) + 16, item.data);
    const float extra[8] = {color.r, color.g, color.b, color.a, emission.r, emission.g, emission.b, offset};
    std::copy(extra, extra + 8, item.data + 16);
    // The inverse transpose keeps normals at right angles to a surface that is stretched unevenly.
    // Working it out here spares the shader an inverse per vertex.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    for (int c = 0; c < 3; ++c) {
        item.data[24 + c * 4] = normal[c].x;
        item.data[24 + c * 4 + 1] = normal[c].y;
        item.data[24 + c * 4 + 2] = normal[c].z;
        item.data[24 + c * 4 + 3] = 0.0f;
    }
    // Float 27 is the w of the first normal column, which the loop has just zeroed, so the flag
    // must be written after it.
    item.data[27] = renderer.ReceivesShadows() ? 1.0f : 0.0f;
}

// Draws one camera from start to finish. Renderers are gathered first, because the shadow map
// needs all casters and needs to know whether a receiver is visible before the camera's own
// framebuffer is bound. On return, scissor and blending are off and depth writes are on, as the
// next camera's clear expects.
void GLRenderBackend::State::DrawCamera(const Camera& camera, GLuint target) {
    Rect r = camera.PixelRect();
    // The edges are rounded, not the size, so neighbouring viewports meet without a gap or an
    // overlap: halves of a screen 1001 wide both put the shared edge 500.5 at 501.
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    int x1 = int(std::lround(r.XMax())), y1 = int(std::lround(r.YMax()));
    // A rectangle that rounds to nothing draws nothing and does not count as a camera.
    if (x1 <= x0 || y1 <= y0) return;
    ++stats->cameras;
    Matrix4x4 viewProj = camera.ViewProjectionMatrix();
    const ShadowMode shadows = RenderSettings::EffectiveShadows();
    const Vector3 lightDir = LightDirection();

    // Mesh renderers become instances, sorted so that equal mesh/shader/material runs are adjacent;
    // shadow casters are gathered whether or not the camera sees them (their shadows may show).
    items.clear();
    casters.clear();
    casterBounds.clear();
    blobData.clear();
    // Pixels per world unit at clip w = 1, for choosing round primitives' detail.
    const float pixelsAtUnitDepth = std::abs(camera.ProjectionMatrix()[1][1]) * 0.5f * float(y1 - y0);
    // Becomes true when a visible lit renderer takes shadows; without one the shadow map is not
    // drawn at all.
    bool receivers = false;
    int mask = camera.GetCullingMask();
    static const int WAVE_ID = Shader::PropertyToID("_WaveAmplitude");
    const Frustum frustum(viewProj);
    for (const Renderer* renderer : Renderer::ActiveRenderers()) {
        const Mesh* mesh = renderer->GetMesh();
        // Renderers without a mesh are left to DrawQuads.
        if (!mesh || mesh->Indices().empty()) continue;
        if (!LayerVisible(mask, renderer->GetGameObject().GetLayer())) continue;
        const Material& m = renderer->DrawMaterial();
        const Matrix4x4& model = renderer->GetTransform().LocalToWorldMatrix();
        // Bounded by a sphere round the mesh's bounds, grown by the vertex wave's reach.
        float scale = std::max(
            {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        float waveMaterial = std::abs(m.GetFloat(WAVE_ID));
        float waveBlock = std::abs(renderer->PropertyBlock().GetFloat(WAVE_ID));
        float wave = std::max(waveMaterial, waveBlock);
        // The length of the extents is half the box's diagonal: a unit cube gives about 0.87. The
        // wave moves vertices before the model matrix applies, so it is scaled along with the box.
        float radius = (glm::length(mesh->BoundsExtents()) + wave) * scale;
        Vector3 centre = Vector3(model * Vector4(mesh->BoundsCenter(), 1.0f));
        // Transparent materials cast no shadow in either mode.
        const bool casts = shadows != ShadowMode::Off && renderer->CastsShadows() && !m.IsTransparent();
        const bool visible = frustum.SphereVisible(centre, radius);
        // Counts meshes the camera does not see, even those that go on to cast a shadow.
        if (!visible) ++stats->culled;
        if (!visible && !casts) continue;
        // One instance record serves the camera's pass and the shadow pass.
        DrawItem item;
        item.material = &m;
        item.mesh = mesh;
        item.transparent = m.IsTransparent();
        item.scale = scale;
        FillInstance(item, *renderer, m, model);
        // Called before item.mesh is swapped for a coarser one, because the shadow map picks its
        // own level of detail.
        if (casts) AddCaster(item, *mesh, m, model, centre, radius, shadows, lightDir, waveMaterial > 0, frustum);
        if (!visible) continue;
        item.program = ProgramFor(m.GetShader());
        // The quad program expects other vertex attributes than a mesh has, so a mesh with the
        // "Particle" shader is drawn unlit.
        if (item.program == &quad) item.program = &unlit;
        // Small or far round primitives draw with fewer triangles.
        const float w = viewProj[0][3] * centre.x + viewProj[1][3] * centre.y + viewProj[2][3] * centre.z +
                        viewProj[3][3];
        // w is the centre's clip-space w: the distance ahead of a perspective camera, or 1 for an
        // orthographic one. With a 60 degree view 1080 pixels high, pixelsAtUnitDepth is about
        // 935, so scale 2 at distance 10 gives 187 pixels per mesh unit. When the centre is level
        // with the eye or behind it there is no useful size, and the full mesh stays.
        if (w > 1e-4f) item.mesh = &mesh->DetailFor(scale * pixelsAtUnitDepth / w);
        receivers = receivers || (item.program == &lit && renderer->ReceivesShadows());
        items.push_back(item);
        ++stats->renderers;
    }

    // Drawn before `target` is bound, since it binds a framebuffer and sets a viewport of its own.
    // The light's view has to exist before lit meshes can sample it.
    shadowMapActive = shadows == ShadowMode::Map && receivers && DrawShadowMap(camera, lightDir);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    // glClear ignores the viewport but respects the scissor box, so this is what keeps a camera
    // from clearing the rest of the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);

    Material* sky = RenderSettings::SkyMaterial();
    switch (camera.GetClearFlags()) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            Color c = camera.GetBackgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            // The background is cleared even under a sky, so it shows when there is no sky
            // material.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (camera.GetClearFlags() == CameraClearFlags::Skybox && sky) DrawSky(camera, viewProj, *sky);
            break;
        }
        // Keeps the colours of earlier cameras and drops their depth, so this camera's objects
        // land on top of them.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    SortForDrawing(items, sortKeys, sortScratch);
    Upload(items, instanceVbo);

    // Sorting has put the opaque items first, so a single index splits the list; with no
    // transparent item it stays at the end and the second mesh pass is empty.
    size_t firstTransparent = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].transparent) {
            firstTransparent = i;
            break;
        }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    DrawMeshes(items, instanceVbo, camera, viewProj, 0, firstTransparent);
    // Blobs need the opaque depth to lie on the ground and hide behind objects, and come before
    // transparent surfaces so that they do not darken those.
    if (shadows == ShadowMode::Blob) DrawBlobs(camera, viewProj);
    glEnable(GL_BLEND);
    // Colour blends by alpha; the frame's own alpha stays opaque (screenshots are of a screen).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Transparent surfaces still test against the opaque depth but do not write their own, so one
    // does not cut out another behind it.
    glDepthMask(GL_FALSE);
    DrawMeshes(items, instanceVbo, camera, viewProj, firstTransparent, items.size());
    // Quads may be seen from either side.
    glDisable(GL_CULL_FACE);
    DrawQuads(camera, viewProj);
    // Depth writes must be on again before the next clear, because a depth clear obeys the depth
    // mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    shadowMapActive = false;
}

// Records one renderer's shadow for the current mode: an entry in `casters` and `casterBounds` for
// the shadow map, or five floats in `blobData` for a disc. The renderer itself may be out of view.
// `instance` must already be filled by FillInstance.
void GLRenderBackend::State::AddCaster(const DrawItem& instance, const Mesh& mesh, const Material& m,
                                       const Matrix4x4& model, const Vector3& centre, float radius,
                                       ShadowMode mode, const Vector3& lightDir, bool materialWaves,
                                       const Frustum& frustum) {
    MeshGpu& g = MeshFor(mesh);
    if (g.flat) {
        // The normal matrix is the instance's columns 24..35 (w of the first holds the receive flag).
        const float* n = instance.data + 24;
        const Vector3 normal = glm::mat3(Vector3(n[0], n[1], n[2]), Vector3(n[4], n[5], n[6]),
                                         Vector3(n[8], n[9], n[10])) *
                               g.flatNormal;
        // The light travels along lightDir, so a negative dot product means the front faces the
        // light. Only the sign counts, so the normal need not be of unit length. This applies to
        // blobs as well as to the map.
        if (glm::dot(normal, lightDir) < 0.0f) return;
    }
    if (mode == ShadowMode::Map) {
        DrawItem item = instance;
        item.program = &caster;
        item.transparent = false;
        // Only a vertex wave changes a shadow's shape: casters without one share a batch.
        item.material = materialWaves || item.solo ? &m : &Material::BuiltIn("Lit");
        // Pushed together with its bounds, so one index refers to the same caster in both lists.
        casters.push_back(item);
        casterBounds.push_back({centre, radius});
        return;
    }
    // Blob: a disc on the ground as wide as the caster, fainter and wider the higher it is.
    const glm::mat3 axes(model);
    // Half the size of the world-aligned box round the rotated mesh: each world axis adds up the
    // absolute share of all three local axes.
    const Vector3 half = glm::abs(axes[0]) * std::abs(mesh.BoundsExtents().x) +
                         glm::abs(axes[1]) * std::abs(mesh.BoundsExtents().y) +
                         glm::abs(axes[2]) * std::abs(mesh.BoundsExtents().z);
    const Vector3 mid = Vector3(model * Vector4(mesh.BoundsCenter(), 1.0f));
    const float ground = RenderSettings::BlobShadowHeight();
    // How far the caster's underside is above the ground; negative when it dips below.
    const float height = mid.y - half.y - ground;
    // What does not rise above the ground (the floor itself, things sunk in it) has no blob.
    if (mid.y + half.y <= ground + 0.05f) return;
    // Example: half = (0.5, 0.9, 0.5) standing on the ground gives a disc of 0.85 at full
    // strength. Lifted by 1, it fades by 1 / 2.55 to about 0.61 and widens to about 0.93; at 2.55
    // it is gone. The floor of 1.5 keeps the shadows of small things from vanishing at the
    // slightest hop.
    float disc = std::max(half.x, half.z) * 1.5f + 0.1f;
    const float fade = std::clamp(1.0f - std::max(height, 0.0f) / std::max(1.5f, disc * 3.0f), 0.0f, 1.0f);
    disc *= 1.0f + 0.25f * (1.0f - fade);
    const float dark = std::clamp(RenderSettings::ShadowStrength(), 0.0f, 1.0f) * fade;
    if (dark <= 0.0f) return;
    // Raised slightly above the ground so that the disc does not fight with it for depth;
    // DrawBlobs adds a polygon offset for the same purpose.
    const Vector3 at(mid.x, ground + 0.005f, mid.z);
    // Tests the disc and not the caster: the shadow of something above the view can still lie
    // inside it.
    if (!frustum.SphereVisible(at, disc)) return;
    // The order of the vertex attributes set up in Create: centre and radius at location 1,
    // darkness at location 2.
    const float blob[5] = {at.x, at.y, at.z, disc, dark};
    blobData.insert(blobData.end(), blob, blob + 5);
}

// Leaves the finished map bound to SHADOW_UNIT and its matrix in shadowMatrix for
// SetCameraUniforms. It changes framebuffer, viewport, scissor, depth function and blending, all
// of which DrawCamera sets again afterwards.
bool GLRenderBackend::State::DrawShadowMap(const Camera& camera, const Vector3& lightDir) {
    ShadowFrustum::Settings settings;
    settings.distance = std::max(RenderSettings::ShadowDistance(), 0.1f);
    settings.softness = std::max(RenderSettings::ShadowSoftness(), 0.0f);
    // A request for 8192 is cut to 4096, or to the driver's limit when that is lower. GL 3.3
    // guarantees at least 1024, so the upper bound cannot fall below 256, which std::clamp
    // requires.
    settings.resolution = std::clamp(RenderSettings::ShadowResolution(), 256, std::min(4096, maxTextureSize));
    if (!shadowFrustum.Fit(camera, lightDir, casterBounds, settings, keep)) return false;
    shadowDistance = settings.distance;
    // Round primitives at the detail their size in the map's texels needs (the soft edge spans
    // about three texels, so the outline's tolerance hides well inside it).
    const Vector2 texel = shadowFrustum.TexelSize();
    // A texel of 0.02 world units gives 50 texels per unit; the lower limit avoids a division by
    // zero. The finer of the two axes decides, so detail is never chosen too coarse for the other.
    const float texelsPerMetre = 1.0f / std::max(std::min(texel.x, texel.y), 1e-6f);
    size_t kept = 0;
    for (size_t i = 0; i < casters.size(); ++i)
        if (keep[i]) {
            // Packs the kept casters to the front in place. `kept` never runs ahead of `i`, so
            // nothing is overwritten before it has been read.
            casters[kept] = casters[i];
            casters[kept].mesh = &casters[kept].mesh->DetailFor(casters[kept].scale * texelsPerMetre);
            ++kept;
        }
    casters.resize(kept);
    SortForDrawing(casters, sortKeys, sortScratch);
    EnsureShadowMap(settings.resolution);
    Upload(casters, casterVbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowResolution, shadowResolution);
    // The scissor test would limit both the clear and the drawing to some earlier rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // The faces turned from the light: lit faces sit a whole body's depth in front of what they
    // are compared with, so they do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    countingShadows = true;
    // Draws with the light's view-projection in place of the camera's; the camera is passed along
    // only for the uniforms that the programs share.
    DrawMeshes(casters, casterVbo, camera, shadowFrustum.ViewProjection(), 0, casters.size());
    countingShadows = false;
    glCullFace(GL_BACK);
    // Halves and shifts clip space: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1, which is the
    // range of texture coordinates and of stored depth.
    shadowMatrix = CLIP_TO_TEXTURE * shadowFrustum.ViewProjection();
    glActiveTexture(GL_TEXTURE0 + SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Creates the depth texture and its framebuffer, or gives them a new resolution. Both are shared
// by all cameras, each of which draws its own map over the last one just before using it.
void GLRenderBackend::State::EnsureShadowMap(int resolution) {
    if (shadowFbo && resolution == shadowResolution) return;
    if (!shadowFbo) {
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTexture);
    }
    shadowResolution = resolution;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Makes the sampler return the result of a depth comparison instead of the depth: 1 where the
    // point is no deeper than the stored face, so lit. With linear filtering GL commonly blends
    // four such results per lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the map nothing casts: the border compares as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so colour output is switched off; otherwise the framebuffer
    // could count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// Darkens the ground under the gathered discs in two passes that use the frame's alpha as working
// space. Discs of darkness 0.4 and 0.7 that overlap leave the minimum of 0.6 and 0.3, so a colour
// of 0.8 becomes 0.24 there.
void GLRenderBackend::State::DrawBlobs(const Camera& camera, const Matrix4x4& viewProj) {
    if (blobData.empty()) return;
    const GLsizei count = GLsizei(blobData.size() / 5);
    glBindVertexArray(blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(blobData.size() * sizeof(float)), blobData.data(),
                 GL_STREAM_DRAW);
    SetCameraUniforms(blob, camera, viewProj);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs towards the viewer in depth, so that they pass the test against the ground
    // they lie on.
    glPolygonOffset(-1.0f, -4.0f);
    glEnable(GL_BLEND);
    countingShadows = true;
    // Pass 1: the least light of all discs at each pixel, into alpha.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // GL_MIN ignores the blend factors, so no blend function is needed for this pass.
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MIN);
    glUniform1i(blobPass, 0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats->drawCalls;
    ++stats->shadowDrawCalls;
    // Pass 2: colour times that light; alpha back to opaque.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    // Where discs overlap, the first to reach a pixel multiplies its colour and sets alpha to 1;
    // the others then multiply by 1, so the pixel is darkened once.
    glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ONE, GL_ZERO);
    glUniform1i(blobPass, 1);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    // These draws do not go through Draw, so they are counted by hand.
    ++stats->drawCalls;
    ++stats->shadowDrawCalls;
    countingShadows = false;
    stats->shadowCasters += int(count);
    // DrawCamera goes on to the transparent meshes and expects back-face culling; it sets its own
    // blend function and depth mask.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Copies the instance records of a sorted list into `vbo`, so that item i sits at byte i * 144.
// DrawMeshes works out its offsets from that, so it must be given the same list and buffer,
// unchanged in between.
void GLRenderBackend::State::Upload(const std::vector<DrawItem>& list, GLuint vbo) {
    instanceData.resize(list.size() * INSTANCE_FLOATS);
    for (size_t i = 0; i < list.size(); ++i)
        std::copy(list[i].data, list[i].data + INSTANCE_FLOATS,
                  instanceData.begin() + long(i * INSTANCE_FLOATS));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Passing null first gives the buffer fresh storage, so the driver need not wait for earlier
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instanceData.size() * sizeof(float)), instanceData.data());
}

// Draws items `begin` to `end` of a sorted list, one instanced call per run of equal program,
// material, mesh and solo renderer. An unsorted list would still draw correctly, but in more
// calls.
void GLRenderBackend::State::DrawMeshes(const std::vector<DrawItem>& list, GLuint vbo, const Camera& camera,
                                        const Matrix4x4& viewProj, size_t begin, size_t end) {
    Program* current = nullptr;
    const Material* currentMaterial = nullptr;
    const Renderer* currentSolo = nullptr;
    size_t i = begin;
    while (i < end) {
        const DrawItem& first = list[i];
        size_t j = i + 1;
        while (j < end && list[j].program == first.program && list[j].material == first.material &&
               list[j].mesh == first.mesh && list[j].solo == first.solo)
            ++j;
        if (first.program != current) {
            current = first.program;
            SetCameraUniforms(*current, camera, viewProj);
            // Uniforms belong to a program, so after a switch the material has to be applied again
            // even if it is the same one.
            currentMaterial = nullptr;
        }
        if (first.material != currentMaterial || first.solo != currentSolo) {
            ApplyMaterial(*current, *first.material, first.material->GetMainTexture(), first.solo);
            currentMaterial = first.material;
            currentSolo = first.solo;
        }
        // May upload, which changes the vertex array and array buffer bindings; both are bound
        // again after it.
        MeshGpu& g = MeshFor(*first.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const GLsizei stride = INSTANCE_FLOATS * sizeof(float);
        // GL 3.3 cannot start a draw at a given instance, so the attribute pointers are moved
        // instead. A run that begins at item 3 starts at byte 3 * 36 * 4 = 432.
        const size_t base = i * INSTANCE_FLOATS * sizeof(float);
        for (GLuint a = 0; a < INSTANCE_ATTRIBUTES; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + a * 4 * sizeof(float)));
        Draw(GL_TRIANGLES, g.count, nullptr, GLsizei(j - i));
        (countingShadows ? stats->shadowCasters : stats->instances) += int(j - i);
        i = j;
    }
    glBindVertexArray(0);
}

// Draws particles, trails and sprites: each renderer builds its quads facing this camera, they are
// grouped by material and texture, and all groups share one vertex buffer. It relies on the
// blending and depth state that DrawCamera has set for transparent surfaces.
void GLRenderBackend::State::DrawQuads(const Camera& camera, const Matrix4x4& viewProj) {
    const Transform& ct = camera.GetTransform();
    Vector3 eye = ct.GetPosition(), right = ct.Right(), up = ct.Up();
    int mask = camera.GetCullingMask();
    for (QuadGroup& g : groups)
        g.vertices.clear();
    // Groups below `used` belong to this camera; those above are left over from earlier ones and
    // kept for their storage.
    size_t used = 0;
    for (const Renderer* renderer : Renderer::ActiveRenderers()) {
        if (renderer->GetMesh()) continue;
        if (!LayerVisible(mask, renderer->GetGameObject().GetLayer())) continue;
        scratch.clear();
        renderer->BuildQuads(eye, right, up, scratch);
        if (scratch.empty()) continue;
        ++stats->renderers;
        const Material& m = renderer->DrawMaterial();
        const Texture* tex = renderer->QuadTexture();
        size_t g = 0;
        // A linear search, which keeps the groups in the order in which their first renderer
        // appeared.
        while (g < used && !(groups[g].material == &m && groups[g].texture == tex))
            ++g;
        if (g == used) {
            if (used == groups.size()) groups.emplace_back();
            groups[g].program = &quad;
            groups[g].material = &m;
            groups[g].texture = tex;
            groups[g].vertices.clear();
            ++used;
        }
        groups[g].vertices.insert(groups[g].vertices.end(), scratch.begin(), scratch.end());
    }
    if (!used) return;
    // `scratch` is free again here and now joins all the groups into one upload.
    scratch.clear();
    for (size_t g = 0; g < used; ++g)
        scratch.insert(scratch.end(), groups[g].vertices.begin(), groups[g].vertices.end());
    size_t totalQuads = scratch.size() / 4;
    // Before the vertex array is bound, because growing the index buffer unbinds it.
    EnsureQuadIndices(totalQuads);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(QuadVertex)), scratch.data(),
                 GL_STREAM_DRAW);
    SetCameraUniforms(quad, camera, viewProj);
    size_t firstQuad = 0;
    for (size_t g = 0; g < used; ++g) {
        size_t quads = groups[g].vertices.size() / 4;
        // Passes no solo renderer, so property blocks do not affect quads.
        ApplyMaterial(quad, *groups[g].material, groups[g].texture, nullptr);
        glBindVertexArray(quadVao);
        // Each group's vertices start at firstQuad * 4; the index pattern is relative, so offset the
        // vertex attributes rather than the indices.
        const GLsizei stride = sizeof(QuadVertex);
        // After a group of 3 quads the next one starts at vertex 12, while its indices still count
        // from 0.
        const size_t base = firstQuad * 4 * sizeof(QuadVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(QuadVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(QuadVertex, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(QuadVertex, color)));
        Draw(GL_TRIANGLES, GLsizei(quads * 6), nullptr);
        stats->quads += int(quads);
        firstQuad += quads;
    }
    glBindVertexArray(0);
}

// Draws the current UI list over the bound framebuffer in command order and then clears it, even
// if there was nothing to draw, so that the next frame starts from an empty list.
void GLRenderBackend::State::DrawUI() {
    UIDrawList& list = UIDrawList::Current();
    stats->uiCommands = int(list.Commands().size());
    stats->uiTriangles = int(list.Indices().size() / 3);
    if (list.Commands().empty() || list.Indices().empty()) {
        list.Clear();
        return;
    }
    // The UI covers the whole screen, whatever viewport the last camera used.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(ui.id);
    glUniform2f(ui.screen, float(width), float(height));
    glUniform1i(ui.mainTex, 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Vertices().size() * sizeof(UIDrawList::Vertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UIDrawList::Command& c : list.Commands()) {
        if (c.indexCount == 0) continue;
        // A clip rectangle without width means no clipping.
        if (c.clip.width > 0) {
            // Rounded outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to
            // 21.
            int x0 = int(std::floor(c.clip.x)), y0 = int(std::floor(c.clip.y));
            int x1 = int(std::ceil(c.clip.XMax())), y1 = int(std::ceil(c.clip.YMax()));
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        glBindVertexArray(uiVao);
        // The offset is in bytes: firstIndex 30 starts at byte 120.
        Draw(GL_TRIANGLES, GLsizei(c.indexCount), (void*)(size_t(c.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    list.Clear();
}

// Builds a backend that is ready to draw, or returns null with `error` filled. The window comes
// first because the GL calls after it need its context. On a later failure the half-built backend
// is destroyed on the way out, which is why it owns the window from early on.
std::unique_ptr<GLRenderBackend> GLRenderBackend::Create(const Window::Settings& settings,
                                                         std::string& error) {
    std::unique_ptr<Window> window = Window::Create(settings, error);
    if (!window) return nullptr;
    // epoxy gives the version as ten times the major plus the minor number, so 33 is 3.3.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (the context offers " + std::to_string(epoxy_gl_version()) + ")";
        return nullptr;
    }
    std::unique_ptr<GLRenderBackend> backend(new GLRenderBackend());
    backend->_window = std::move(window);
    backend->_state = std::make_unique<State>();
    State& s = *backend->_state;
    if (!s.lit.Build(MESH_VS, MESH_FS, "#define LIT\n", true, error) ||
        !s.unlit.Build(MESH_VS, MESH_FS, "", true, error) ||
        !s.quad.Build(QUAD_VS, QUAD_FS, "", true, error) || !s.sky.Build(SKY_VS, SKY_FS, "", false, error) ||
        !s.ui.Build(UI_VS, UI_FS, "", false, error) ||
        !s.caster.Build(MESH_VS, CASTER_FS, "#define CASTER\n", false, error) ||
        !s.blob.Build(BLOB_VS, BLOB_FS, "", true, error))
        return nullptr;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s.maxTextureSize);
    s.blobPass = glGetUniformLocation(s.blob.id, "uBlobPass");

    glGenBuffers(1, &s.instanceVbo);
    glGenBuffers(1, &s.casterVbo);

    // Blobs: a unit square's corners, then per blob its centre, radius and darkness.
    glGenVertexArrays(1, &s.blobVao);
    glGenBuffers(1, &s.blobCornerVbo);
    glGenBuffers(1, &s.blobVbo);
    glBindVertexArray(s.blobVao);
    // In triangle strip order: lower left, lower right, upper left, upper right.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, s.blobCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, s.blobVbo);
    glEnableVertexAttribArray(1);
    // These pointers stay valid for good: DrawBlobs refills the same buffer, and giving it new
    // storage does not change its name.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), (void*)(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glGenVertexArrays(1, &s.emptyVao);

    glGenVertexArrays(1, &s.quadVao);
    glGenBuffers(1, &s.quadVbo);
    glGenBuffers(1, &s.quadIbo);
    glBindVertexArray(s.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
    // Only enabled here; DrawQuads sets the pointers for each group.
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    // Recorded in the quad vertex array, which is still bound, so drawing needs no separate index
    // binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);

    glGenVertexArrays(1, &s.uiVao);
    glGenBuffers(1, &s.uiVbo);
    glGenBuffers(1, &s.uiIbo);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    const GLsizei stride = sizeof(UIDrawList::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIDrawList::Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIDrawList::Vertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIDrawList::Vertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    int w = 0, h = 0;
    backend->_window->DrawableSize(w, h);
    // At least one pixel each way, since a minimised window may report a size of 0. The new
    // framebuffer is left bound, which the check on the next line depends on.
    s.EnsureFramebuffer(std::max(w, 1), std::max(h, 1));
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return backend;
}

// The order matters: textures forget their handles, the state goes, then the debug panel's drawer
// while its context still exists, and the window last.
GLRenderBackend::~GLRenderBackend() {
    if (!_state) return;
    State& s = *_state;
    // The context goes with the window; textures that outlive it must upload again next time.
    for (TextureGpu& t : s.textures)
        if (Texture* tex = t.texture.Get()) {
            // Zero makes a later TextureFor create and upload the texture afresh, instead of using
            // a name that meant something only in this context.
            tex->gpuHandle = 0;
            tex->gpuVersion = 0;
        }
    _state.reset();
    // The panel's GL objects live in this window's context.
    if (_drawsDebugPanel) DebugPanel::SetDrawer(nullptr);
    _window.reset();
}

// Creates a drawer only when none is set, and remembers having done so, so that the destructor
// removes just the one made here.
void GLRenderBackend::DrawDebugPanel() {
    if (!DebugPanel::IsVisible()) return;
    // Made on first show, so runs that never open the panel never start ImGui.
    if (!DebugPanel::Drawer()) {
        DebugPanel::SetDrawer(std::make_unique<ImGuiDebugPanelDrawer>(
            _window->NativeWindow(), _window->GLContext(), "#version 330 core"));
        _drawsDebugPanel = true;
    }
    DebugPanel::Drawer()->Draw();
}

void GLRenderBackend::DrawableSize(int& width, int& height) const {
    _window->DrawableSize(width, height);
}

// Draws a whole frame into the offscreen framebuffer without showing it; Present does that.
// `stats` is added to and not reset here, apart from the UI's command and triangle counts, which
// are overwritten.
void GLRenderBackend::RenderFrame(FrameStats& stats) {
    State& s = *_state;
    s.stats = &stats;
    int w = 0, h = 0;
    _window->DrawableSize(w, h);
    s.EnsureFramebuffer(std::max(w, 1), std::max(h, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.width, s.height);
    // The clear has to reach the whole frame, including parts that no camera covers, which stay
    // black.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*>& cameras = s.cameras;
    Camera::AllCameras(cameras);
    // Cameras drawing into textures go first, so the screen's cameras and the UI can show them.
    for (Camera* camera : cameras)
        if (const Texture* target = camera->GetTargetTexture())
            if (GLuint fbo = s.TargetFor(*target)) s.DrawCamera(*camera, fbo);
    for (Camera* camera : cameras)
        if (!camera->GetTargetTexture()) s.DrawCamera(*camera, s.fbo);
    // A camera may have left a shadow map or a target texture bound, and DrawUI draws into
    // whatever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    s.DrawUI();
    DrawDebugPanel();
    s.hasFrame = true;
    // Looking through the caches every 120 frames is enough, as a dead entry costs memory but is
    // not drawn.
    if (++s.frames % 120 == 0) s.Sweep();
    s.stats = nullptr;
}

// Copies the finished frame to the window's own framebuffer, number 0, pixel for pixel and then
// swaps. Drawing offscreen keeps the picture readable after the swap, when the window's back
// buffer is no longer defined.
void GLRenderBackend::Present() {
    State& s = *_state;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    _window->Swap();
}

// Reads the last frame as RGBA bytes, bottom row first as GL delivers it. Returns false when
// nothing has been drawn at the present size; width and height are set even then, and `rgba` is
// left alone.
bool GLRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    State& s = *_state;
    width = s.width;
    height = s.height;
    if (!s.hasFrame) return false;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    // Rows are packed without padding, which matches the size of `rgba`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // A background colour with alpha below one still shows as opaque on a screen.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

// Blocks until the GPU has carried out everything submitted so far.
void GLRenderBackend::Finish() {
    glFinish();
}

}  // namespace Engine
