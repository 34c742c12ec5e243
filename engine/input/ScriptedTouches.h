#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/KeyCode.h"

namespace Engine {

// A timetable of touches and keys for tests and the autoplay player. Frames count Input phases
// from now: frame 0 is the next frame's Input phase, frame 1 the one after, and so on. Actions of
// one frame are delivered in the order they were added. Reach it through Input::Script().
class ScriptedTouches {
public:
    ScriptedTouches& Press(int frame, int fingerId, Vector2 position);
    ScriptedTouches& Move(int frame, int fingerId, Vector2 position);
    ScriptedTouches& Release(int frame, int fingerId);
    ScriptedTouches& Cancel(int frame, int fingerId);
    // Press at `frame`, release `holdFrames` frames later (at least one).
    ScriptedTouches& Tap(int frame, int fingerId, Vector2 position, int holdFrames = 1);
    // Press at `from` at `frame`, then `steps` moves in a straight line ending at `to` (one a frame),
    // then the release on the frame after the last move.
    ScriptedTouches& Drag(int frame, int fingerId, Vector2 from, Vector2 to, int steps);
    ScriptedTouches& KeyDown(int frame, KeyCode key);
    ScriptedTouches& KeyUp(int frame, KeyCode key);
    // Down at `frame`, up on the next frame.
    ScriptedTouches& KeyPress(int frame, KeyCode key);

    void Clear() { _actions.clear(); }
    bool IsDone() const { return _actions.empty(); }
    size_t PendingCount() const { return _actions.size(); }

private:
    friend class Input;
    enum class Kind { Press, Move, Release, Cancel, KeyDown, KeyUp };
    struct Action {
        long long frame;
        Kind kind;
        int fingerId;
        Vector2 position;
        KeyCode key;
    };
    ScriptedTouches& Add(int frame, Kind kind, int fingerId, Vector2 position, KeyCode key);
    // Input's side: hands over the actions due at input frame `now`.
    void Deliver(long long now);

    std::vector<Action> _actions;
};

}  // namespace Engine
