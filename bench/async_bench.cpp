// Costs of the reactive and task layers: subscribe/dispose, a notification to many subscribers,
// reactive value changes, and the per-frame cost of many waiting tasks. Allocations are counted
// by replacing the global operator new; a steady stream of notifications must allocate nothing
// (the benchmark reports an error otherwise).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/async/Delays.h"
#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Streams.h"
#include "engine/reactive/Subject.h"

namespace {
// Main-thread only, like everything measured here.
size_t g_allocations = 0;
}  // namespace

// Not inlined: the compiler would otherwise pair malloc and free across them and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Reports allocations per iteration; a steady state that must not allocate fails when it does.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : _state(state), _start(g_allocations) {}
    void Finish(bool mustBeZero) {
        size_t count = g_allocations - _start;
        _state.counters["allocs_per_iter"] =
            double(count) / double(std::max<int64_t>(_state.iterations(), 1));
        if (mustBeZero && count != 0) _state.SkipWithError("a steady stream of notifications allocated");
    }

private:
    benchmark::State& _state;
    size_t _start;
};

void BM_SubjectSubscribeDispose(benchmark::State& state) {
    Engine::Subject<int> subject;
    std::vector<Engine::Disposable> others;
    for (int i = 0; i < state.range(0); ++i)
        others.push_back(subject.Subscribe([](const int&) {}));
    int sink = 0;
    for (auto _ : state) {
        Engine::Disposable d = subject.Subscribe([&sink](const int& v) { sink += v; });
        d.Dispose();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_SubjectSubscribeDispose)->Arg(0)->Arg(100);

void BM_GroupSubscribeClear(benchmark::State& state) {
    Engine::Subject<int> subject;
    Engine::CompositeDisposable group;
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            subject.Subscribe([](const int&) {}).AddTo(group);
        group.Clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GroupSubscribeClear)->Arg(10);

void BM_SubjectNotify(benchmark::State& state) {
    Engine::Subject<int> subject;
    int sink = 0;
    std::vector<Engine::Disposable> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(subject.Subscribe([&sink](const int& v) { sink += v; }));
    subject.OnNext(0);
    AllocationCounter allocations(state);
    int v = 0;
    for (auto _ : state)
        subject.OnNext(++v);
    allocations.Finish(true);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubjectNotify)->Arg(1)->Arg(10)->Arg(100);

// A value watched through an operator chain, changed every iteration.
void BM_ReactivePropertyChangeThroughOperators(benchmark::State& state) {
    Engine::ReactiveProperty<int> value(0);
    int sink = 0;
    std::vector<Engine::Disposable> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(value.AsObservable()
                           .Where([](const int& v) { return v % 2 == 0; })
                           .DistinctUntilChanged()
                           .Subscribe([&sink](const int& v) { sink += v; }));
    AllocationCounter allocations(state);
    int v = 0;
    for (auto _ : state)
        value.SetValue(++v);
    allocations.Finish(true);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactivePropertyChangeThroughOperators)->Arg(1)->Arg(10);

void BM_EveryFrameStream(benchmark::State& state) {
    Engine::Application app;
    int sink = 0;
    std::vector<Engine::Disposable> subs;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(Engine::Streams::EveryFrame().Subscribe([&sink](const int64_t&) { ++sink; }));
    app.Step(1.0f / 60);
    AllocationCounter allocations(state);
    for (auto _ : state)
        app.Step(1.0f / 60);
    allocations.Finish(false);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_EveryFrameStream)->Arg(1000)->Unit(benchmark::kMicrosecond);

Engine::Task<void> WaitForever(int& resumed) {
    co_await Engine::Delay(1e9);
    ++resumed;
}

Engine::Task<void> ResumeEveryFrame(int& resumed, const bool& stop) {
    while (!stop) {
        co_await Engine::NextFrame();
        ++resumed;
    }
}

// 10,000 tasks waiting on a long delay: the cost of checking them each frame.
void BM_WaitingTasksPerFrame(benchmark::State& state) {
    Engine::Application app;
    int resumed = 0;
    std::vector<Engine::Task<void>> tasks;
    for (int i = 0; i < state.range(0); ++i)
        tasks.push_back(WaitForever(resumed));
    app.Step(1.0f / 60);
    for (auto _ : state)
        app.Step(1.0f / 60);
    state.counters["ns_per_task"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingTasksPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 tasks each resumed every frame (a wait for the next frame in a loop).
void BM_TasksResumedEveryFrame(benchmark::State& state) {
    bool stop = false;
    int resumed = 0;
    {
        Engine::Application app;
        std::vector<Engine::Task<void>> tasks;
        for (int i = 0; i < state.range(0); ++i)
            tasks.push_back(ResumeEveryFrame(resumed, stop));
        app.Step(1.0f / 60);
        AllocationCounter allocations(state);
        for (auto _ : state)
            app.Step(1.0f / 60);
        allocations.Finish(false);
        stop = true;
        app.Step(1.0f / 60);
    }
    state.counters["ns_per_task"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(resumed);
}
BENCHMARK(BM_TasksResumedEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
