#pragma once

#include <functional>

namespace Engine {

// What a stream delivers to: values, then at most one completion. Either may be empty.
template <class T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;

    void Next(const T& v) const {
        if (onNext) onNext(v);
    }
    void Completed() const {
        if (onCompleted) onCompleted();
    }
};

}  // namespace Engine
