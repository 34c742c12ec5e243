/*
 * Runs the life of one application: it sets up clock, time and random state, plays frames as a
 * fixed order of phases, and tears everything down once. RunFrame settles the frame's time first,
 * then loads scenes, catches up on fixed steps, runs the update and late behaviours with hooks
 * between them, and handles destroys last. Starts and destroys requested on the way wait in queues
 * that are drained at set points, and torn-down objects stay in _graveyard until it is cleared.
 * Step and Run both drive RunFrame, and Shutdown ends the whole.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <random>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RealClock.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualClock.h"

namespace Engine {

namespace {
// Bits read from a type's hints; a set bit keeps its behaviours out of that phase's list.
enum Hint : unsigned { NoUpdate = 1u << 0, NoFixed = 1u << 1, NoLate = 1u << 2 };
}

// The clock is picked before the time state is filled, because the start time is read from it. A
// clock passed in the settings is used but not owned, so it must outlive the application. A seed
// of 0 asks for a random one.
Application::Application(ApplicationSettings settings) : _settings(std::move(settings)) {
    assert(!_current && "only one Application at a time");
    _current = this;
    _runId = ++_runCounter;
    if (_settings.clock) {
        _clock = _settings.clock;
    } else if (_settings.headless) {
        _ownedClock = std::make_unique<VirtualClock>();
        _clock = _ownedClock.get();
    } else {
        _ownedClock = std::make_unique<RealClock>();
        _clock = _ownedClock.get();
    }
    // Null for any other kind of clock; Step and Run use this to tell whether time is moved by
    // hand.
    _virtualClock = dynamic_cast<VirtualClock*>(_clock);

    Time::State& t = Time::Mutable();
    // Resets everything, so no frame count or time carries over from an earlier application.
    t = Time::State{};
    t.clock = _clock;
    t.fixedDeltaTime = _settings.fixedDeltaTime > 0 ? _settings.fixedDeltaTime : 0.02f;
    t.startRealTime = _clock->Now();

    Random::InitState(_settings.seed ? _settings.seed : std::random_device{}());
    if (!_settings.assetsDir.empty()) AssetDatabase::SetRoot(_settings.assetsDir);
    _scenes = std::make_unique<SceneManager>();
}

// Shutdown comes first, while scenes, clock and the current application still exist for the
// handlers it calls. The global clock pointer is cleared because an owned clock dies with this
// object.
Application::~Application() {
    Shutdown();
    _scenes.reset();
    _graveyard.clear();
    Time::Mutable().clock = nullptr;
    _current = nullptr;
}

Application::HookId Application::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    auto& list = _hooks[size_t(phase)];
    HookId id = _nextHookId++;
    Hook hook{id, order, std::move(fn)};
    // Keeps the list sorted, with equal orders in the sequence they were added: a new 0 put into
    // 0, 0, 1000 lands third.
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& h) { return o < h.order; });
    list.insert(at, std::move(hook));
    return id;
}

void Application::RemoveHook(HookId id) {
    for (size_t p = 0; p < size_t(FramePhase::Count); ++p) {
        for (auto& h : _hooks[p]) {
            if (h.id == id) {
                h.fn = nullptr;  // removed after the walk
                _hooksDirty[p] = true;
                return;
            }
        }
    }
}

void Application::RunHooks(FramePhase phase) {
    auto& list = _hooks[size_t(phase)];
    // Hooks added while walking run from the next walk on.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        // A removed hook leaves an empty slot until the walk ends, so erasing never shifts the
        // indices being walked.
        if (!list[i].fn) continue;
        auto fn = list[i].fn;  // the hook may remove itself
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a frame hook: ") + e.what());
        }
    }
    if (_hooksDirty[size_t(phase)]) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }), list.end());
        _hooksDirty[size_t(phase)] = false;
    }
}

void Application::RegisterBehaviour(Behaviour& b) {
    unsigned hints = b.GetType().hints;
    if (hints & NoUpdate)
        _update.Remove(b);
    else
        _update.Add(b);
    if (hints & NoFixed)
        _fixed.Remove(b);
    else
        _fixed.Add(b);
    if (hints & NoLate)
        _late.Remove(b);
    else
        _late.Add(b);
}

void Application::UnregisterBehaviour(Behaviour& b) {
    _update.Remove(b);
    _fixed.Remove(b);
    _late.Remove(b);
}

void Application::QueueStart(Behaviour& b) {
    _startQueue.emplace_back(&b);
}

Application::DispatchScope::DispatchScope() : _app(Application::Current()) {
    if (_app) ++_app->_dispatchDepth;
}

Application::DispatchScope::~DispatchScope() {
    // Only the outermost scope outside a frame drains the queue: with two nested, the inner one
    // leaves the depth at 1 and returns, and the outer one reaches 0 and goes on. Inside a frame
    // the work is left to RunFrame.
    if (!_app || --_app->_dispatchDepth > 0 || _app->_inFrame || _app->_destroyQueue.empty()) return;
    _app->ProcessDestroys();
    _app->_graveyard.clear();
}

void Application::QueueDestroy(Object& object) {
    if (_inFrame || _dispatchDepth > 0) {
        _destroyQueue.emplace_back(&object);
    } else {
        // Outside a frame the destroy takes effect at once.
        DestroyNow(object);
        _graveyard.clear();
    }
}

// Takes ownership and only delays the freeing, so code still running in a torn-down object keeps
// its memory until the graveyard is cleared.
void Application::Bury(std::unique_ptr<Object> object) {
    if (object) _graveyard.push_back(std::move(object));
}

void Application::RunStarts() {
    // A Start may queue further starts, which run in the next round. The limit stops an endless
    // chain; what is left waits for the next call.
    for (int round = 0; round < 16 && !_startQueue.empty(); ++round) {
        // The two vectors trade storage, so queueing starts allocates nothing in steady play.
        std::vector<Ref<Behaviour>> queue = std::move(_startBatch);
        queue.swap(_startQueue);
        for (auto& ref : queue) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared even when the behaviour is skipped below, since it has left the queue either
            // way.
            b->_startQueued = false;
            if (b->_started || !b->_enableState) continue;
            // Set before the call, so a Start that throws is not tried again.
            b->_started = true;
            try {
                b->Start();
            } catch (const std::exception& e) {
                Log::Error(
                    std::string("Unhandled error in ") + b->GetType().FullName() + ".Start: " + e.what(), b);
            }
        }
        queue.clear();
        _startBatch = std::move(queue);
    }
}

void Application::DestroyNow(Object& object) {
    Bury(Object::TearDown(object));
}

void Application::ProcessDestroys() {
    // Destroy handlers may destroy more; repeat until nothing is pending.
    for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
        // The batch is moved out because destroy handlers can append to the queue while it is
        // being walked.
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& ref : queue)
            if (Object* o = ref.Get()) DestroyNow(*o);
    }
}

void Application::RunFrame(float unscaledDeltaTime) {
    _inFrame = true;
    Time::State& t = Time::Mutable();
    // With a maximum of 0.1, a stall of 2 s counts as 0.1 s and a negative delta as 0. The maximum
    // itself must not be negative.
    float dt = std::clamp(unscaledDeltaTime, 0.0f, _settings.maximumDeltaTime);
    t.frameCount += 1;
    t.unscaledDeltaTime = dt;
    // At a time scale of 0 the fixed steps get no new time, while update and late phases still
    // run.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;

    RunHooks(FramePhase::FrameStart);
    _scenes->ProcessPendingLoads();
    RunHooks(FramePhase::Input);

    _fixedAccumulator += t.deltaTime;
    int steps = 0;
    // Read once, so a step length changed during a step applies from the next frame.
    const double step = t.fixedDeltaTime;
    // At a step of 0.02, 0.05 s gives two steps and carries 0.01 over. The small tolerance keeps
    // rounding from delaying a step that is due.
    while (_fixedAccumulator + 1e-7 >= step && steps < _settings.maxPhysicsStepsPerFrame) {
        // Repeated per step, so behaviours created in one step are started before the next.
        RunStarts();
        t.inFixedStep = true;
        t.fixedTime += step;
        _fixed.Run();
        RunHooks(FramePhase::FixedUpdate);
        RunHooks(FramePhase::PhysicsSimulate);
        RunHooks(FramePhase::PhysicsEvents);
        RunHooks(FramePhase::PostPhysicsStep);
        t.inFixedStep = false;
        _fixedAccumulator -= step;
        ++steps;
    }
    // Too much time for the allowed steps: drop it rather than fall further behind.
    if (_fixedAccumulator > step) _fixedAccumulator = step;
    // The tolerance above can leave a tiny negative remainder.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    RunStarts();
    _update.Run();
    RunHooks(FramePhase::Update);
    RunHooks(FramePhase::Resume);
    RunHooks(FramePhase::Tween);
    RunHooks(FramePhase::Animation);
    _late.Run();
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Render);

    ProcessDestroys();
    // Runs between two destroy passes: its hooks no longer meet objects destroyed during the
    // frame, and what they destroy themselves still goes in this frame.
    RunHooks(FramePhase::EndOfFrame);
    ProcessDestroys();
    _graveyard.clear();
    _scenes->ReleaseRetired();
    _inFrame = false;
}

void Application::Step(float unscaledDeltaTime) {
    if (_shutDown) return;
    // Advanced before the frame, so code in the frame already reads the new time.
    if (_virtualClock) _virtualClock->Advance(unscaledDeltaTime);
    RunFrame(unscaledDeltaTime);
}

// A maxFrames of 0 or less means no limit. Headless or on a virtual clock, each frame lasts
// exactly 1/fps whatever the real time spent. Otherwise the delta is measured from the start of
// the previous frame, its sleep included.
void Application::Run(int maxFrames) {
    double last = _clock->Now();
    int frames = 0;
    while (!_quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
        int fps = _targetFrameRate > 0 ? _targetFrameRate : 60;
        if (_settings.headless || _virtualClock) {
            Step(1.0f / float(fps));
        } else {
            double now = _clock->Now();
            RunFrame(float(now - last));
            last = now;
            if (_targetFrameRate > 0) {
                double spent = _clock->Now() - now;
                double budget = 1.0 / _targetFrameRate;
                // At a target of 50 the budget is 0.02 s, so a frame that took 0.005 s sleeps for
                // 0.015 s.
                if (spent < budget) _clock->Sleep(budget - spent);
            }
        }
        ++frames;
    }
    Shutdown();
}

void Application::Quit(int exitCode) {
    // Only raises a flag: the current frame finishes, and Run stops before the next one.
    _quitRequested = true;
    _exitCode = exitCode;
}

void Application::Shutdown() {
    if (_shutDown) return;
    // Set before any listener runs, so a nested call, or the destructor after Run, returns at
    // once.
    _shutDown = true;
    auto listeners = std::move(_quitListeners);
    for (auto& l : listeners)
        l();

    // Quit handlers first, for every awoken component of the loaded scenes.
    std::vector<Ref<Component>> all;
    // Gathers references before calling anything, because a quit handler may destroy objects or
    // change the hierarchy being walked. Parents come before their children.
    auto collect = [&](auto& self, GameObject& go) -> void {
        for (auto& c : go.Components())
            if (c->IsAwake()) all.emplace_back(c.get());
        for (size_t i = 0; i < go.ChildCount(); ++i)
            self(self, *go.GetChild(i));
    };
    for (auto& scene : _scenes->LoadedScenes())
        for (auto& root : scene->GetRootGameObjects())
            collect(collect, *root);
    for (auto& root : _scenes->PersistentScene().GetRootGameObjects())
        collect(collect, *root);
    for (auto& ref : all) {
        if (Component* c = ref.Get()) {
            try {
                c->OnApplicationQuit();
            } catch (const std::exception& e) {
                Log::Error(std::string("Unhandled error in ") + c->GetType().FullName() +
                               ".OnApplicationQuit: " + e.what(),
                           c);
            }
        }
    }
    // Then the final disable and destroy of everything.
    _inFrame = true;
    // With _inFrame set, destroys requested by the handlers are queued and drained by the pass
    // below instead of being carried out in the middle of the unload.
    _scenes->UnloadAll();
    ProcessDestroys();
    _graveyard.clear();
    _scenes->ReleaseRetired();
    _inFrame = false;
    // Last, once every object is gone.
    auto shutdownListeners = std::move(_shutdownListeners);
    for (auto& l : shutdownListeners)
        l();
}

}  // namespace Engine
