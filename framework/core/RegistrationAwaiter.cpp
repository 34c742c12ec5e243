/*
 * Turns a stream of registrations into a task with a time limit. The subscription and the timer
 * race to call Finish on a shared Waiter; the first one sets the result and releases both.
 */
#include "framework/core/RegistrationAwaiter.h"

#include <memory>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Ambrel::Core {

namespace {

struct Waiter {
    Engine::TaskCompletionSource<Engine::Object*> completion;
    Engine::Disposable subscription;
    Engine::CancellationTokenSource timer;

    void Finish(Engine::Object* found) {
        // Only the first caller gets past this line, so a late registration or expiry changes
        // nothing.
        if (!completion.TrySetResult(found)) return;
        subscription.Dispose();
        timer.Cancel();
    }
};

Engine::Task<void> TimeOut(std::shared_ptr<Waiter> waiter, float seconds, std::string message) {
    try {
        co_await Engine::Delay(seconds, Engine::TimeBase::Realtime, waiter->timer.Token());
    } catch (const Engine::OperationCanceledException&) {
        co_return;
    }
    if (waiter->completion.GetTask().IsCompleted()) co_return;
    Engine::Log::Error(message);
    waiter->Finish(nullptr);
}

}  // namespace

Engine::Task<Engine::Object*> RegistrationAwaiter::Await(
    const Engine::Observable<Engine::Ref<Engine::Object>>& registrations, const Engine::TypeInfo& type, float timeOut,
    std::string timeoutMessage) {
    auto waiter = std::make_shared<Waiter>();
    // The callback holds the waiter weakly because the waiter owns the subscription, and a strong
    // pointer would form a cycle. The TimeOut coroutine keeps the waiter alive during the wait.
    std::weak_ptr<Waiter> weak = waiter;
    const Engine::TypeInfo* wanted = &type;
    Engine::Disposable subscription = registrations.Subscribe([weak, wanted](const Engine::Ref<Engine::Object>& r) {
        Engine::Object* object = r.Get();
        if (!object || &object->GetType() != wanted) return;
        if (auto w = weak.lock()) w->Finish(object);
    });
    Engine::Task<Engine::Object*> result = waiter->completion.GetTask();
    // Subscribing delivers the current value at once, so Finish may already have run while the
    // waiter's subscription was still empty. The local one is then disposed here, and no timer
    // starts.
    if (result.IsCompleted()) {
        subscription.Dispose();
        return result;
    }
    waiter->subscription = std::move(subscription);
    TimeOut(waiter, timeOut, std::move(timeoutMessage)).Forget();
    return result;
}

}  // namespace Ambrel::Core
