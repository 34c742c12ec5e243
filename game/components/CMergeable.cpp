/*
 * Registers the merge references and keeps the drag collider in step with the component, so
 * disabling the component also switches off its collider. Both hooks do nothing when no collider
 * is set.
 */
#include "game/components/CMergeable.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(CMergeable, t) {
    t.Field("MergeCastOrigin", &CMergeable::MergeCastOrigin)
        .Field("DragCollider", &CMergeable::DragCollider)
        .Field("MainDraggable", &CMergeable::MainDraggable)
        .Field("SelectionCircleSR", &CMergeable::SelectionCircleSR);
}

void CMergeable::OnComponentEnable() {
    if (Engine::Collider* collider = DragCollider.Get()) collider->SetEnabled(true);
}

void CMergeable::OnComponentDisable() {
    if (Engine::Collider* collider = DragCollider.Get()) collider->SetEnabled(false);
}

}  // namespace Tarnwick::Components
