/*
 * Registers the animation base as abstract, with no fields of its own.
 */
#include "framework/ui/UIAnimation.h"

namespace Ambrel::Core::UI {

ENGINE_REGISTER(UIAnimation, t) {
    t.Abstract();
}

}  // namespace Ambrel::Core::UI
