/*
 * Registers the model references; the two disposable groups are not registered.
 */
#include "game/components/CHeroView.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(CHeroView, t) {
    t.Field("ModelParentTrans", &CHeroView::ModelParentTrans).Field("Links", &CHeroView::Links);
}

}  // namespace Tarnwick::Components
