#pragma once

#include <memory>

#include "engine/debug/IDebugPanelDrawer.h"

namespace Engine {

// Draws DebugPanel with Dear ImGui: one window, a collapsing section per option container,
// integer/number fields, check boxes and text fields for values (read-only ones greyed out),
// buttons for actions. Edits go through DebugPanel::SetValue and presses through Press.
//
// Made with the renderer's SDL window and GL context it renders with ImGui's SDL2 and OpenGL 3
// backends (the SDL backend polls the mouse itself; events given to ProcessEvent add keyboard and
// text input, and it reports whether ImGui wants them while the panel is visible). Made without a
// window it only builds each frame's draw lists, with the pointer taken from Input's first touch
// (tools and tests). Owns one ImGui context; at most one drawer exists at a time.
class ImGuiDebugPanelDrawer final : public IDebugPanelDrawer {
public:
    // sdlWindow: SDL_Window*; glContext: SDL_GLContext; glslVersion: e.g. "#version 330 core".
    ImGuiDebugPanelDrawer(void* sdlWindow, void* glContext, const char* glslVersion = nullptr);
    // Without a window: builds draw lists only, for a display of the given size.
    ImGuiDebugPanelDrawer(float width, float height);
    ~ImGuiDebugPanelDrawer() override;
    ImGuiDebugPanelDrawer(const ImGuiDebugPanelDrawer&) = delete;
    ImGuiDebugPanelDrawer& operator=(const ImGuiDebugPanelDrawer&) = delete;

    bool ProcessEvent(const void* platformEvent) override;
    void Draw() override;

    // What the last Draw produced.
    int LastVertexCount() const;
    int LastWidgetCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
