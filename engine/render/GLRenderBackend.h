#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/Window.h"

namespace Engine {

// Draws with OpenGL 3.3 core into an offscreen framebuffer the size of the window's drawable,
// which Present copies to the window. Keeping the frame in our own framebuffer lets it be read
// back at any time after drawing (screenshots, tests).
//
// Per camera: its shadow map when shadows are Map (see below), clear (sky, colour, depth or
// nothing) inside its viewport, then opaque mesh renderers grouped by mesh, shader, material and
// property values into instanced draws, blobs when shadows are Blob, then transparent meshes,
// then particle/trail/sprite quads merged per material and texture. After all
// cameras the UI draw list is drawn over the whole screen, alpha blended, each command's clip
// rectangle as scissor. The debug panel, when shown, is drawn last.
// Mesh renderers whose bounding sphere (grown by the Lit shader's vertex wave) lies outside a
// camera's view are skipped for that camera. Particles, trails and sprites are not culled.
// Round built-in primitives are drawn at the coarsest level of detail (Mesh::DetailFor) that keeps
// their outline within about 0.75 px for the size they have on screen, and in the shadow map for
// the size they have in its texels: on a software rasteriser the driver's per-triangle work on the
// calling thread is most of a frame's cost. Runs of one level batch as one mesh.
// Our choice: transparent meshes and quads are not sorted back to front (they are drawn in batch
// order without depth writes; the game's transparent things are small effects that rarely
// overlap).
//
// Shadows (RenderSettings::EffectiveShadows, from Light::Main's direction):
//   Map   one depth map per camera, fitted by ShadowFrustum to the casters that can shadow what
//         the camera sees, drawn from the casters' faces turned away from the light (one instanced
//         draw per mesh; vertex waves included); skipped when no Lit receiver is in view. Lit
//         surfaces compare four bilinear taps (soft edges) and fade the light by "shadowStrength";
//         faces turned away from the light count as in their own shadow, blended in over the
//         first degrees of light so the shading stays smooth.
//   Blob  after the opaque meshes, two instanced draws of discs on the ground (y =
//         "blobShadowHeight") under every caster the camera sees: the first keeps the darkest disc
//         per pixel in the frame's alpha (a figure's parts darken once), the second applies it.
//         Blobs darken whatever shows through them; the receive flag applies to Map only.
//   Off   nothing.
// Our choice: one map per camera rather than cascades; the game's cameras look at small arenas
// and a board, where one fitted map is sharp enough and costs one extra pass.
class GLRenderBackend final : public RenderBackend {
public:
    // Nullptr with `error` set when no window or context could be made or a shader fails.
    static std::unique_ptr<GLRenderBackend> Create(const Window::Settings& settings, std::string& error);
    ~GLRenderBackend() override;

    bool IsNull() const override { return false; }
    void DrawableSize(int& width, int& height) const override;
    void RenderFrame(FrameStats& stats) override;
    void Present() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void Finish() override;

    struct State;

private:
    GLRenderBackend() = default;
    // The debug panel over the UI, while it is shown (ImGuiDebugPanelDrawer, made on first show).
    void DrawDebugPanel();
    bool _drawsDebugPanel = false;
    std::unique_ptr<Window> _window;
    std::unique_ptr<State> _state;
};

}  // namespace Engine
