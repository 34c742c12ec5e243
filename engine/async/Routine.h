#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {
class RoutineEntry;
struct ParallelState;
struct ParallelStart;
}  // namespace Detail

// How a running routine is stepped (see RoutineRunner).
enum class RoutineTime {
    Frame,                // once per frame, in the Resume phase; frozen while the time scale is 0
    UnscaledFrame,        // once per frame, whatever the time scale
    PhysicsStep,          // after every physics step (PostPhysicsStep)
    UnscaledPhysicsStep,  // the same; reads the unscaled step time (no steps run at time scale 0)
};

// What a routine may co_await: the next step (next frame, or next physics step for the
// physics-step kinds); after the next physics step; seconds of real time (at least one step);
// another routine, which then runs at once and the caller continues when it has finished, in
// the same step; or Routines::Parallel.
struct WaitNextStep {};
struct WaitPhysicsStep {};
struct WaitRealtime {
    double seconds;
};

// A frame-stepped coroutine: `Routine Blink() { ...; co_await WaitNextStep{}; ... }`. It is lazy:
// nothing runs until RoutineRunner starts it (or a running routine awaits it). A failure ends
// it (and the routines awaiting it, unless they catch it). Owns its frame; move-only.
class Routine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Owns the awaited child's frame until the caller has continued.
    struct NestedAwaiter {
        Handle child;
        explicit NestedAwaiter(Handle h) : child(h) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, nullptr)) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    struct StepAwaiter {
        int kind;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    struct ParallelAwaiter {
        std::shared_ptr<Detail::ParallelState> state;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume();
        ~ParallelAwaiter();
    };

    class promise_type {
    public:
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                if (auto parent = h.promise()._parent) return parent;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { _exception = std::current_exception(); }

        StepAwaiter await_transform(WaitNextStep) { return {0, 0.0}; }
        StepAwaiter await_transform(WaitPhysicsStep) { return {1, 0.0}; }
        StepAwaiter await_transform(WaitRealtime w) { return {2, w.seconds}; }
        NestedAwaiter await_transform(Routine&& child) { return NestedAwaiter(child.Release()); }
        NestedAwaiter await_transform(Routine& child) { return NestedAwaiter(child.Release()); }
        ParallelAwaiter await_transform(Detail::ParallelStart& p);

    private:
        friend class Routine;
        friend class Detail::RoutineEntry;
        Detail::RoutineEntry* _entry = nullptr;
        Handle _parent;
        std::exception_ptr _exception;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsValid() const { return bool(_handle); }
    bool IsDone() const { return _handle && _handle.done(); }

private:
    friend class Detail::RoutineEntry;
    explicit Routine(Handle h) : _handle(h) {}
    Handle Release() { return std::exchange(_handle, nullptr); }
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = nullptr;
    }
    Handle _handle;
};

namespace Detail {
struct ParallelStart {
    std::vector<Routine> routines;
};
}  // namespace Detail

}  // namespace Engine
