#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

// Progress of an engine operation that completes on a later frame (an asynchronous scene load).
// Completion callbacks run on the main thread when it completes; one added afterwards runs at once.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    const std::string& Error() const { return _error; }
    float Progress() const { return _done ? 1.0f : 0.0f; }

    void OnCompleted(std::function<void(const AsyncOperation&)> callback);

    // The engine's side.
    void Complete(std::string error = {});

private:
    bool _done = false;
    std::string _error;
    std::vector<std::function<void(const AsyncOperation&)>> _callbacks;
};

}  // namespace Engine
