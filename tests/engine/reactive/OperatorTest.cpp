/*
 * Pushes values by hand through stream operators and checks what comes out, in which frame, and
 * whether the source is let go afterwards. The table-driven pipeline cases share one body that
 * feeds a subject, completes it and compares a recording. The single tests add reentrant firing,
 * game time and real time, tasks and routines; they step time themselves with RunFrames and
 * AdvanceRealTime, so expected frame numbers can be worked out by hand. Another parameterized
 * suite destroys the source under a live subscription and a pending await.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../async/AsyncFixture.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Streams.h"
#include "engine/reactive/Subject.h"

using namespace Engine;

namespace {

// What a subscriber saw: values, then "done" for a completion.
struct Recorder {
    std::vector<std::string> seen;
    // Both callbacks point at this recorder, so it must stay in place and outlive the
    // subscription; the tests declare it before the Disposable, which is then destroyed first.
    Observer<int> Sink() {
        return {[this](const int& v) { seen.push_back(std::to_string(v)); },
                [this] { seen.push_back("done"); }};
    }
};

struct PipelineCase {
    const char* name;
    std::function<Observable<int>(Observable<int>)> pipeline;
    std::vector<int> input;
    std::vector<std::string> expected;
};

class PipelineTest : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(PipelineTest, DeliversWhatTheOperatorLetsThrough) {
    const PipelineCase& c = GetParam();
    Subject<int> source;
    Recorder r;
    Disposable d = c.pipeline(source.AsObservable()).Subscribe(r.Sink());
    for (int v : c.input)
        source.OnNext(v);
    // Rows such as TakeWhile have already ended by now, so this must not add a second "done"; rows
    // such as Where get theirs from here.
    source.OnCompleted();
    EXPECT_EQ(r.seen, c.expected);
    EXPECT_FALSE(source.HasObservers());
}

using O = Observable<int>;
// DistinctUntilChanged compares with the previous value alone, so 1, 1, 2, 2, 1 gives 1, 2, 1.
// TakeWhile drops the failing 3 itself and does not resume for the later 1. First on an empty
// stream completes without a value.
INSTANTIATE_TEST_SUITE_P(
    Operators, PipelineTest,
    ::testing::Values(
        PipelineCase{"Where",
                     [](O o) { return o.Where([](const int& v) { return v % 2 == 0; }); },
                     {1, 2, 3, 4},
                     {"2", "4", "done"}},
        PipelineCase{"Select",
                     [](O o) { return o.Select([](const int& v) { return v * 10; }); },
                     {1, 2},
                     {"10", "20", "done"}},
        PipelineCase{"Skip", [](O o) { return o.Skip(2); }, {1, 2, 3, 4}, {"3", "4", "done"}},
        PipelineCase{"DistinctUntilChanged",
                     [](O o) { return o.DistinctUntilChanged(); },
                     {1, 1, 2, 2, 1},
                     {"1", "2", "1", "done"}},
        PipelineCase{"First", [](O o) { return o.First(); }, {5, 6, 7}, {"5", "done"}},
        PipelineCase{"FirstMatching",
                     [](O o) { return o.First([](const int& v) { return v > 5; }); },
                     {5, 6, 7},
                     {"6", "done"}},
        PipelineCase{"FirstOfNothing", [](O o) { return o.First(); }, {}, {"done"}},
        PipelineCase{"TakeWhile",
                     [](O o) { return o.TakeWhile([](const int& v) { return v < 3; }); },
                     {1, 2, 3, 1},
                     {"1", "2", "done"}},
        PipelineCase{
            "Chained",
            [](O o) {
                // From 9, 0, 0, 4, 4, 8, Skip drops 9, DistinctUntilChanged leaves 0, 4, 8, Where
                // leaves 4, 8, and First takes 4 and completes.
                return o.Skip(1).DistinctUntilChanged().Where([](const int& v) { return v > 0; }).First();
            },
            {9, 0, 0, 4, 4, 8},
            {"4", "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

using OperatorTest = AsyncFixture;

TEST_F(OperatorTest, SkipOneOnAReactiveValueGivesChangesOnly) {
    ReactiveProperty<int> p(3);
    Recorder r;
    // Subscribing delivers the current value 3 at once; Skip(1) spends its count on that, so the
    // first change comes through.
    Disposable d = p.AsObservable().Skip(1).Subscribe(r.Sink());
    p.SetValue(4);
    EXPECT_EQ(r.seen, std::vector<std::string>{"4"});
}

TEST_F(OperatorTest, FirstOfAValueThatAlreadyHoldsEndsInsideSubscribe) {
    ReactiveProperty<bool> ready(true);
    Recorder r;
    int hits = 0;
    // The value arrives while Subscribe is still running, before d holds a handle. First must
    // still release its subscription to the property, or ready would keep an observer.
    Disposable d =
        ready.AsObservable().First([](const bool& v) { return v; }).Subscribe([&](const bool&) { ++hits; });
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(ready.HasObservers());
}

TEST_F(OperatorTest, FirstIgnoresANestedFiringFromItsOwnSubscriber) {
    Subject<int> s;
    Recorder r;
    // First has to close before it calls the subscriber. Otherwise the nested 2 would get through,
    // fire 3, and recurse without end.
    Disposable d = s.AsObservable().First().Subscribe([&](const int& v) {
        r.seen.push_back(std::to_string(v));
        s.OnNext(v + 1);
    });
    s.OnNext(1);
    EXPECT_EQ(r.seen, std::vector<std::string>{"1"});
}

TEST_F(OperatorTest, MergeOfButtonsThenFirstTakesOneClickAndReleasesAll) {
    Subject<int> a, b, c;
    Recorder r;
    // The end that First causes must travel back through two nested merges to reach a, b and c,
    // including the two that never fired before it.
    Disposable d =
        a.AsObservable().Merge(b.AsObservable()).Merge(c.AsObservable()).First().Subscribe(r.Sink());
    b.OnNext(2);
    a.OnNext(1);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"2", "done"}));
    EXPECT_FALSE(a.HasObservers());
    EXPECT_FALSE(b.HasObservers());
    EXPECT_FALSE(c.HasObservers());
}

TEST_F(OperatorTest, MergeCompletesWhenBothHave) {
    Subject<int> a, b;
    Recorder r;
    Disposable d = a.AsObservable().Merge(b.AsObservable()).Subscribe(r.Sink());
    a.OnNext(1);
    // The end of one side is held back while the other is open: b can still deliver 2, and "done"
    // follows b's completion.
    a.OnCompleted();
    b.OnNext(2);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"1", "2"}));
    b.OnCompleted();
    EXPECT_EQ(r.seen.back(), "done");
}

TEST_F(OperatorTest, TakeUntilEndsWhenTheOtherFiresAndReleasesBoth) {
    Subject<int> values;
    Subject<Unit> stop;
    Recorder r;
    Disposable d = values.AsObservable().TakeUntil(stop.AsObservable()).Subscribe(r.Sink());
    values.OnNext(1);
    stop.OnNext();
    values.OnNext(2);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"1", "done"}));
    EXPECT_FALSE(values.HasObservers());
    EXPECT_FALSE(stop.HasObservers());
}

TEST_F(OperatorTest, DelayKeepsOrderInScaledTimeAndFreezesAtTimeScaleZero) {
    Subject<int> s;
    std::vector<std::string> seen;
    // With frames of 0.25 s, the 1 is due at 0.5 s, in frame 2. Ten frames at time scale zero
    // raise the frame count to 12 without moving game time, so the 2 comes out in frame 13.
    Disposable d = s.AsObservable().Delay(0.5).Subscribe(
        [&](const int& v) { seen.push_back(std::to_string(v) + "@" + std::to_string(Time::FrameCount())); });
    s.OnNext(1);
    RunFrames(1, 0.25f);
    s.OnNext(2);  // due at 0.75 s of game time
    RunFrames(1, 0.25f);
    EXPECT_EQ(seen, std::vector<std::string>{"1@2"});
    Time::SetTimeScale(0.0f);
    RunFrames(10, 0.25f);
    EXPECT_EQ(seen.size(), 1u);
    Time::SetTimeScale(1.0f);
    RunFrames(1, 0.25f);
    EXPECT_EQ(seen, (std::vector<std::string>{"1@2", "2@13"}));
    d.Dispose();
    s.OnNext(3);
    RunFrames(5, 0.25f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(OperatorTest, ThrottleRestartsItsTimerOnEveryValue) {
    Subject<int> s;
    std::vector<int> seen;
    Disposable d = s.AsObservable().Throttle(0.5).Subscribe([&](const int& v) { seen.push_back(v); });
    // Values come 0.25 s apart, half the required pause, so 1, 2 and 3 are each replaced in time.
    // After the loop 4 has waited 0.25 s; the next frame makes it 0.5 s and 4 alone is delivered.
    for (int i = 1; i <= 4; ++i) {
        s.OnNext(i);
        RunFrames(1, 0.25f);
    }
    EXPECT_TRUE(seen.empty());
    RunFrames(2, 0.25f);
    EXPECT_EQ(seen, std::vector<int>{4});
}

// Turns the outcome into text: the value, or "canceled", which covers both a canceled token and a
// stream that ends without a value. Other exceptions stay in the task. The stream is taken by
// value so that the coroutine keeps its own copy while suspended.
Task<std::string> AwaitFirst(Observable<int> stream, CancellationToken token = {}) {
    try {
        int v = co_await stream.FirstValueAsync(token);
        co_return std::to_string(v);
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    }
}

TEST_F(OperatorTest, FirstValueAsTaskResolvesCancelsAndReleases) {
    Subject<int> s;
    Task<std::string> t = AwaitFirst(s.AsObservable().Where([](const int& v) { return v > 1; }));
    s.OnNext(1);
    EXPECT_FALSE(t.IsCompleted());
    s.OnNext(2);
    EXPECT_EQ(t.Result(), "2");
    EXPECT_FALSE(s.HasObservers());

    // The subject can be awaited again once the first await has released it. Completing it
    // finishes it for good, so the token case below uses another subject.
    Task<std::string> ended = AwaitFirst(s.AsObservable());
    s.OnCompleted();
    EXPECT_EQ(ended.Result(), "canceled");

    Subject<int> other;
    CancellationTokenSource cts;
    Task<std::string> canceled = AwaitFirst(other.AsObservable(), cts.Token());
    cts.Cancel();
    EXPECT_EQ(canceled.Result(), "canceled");
    EXPECT_FALSE(other.HasObservers());
}

TEST_F(OperatorTest, FirstValueOfAReactiveValueThatAlreadyHoldsContinuesAtOnce) {
    ReactiveProperty<int> count(3);
    // The 3 arrives during the subscription, so the coroutine reaches its end before AwaitFirst
    // returns and no frame is needed.
    Task<std::string> t = AwaitFirst(count.AsObservable().Where([](const int& v) { return v >= 3; }));
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), "3");
}

// Values from registered must not be negative, because -1 in the merged stream marks the timeout.
// Whichever side fires first resolves the await, and the other must then be released too.
Task<std::string> RaceAgainstTimeout(Observable<int> registered) {
    Observable<int> timeout =
        Streams::Timer(30.0, TimeBase::Realtime).Select([](const int64_t&) { return -1; });
    int v = co_await registered.Merge(timeout).FirstValueAsync();
    co_return v < 0 ? "timed out" : "registered " + std::to_string(v);
}

TEST_F(OperatorTest, FirstValueRacedAgainstARealTimeTimerReleasesBoth) {
    Subject<int> registry;
    Task<std::string> quick = RaceAgainstTimeout(registry.AsObservable());
    // This counts the timer, not the subject. It must be back at 0 once 7 has won, long before the
    // 30 s are up.
    EXPECT_EQ(Streams::ActiveCount(), 1u);
    RunFrames(1);
    registry.OnNext(7);
    EXPECT_EQ(quick.Result(), "registered 7");
    EXPECT_EQ(Streams::ActiveCount(), 0u);

    Task<std::string> slow = RaceAgainstTimeout(registry.AsObservable());
    AdvanceRealTime(29.0);
    RunFrames(1);
    EXPECT_FALSE(slow.IsCompleted());
    AdvanceRealTime(1.0);
    EXPECT_FALSE(slow.IsCompleted());  // delivered at a frame point, not by the clock
    RunFrames(1);
    EXPECT_EQ(slow.Result(), "timed out");
    EXPECT_FALSE(registry.HasObservers());
    EXPECT_EQ(Streams::ActiveCount(), 0u);
}

// The trace is held by reference across suspensions and must outlive the routine. With two steps
// the body suspends twice and returns on the step after its last entry.
Routine Blink(std::vector<std::string>& trace, int steps) {
    for (int i = 0; i < steps; ++i) {
        trace.push_back("step@" + std::to_string(Time::FrameCount()));
        co_await WaitNextStep{};
    }
}

TEST_F(OperatorTest, SelectManyChainsATimerARoutineAndASubscriber) {
    std::vector<std::string> trace;
    // The timer is due at 0.5 s, in frame 2, and the routine takes its first step in that same
    // frame. The second step falls in frame 3 and the return in frame 4, which yields one Unit and
    // then the completion.
    Disposable d =
        Streams::Timer(0.5)
            .SelectMany([&](const int64_t&) { return Streams::FromRoutine([&] { return Blink(trace, 2); }); })
            .Subscribe([&](const Unit&) { trace.push_back("end@" + std::to_string(Time::FrameCount())); },
                       [&] { trace.push_back("done"); });
    RunFrames(6, 0.25f);
    EXPECT_EQ(trace, (std::vector<std::string>{"step@2", "step@3", "end@4", "done"}));
}

TEST_F(OperatorTest, TasksAsStreams) {
    TaskCompletionSource<int> tcs;
    Recorder r;
    Disposable d = ToObservable(tcs.GetTask()).Subscribe(r.Sink());
    tcs.TrySetResult(5);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"5", "done"}));

    // A failed task has no value to pass on, so the subscriber sees a bare completion and the
    // exception's text goes to the log.
    TaskCompletionSource<void> failing;
    int units = 0, completions = 0;
    Disposable d2 =
        ToObservable(failing.GetTask()).Subscribe([&](const Unit&) { ++units; }, [&] { ++completions; });
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_EQ(units, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log->Count(LogLevel::Error, "lost"), 1);
}

// A chain ends with its source: whatever a subscriber captured is released, and an await on the
// first value is canceled instead of waiting for ever.
struct ChainCase {
    const char* name;
    std::function<Observable<int>(Observable<int>)> chain;
};

class ChainEndsWithItsSourceTest : public AsyncFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainEndsWithItsSourceTest, WhenTheSubjectIsDestroyed) {
    auto subject = std::make_unique<Subject<int>>();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    // The handle stays alive on purpose: the captured object must be freed by the end of the
    // subject, not by a disposal. Once the local pointer is reset, the subscriber holds the
    // remaining reference, which watch observes.
    Disposable kept =
        GetParam().chain(subject->AsObservable()).Subscribe([captured](const int&) { ++*captured; });
    captured.reset();
    Task<std::string> waiting = AwaitFirst(GetParam().chain(subject->AsObservable()));
    RunFrames(1);
    subject.reset();
    RunFrames(1);
    EXPECT_TRUE(watch.expired());
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.Result(), "canceled");
    kept.Dispose();
}

// The test sends no value, so what counts is how each operator passes on the end of its source.
// Merge gets the same source on both sides, so both of them end together.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainEndsWithItsSourceTest,
    ::testing::Values(ChainCase{"Plain", [](O o) { return o; }},
                      ChainCase{"Where", [](O o) { return o.Where([](const int& v) { return v > 0; }); }},
                      ChainCase{"First", [](O o) { return o.First(); }},
                      ChainCase{"TakeWhile",
                                [](O o) { return o.TakeWhile([](const int&) { return true; }); }},
                      ChainCase{"Delay", [](O o) { return o.Delay(1.0); }},
                      ChainCase{"Throttle", [](O o) { return o.Throttle(1.0); }},
                      ChainCase{"SelectMany",
                                [](O o) {
                                    return o.SelectMany([](const int& v) {
                                        return Observable<int>([v](Observer<int> d) {
                                            d.Next(v);
                                            return Disposable();
                                        });
                                    });
                                }},
                      ChainCase{"Merge", [](O o) { return o.Merge(o); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperatorTest, DelayedValuesStillComeAfterTheSourceCompleted) {
    Subject<int> s;
    Recorder r;
    // The completion is delayed too and must queue behind 1 and 2, neither overtaking nor dropping
    // them. Three frames reach 0.75 s, past the 0.5 s delay.
    Disposable d = s.AsObservable().Delay(0.5).Subscribe(r.Sink());
    s.OnNext(1);
    s.OnNext(2);
    s.OnCompleted();
    EXPECT_TRUE(r.seen.empty());
    RunFrames(3, 0.25f);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"1", "2", "done"}));
}

TEST_F(OperatorTest, DisposingFromInsideTheOperatorsOwnDelivery) {
    Subject<int> s;
    Subject<Unit> stop;
    std::vector<std::string> seen;
    Disposable a, b;
    a = s.AsObservable().TakeWhile([](const int&) { return true; }).Subscribe([&](const int& v) {
        seen.push_back("a" + std::to_string(v));
        a.Dispose();
    });
    b = s.AsObservable()
            .TakeUntil(stop.AsObservable())
            .Subscribe(
                [&](const int& v) {
                    seen.push_back("b" + std::to_string(v));
                    stop.OnNext();  // ends b from inside its own delivery
                },
                [&] { seen.push_back("b done"); });
    // On 1, a disposes itself, which must not make the subject skip b; b then fires stop and
    // completes within its own call. The 2 finds nobody.
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b done"}));
    EXPECT_FALSE(s.HasObservers());
}

TEST_F(OperatorTest, AThrowingDelayedSubscriberIsLoggedAndTheFrameGoesOn) {
    Subject<int> s;
    std::vector<int> seen;
    // Each value is due after 0.1 s and so comes out in the next 0.25 s frame. The throw on 1 must
    // neither end this subscription, which still gets 2, nor keep the tick stream from running in
    // both frames.
    Disposable d = s.AsObservable().Delay(0.1).Subscribe([&](const int& v) {
        seen.push_back(v);
        if (v == 1) throw std::runtime_error("delayed subscriber broke");
    });
    int frames = 0;
    Disposable ticks = Streams::EveryFrame().Subscribe([&] { ++frames; });
    s.OnNext(1);
    RunFrames(1, 0.25f);
    s.OnNext(2);
    RunFrames(1, 0.25f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(log->Count(LogLevel::Error, "delayed subscriber broke"), 1);
}

}  // namespace
