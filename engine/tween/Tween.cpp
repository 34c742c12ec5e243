/*
 * Runs float tweens as shared state objects that a frame list ticks. Tween::Float fills a
 * TweenState and starts it, each Tick passes an eased value to the setter, and every ending goes
 * through Finish, which settles the task. A running state owns itself through `self`, so handles
 * are only a means to control or observe it. User code called from here can end the tween at
 * nearly any point, so `active` is checked again after such calls.
 */
#include "engine/tween/Tween.h"

#include <vector>

#include "engine/async/FrameNode.h"
#include "engine/async/FrameTimer.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

namespace {
size_t& ActiveTweens() {
    static size_t count = 0;
    return count;
}
}  // namespace

class TweenState final : public FrameNode, public std::enable_shared_from_this<TweenState> {
public:
    float from = 0.0f, to = 0.0f, duration = 0.0f, elapsed = 0.0f;
    // Read only for Realtime tweens; the other time bases add up frame deltas.
    double startedAt = 0.0;
    std::function<void(float)> setter;
    TweenSettings settings;
    TaskCompletionSource<void> done;
    std::vector<std::function<void()>> onComplete;
    CancellationRegistration registration;
    bool active = false;
    bool completed = false;
    // Tells a target that has gone from one that was never set; only the former cancels.
    bool hadTarget = false;
    // Holds the state while it runs, so a tween nobody keeps still ends.
    std::shared_ptr<TweenState> self;

    // `active` and `self` are set before anything that can call Finish, which relies on both. The
    // state must already be owned by a shared_ptr, or shared_from_this throws.
    void Start() {
        active = true;
        ++ActiveTweens();
        self = shared_from_this();
        startedAt = FrameTimer::Now(settings.timeBase);
        if (settings.token.IsCancellationRequested()) {
            Finish(false);
            return;
        }
        Set(from);
        // The setter may have canceled the tween, or thrown and so ended it.
        if (!active) return;
        if (duration <= 0.0f) {
            JumpToEnd();
            return;
        }
        if (!Schedule(FrameList::Tween)) {
            Log::Error("Tween started without a running application; it was canceled.");
            Finish(false);
            return;
        }
        if (settings.token.CanBeCanceled()) {
            // A weak reference keeps the token's callback from prolonging the state's life.
            std::weak_ptr<TweenState> weak = self;
            registration = settings.token.Register([weak] {
                if (auto s = weak.lock()) s->Finish(false);
            });
        }
    }

    float Progress(float t) const {
        return settings.curve ? settings.curve->Evaluate(t) : EaseValue(settings.ease, t);
    }

    void Set(float value) {
        if (hadTarget && !settings.target.IsAlive()) {
            Finish(false);
            return;
        }
        // Finish gives up `self`, which may be the last owner; this copy keeps the state and its
        // setter alive until the call returns.
        auto keep = self;  // the setter may cancel this tween
        if (!setter) return;
        try {
            setter(value);
        } catch (const std::exception& e) {
            Log::Error(std::string("Unhandled error in a tween's setter: ") + e.what());
            Finish(false);
        } catch (...) {
            Log::Error("Unhandled error in a tween's setter: unknown exception");
            Finish(false);
        }
    }

    // The single way out. Clearing `active` first makes repeated or nested calls do nothing, so
    // the count drops once and the task is settled once.
    void Finish(bool reachedEnd) {
        if (!active) return;
        active = false;
        completed = reachedEnd;
        --ActiveTweens();
        Unschedule();
        registration.Dispose();
        auto keep = std::move(self);  // released when this call returns
        if (reachedEnd) {
            // `completed` is already true, so a callback added from inside one of these runs at
            // once and does not touch this list.
            auto callbacks = std::move(onComplete);
            for (auto& c : callbacks)
                c();
            done.TrySetResult();
        } else {
            done.TrySetCanceled();
        }
    }

    void JumpToEnd() {
        if (!active) return;
        elapsed = duration;
        // If this call ends the tween as canceled, the Finish(true) below has no effect.
        Set(to);
        Finish(true);
    }

protected:
    void Tick() override {
        auto keep = self;
        // Real time is measured from the start, not summed, so it does not depend on frame deltas.
        if (settings.timeBase == TimeBase::Realtime)
            elapsed = float(FrameTimer::Now(TimeBase::Realtime) - startedAt);
        else
            elapsed += settings.timeBase == TimeBase::Scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
        if (elapsed >= duration) {
            JumpToEnd();
            return;
        }
        // From 10 to 20 with OutQuad, half the duration gives progress 0.75 and the value 17.5.
        Set(from + (to - from) * Progress(elapsed / duration));
    }
    void OnAbort() override { Finish(false); }
};

}  // namespace Detail

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter,
                   TweenSettings settings) {
    auto s = std::make_shared<Detail::TweenState>();
    s->from = from;
    s->to = to;
    s->duration = duration;
    s->setter = std::move(setter);
    // Must be read before `settings` is moved from on the next line.
    s->hadTarget = settings.target.IsAlive();
    s->settings = std::move(settings);
    s->Start();
    return Tween(std::move(s));
}

Tween Tween::To(const std::function<float()>& getter, std::function<void(float)> setter, float to,
                float duration, TweenSettings settings) {
    return Float(getter ? getter() : 0.0f, to, duration, std::move(setter), std::move(settings));
}

bool Tween::IsActive() const {
    return _state && _state->active;
}
bool Tween::IsCompleted() const {
    return _state && _state->completed;
}
float Tween::Elapsed() const {
    return _state ? _state->elapsed : 0.0f;
}
void Tween::Cancel() {
    if (_state) _state->Finish(false);
}
void Tween::Complete() {
    if (_state) _state->JumpToEnd();
}

// On a canceled tween the callback is dropped without being called.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (!_state || !callback) return *this;
    if (_state->completed)
        callback();
    else if (_state->active)
        _state->onComplete.push_back(std::move(callback));
    return *this;
}

Task<void> Tween::AsTask() const {
    // An empty handle awaits as already done.
    if (!_state) return CompletedTask();
    return _state->done.GetTask();
}

size_t Tween::ActiveCount() {
    return Detail::ActiveTweens();
}

}  // namespace Engine
