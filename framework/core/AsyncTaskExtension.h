#pragma once

#include "engine/async/Task.h"

namespace Ambrel::Core::Extensions {

class AsyncTaskExtension {
public:
    // Awaits `source` in a detached sequence and returns at once; a failure of `source` is logged as
    // an unhandled error (a cancellation is not).
    static void RunParallel(Engine::Task<void> source);
    template <class T>
    static void RunParallel(Engine::Task<T> source) {
        source.Forget();
    }
};

}  // namespace Ambrel::Core::Extensions
