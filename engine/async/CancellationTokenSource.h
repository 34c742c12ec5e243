#pragma once

#include <memory>
#include <vector>

#include "engine/async/CancellationToken.h"

namespace Engine {

// Hands out tokens and cancels them. Cancel() runs the registered callbacks synchronously, so
// awaiters of canceled waits resume (with OperationCanceledException) before it returns.
// Cancelling twice is harmless. To start over, assign a new source; tokens of the old one keep
// their state. Destroying a source does not cancel its tokens. Move-only.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    // A source that is also canceled when any of `tokens` is.
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept = default;
    ~CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(_state); }
    void Cancel();
    bool IsCancellationRequested() const;

private:
    std::shared_ptr<Detail::CancellationState> _state;
    std::vector<CancellationRegistration> _links;
};

}  // namespace Engine
