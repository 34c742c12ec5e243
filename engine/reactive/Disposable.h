#pragma once

#include <functional>

namespace Engine {

class CompositeDisposable;

// Ends something (usually a subscription) once. Dispose is idempotent; destroying a Disposable
// disposes it, so keep it (in a member or a CompositeDisposable via AddTo) for as long as the
// subscription should live. Move-only.
class [[nodiscard]] Disposable {
public:
    Disposable() = default;
    static Disposable Create(std::function<void()> dispose) { return Disposable(std::move(dispose)); }
    Disposable(Disposable&& other) noexcept : _dispose(std::move(other._dispose)) {
        other._dispose = nullptr;
    }
    Disposable& operator=(Disposable&& other) noexcept;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    ~Disposable() { Dispose(); }

    void Dispose();
    bool IsDisposed() const { return !_dispose; }
    // Moves this into `group`, which disposes it on Clear or Dispose (at once if it is disposed).
    void AddTo(CompositeDisposable& group);

private:
    explicit Disposable(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
    std::function<void()> _dispose;
};

}  // namespace Engine
