#pragma once

namespace Engine {

// Draws the debug panel over the rendered frame. The renderer owns the window and the GL context
// and calls Draw once per frame in its render phase while the panel is visible; events of the
// platform's event pump go to ProcessEvent first (an SDL_Event*), which returns true when the
// panel consumed it (the game should then not see it).
class IDebugPanelDrawer {
public:
    virtual ~IDebugPanelDrawer() = default;
    virtual bool ProcessEvent(const void* platformEvent) = 0;
    virtual void Draw() = 0;
};

}  // namespace Engine
