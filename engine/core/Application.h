#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ApplicationSettings.h"
#include "engine/core/BehaviourList.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Ref.h"

namespace Engine {

class Behaviour;
class Clock;
class GameObject;
class Object;
class SceneManager;
class Component;
class VirtualClock;

// The running application and its frame loop. At most one exists at a time (Current()).
//
// One frame, in this order:
//   1. FrameStart hooks (pending asynchronous scene loads complete)
//   2. Input hooks (platform events, touches)
//   3. 0..maxPhysicsStepsPerFrame physics steps of the fixed step, from the accumulated scaled
//      time; each: pending Starts, behaviours' FixedUpdate, FixedUpdate, PhysicsSimulate,
//      PhysicsEvents and PostPhysicsStep hooks
//   4. pending Starts, behaviours' Update, Update hooks
//   5. Resume hooks (tasks, routines, timers), Tween hooks, Animation hooks
//   6. behaviours' LateUpdate, LateUpdate hooks
//   7. Render hooks
//   8. requested destroys take effect (disable, destroy; handles go none), repeated until none
//      are left; EndOfFrame hooks; memory of destroyed objects is freed
// Hooks of one phase run in ascending order, then registration order.
class Application {
public:
    explicit Application(ApplicationSettings settings = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return _current; }
    // Distinct for every Application of the process; state that lives "for the run" keys on it.
    int RunId() const { return _runId; }
    static int CurrentRunId() { return _current ? _current->_runId : 0; }

    // Runs frames until Quit() (or maxFrames frames, when positive). Windowed runs are paced by the
    // target frame rate; headless runs advance a fixed frame time of 1/targetFrameRate (1/60 when
    // unset) on the virtual clock. Quit handlers and the final teardown run before it returns.
    void Run(int maxFrames = -1);
    // Runs one frame with the given unscaled frame time; a virtual clock advances by it too.
    void Step(float unscaledDeltaTime);
    // Requests the end of the run loop after the current frame.
    void Quit(int exitCode = 0);
    bool IsQuitRequested() const { return _quitRequested; }
    // True from the start of Shutdown on; nothing may be scheduled on its frames any more.
    bool IsShutDown() const { return _shutDown; }
    int ExitCode() const { return _exitCode; }
    // Quit handlers, then the disable/destroy of every object. Idempotent; the destructor calls it.
    void Shutdown();

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    bool IsDevelopmentBuild() const { return _settings.developmentBuild; }
    bool IsHeadless() const { return _settings.headless; }
    bool IsMultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    const std::filesystem::path& DataPath() const { return _settings.dataDir; }
    const std::filesystem::path& AssetsPath() const { return _settings.assetsDir; }
    const ApplicationSettings& Settings() const { return _settings; }
    Clock& GetClock() { return *_clock; }
    // The virtual clock, when the application runs on one.
    VirtualClock* GetVirtualClock() { return _virtualClock; }
    SceneManager& Scenes() { return *_scenes; }
    bool InFrame() const { return _inFrame; }

    // Marks lifecycle handlers running outside a frame (activation, AddComponent): a destroy they
    // request takes effect when the outermost scope ends, not under the walk that called them.
    class DispatchScope {
    public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Application* _app;
    };

    using HookId = int;
    HookId AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(HookId id);
    // Called at Shutdown, before the quit handlers.
    void AddQuitListener(std::function<void()> fn) { _quitListeners.push_back(std::move(fn)); }
    // Called at the very end of Shutdown, after every object is destroyed (services that must see
    // the writes of quit and destroy handlers, such as the store's final save).
    void AddShutdownListener(std::function<void()> fn) { _shutdownListeners.push_back(std::move(fn)); }

    // Engine side: lifecycle bookkeeping.
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    void QueueStart(Behaviour& b);
    void QueueDestroy(Object& object);
    void Bury(std::unique_ptr<Object> object);
    size_t PendingDestroyCount() const { return _destroyQueue.size(); }

private:
    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
    };
    void RunFrame(float unscaledDeltaTime);
    void RunHooks(FramePhase phase);
    void RunStarts();
    void ProcessDestroys();
    void DestroyNow(Object& object);

    static inline Application* _current = nullptr;
    static inline int _runCounter = 0;
    int _runId = 0;
    ApplicationSettings _settings;
    std::unique_ptr<Clock> _ownedClock;
    Clock* _clock = nullptr;
    VirtualClock* _virtualClock = nullptr;
    std::unique_ptr<SceneManager> _scenes;
    std::vector<Hook> _hooks[size_t(FramePhase::Count)];
    bool _hooksDirty[size_t(FramePhase::Count)] = {};
    HookId _nextHookId = 1;
    BehaviourList _update{BehaviourList::UpdateKind};
    BehaviourList _fixed{BehaviourList::FixedKind};
    BehaviourList _late{BehaviourList::LateKind};
    std::vector<Ref<Behaviour>> _startQueue;
    std::vector<Ref<Behaviour>> _startBatch;  // the round being started (its storage reused)
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<std::unique_ptr<Object>> _graveyard;
    std::vector<std::function<void()>> _quitListeners;
    std::vector<std::function<void()>> _shutdownListeners;
    double _fixedAccumulator = 0.0;
    int _targetFrameRate = -1;
    int _exitCode = 0;
    bool _multiTouch = true;
    bool _quitRequested = false;
    bool _inFrame = false;
    int _dispatchDepth = 0;
    bool _shutDown = false;
};

}  // namespace Engine
