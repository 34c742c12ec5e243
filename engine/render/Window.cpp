#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

namespace {
// Room left for the window's frame and title bar, which the usable area does not count.
constexpr float DESKTOP_SHARE = 0.92f;

void FitToDesktop(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float scale = std::min({1.0f, DESKTOP_SHARE * float(usable.w) / float(width),
                                  DESKTOP_SHARE * float(usable.h) / float(height)});
    if (scale >= 1.0f) return;
    width = std::max(1, int(float(width) * scale));
    height = std::max(1, int(float(height) * scale));
}
}  // namespace

std::unique_ptr<Window> Window::Create(const Settings& settings, std::string& error) {
    // SDL video stays up once started, for the rest of the process: shutting it down unloads the
    // GL driver, and a driver loaded and unloaded for every window (tests make many) leaks and
    // loses the memory checker's view of its allocations.
    static bool videoStarted = false;
    if (!videoStarted && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return nullptr;
    }
    if (!videoStarted) {
        // Holding the GL library keeps SDL from unloading it with the last window.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = std::string("no OpenGL library: ") + SDL_GetError();
            return nullptr;
        }
        videoStarted = true;
    }
    int width = settings.width;
    int height = settings.height;
    if (settings.fitToDesktop && !settings.offscreen) FitToDesktop(width, height);
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->_window) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, static_cast<SDL_GLContext>(w->_context));
    SDL_GL_SetSwapInterval(settings.vsync && !settings.offscreen ? 1 : 0);
    return w;
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(_window, &width, &height);
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace Engine
