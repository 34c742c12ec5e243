#pragma once

#include "engine/reactive/Observable.h"
#include "engine/reactive/Unit.h"

namespace Engine {
class Button;
}

namespace Ambrel::Core::Extensions {

class IObservableExtension {
public:
    // The button's first click, after which the stream completes.
    static Engine::Observable<Engine::Unit> OnFirstClickAsObservable(const Engine::Button& button);
};

}  // namespace Ambrel::Core::Extensions
