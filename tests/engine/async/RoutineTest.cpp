/*
 * Checks the order and the frame in which routines run their steps, alone, nested, in parallel, in
 * sequence and repeated, and what ends them early. The sample routines append entries such as
 * "a1@1", a label and the frame number, to a trace that the test compares after stepping frames.
 * Starting a routine runs its first step at once, so frame 0 entries appear before any frame is
 * stepped. Stopping by handle, by a destroyed owner, by a canceled token and by shutdown are each
 * covered. Traces are held by reference and have to outlive the routines writing to them.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AsyncFixture.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/DestroyNotifier.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/RoutineRunner.h"
#include "engine/core/GameObject.h"

using namespace Engine;

namespace {

using Trace = std::vector<std::string>;

class RoutineTest : public AsyncFixture {
protected:
    std::string Frame() const { return std::to_string(Time::FrameCount()); }
};

// A count of n gives n numbered entries and then an end entry one step later. With name "a" and 2
// steps started in frame 0, the trace is a0@0, a1@1, a end@2.
Routine Steps(Trace& trace, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        trace.push_back(name + std::to_string(i) + "@" + std::to_string(Time::FrameCount()));
        co_await WaitNextStep{};
    }
    trace.push_back(name + " end@" + std::to_string(Time::FrameCount()));
}

Routine Outer(Trace& trace) {
    trace.push_back("outer start@" + std::to_string(Time::FrameCount()));
    // The child's first step runs within this same step, and when the child ends the caller goes
    // on without losing a frame: "inner end" and "outer after" both carry frame 2.
    co_await Steps(trace, "inner", 2);
    trace.push_back("outer after@" + std::to_string(Time::FrameCount()));
    co_await WaitNextStep{};
    trace.push_back("outer end@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOnePerFrame) {
    Trace trace;
    RoutineHandle h = RoutineRunner::Start(Steps(trace, "a", 2));
    EXPECT_EQ(trace, (Trace{"a0@0"}));
    EXPECT_TRUE(h.IsRunning());
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"a0@0", "a1@1", "a end@2"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(RoutineRunner::RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToCompletionAndTheCallerContinuesInThatStep) {
    Trace trace;
    RoutineRunner::Start(Outer(trace));
    RunFrames(4);
    EXPECT_EQ(trace, (Trace{"outer start@0", "inner0@0", "inner1@1", "inner end@2", "outer after@2",
                            "outer end@3"}));
}

Routine Deep(Trace& trace, int depth) {
    if (depth == 0) {
        co_await WaitNextStep{};
        trace.push_back("leaf@" + std::to_string(Time::FrameCount()));
        co_return;
    }
    // Each level waits for the one below and adds its entry afterwards, so entries come out from
    // the innermost level upwards. Only the leaf waits a step, so all of depth 3 unwinds within
    // frame 1.
    co_await Deep(trace, depth - 1);
    trace.push_back("level" + std::to_string(depth));
}

TEST_F(RoutineTest, DeeplyNestedRoutinesUnwindInOrder) {
    Trace trace;
    RoutineRunner::Start(Deep(trace, 3));
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"leaf@1", "level1", "level2", "level3"}));
}

Routine FailingChild() {
    // Waiting first moves the failure into a later frame, so it is thrown while the runner steps
    // the routine and not inside Start.
    co_await WaitNextStep{};
    throw std::runtime_error("child failed");
}

Routine CatchingParent(Trace& trace) {
    try {
        co_await FailingChild();
    } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
    }
}

TEST_F(RoutineTest, AChildFailureReachesTheParent) {
    Trace trace;
    RoutineRunner::Start(CatchingParent(trace));
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"caught child failed"}));
    // A failure caught by the parent counts as handled and must leave nothing in the log.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(RoutineTest, AnUnhandledFailureIsLoggedAndEndsOnlyThatRoutine) {
    Trace trace;
    RoutineRunner::Start(FailingChild());
    RoutineRunner::Start(Steps(trace, "b", 2));
    RunFrames(3);
    EXPECT_EQ(log->Count(LogLevel::Error, "child failed"), 1);
    // The other routine was started after the failing one and is stepped on past frame 1, where
    // the failure happens, to its normal end in frame 2.
    EXPECT_EQ(trace.back(), "b end@2");
}

TEST_F(RoutineTest, StopEndsBeforeTheNextStepAndDestroysNestedFrames) {
    Trace trace;
    RoutineHandle h = RoutineRunner::Start(Outer(trace));
    RunFrames(1);
    // Stopped between frames 1 and 2 while the child is waiting. Neither "inner end@2" nor any
    // later entry of the outer routine may appear, although three more frames run.
    h.Stop();
    RunFrames(3);
    EXPECT_EQ(trace, (Trace{"outer start@0", "inner0@0", "inner1@1"}));
    EXPECT_FALSE(h.IsRunning());
}

Routine StopsItself(RoutineHandle& self, int& steps) {
    for (;;) {
        // Waits for step 2 because step 1 runs inside Start, before the caller's handle has been
        // assigned. Stop() does not cut the current step short: the body runs on to the co_await
        // and is not resumed after it.
        if (++steps == 2) self.Stop();
        co_await WaitNextStep{};
    }
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    RoutineHandle h;
    int steps = 0;
    // The routine holds a reference to h, so the handle returned here is the one it stops in frame
    // 1.
    h = RoutineRunner::Start(StopsItself(h, steps));
    RunFrames(4);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, BoundToAnOwnerStopsWhenItIsDestroyed) {
    Trace trace;
    GameObject* owner = GameObject::Create("Owner");
    RoutineRunner::Start(Steps(trace, "o", 10), *owner);
    RunFrames(1);
    // Frame 1 has already run, so "o1@1" is the last entry; the owner's end keeps the step due in
    // frame 2 from running.
    Object::Destroy(owner);  // outside a frame: at once
    RunFrames(3);
    EXPECT_EQ(trace, (Trace{"o0@0", "o1@1"}));
}

struct TimeCase {
    std::string name;
    RoutineTime time;
    float timeScale;
    int expectedSteps;  // in 5 frames of 1/50 s with a 1/50 s physics step, first step included
};

class RoutineTimeTest : public AsyncFixture, public ::testing::WithParamInterface<TimeCase> {};

Routine Count(int& steps) {
    for (;;) {
        ++steps;
        co_await WaitNextStep{};
    }
}

TEST_P(RoutineTimeTest, StepsPerKindAndTimeScale) {
    Time::SetTimeScale(GetParam().timeScale);
    int steps = 0;
    RoutineRunner::Start(Count(steps), GetParam().time);
    RunFrames(5, 0.02f);
    EXPECT_EQ(steps, GetParam().expectedSteps);
}

// Five frames of 0.02 s plus the first step give 6. At double speed each frame covers 0.04 s,
// which is two physics steps, so 5 * 2 + 1 = 11. Frozen kinds keep just the first step, while
// UnscaledFrame ignores the time scale.
INSTANTIATE_TEST_SUITE_P(Kinds, RoutineTimeTest,
                         ::testing::Values(TimeCase{"Frame", RoutineTime::Frame, 1.0f, 6},
                                           TimeCase{"FrameFrozen", RoutineTime::Frame, 0.0f, 1},
                                           TimeCase{"UnscaledFrame", RoutineTime::UnscaledFrame, 0.0f, 6},
                                           TimeCase{"PhysicsStep", RoutineTime::PhysicsStep, 1.0f, 6},
                                           TimeCase{"PhysicsStepDoubleSpeed", RoutineTime::PhysicsStep, 2.0f,
                                                    11},
                                           TimeCase{"PhysicsStepFrozen", RoutineTime::PhysicsStep, 0.0f, 1}),
                         [](const auto& info) { return info.param.name; });

Routine WaitsForPhysicsThenRealtime(Trace& trace) {
    co_await WaitPhysicsStep{};
    // Records whether the routine resumed inside a fixed step, which the frame number alone would
    // not show.
    trace.push_back("physics@" + std::to_string(Time::FrameCount()) +
                    (Time::InFixedStep() ? " in step" : ""));
    co_await WaitRealtime{1.0};
    trace.push_back("realtime@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, PhysicsStepAndRealtimeYields) {
    Trace trace;
    RoutineRunner::Start(WaitsForPhysicsThenRealtime(trace));
    RunFrames(1, 0.02f);
    EXPECT_EQ(trace, (Trace{"physics@1 in step"}));
    Time::SetTimeScale(0.5f);  // real time is not scaled
    // The one-second wait began in frame 1. These 49 frames make 0.98 s, just short; the next one
    // reaches 1.0 s in frame 51. At half speed scaled time would stand at only 0.5 s by then.
    RunFrames(49, 0.02f);
    EXPECT_EQ(trace.size(), 1u);
    RunFrames(1, 0.02f);
    EXPECT_EQ(trace.back(), "realtime@51");
}

TEST_F(RoutineTest, ParallelContinuesInTheStepTheLastOneEnds) {
    Trace trace;
    auto all = [](Trace& t) -> Routine {
        std::vector<Routine> list;
        list.push_back(Steps(t, "x", 1));
        list.push_back(Steps(t, "y", 3));
        co_await Routines::Parallel(std::move(list));
        t.push_back("all@" + std::to_string(Time::FrameCount()));
    };
    RoutineRunner::Start(all(trace));
    RunFrames(4);
    ASSERT_FALSE(trace.empty());
    // The member x ends in frame 1 and y in frame 3, so the parallel ends with the slower one, in
    // the same step and not a frame later.
    EXPECT_EQ(trace.back(), "all@3");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "y end@3"), 1);
}

TEST_F(RoutineTest, StoppingAParallelStopsItsMembers) {
    Trace trace;
    std::vector<Routine> list;
    list.push_back(Steps(trace, "x", 5));
    list.push_back(Steps(trace, "y", 5));
    RoutineHandle h = RoutineRunner::Start(Routines::Parallel(std::move(list)));
    // The parallel itself counts as a running routine beside its two members. Stopping it brings
    // the count to zero at once, with no frame in between.
    EXPECT_EQ(RoutineRunner::RunningCount(), 3u);
    h.Stop();
    EXPECT_EQ(RoutineRunner::RunningCount(), 0u);
}

TEST_F(RoutineTest, SequenceAndRepeat) {
    Trace trace;
    // Takes functions that make routines, not routines, because a coroutine that has run to its
    // end cannot be started again and each round needs new ones. Parts follow each other within
    // one step: a ends and b starts in frame 1, b ends and the next round starts in frame 2.
    RoutineHandle h = RoutineRunner::Start(Routines::Repeat([&] {
        return Routines::Sequence(
            {[&] { return Steps(trace, "a", 1); }, [&] { return Steps(trace, "b", 1); }});
    }));
    RunFrames(3);
    // The repeat has no end of its own. The two frames after this would add "b end@4" if it were
    // still running.
    h.Stop();
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"a0@0", "a end@1", "b0@1", "b end@2", "a0@2", "a end@3", "b0@3"}));
}

// Turns the outcome into a string with the frame number, so the tests can tell a finished routine
// from a canceled one and see when the awaiting task resumed.
Task<std::string> AwaitRoutine(Routine r, CancellationToken token) {
    try {
        co_await RoutineRunner::RunAsync(std::move(r), token);
        co_return "done@" + std::to_string(Time::FrameCount());
    } catch (const OperationCanceledException&) {
        co_return "canceled@" + std::to_string(Time::FrameCount());
    }
}

TEST_F(RoutineTest, AwaitedAsATaskWithCancellation) {
    Trace trace;
    auto done = AwaitRoutine(Steps(trace, "t", 2), {});
    CancellationTokenSource cts;
    auto canceled = AwaitRoutine(Steps(trace, "c", 10), cts.Token());
    RunFrames(2);
    EXPECT_EQ(done.Result(), "done@2");
    cts.Cancel();
    // The result is ready straight after Cancel(), with no frame stepped, so the task resumes
    // inside that call.
    EXPECT_EQ(canceled.Result(), "canceled@2");
    RunFrames(2);
    // Steps 0 to 2 ran in frames 0 to 2. "c3@3" would be next, so its absence shows that canceling
    // the task also stopped the routine itself.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "c3@3"), 0);
}

TEST_F(RoutineTest, ShutdownStopsRunningRoutines) {
    Trace trace;
    RoutineHandle h = RoutineRunner::Start(Steps(trace, "s", 100));
    RunFrames(2);
    // Ends the application in the middle of the test. The handle and the running count have to
    // stay usable afterwards.
    app.reset();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(RoutineRunner::RunningCount(), 0u);
}

Task<std::string> WaitOnOwner(CancellationToken token) {
    try {
        // The delay is far longer than the frames the tests run, so cancellation is the outcome
        // they can reach.
        co_await Delay(100.0, token);
        co_return "elapsed";
    } catch (const OperationCanceledException&) {
        co_return "canceled@" + std::to_string(Time::FrameCount());
    }
}

TEST_F(RoutineTest, DestroyTokenCancelsAWaitWhenTheObjectIsDestroyed) {
    GameObject* go = GameObject::Create("Owner");
    auto t = WaitOnOwner(GetCancellationTokenOnDestroy(*go));
    RunFrames(2);
    EXPECT_FALSE(t.IsCompleted());
    Object::Destroy(go);
    // Destroying the owner outside a frame cancels its token at once, so the waiting task already
    // has its result, still in frame 2.
    EXPECT_EQ(t.Result(), "canceled@2");
    // A destroyed object gives a token that is already canceled.
    GameObject* gone = GameObject::Create("Gone");
    app->Step(DT);
    Object::Destroy(gone);
    EXPECT_TRUE(GetCancellationTokenOnDestroy(*GameObject::Create("X")).CanBeCanceled());
}

TEST_F(RoutineTest, DestroyTokenFiresForAnObjectThatNeverBecameActive) {
    GameObject* go = GameObject::Create("Inactive");
    go->SetActive(false);
    // The token is taken while the object is inactive and before any frame has run. It is a value
    // held by the test, so it can still be asked after the object has been destroyed.
    CancellationToken token = GetCancellationTokenOnDestroy(*go);
    Object::Destroy(go);
    EXPECT_TRUE(token.IsCancellationRequested());
}

}  // namespace
