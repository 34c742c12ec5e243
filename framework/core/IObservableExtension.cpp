/*
 * Derives a one-shot stream from a button's click stream by applying First, keeping no state.
 */
#include "framework/core/IObservableExtension.h"

#include "engine/ui/Button.h"

namespace Ambrel::Core::Extensions {

Engine::Observable<Engine::Unit> IObservableExtension::OnFirstClickAsObservable(
    const Engine::Button& button) {
    return button.OnClickAsObservable().First();
}

}  // namespace Ambrel::Core::Extensions
