#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "engine/async/CancellationToken.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"

namespace Engine {

class Object;

// Names one started routine. Stop() ends it before its next step (a routine that stops itself
// ends when its current step returns); its frame, and the frames of routines it awaits, are
// destroyed then. Copies name the same routine; a handle does not keep it running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    void Stop() const;
    bool IsRunning() const;

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineEntry> entry) : _entry(std::move(entry)) {}
    std::weak_ptr<Detail::RoutineEntry> _entry;
};

// Runs routines on the running application's frames. Start runs the first step at once (inside
// the call), then one step per frame or physics step as the RoutineTime says (see Routine.h).
// Routines outlive the code that started them: the enabled state of a behaviour does not matter.
// A routine bound to an owner stops before its next step once the owner is destroyed (it is not
// paused when the owner's object is deactivated). An unhandled failure is logged as an error and
// ends that routine. When the application shuts down every routine stops.
class RoutineRunner {
public:
    // Called once when the routine ends: with its failure, or `stopped` when it was stopped.
    using EndCallback = std::function<void(std::exception_ptr failure, bool stopped)>;

    static RoutineHandle Start(Routine routine, RoutineTime time = RoutineTime::Frame);
    static RoutineHandle Start(Routine routine, const Object& owner, RoutineTime time = RoutineTime::Frame);
    // The general form; with an end callback, failures go to it and are not logged.
    static RoutineHandle Start(Routine routine, RoutineTime time, Ref<Object> owner, EndCallback onEnd);

    // The routine as a task: completes when it ends, fails with its failure; cancelling the token
    // stops the routine and fails the task with OperationCanceledException.
    static Task<void> RunAsync(Routine routine, CancellationToken token = {},
                               RoutineTime time = RoutineTime::Frame);

    static size_t RunningCount();
};

// Compositions of routines, each itself a routine.
namespace Routines {
// Runs all at once (each started on the runner with the caller's RoutineTime) and continues when
// all have ended, in the step the last one ends; fails with the earliest-listed failure.
Routine Parallel(std::vector<Routine> routines);
// Runs the routines made by `steps` one after another.
Routine Sequence(std::vector<std::function<Routine()>> steps);
// Runs the routine made by `body` again and again until stopped. A repetition that ends without
// waiting is followed by one step's wait, so it never spins inside one frame.
Routine Repeat(std::function<Routine()> body);
}  // namespace Routines

}  // namespace Engine
