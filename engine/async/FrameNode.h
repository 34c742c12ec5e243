#pragma once

#include <cstdint>

namespace Engine {

class FrameScheduler;

// The points of the frame at which FrameScheduler ticks its nodes.
enum class FrameList {
    Resume,       // once per frame: task waits, timers, frame-time routines
    Update,       // once per frame: every-frame streams
    LateUpdate,   // once per frame: after-all-updates streams
    PhysicsStep,  // after every physics step: physics-step routines
    Tween,        // once per frame: tweens
    Count
};

// Something the FrameScheduler ticks at one point of the frame until it is unscheduled. The
// scheduler keeps a pointer only: the owner (an awaiter inside a coroutine frame, a timer's
// state) keeps the node alive while scheduled and its destructor unschedules it.
//
// A node scheduled in frame N (or physics step K) is first ticked in frame N+1 (step K+1).
// A node may unschedule itself, or others, from Tick; the scheduler never touches a node after
// calling its Tick or OnAbort, so Tick may end with the node's destruction.
class FrameNode {
public:
    FrameNode() = default;
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    virtual ~FrameNode();

    bool IsScheduled() const { return _scheduler != nullptr; }
    // Schedules on the running application's scheduler; false when none can be had (no
    // application, or it is shutting down). Rescheduling moves the node and restarts its stamp.
    bool Schedule(FrameList list);
    void Unschedule();

protected:
    virtual void Tick() = 0;
    // The application is shutting down; the node is already unscheduled.
    virtual void OnAbort() {}

private:
    friend class FrameScheduler;
    FrameScheduler* _scheduler = nullptr;
    FrameList _list = FrameList::Resume;
    uint32_t _slot = 0;
    int64_t _stamp = 0;
};

}  // namespace Engine
