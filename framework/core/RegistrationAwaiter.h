#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/Observable.h"

namespace Engine {
class Object;
class TypeInfo;
}  // namespace Engine

namespace Ambrel::Core {

// The wait behind the registries' resolve-with-time-limit (managers, UI entities). It subscribes to
// `registrations` (whose current value comes first) and completes with the first live object whose
// exact class is `type`, in the call that publishes it; or, when `timeOut` seconds of real time pass
// first, it writes `timeoutMessage` as an error and completes with none. The subscription and the
// timer are released either way; the expiry is delivered on the main thread by the frame loop.
class RegistrationAwaiter {
public:
    static Engine::Task<Engine::Object*> Await(const Engine::Observable<Engine::Ref<Engine::Object>>& registrations,
                                               const Engine::TypeInfo& type, float timeOut,
                                               std::string timeoutMessage);
};

}  // namespace Ambrel::Core
