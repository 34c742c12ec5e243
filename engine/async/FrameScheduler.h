#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/async/FrameNode.h"

namespace Engine {

class Application;

// Ticks FrameNodes at their points of the running application's frame (see FrameList), in the
// order they were scheduled. There is one per Application, made on first use; it goes when the
// application shuts down (its nodes are aborted then: waits resume with a cancellation, routines
// stop, timers end) or when another application has become current.
//
// Hooks it adds to the Application, all at order 0: Resume, Update, LateUpdate, PostPhysicsStep
// and Tween. Nodes added during a walk are not ticked in that walk.
class FrameScheduler {
public:
    // The running application's scheduler; nullptr without an application or once it is shutting down.
    static FrameScheduler* Current();
    ~FrameScheduler();

    // Frame count for the per-frame lists, physics steps run so far for PhysicsStep.
    int64_t Stamp(FrameList list) const;
    size_t ScheduledCount(FrameList list) const;

private:
    friend class FrameNode;
    explicit FrameScheduler(Application& app);
    void Add(FrameNode& node, FrameList list);
    void Remove(FrameNode& node);
    void Walk(FrameList list);
    void Compact(FrameList list);
    void AbortAll();
    static void Drop();

    struct Slots {
        std::vector<FrameNode*> nodes;
        size_t holes = 0;
        int walking = 0;
    };
    Application* _app;
    int _hooks[5] = {};
    Slots _lists[size_t(FrameList::Count)];
    int64_t _physicsSteps = 0;
    bool _aborting = false;
};

}  // namespace Engine
