#pragma once

#include <climits>
#include <memory>

#include "engine/core/Application.h"

namespace Engine {

// State that belongs to the running Application: made on first Get(), dropped when that
// application shuts down (its quit listeners run before the final teardown), so each test's
// Application starts from fresh state. Without an Application a process-wide instance serves.
// Use a function-local static: `static ApplicationLocal<State> local; local.Get()`.
// T may have `void Attach(Application&)`, called once when the state is made (to add hooks).
//
// An application is recognised by a token held in one of its hooks, not by its address: a new
// Application may reuse a destroyed one's address. Get() during the final teardown (after the
// quit listeners) returns a scratch state that no hook sees.
template <class T>
class ApplicationLocal {
public:
    T& Get() {
        Application* app = Application::Current();
        if (!app) {
            if (!_detached) _detached = std::make_unique<T>();
            return *_detached;
        }
        if (IsSame(app)) {
            if (_state) return *_state;
            if (!_scratch) _scratch = std::make_unique<T>();
            return *_scratch;
        }
        _state = std::make_unique<T>();
        _scratch.reset();
        _app = app;
        auto token = std::make_shared<char>();
        _token = token;
        // The hook owns the token; it goes when the application's hooks go.
        app->AddHook(
            FramePhase::EndOfFrame, [token] {}, INT_MAX);
        app->AddQuitListener([this, token] {
            if (_token.lock() != token) return;
            _state.reset();
        });
        if constexpr (requires(T & t) { t.Attach(*app); }) _state->Attach(*app);
        return *_state;
    }
    // The state if it exists; never makes one (safe in disable handlers during shutdown).
    T* Find() {
        Application* app = Application::Current();
        if (!app) return _detached.get();
        return IsSame(app) ? _state.get() : nullptr;
    }

private:
    bool IsSame(Application* app) const { return app == _app && !_token.expired(); }

    Application* _app = nullptr;
    std::weak_ptr<char> _token;
    std::unique_ptr<T> _state;
    std::unique_ptr<T> _scratch;
    std::unique_ptr<T> _detached;
};

}  // namespace Engine
