#pragma once

#include "engine/core/Application.h"

namespace Engine {

// Static state that lives for one application run and starts afresh with the next one (tests boot
// many runs in one process). Get() resets the value to T{} when a new run has begun.
template <class T>
class RunStatic {
public:
    T& Get() {
        int run = Application::CurrentRunId();
        if (_run != run) {
            _value = T{};
            _run = run;
        }
        return _value;
    }

private:
    int _run = -1;
    T _value{};
};

}  // namespace Engine
