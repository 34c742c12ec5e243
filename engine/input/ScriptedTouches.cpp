/*
 * Turns scripted calls into a frame-sorted list of touch and key actions and later replays them
 * through Input's queue functions. The builders end in Add, which changes a frame relative to now
 * into an absolute Input phase number. Deliver takes the due actions off the front of the list, so
 * it relies on the order Add keeps.
 */
#include "engine/input/ScriptedTouches.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace Engine {

ScriptedTouches& ScriptedTouches::Add(int frame, Kind kind, int fingerId, Vector2 position, KeyCode key) {
    // With 10 phases run, frame 0 becomes 11 and frame 2 becomes 13; a negative frame counts as 0.
    long long at = Input::InputFrame() + 1 + std::max(frame, 0);
    // Keep the list sorted by frame, stable within a frame.
    auto it = std::upper_bound(_actions.begin(), _actions.end(), at,
                               [](long long f, const Action& a) { return f < a.frame; });
    _actions.insert(it, Action{at, kind, fingerId, position, key});
    return *this;
}

ScriptedTouches& ScriptedTouches::Press(int frame, int fingerId, Vector2 position) {
    return Add(frame, Kind::Press, fingerId, position, KeyCode::None);
}
ScriptedTouches& ScriptedTouches::Move(int frame, int fingerId, Vector2 position) {
    return Add(frame, Kind::Move, fingerId, position, KeyCode::None);
}
ScriptedTouches& ScriptedTouches::Release(int frame, int fingerId) {
    // The position is only a filler: Deliver passes just the finger id for this kind.
    return Add(frame, Kind::Release, fingerId, {0, 0}, KeyCode::None);
}
ScriptedTouches& ScriptedTouches::Cancel(int frame, int fingerId) {
    return Add(frame, Kind::Cancel, fingerId, {0, 0}, KeyCode::None);
}
ScriptedTouches& ScriptedTouches::Tap(int frame, int fingerId, Vector2 position, int holdFrames) {
    Press(frame, fingerId, position);
    // A hold of 0 or less is raised to 1, so Tap at frame 5 with hold 0 releases at frame 6.
    return Release(frame + std::max(holdFrames, 1), fingerId);
}
ScriptedTouches& ScriptedTouches::Drag(int frame, int fingerId, Vector2 from, Vector2 to, int steps) {
    // At least one step also keeps the division below from being by zero. From x 0 to 100 in 4
    // steps at frame 10, the moves reach 25, 50, 75 and 100 at frames 11 to 14, and the release
    // comes at 15.
    steps = std::max(steps, 1);
    Press(frame, fingerId, from);
    for (int i = 1; i <= steps; ++i)
        Move(frame + i, fingerId, from + (to - from) * (float(i) / float(steps)));
    return Release(frame + steps + 1, fingerId);
}
ScriptedTouches& ScriptedTouches::KeyDown(int frame, KeyCode key) {
    return Add(frame, Kind::KeyDown, 0, {0, 0}, key);
}
ScriptedTouches& ScriptedTouches::KeyUp(int frame, KeyCode key) {
    return Add(frame, Kind::KeyUp, 0, {0, 0}, key);
}
ScriptedTouches& ScriptedTouches::KeyPress(int frame, KeyCode key) {
    KeyDown(frame, key);
    return KeyUp(frame + 1, key);
}

void ScriptedTouches::Deliver(long long now) {
    size_t n = 0;
    // The list is sorted, so the due actions form a prefix; the test also picks up actions whose
    // frame has already passed.
    while (n < _actions.size() && _actions[n].frame <= now)
        ++n;
    // The due actions leave the list before they are queued, so the loop below does not depend on
    // _actions.
    std::vector<Action> due(_actions.begin(), _actions.begin() + std::ptrdiff_t(n));
    _actions.erase(_actions.begin(), _actions.begin() + std::ptrdiff_t(n));
    for (const Action& a : due) {
        switch (a.kind) {
            case Kind::Press:
                Input::QueuePress(a.fingerId, a.position);
                break;
            case Kind::Move:
                Input::QueueMove(a.fingerId, a.position);
                break;
            case Kind::Release:
                Input::QueueRelease(a.fingerId);
                break;
            case Kind::Cancel:
                Input::QueueCancel(a.fingerId);
                break;
            case Kind::KeyDown:
                Input::QueueKey(a.key, true);
                break;
            case Kind::KeyUp:
                Input::QueueKey(a.key, false);
                break;
        }
    }
}

}  // namespace Engine
