/*
 * Ties one render backend to the application's frame through a single shared module state. Start
 * chooses the backend and adds the frame hooks; from then on the application drives the work,
 * taking over the drawable size (unless the backend is Null), then drawing and presenting. Stop
 * writes a pending screenshot while the backend still exists, then drops hooks and backend. The
 * query functions read the same state, and those that need a backend check for one first, so they
 * can be called before Start or after Stop.
 */
#include "engine/render/Graphics.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/PngFile.h"

namespace Engine {

namespace {
struct Module {
    std::unique_ptr<RenderBackend> backend;
    Application* app = nullptr;
    std::vector<Application::HookId> hooks;
    FrameStats last;
    int generation = 0;
    std::filesystem::path capture;
    bool captureOk = false;
    std::string captureError;
    bool offscreen = false;
};
Module& M() {
    static Module m;
    return m;
}

void SyncScreenSize() {
    int w = 0, h = 0;
    M().backend->DrawableSize(w, h);
    // A size of zero is ignored, so Screen keeps the last usable one.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void RenderNow() {
    Module& m = M();
    FrameStats stats;
    m.backend->RenderFrame(stats);
    m.backend->Present();
    m.last = stats;
}
}  // namespace

bool Graphics::Start(Application& app, bool headless, const GraphicsSettings& settings) {
    Stop();
    Module& m = M();
    bool ok = true;
    if (!headless) {
        // Must happen before the window is created, since SDL reads the variable when its video
        // system starts. A driver already chosen in the environment wins.
        if (settings.offscreen && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Window::Settings ws;
        ws.width = settings.width;
        ws.height = settings.height;
        ws.resizable = settings.resizable;
        ws.offscreen = settings.offscreen;
        ws.vsync = settings.vsync;
        ws.fitToDesktop = settings.fitToDesktop;
        ws.title = settings.title;
        std::string error;
        m.backend = GLRenderBackend::Create(ws, error);
        if (!m.backend) {
            Log::Error("Rendering without a screen: " + error);
            ok = false;
        }
    }
    if (!m.backend) m.backend = std::make_unique<NullRenderBackend>();
    m.app = &app;
    m.last = {};
    m.offscreen = settings.offscreen;
    // Ties the quit listener below to this start. A first Start gives 1; a second one goes through
    // Stop (2) and gets 3, so the first listener, still holding 1, does nothing.
    int generation = ++m.generation;
    if (!m.backend->IsNull()) {
        SyncScreenSize();
        m.hooks.push_back(app.AddHook(FramePhase::FrameStart, SyncScreenSize, -1000));
    }
    m.hooks.push_back(app.AddHook(FramePhase::Render, RenderNow, 0));
    app.AddQuitListener([generation] {
        if (M().generation == generation) Stop();
    });
    return ok;
}

bool Graphics::ShowErrorMessage(const std::string& title, const std::string& text) {
    Module& m = M();
    if (!m.backend || m.backend->IsNull() || m.offscreen) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

void Graphics::Stop() {
    Module& m = M();
    if (!m.backend) return;
    // Must run before the backend is reset, as the pixels are read back through it.
    if (!m.capture.empty()) {
        std::string error;
        m.captureOk = SaveScreenshot(m.capture, error);
        m.captureError = m.captureOk ? std::string() : error;
        // Success is the caller's to report (the executable prints it); a failure is logged too.
        if (!m.captureOk) Log::Error("Screenshot not written: " + error);
        m.capture.clear();
    }
    // Hooks are taken off only while their application is still the current one; otherwise m.app
    // is not dereferenced at all.
    if (m.app && Application::Current() == m.app)
        for (Application::HookId id : m.hooks)
            m.app->RemoveHook(id);
    m.hooks.clear();
    m.app = nullptr;
    m.backend.reset();
    ++m.generation;
}

bool Graphics::IsStarted() {
    return M().backend != nullptr;
}
bool Graphics::IsNull() {
    return !M().backend || M().backend->IsNull();
}
void Graphics::Finish() {
    if (M().backend) M().backend->Finish();
}
const FrameStats& Graphics::LastFrameStats() {
    return M().last;
}

bool Graphics::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    return M().backend && M().backend->ReadPixels(rgba, width, height);
}

bool Graphics::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h)) {
        error = IsNull() ? "nothing is rendered (no screen)" : "no frame has been rendered yet";
        return false;
    }
    return PngFile::Write(file, w, h, pixels.data(), error);
}

void Graphics::CaptureOnStop(std::filesystem::path file) {
    // An empty path means that no capture is pending. The earlier outcome is cleared with each new
    // request.
    M().capture = std::move(file);
    M().captureOk = false;
    M().captureError.clear();
}

bool Graphics::CaptureSucceeded() {
    return M().captureOk;
}

const std::string& Graphics::CaptureError() {
    return M().captureError;
}

}  // namespace Engine
