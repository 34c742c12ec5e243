/*
 * Implements cancellation around one state object that a source and its tokens share and that
 * registrations refer to weakly. Registering adds a callback to the state, disposing removes it,
 * and cancelling sets the flag for good and runs the callbacks in order. Callbacks may register,
 * dispose or cancel again while that walk is running, and the order of steps in the state's
 * methods exists to allow this.
 */
#include "engine/async/CancellationToken.h"

#include <exception>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"

namespace Engine {

namespace Detail {
struct CancellationState {
    struct Entry {
        uint64_t id;
        std::function<void()> callback;
    };
    bool canceled = false;
    // Starts at 1, as 0 marks an empty registration.
    uint64_t nextId = 1;
    std::vector<Entry> entries;

    void Unregister(uint64_t id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->id != id) continue;
            if (canceled)
                it->callback = nullptr;  // the cancel walk is running; it skips empty entries
            else
                entries.erase(it);
            return;
        }
    }
    void Cancel() {
        if (canceled) return;
        // Set before the walk, so a nested Cancel returns at once and a nested Register runs its
        // callback directly.
        canceled = true;
        // Entries cannot be added any more (late registrations run at once), so indices are stable.
        for (size_t i = 0; i < entries.size(); ++i) {
            // Moved out before the call, so a callback that disposes its own registration clears
            // an empty entry and not the function being run.
            auto callback = std::move(entries[i].callback);
            entries[i].callback = nullptr;
            if (!callback) continue;
            try {
                callback();
            } catch (const std::exception& e) {
                Log::Error(std::string("Unhandled error in a cancellation callback: ") + e.what());
            }
        }
        entries.clear();
    }
};
}  // namespace Detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(other._id) {
    other._id = 0;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The registration held so far is taken off first; otherwise its callback would stay on
        // the old state with no handle to remove it.
        Dispose();
        _state = std::move(other._state);
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    // The lock fails once the source and its tokens are gone, and then there is nothing to take
    // off.
    if (auto state = _state.lock()) state->Unregister(_id);
    _state.reset();
    _id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
    return _state && _state->canceled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state || !callback) return {};
    if (_state->canceled) {
        callback();
        return {};
    }
    uint64_t id = _state->nextId++;
    _state->entries.push_back({id, std::move(callback)});
    return CancellationRegistration(_state, id);
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() = default;

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    // Weak, so that a long-lived parent token does not keep the linked state alive.
    std::weak_ptr<Detail::CancellationState> weak = source._state;
    for (const auto& token : tokens) {
        // A token that is already canceled runs this at once, so the returned source starts out
        // canceled.
        source._links.push_back(token.Register([weak] {
            if (auto s = weak.lock()) s->Cancel();
        }));
    }
    return source;
}

void CancellationTokenSource::Cancel() {
    // A moved-from source has no state.
    if (!_state) return;
    auto keep = _state;  // a callback may replace this source
    keep->Cancel();
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return _state && _state->canceled;
}

}  // namespace Engine
