#pragma once

namespace Engine {

class Collider;

// Implemented by behaviours that want trigger events. The physics world finds handlers with
// dynamic_cast among the active and enabled behaviours of the collider's object and, when the
// collider belongs to a rigid body on another object, of that body's object. Events of one
// physics step are delivered in its PhysicsEvents phase: enter once when a pair of colliders
// starts touching (at least one of them a trigger), stay on every later step while they touch,
// exit once when they stop. A collider that leaves the world (disabled, deactivated, destroyed)
// ends its pairs without an exit event; entering again later gives a new enter.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace Engine
