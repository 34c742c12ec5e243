#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

// An SDL window with an OpenGL 3.3 core context made current on the main thread. With
// `offscreen` the window is hidden (use SDL_VIDEODRIVER=offscreen where there is no display).
class Window {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool offscreen = false;
        bool vsync = true;
        // Shrinks width × height, keeping its shape, to fit the desktop's usable area (a tall
        // portrait window on a short desktop); never enlarges. Hidden windows keep their size.
        bool fitToDesktop = false;
        std::string title = "Tarnwick";
    };

    // Nullptr with `error` set when SDL video or the GL context cannot be had.
    static std::unique_ptr<Window> Create(const Settings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void DrawableSize(int& width, int& height) const;
    // For overlays that draw with their own GL code (the debug panel).
    SDL_Window* NativeWindow() const { return _window; }
    void* GLContext() const { return _context; }
    void Swap();

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
};

}  // namespace Engine
