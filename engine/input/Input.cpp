/*
 * Collects queued touch, key and mouse events and turns them once per frame into a fixed snapshot
 * that the queries read. The Queue methods only append; RunInputPhase, hooked into the application
 * by Install, takes the queue, updates fingers and keys, and rebuilts the touch list. An event
 * that would hide an earlier change of the same finger or key within one frame is carried to the
 * next, so short taps are still seen. All state sits in one static InputState, which starts over
 * when a new Application becomes current.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/core/Application.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/input/SdlEventPump.h"

namespace Engine {

namespace {

enum class EventKind { Press, Move, Release, Cancel, Key, Mouse };
struct Event {
    EventKind kind;
    int fingerId = 0;
    Vector2 position{0, 0};
    KeyCode key = KeyCode::None;
    bool flag = false;  // key down / mouse present
};

// A finger lives from its press until the start of the phase after its end, so Ended or Canceled
// can be reported for one frame.
struct Finger {
    int id = 0;
    Vector2 position{0, 0};
    Vector2 lastFramePosition{0, 0};
    long long beganFrame = 0;
    bool ended = false;
    bool canceled = false;
    bool suppressed = false;  // hidden by the multi-touch switch for its whole life
};

constexpr size_t KEY_COUNT = size_t(KeyCode::Count);

struct InputState {
    std::weak_ptr<int> installedToken;
    Application* installedApp = nullptr;
    long long frame = 0;
    // Waits for the next RunInputPhase and also holds the events carried over from the last one.
    std::vector<Event> queue;
    std::vector<Finger> fingers;  // in press order
    std::set<int> ignored;        // fingers dropped by the multi-touch switch
    std::vector<Touch> touches;
    bool held[KEY_COUNT] = {};
    // Number of the input frame in which the key last went down. Zero means not yet, because the
    // first phase already runs as frame 1.
    long long downFrame[KEY_COUNT] = {};
    long long upFrame[KEY_COUNT] = {};
    bool anyDown = false;
    Vector2 mousePosition{0, 0};
    bool mousePresent = false;
    ScriptedTouches script;

    // Leaves the installation fields, the last mouse position and the script alone; Install clears
    // the script itself.
    void Clear() {
        queue.clear();
        fingers.clear();
        ignored.clear();
        touches.clear();
        std::fill(std::begin(held), std::end(held), false);
        std::fill(std::begin(downFrame), std::end(downFrame), 0);
        std::fill(std::begin(upFrame), std::end(upFrame), 0);
        anyDown = false;
        mousePresent = false;
        frame = 0;
    }
};

InputState& S() {
    static InputState state;
    return state;
}

Finger* FindFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id) return &f;
    return nullptr;
}

void EnsureInstalled() {
    // Queries and Queue calls come through here, so the first use under a new application hooks
    // the phase and drops the old state.
    Input::Install();
}

}  // namespace

void Input::Install() {
    InputState& s = S();
    Application* app = Application::Current();
    if (!app) return;
    // Makes repeated calls cheap and keeps the hook from being added twice to the same
    // application.
    if (s.installedApp == app && !s.installedToken.expired()) return;
    // A new application: start from nothing. The token lives in the hook, so it expires with the
    // application that holds it even if a later one reuses the address.
    s.Clear();
    s.script.Clear();
    SdlEventPump::Forget();
    auto token = std::make_shared<int>(0);
    s.installedToken = token;
    s.installedApp = app;
    app->AddHook(
        FramePhase::Input, [token] { Input::RunInputPhase(); }, -100);
}

void Input::RunInputPhase() {
    InputState& s = S();
    ++s.frame;
    const long long now = s.frame;

    // Touches reported as ended last frame are gone now.
    s.fingers.erase(
        std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.ended; }),
        s.fingers.end());

    // Both sources run before the queue is taken, so whatever they queue is handled in this same
    // frame.
    SdlEventPump::Poll();
    s.script.Deliver(now);

    std::vector<Event> events = std::move(s.queue);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    s.queue.clear();
    std::vector<Event> carried;
    // Once one event of a finger or key is carried, its later events must follow it to keep their
    // order; others proceed. A double tap arriving at once in frame 10 gives Began in 10, Ended in
    // 11 and the second Began in 12.
    std::set<int> blockedFingers;
    std::set<KeyCode> blockedKeys;
    Application* app = Application::Current();
    const bool multiTouch = !app || app->IsMultiTouchEnabled();

    for (const Event& e : events) {
        switch (e.kind) {
            case EventKind::Press:
            case EventKind::Move:
            case EventKind::Release:
            case EventKind::Cancel: {
                if (blockedFingers.count(e.fingerId)) {
                    carried.push_back(e);
                    break;
                }
                // A dropped finger stays dropped until its own release or cancel, even if
                // multi-touch is switched on meanwhile.
                if (s.ignored.count(e.fingerId)) {
                    if (e.kind == EventKind::Release || e.kind == EventKind::Cancel)
                        s.ignored.erase(e.fingerId);
                    break;
                }
                Finger* f = FindFinger(e.fingerId);
                if (e.kind == EventKind::Press) {
                    if (f && f->ended) {  // pressed again before its end was reported
                        blockedFingers.insert(e.fingerId);
                        carried.push_back(e);
                    } else if (f) {
                        // A repeated press of a finger already down only moves it; it does not
                        // begin again.
                        f->position = e.position;
                    } else {
                        bool othersDown = std::any_of(s.fingers.begin(), s.fingers.end(),
                                                      [](const Finger& g) { return !g.suppressed; });
                        if (!multiTouch && othersDown) {
                            s.ignored.insert(e.fingerId);
                        } else {
                            Finger n;
                            n.id = e.fingerId;
                            // Equal positions make the first delta count from where the finger
                            // landed.
                            n.position = n.lastFramePosition = e.position;
                            n.beganFrame = now;
                            s.fingers.push_back(n);
                        }
                    }
                } else if (!f || f->ended) {
                    // Events of an unknown finger are dropped, while those following an end in
                    // this frame wait for the next.
                    if (f) {
                        blockedFingers.insert(e.fingerId);
                        carried.push_back(e);
                    }
                } else if (e.kind == EventKind::Move) {
                    // Several moves in one frame collapse into the last position, and the delta
                    // then covers the whole way.
                    f->position = e.position;
                } else if (f->beganFrame == now) {
                    // Let the press be seen for a whole frame first.
                    blockedFingers.insert(e.fingerId);
                    carried.push_back(e);
                } else {
                    f->ended = true;
                    f->canceled = e.kind == EventKind::Cancel;
                }
                break;
            }
            case EventKind::Key: {
                size_t k = size_t(e.key);
                if (k == 0 || k >= KEY_COUNT) break;
                if (blockedKeys.count(e.key)) {
                    // Same waiting rule as for fingers: with down and up both queued in frame 20,
                    // downFrame becomes 20 and upFrame 21.
                    carried.push_back(e);
                } else if (e.flag && !s.held[k]) {
                    if (s.upFrame[k] == now) {
                        blockedKeys.insert(e.key);
                        carried.push_back(e);
                    } else {
                        s.held[k] = true;
                        s.downFrame[k] = now;
                    }
                } else if (!e.flag && s.held[k]) {
                    if (s.downFrame[k] == now) {
                        blockedKeys.insert(e.key);
                        carried.push_back(e);
                    } else {
                        s.held[k] = false;
                        s.upFrame[k] = now;
                    }
                }
                break;
            }
            case EventKind::Mouse:
                s.mousePosition = e.position;
                s.mousePresent = e.flag;
                break;
        }
    }
    // Events that must wait go first in the next frame's queue, ahead of anything newer.
    carried.insert(carried.end(), s.queue.begin(), s.queue.end());
    s.queue = std::move(carried);

    s.touches.clear();
    bool reported = false;
    for (Finger& f : s.fingers) {
        if (f.suppressed) continue;
        // If multi-touch is switched off with several fingers down, the earliest one still
        // reported goes on and the rest are hidden for good, without an Ended phase.
        if (!multiTouch && reported) {
            f.suppressed = true;
            continue;
        }
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.beganFrame == now) {
            t.phase = TouchPhase::Began;
        } else {
            // From (10, 10) to (14, 10) the delta is (4, 0) and the phase Moved; an end takes
            // precedence over movement but keeps its delta.
            t.deltaPosition = f.position - f.lastFramePosition;
            if (f.ended)
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else
                t.phase = t.deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Must follow the delta above, which needs the previous frame's position.
        f.lastFramePosition = f.position;
        s.touches.push_back(t);
        reported = true;
    }
    // Suppressed fingers leave with their end like any other.
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                   [](const Finger& f) { return f.suppressed && f.ended; }),
                    s.fingers.end());

    // Computed once here so that the answer stays the same for the whole frame. Mouse buttons
    // count too, being stored as keys.
    s.anyDown = false;
    for (size_t k = 1; k < KEY_COUNT; ++k)
        if (s.downFrame[k] == now) s.anyDown = true;
    for (const Touch& t : s.touches)
        if (t.phase == TouchPhase::Began) s.anyDown = true;
}

int Input::TouchCount() {
    EnsureInstalled();
    return int(S().touches.size());
}

Touch Input::GetTouch(int index) {
    EnsureInstalled();
    const auto& touches = S().touches;
    if (index < 0 || size_t(index) >= touches.size()) return Touch{};
    return touches[size_t(index)];
}

// The reference shows the live list, which the next input phase rebuilds; copy it to keep a
// frame's touches.
const std::vector<Touch>& Input::Touches() {
    EnsureInstalled();
    return S().touches;
}

// The pointer is valid only until the touch list is next rebuilt or cleared.
const Touch* Input::FindTouch(int fingerId) {
    EnsureInstalled();
    for (const Touch& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::GetKey(KeyCode key) {
    EnsureInstalled();
    size_t k = size_t(key);
    // Index 0 needs no check of its own, since the input phase never sets held[0].
    return k < KEY_COUNT && S().held[k];
}

bool Input::GetKeyDown(KeyCode key) {
    EnsureInstalled();
    size_t k = size_t(key);
    // Before the first phase both frame and downFrame are 0 and would compare equal, so frame > 0
    // keeps every key from appearing pressed.
    return k > 0 && k < KEY_COUNT && S().frame > 0 && S().downFrame[k] == S().frame;
}

bool Input::GetKeyUp(KeyCode key) {
    EnsureInstalled();
    size_t k = size_t(key);
    return k > 0 && k < KEY_COUNT && S().frame > 0 && S().upFrame[k] == S().frame;
}

bool Input::AnyKey() {
    EnsureInstalled();
    const InputState& s = S();
    for (size_t k = 1; k < KEY_COUNT; ++k)
        if (s.held[k]) return true;
    // A touch in its last frame no longer counts as held.
    for (const Touch& t : s.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

bool Input::AnyKeyDown() {
    EnsureInstalled();
    return S().anyDown;
}

// Mouse buttons share the key arrays, which gives them the same held, down and up handling as the
// keyboard.
static KeyCode MouseKey(int button) {
    return button == 0   ? KeyCode::Mouse0
           : button == 1 ? KeyCode::Mouse1
           : button == 2 ? KeyCode::Mouse2
                         : KeyCode::None;
}
bool Input::GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}

Vector2 Input::MousePosition() {
    EnsureInstalled();
    return S().mousePosition;
}
bool Input::MousePresent() {
    EnsureInstalled();
    return S().mousePresent;
}

long long Input::InputFrame() {
    EnsureInstalled();
    return S().frame;
}

ScriptedTouches& Input::Script() {
    EnsureInstalled();
    return S().script;
}

void Input::QueuePress(int fingerId, Vector2 position) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Press, fingerId, position});
}
void Input::QueueMove(int fingerId, Vector2 position) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Move, fingerId, position});
}
// Carries no position: the finger ends at the last one it was given.
void Input::QueueRelease(int fingerId) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Release, fingerId});
}
void Input::QueueCancel(int fingerId) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Cancel, fingerId});
}
void Input::QueueKey(KeyCode key, bool down) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Key, 0, {0, 0}, key, down});
}
void Input::QueueMouse(Vector2 position, bool present) {
    EnsureInstalled();
    S().queue.push_back({EventKind::Mouse, 0, position, KeyCode::None, present});
}

void Input::Reset() {
    InputState& s = S();
    // The counter survives the reset, so frame numbers keep rising. The cleared downFrame and
    // upFrame entries are 0 and cannot match a later frame.
    long long frame = s.frame;
    s.Clear();
    s.frame = frame;
    SdlEventPump::Forget();
}

}  // namespace Engine
