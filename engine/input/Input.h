#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace Engine {

class ScriptedTouches;

// Touches, keys and the mouse, as fixed for the current frame. At the Input phase of every frame
// the platform events (SDL, when its video subsystem runs) and the scripted actions due are
// applied, and the frame's touch list is built; nothing changes until the next Input phase.
//
// Phases: a touch reads Began in exactly one frame, then Moved or Stationary, then Ended (or
// Canceled) in exactly one frame, after which it is gone. A press and release within one frame
// reads Began in that frame and Ended in the next; the same holds for a key's down and up.
// With multi-touch off (Application::SetMultiTouchEnabled) only the first finger down is
// reported; fingers pressed while it is down are ignored until they lift.
//
// The module hooks itself into the running Application when first used; Install() does it
// explicitly (do it at start-up so the window's events are pumped even before any query).
class Input {
public:
    static void Install();

    static int TouchCount();
    // The touch at `index` in 0..TouchCount()-1 (oldest finger first); a default touch otherwise.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    // The touch of `fingerId` this frame, or nullptr.
    static const Touch* FindTouch(int fingerId);

    static bool GetKey(KeyCode key);      // held this frame
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // Any key, mouse button or touch held this frame / gone down this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The mouse pointer in screen pixels, and whether one is over the window (never headless).
    static Vector2 MousePosition();
    static bool MousePresent();

    // Number of Input phases run so far by the current application.
    static long long InputFrame();

    // The scripted source (tests, autoplay).
    static ScriptedTouches& Script();

    // Platform side: events queued for the next Input phase, applied in order.
    static void QueuePress(int fingerId, Vector2 position);
    static void QueueMove(int fingerId, Vector2 position);
    static void QueueRelease(int fingerId);
    static void QueueCancel(int fingerId);
    static void QueueKey(KeyCode key, bool down);
    static void QueueMouse(Vector2 position, bool present);
    // Forgets every touch, key and queued event (focus loss, tests).
    static void Reset();

private:
    static void RunInputPhase();
};

}  // namespace Engine
