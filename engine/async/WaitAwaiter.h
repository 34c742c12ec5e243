#pragma once

#include <coroutine>
#include <exception>
#include <functional>

#include "engine/async/CancellationToken.h"
#include "engine/async/FrameNode.h"
#include "engine/async/TimeBase.h"

namespace Engine {

// What `co_await Delay(...)`, `NextFrame()`, `Frames(n)` and `WaitUntil(...)` suspend on. It lives
// in the awaiting coroutine's frame and is checked in the Resume phase of every frame after the
// one it started in. Awaiting it throws OperationCanceledException when its token is (or gets)
// canceled, or when there is no running application to wait on (one error is logged then).
class WaitAwaiter final : public FrameNode {
public:
    enum class Kind { Frames, Time, Until };

    WaitAwaiter(Kind kind, TimeBase base, double amount, CancellationToken token,
                std::function<bool()> predicate = nullptr);

    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume();

protected:
    void Tick() override;
    void OnAbort() override;

private:
    bool Done() const;
    void Finish(bool canceled);
    static double Now(TimeBase base);

    Kind _kind;
    TimeBase _base;
    double _amount;
    double _until = 0.0;
    int64_t _untilFrame = 0;
    CancellationToken _token;
    CancellationRegistration _registration;
    std::function<bool()> _predicate;
    std::coroutine_handle<> _handle;
    std::exception_ptr _error;
    bool _canceled = false;
};

}  // namespace Engine
