#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

namespace Detail {
struct CancellationState;
}

// Keeps a callback registered on a token. Dispose (or destruction) takes it off; harmless after
// the token was canceled or its source is gone. Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration() { Dispose(); }
    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, uint64_t id)
        : _state(std::move(state)), _id(id) {}
    std::weak_ptr<Detail::CancellationState> _state;
    uint64_t _id = 0;
};

// Observes one CancellationTokenSource. A default token (None) is never canceled. Cheap to copy.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Runs `callback` when cancellation is requested, in registration order, inside Cancel();
    // at once when it already was (the registration is then empty).
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::CancellationState> _state;
};

}  // namespace Engine
