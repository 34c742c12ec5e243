/*
 * Turns the entries of DebugPanel::List into ImGui widgets each frame and sends edits and presses
 * back to DebugPanel. Draw starts the ImGui frame, BuildWidgets submits the window and its fields,
 * and Render yields the draw data, whose vertex count is kept. The constructor decides the mode:
 * with a window the SDL and OpenGL backends supply input and output, without one Draw takes the
 * pointer from Input and the frame time from Time. Option values are read afresh each frame; only
 * the text being typed is held between frames.
 */
#include "engine/debug/ImGuiDebugPanelDrawer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugPanel.h"
#include "engine/input/Input.h"

namespace Engine {

struct ImGuiDebugPanelDrawer::Impl {
    ImGuiContext* context = nullptr;
    SDL_Window* window = nullptr;
    bool sdlBackend = false;
    bool glBackend = false;
    bool failed = false;  // a window was given but the backends did not start
    int vertices = 0;
    int widgets = 0;

    void BuildWidgets();
};

namespace {
// Keeps a text field's buffer between frames while it is being edited.
struct TextEdit {
    std::string id;
    char buffer[256] = {};
};
// One buffer serves every text field because ImGui has a single active item at a time.
TextEdit& Editing() {
    static TextEdit e;
    return e;
}
}  // namespace

void ImGuiDebugPanelDrawer::Impl::BuildWidgets() {
    widgets = 0;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
    bool open = true;
    // ImGui requires End after every Begin, even when Begin returns false for a collapsed window,
    // so the early exit calls it too.
    if (!ImGui::Begin("Developer options", &open)) {
        ImGui::End();
        if (!open) DebugPanel::SetVisible(false);
        return;
    }
    std::string currentContainer;
    bool sectionOpen = false;
    bool first = true;
    // List returns copies, so a setter or action run inside the loop can change the containers
    // without disturbing this iteration.
    for (const DebugPanelEntry& e : DebugPanel::List()) {
        // Entries arrive grouped by container, so a change of name starts a new header. The first
        // flag covers a container with an empty name, which would otherwise equal the initial
        // currentContainer and get no header.
        if (first || e.container != currentContainer) {
            first = false;
            currentContainer = e.container;
            sectionOpen = ImGui::CollapsingHeader(e.container.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        }
        if (!sectionOpen) continue;
        ++widgets;
        // ImGui shows only what precedes "##" but identifies the widget by the whole label, so
        // Speed in containers Car and Boat stays two separate fields.
        std::string id = e.name + "##" + e.container;
        if (e.readOnly) ImGui::BeginDisabled();
        switch (e.kind) {
            case OptionKind::Int: {
                int v = std::atoi(e.value.c_str());
                // The C++ type of v selects the alternative of OptionValue, so it must match the
                // option's kind for SetValue to accept it.
                if (ImGui::InputInt(id.c_str(), &v)) DebugPanel::SetValue(e.container, e.name, v);
                break;
            }
            case OptionKind::Float: {
                float v = float(std::atof(e.value.c_str()));
                // Only Enter commits the number, so a half-typed value such as "1." is not sent to
                // the setter.
                if (ImGui::InputFloat(id.c_str(), &v, 0.0f, 0.0f, "%.3f",
                                      ImGuiInputTextFlags_EnterReturnsTrue))
                    DebugPanel::SetValue(e.container, e.name, v);
                break;
            }
            case OptionKind::Bool: {
                bool v = e.value == "true";
                if (ImGui::Checkbox(id.c_str(), &v)) DebugPanel::SetValue(e.container, e.name, v);
                break;
            }
            case OptionKind::Text: {
                TextEdit& edit = Editing();
                bool editing = edit.id == id;
                char local[256];
                char* buffer = editing ? edit.buffer : local;
                // A field not being edited is refilled from the option every frame, cut to 255
                // bytes plus the terminator.
                if (!editing) {
                    std::strncpy(local, e.value.c_str(), sizeof local - 1);
                    local[sizeof local - 1] = '\0';
                }
                bool entered =
                    ImGui::InputText(id.c_str(), buffer, 256, ImGuiInputTextFlags_EnterReturnsTrue);
                // The field has just become active, so its text moves to the lasting buffer; local
                // is gone when this frame's loop step ends.
                if (ImGui::IsItemActive() && !editing) {
                    edit.id = id;
                    std::memcpy(edit.buffer, local, sizeof local);
                }
                if (entered) {
                    // The explicit std::string matters: under the original C++17 variant rules a
                    // bare char pointer could select bool.
                    DebugPanel::SetValue(e.container, e.name, std::string(buffer));
                    edit.id.clear();
                } else if (editing && !ImGui::IsItemActive()) {
                    // Focus left without Enter: the typed text is dropped and the field shows the
                    // option's own value again.
                    edit.id.clear();
                }
                break;
            }
            case OptionKind::Action:
                if (ImGui::Button(id.c_str())) DebugPanel::Press(e.container, e.name);
                break;
        }
        if (e.readOnly) ImGui::EndDisabled();
    }
    ImGui::End();
    if (!open) DebugPanel::SetVisible(false);
}

ImGuiDebugPanelDrawer::ImGuiDebugPanelDrawer(void* sdlWindow, void* glContext, const char* glslVersion)
    : _impl(std::make_unique<Impl>()) {
    IMGUI_CHECKVERSION();
    _impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_impl->context);
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    _impl->window = static_cast<SDL_Window*>(sdlWindow);
    // Each backend starts only if the step before it succeeded, and the two flags tell the
    // destructor which ones to shut down.
    _impl->sdlBackend = _impl->window && ImGui_ImplSDL2_InitForOpenGL(_impl->window, glContext);
    _impl->glBackend = _impl->sdlBackend && ImGui_ImplOpenGL3_Init(glslVersion);
    if (!_impl->glBackend) {
        _impl->failed = true;
        Log::Error("DebugPanel: the ImGui backends could not start; the panel is not drawn");
    }
}

ImGuiDebugPanelDrawer::ImGuiDebugPanelDrawer(float width, float height) : _impl(std::make_unique<Impl>()) {
    IMGUI_CHECKVERSION();
    _impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_impl->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the atlas a frame needs
}

ImGuiDebugPanelDrawer::~ImGuiDebugPanelDrawer() {
    // The backends find their data through the current context, so it is selected first and
    // destroyed last.
    ImGui::SetCurrentContext(_impl->context);
    if (_impl->glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (_impl->sdlBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_impl->context);
}

bool ImGuiDebugPanelDrawer::ProcessEvent(const void* platformEvent) {
    const auto* event = static_cast<const SDL_Event*>(platformEvent);
    if (!event || !DebugPanel::IsVisible() || !_impl->sdlBackend) return false;
    ImGui::SetCurrentContext(_impl->context);
    // ImGui sees every event while the panel is visible, even kinds for which the switch below
    // returns false.
    ImGui_ImplSDL2_ProcessEvent(event);
    ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void ImGuiDebugPanelDrawer::Draw() {
    if (_impl->failed) return;
    ImGui::SetCurrentContext(_impl->context);
    ImGuiIO& io = ImGui::GetIO();
    if (_impl->glBackend) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        float dt = Time::UnscaledDeltaTime();
        // ImGui needs a positive time step, so a zero delta is replaced by a sixtieth of a second.
        io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
        // Input's screen has its origin at the lower left, ImGui's at the upper left.
        if (Input::TouchCount() > 0) {
            Touch t = Input::GetTouch(0);
            // On a display 600 high a touch at y 100 becomes 500. An ended touch still updates the
            // position, so the button is released where the finger lifted.
            io.MousePos = ImVec2(t.position.x, io.DisplaySize.y - t.position.y);
            io.MouseDown[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        } else {
            io.MouseDown[0] = false;
        }
    }
    ImGui::NewFrame();
    _impl->BuildWidgets();
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    _impl->vertices = data ? data->TotalVtxCount : 0;
    if (_impl->glBackend && data) ImGui_ImplOpenGL3_RenderDrawData(data);
}

int ImGuiDebugPanelDrawer::LastVertexCount() const {
    return _impl->vertices;
}
int ImGuiDebugPanelDrawer::LastWidgetCount() const {
    return _impl->widgets;
}

}  // namespace Engine
