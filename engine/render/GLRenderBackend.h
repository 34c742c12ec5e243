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
// Per camera: clear (sky, colour, depth or nothing) inside its viewport, then opaque mesh
// renderers grouped by mesh, shader, material and property values into instanced draws, then
// transparent meshes, then particle/trail/sprite quads merged per material and texture. After all
// cameras the UI draw list is drawn over the whole screen, alpha blended, each command's clip
// rectangle as scissor. The debug panel, when shown, is drawn last.
// Mesh renderers whose bounding sphere (grown by the Lit shader's vertex wave) lies outside a
// camera's view are skipped for that camera. Particles, trails and sprites are not culled.
// Our choice: transparent meshes and quads are not sorted back to front (they are drawn in batch
// order without depth writes; the game's transparent things are small effects that rarely
// overlap).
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
