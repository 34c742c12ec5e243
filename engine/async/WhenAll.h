#pragma once

#include <exception>
#include <vector>

#include "engine/async/Task.h"

namespace Engine {

// Completes when every task has completed. If any failed, it fails with the failure of the
// earliest-listed failing task, after all have finished; every failure counts as observed (none
// is logged on its own). An empty list completes at once.
inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

template <class... Tasks>
requires(std::is_same_v<Tasks, Task<void>>&&...) Task<void> WhenAll(Tasks... tasks) {
    std::vector<Task<void>> list;
    list.reserve(sizeof...(Tasks));
    (list.push_back(std::move(tasks)), ...);
    return WhenAll(std::move(list));
}

// The results in the order of the tasks.
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return results;
}

}  // namespace Engine
