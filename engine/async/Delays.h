#pragma once

#include <functional>

#include "engine/async/CancellationToken.h"
#include "engine/async/TimeBase.h"
#include "engine/async/WaitAwaiter.h"

namespace Engine {

// Waits for tasks, all resumed in the Resume phase of the frame (after the per-frame updates).
//
// - Delay(s, Scaled): game time (stops at time scale 0). Unscaled: unscaled frame time. Realtime:
//   the application's clock. Any positive delay ends no earlier than the next frame; a real-time
//   delay of 0 still takes one frame; a frame-time delay of 0 or less continues at once.
// - NextFrame() and Yield(): the next frame's Resume phase. Frames(n): n frames on (0: at once).
// - WaitUntil(p): p is checked at once, then once per frame; it continues in the frame p holds.
//   An exception thrown by p fails the wait with it.
// Each takes an optional token; cancelling it resumes the awaiter at once with
// OperationCanceledException.
inline WaitAwaiter Delay(double seconds, TimeBase base = TimeBase::Scaled, CancellationToken token = {}) {
    return WaitAwaiter(WaitAwaiter::Kind::Time, base, seconds, std::move(token));
}
inline WaitAwaiter Delay(double seconds, CancellationToken token) {
    return Delay(seconds, TimeBase::Scaled, std::move(token));
}
inline WaitAwaiter Frames(int count, CancellationToken token = {}) {
    return WaitAwaiter(WaitAwaiter::Kind::Frames, TimeBase::Scaled, double(count), std::move(token));
}
inline WaitAwaiter NextFrame(CancellationToken token = {}) {
    return Frames(1, std::move(token));
}
inline WaitAwaiter Yield(CancellationToken token = {}) {
    return Frames(1, std::move(token));
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return WaitAwaiter(WaitAwaiter::Kind::Until, TimeBase::Scaled, 0.0, std::move(token),
                       std::move(predicate));
}

}  // namespace Engine
