#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/FrameStats.h"

namespace Engine {

class Application;

struct GraphicsSettings {
    int width = 1280;
    int height = 720;
    bool resizable = true;
    // Hidden window; with no SDL_VIDEODRIVER set, the offscreen video driver is chosen (EGL, no
    // display needed). Screenshots and tests render this way.
    bool offscreen = false;
    bool vsync = true;
    // See Window::Settings::fitToDesktop.
    bool fitToDesktop = false;
    std::string title = "Tarnwick";
};

// The render module's entry point. Start picks the backend (OpenGL in an SDL window, or Null)
// and registers the frame work with the application:
//   FrameStart (order -1000)  Screen::SetSize from the drawable size (window resizes)
//   Render     (order 0)      draws every camera, then the UI draw list (which the canvas fills at
//                             order -100), clears the list and presents
// SDL events (closing the window included) are the input module's; the renderer reads none.
// The application's quit stops graphics (and writes a pending CaptureOnStop file) before the
// objects are torn down. Without Start, nothing draws and the UI draw list is never cleared.
class Graphics {
public:
    // headless: the Null backend. Otherwise a window with an OpenGL 3.3 core context; when that
    // can't be had, one error is logged, the Null backend is used and false is returned.
    static bool Start(Application& app, bool headless, const GraphicsSettings& settings = {});
    static void Stop();
    static bool IsStarted();
    // A modal error box over the window, for failures the player must see; false (nothing shown)
    // headless, offscreen or when the system cannot show one.
    static bool ShowErrorMessage(const std::string& title, const std::string& text);
    // True when nothing reaches a screen (not started, or the Null backend).
    static bool IsNull();

    // Waits until the GPU has finished the frames drawn so far (benchmarks).
    static void Finish();
    // What the last rendered frame did (draw calls and so on).
    static const FrameStats& LastFrameStats();
    // The last rendered frame, RGBA8, rows from the bottom up; false when there is none.
    static bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    static bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // Writes the last rendered frame to `file` when graphics stop (the run's end); the outcome is
    // readable afterwards (a failure is also logged).
    static void CaptureOnStop(std::filesystem::path file);
    static bool CaptureSucceeded();
    // Why the last CaptureOnStop file was not written (empty when it was, or none was asked for).
    static const std::string& CaptureError();
};

}  // namespace Engine
