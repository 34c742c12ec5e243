#pragma once

namespace Engine {

// Points of the frame at which engine modules run their work, in frame order. Physics-step
// phases run 0..n times a frame (once per fixed step). See Application for the whole order.
enum class FramePhase {
    FrameStart,       // pending scene loads complete
    Input,            // platform events, touches
    FixedUpdate,      // per physics step, after the behaviours' FixedUpdate
    PhysicsSimulate,  // per physics step: the simulation
    PhysicsEvents,    // per physics step: trigger and contact events
    PostPhysicsStep,  // per physics step: routines that wait for a physics step
    Update,           // after the behaviours' Update: every-frame streams, pointer events
    Resume,           // tasks and routines resume (next frame, elapsed delays, real-time timers)
    Tween,            // tweens advance
    Animation,        // animation controllers are evaluated
    LateUpdate,       // after the behaviours' LateUpdate: after-all-updates streams
    Render,
    EndOfFrame,  // after destroys took effect
    Count
};

}  // namespace Engine
