/*
 * Translates SDL events into Input's queue calls, Screen size changes and a quit request. Poll
 * drains the SDL queue, offers each event to the debug panel and then dispatches what the panel
 * leaves. Positions are converted to screen pixels with a lower left origin before they are
 * queued. A static PumpState carries the finger ids and the left button's state from one Poll to
 * the next, which lets later motion and releases be matched to the press that began them.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/IDebugPanelDrawer.h"
#include "engine/input/Input.h"

namespace Engine {

namespace {

struct PumpState {
    std::unordered_map<SDL_FingerID, int> fingerIds;
    int nextFingerId = 1;
    // True from a queued press of finger 0 until its release, a focus loss or Forget.
    bool mouseDown = false;
};
PumpState& P() {
    // Built on first use and afterwards only assigned in place, so a reference to it stays valid
    // across Forget.
    static PumpState state;
    return state;
}

// Screen fingers get small ids, reused once free; 0 is the mouse.
int FingerId(SDL_FingerID id, bool allocate) {
    auto& map = P().fingerIds;
    if (auto it = map.find(id); it != map.end()) return it->second;
    // A motion or release can arrive for a finger with no id, because the panel kept its press or
    // a focus loss cleared the map. The caller drops the event on -1.
    if (!allocate) return -1;
    // Takes the lowest free number: with 1 and 3 in use, the next finger gets 2.
    int small = 1;
    while (std::any_of(map.begin(), map.end(), [&](const auto& kv) { return kv.second == small; }))
        ++small;
    map[id] = small;
    return small;
}

void UpdateScreenSize(SDL_Window* window) {
    if (!window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // Falls back to the window size when no usable drawable size is reported.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
    Screen::SetSize(w, h);
}

// Window coordinates (points, origin top left) to screen pixels (origin lower left).
Vector2 WindowToScreen(Uint32 windowId, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // The scale stays 1 when the window is gone or a size is zero, which also avoids dividing by
    // zero.
    float sx = 1.0f, sy = 1.0f;
    if (window) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            sx = float(dw) / float(ww);
            sy = float(dh) / float(wh);
        }
    }
    // The half aims at the middle of the pixel, and the subtraction flips the y axis. With a
    // 400x300 window, an 800x600 drawable and a Screen height of 600, the point (10, 20) becomes
    // (21, 559).
    return {(float(x) + 0.5f) * sx, float(Screen::Height()) - (float(y) + 0.5f) * sy};
}

// Letters, digits and F1 to F12 are mapped by their offset from the first of the run, so KeyCode
// must list each run without gaps and in the same order: SDLK_c is 2 past SDLK_a and gives
// KeyCode::A + 2. A key not handled here gives None, which Poll does not queue.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + int(k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + int(k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // Keypad Enter reads as the same key as Return, so the game cannot tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

KeyCode MouseKey(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT:
            return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE:
            return KeyCode::Mouse2;
        default:
            // Extra buttons have no KeyCode, and Poll queues nothing for them.
            return KeyCode::None;
    }
}

// The debug panel sees every event first. A press it wants (over the panel, or typing into it)
// is kept from the game; releases and motion always go on, so nothing stays held. F1 always goes
// on: it is what closes the panel.
bool PanelTakes(const SDL_Event& e) {
    IDebugPanelDrawer* panel = DebugPanel::Drawer();
    // Without a drawer, or when the panel has no use for the event, the game gets it whatever its
    // type.
    if (!panel || !panel->ProcessEvent(&e)) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_TEXTINPUT:
            return true;
        case SDL_KEYDOWN:
            return e.key.keysym.sym != SDLK_F1;
        default:
            return false;
    }
}

}  // namespace

void SdlEventPump::Forget() {
    P() = PumpState{};
}

void SdlEventPump::Poll() {
    // Headless runs have no video subsystem, so there are no events to pump.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    PumpState& p = P();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (PanelTakes(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                // Quit does not leave the loop; the events behind it are still drained.
                if (Application* app = Application::Current()) app->Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize(SDL_GetWindowFromID(e.window.windowID));
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        // The last position is kept and only the presence changes.
                        Input::QueueMouse(Input::MousePosition(), false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Nothing held survives losing the window: end every finger and key.
                        for (const Touch& t : Input::Touches())
                            Input::QueueCancel(t.fingerId);
                        // Only keys that Input reports as held get an up event.
                        for (int k = 1; k < int(KeyCode::Count); ++k)
                            if (Input::GetKey(KeyCode(k))) Input::QueueKey(KeyCode(k), false);
                        // A finger still on the glass now has no id, so its later motion and
                        // release are dropped until it presses again.
                        p.fingerIds.clear();
                        // Stops later motion from dragging finger 0 and the late button release
                        // from ending it a second time.
                        p.mouseDown = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
                {
                    Vector2 pos = WindowToScreen(e.motion.windowID, e.motion.x, e.motion.y);
                    Input::QueueMouse(pos, true);
                    // Hovering updates the pointer only; finger 0 moves just while the left
                    // button's press is active.
                    if (p.mouseDown) Input::QueueMove(0, pos);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                KeyCode key = MouseKey(e.button.button);
                // The left, right and middle buttons are all reported as keys, but only the left
                // one goes on to act as a finger.
                if (key != KeyCode::None) Input::QueueKey(key, down);
                if (e.button.button != SDL_BUTTON_LEFT) break;
                Vector2 pos = WindowToScreen(e.button.windowID, e.button.x, e.button.y);
                Input::QueueMouse(pos, true);
                // Checking mouseDown pairs each press with one release: if the panel kept the
                // press, the release that still arrives does not end a touch that never began.
                if (down && !p.mouseDown) {
                    Input::QueuePress(0, pos);
                    p.mouseDown = true;
                } else if (!down && p.mouseDown) {
                    // QueueRelease carries no position, so the move comes first to let the touch
                    // end where the button was let go.
                    Input::QueueMove(0, pos);
                    Input::QueueRelease(0);
                    p.mouseDown = false;
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
                // SDL gives finger positions as fractions of the window from its top left: (0.25,
                // 0.25) on an 800x600 screen becomes (200, 450).
                Vector2 pos{e.tfinger.x * float(Screen::Width()),
                            (1.0f - e.tfinger.y) * float(Screen::Height())};
                // Only a press may hand out a new id.
                int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) {
                    Input::QueuePress(id, pos);
                } else if (e.type == SDL_FINGERMOTION) {
                    Input::QueueMove(id, pos);
                } else {
                    Input::QueueMove(id, pos);
                    Input::QueueRelease(id);
                    // Frees the small number for the next finger, so it must come after the
                    // release has been queued with it.
                    p.fingerIds.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The system's auto-repeat is ignored, so holding a key queues a single down.
                if (e.key.repeat) break;
                KeyCode key = MapKey(e.key.keysym.sym);
                if (key != KeyCode::None) Input::QueueKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace Engine
