#pragma once

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/core/MBWithLog.h"

namespace Ambrel::Utilities {

// A scene singleton: Instance finds the first live T in the loaded scenes, or creates a persistent
// object named after T carrying one. Initialization runs once per T for the run, on whichever T
// was created first. Once the application quits or any T is destroyed, Instance returns none (with
// a warning) for the rest of the run.
//
// The static state is kept per application run (tests start many runs in one process). It is not an
// ApplicationLocal: the shutting-down flag must outlive the run's quit listeners, which drop those.
// Concrete singletons hook in through Initialization; the engine handlers belong to this base.
template <class T>
class Singleton : public MBWithLog {
    ENGINE_OBJECT_TEMPLATE(Singleton, MBWithLog)
public:
    static T* Instance() {
        State& s = Current();
        if (s.shuttingDown) {
            Engine::Log::Warning("[Singleton] Instance '" + T::StaticType().FullName() +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        if (!s.instance) {
            s.instance = Engine::Object::FindObjectOfType<T>();
            if (!s.instance) {
                if (!Engine::Application::Current()) return nullptr;
                Engine::GameObject* go = Engine::GameObject::Create(T::StaticType().Name());
                s.instance = go->AddComponent<T>();
                Engine::Object::DontDestroyOnLoad(go);
            }
            if (!s.initialized) {
                static_cast<Singleton*>(s.instance.Get())->Initialization();
                s.initialized = true;
            }
        }
        return s.instance.Get();
    }

    // The instance when one exists and the run is not shutting down; never creates one and never
    // logs (for code that runs during teardown, when "none" is the expected answer).
    static T* Existing() {
        State& s = Current();
        if (s.shuttingDown) return nullptr;
        if (!s.instance) s.instance = Engine::Object::FindObjectOfType<T>();
        return s.instance.Get();
    }

protected:
    Singleton() = default;
    virtual void Initialization() {}

    void Awake() final {
        State& s = Current();
        if (!s.initialized) {
            Initialization();
            s.initialized = true;
        }
    }
    void OnDestroy() final { Current().shuttingDown = true; }
    void OnApplicationQuit() final { Current().shuttingDown = true; }

private:
    struct State {
        int runId = -1;
        bool initialized = false;
        bool shuttingDown = false;
        Engine::Ref<T> instance;
    };
    static State& Current() {
        static State state;
        int run = Engine::Application::CurrentRunId();
        if (state.runId != run) {
            state = State{};
            state.runId = run;
        }
        return state;
    }
};

}  // namespace Ambrel::Utilities
